/*
 * Works out the folders the program reads and writes from environment variables, and offers small
 * file system queries. ResolveAppFolders reads variables only through the EnvLookup it is given;
 * ProcessEnvironment supplies one backed by the real process environment. OWB_HOME, when set, puts
 * configuration, data and documents under one root; otherwise the XDG variables and HOME decide.
 * Folders that cannot be derived are left unassigned in the result. The remaining functions check,
 * create and list files and folders with stat, opendir and std::filesystem.
 */
#include "platform/folders.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace owb {
namespace {

// An empty variable counts as unset, so HOME= falls back exactly as a missing HOME does.
std::optional<std::string> NonEmpty(const EnvLookup& env, std::string_view name) {
  std::optional<std::string> v = env(name);
  if (v && v->empty()) return std::nullopt;
  return v;
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs ("$HOME/Documents" style values).
std::optional<std::string> XdgDocumentsDir(const std::string& configHome, const std::string& home) {
  // A missing file fails the first getline, so the loop never runs.
  std::ifstream in(configHome + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    const std::string prefix = "XDG_DOCUMENTS_DIR=";
    // Only lines that start with the key match, and the first such line decides even when its
    // value is unusable.
    if (line.rfind(prefix, 0) != 0) continue;
    std::string value = line.substr(prefix.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    // "$HOME/Docs" becomes home + "/Docs". No other variable is expanded, and a value that is
    // still not absolute is refused.
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    if (value.empty() || value.front() != '/') return std::nullopt;
    return value;
  }
  return std::nullopt;
}

}  // namespace

EnvLookup ProcessEnvironment() {
  return [](std::string_view name) -> std::optional<std::string> {
    const char* v = std::getenv(std::string(name).c_str());
    if (!v) return std::nullopt;
    return std::string(v);
  };
}

std::string WithTrailingSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path.push_back('/');
  return path;
}

// With OWB_HOME=/r, the registry file goes to /r/config/<product>/registry.sqlite3 and documents
// go under /r/Documents. XDG_CONFIG_HOME, XDG_DATA_HOME and user-dirs.dirs are then ignored.
AppFolders ResolveAppFolders(bool prerelease, const EnvLookup& env, const std::string& shareDir) {
  const std::string product = prerelease ? "OrlentaWorkbenchBeta" : "OrlentaWorkbench";
  std::optional<std::string> owbHome = NonEmpty(env, "OWB_HOME");
  // OWB_HOME also stands in for HOME.
  std::optional<std::string> home = owbHome ? owbHome : NonEmpty(env, "HOME");

  std::optional<std::string> configHome;
  std::optional<std::string> dataHome;
  std::optional<std::string> documentsBase;
  if (owbHome) {
    configHome = *owbHome + "/config";
    dataHome = *owbHome + "/data";
    documentsBase = *owbHome + "/Documents";
  } else {
    configHome = NonEmpty(env, "XDG_CONFIG_HOME");
    if (!configHome && home) configHome = *home + "/.config";
    dataHome = NonEmpty(env, "XDG_DATA_HOME");
    if (!dataHome && home) dataHome = *home + "/.local/share";
    if (configHome && home) documentsBase = XdgDocumentsDir(*configHome, *home);
    if (!documentsBase && home) documentsBase = *home + "/Documents";
  }

  AppFolders f;
  f.registryKey = "\\SOFTWARE\\" + product;
  if (configHome) f.registryFile = *configHome + "/" + product + "/registry.sqlite3";
  if (dataHome) {
    f.appData = *dataHome + "/Brenmoor/" + product + "/";
    // schemes uses the fixed non-prerelease name, so both variants share one schemes folder.
    f.schemes = *dataHome + "/OrlentaWorkbench/schemes/";
  }
  if (documentsBase) f.documents = *documentsBase + "/" + product + " Data/";
  // Without a data folder, the log is a bare name, relative to the working directory.
  f.logFile = f.appData.empty() ? "owb.log" : f.appData + "owb.log";
  f.shareDir = WithTrailingSlash(shareDir);
  if (!f.shareDir.empty()) {
    f.defaultSchemes = f.shareDir + "default/";
    f.firmware = f.shareDir + "firmware/";
    f.builtInFirmware = f.shareDir + "firmware-builtin/";
  }
  return f;
}

std::string ProgramShareDir() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  // Two levels up from the executable, then share/ and a fixed subfolder: /opt/x/bin/prog gives
  // /opt/x/share/…/. An unreadable link gives an empty result.
  return (exe.parent_path().parent_path() / "share" / "orlenta-workbench").string() + "/";
}

bool CreateDirectories(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  // Success is judged by whether the folder exists afterwards. A folder that already existed
  // counts as success; a path naming a regular file does not.
  return std::filesystem::is_directory(path, ec);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> ListFolderEntries(const std::string& folder, FolderEntryKind kind) {
  std::vector<std::string> names;
  const std::string base = WithTrailingSlash(folder);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    struct stat st {};
    // stat follows links, so a link to a folder is listed as a folder and broken links are
    // skipped.
    if (::stat((base + name).c_str(), &st) != 0) continue;
    if (kind == FolderEntryKind::Folders ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode)) names.push_back(name);
  }
  closedir(dir);
  // Sorted because readdir promises no order.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace owb
