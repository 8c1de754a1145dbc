#pragma once
// Where the program keeps its files on this platform.
//
//   registry store   $XDG_CONFIG_HOME/OrlentaWorkbench[Beta]/registry.sqlite3
//   app-data (log)   $XDG_DATA_HOME/Brenmoor/OrlentaWorkbench[Beta]/
//   documents        XDG documents directory (else $HOME/Documents) + "OrlentaWorkbench[Beta] Data"
//   user schemes     $XDG_DATA_HOME/OrlentaWorkbench/schemes/
//   delivered data   <prefix>/share/orlenta-workbench/{default,firmware,firmware-builtin}/
//
// When OWB_HOME is set every per-user folder lies below it (config/, data/, Documents/), so tests
// and CI never touch a real home.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace owb {

using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;

// Reads the process environment.
EnvLookup ProcessEnvironment();

struct AppFolders {
  std::string registryKey;     // "\SOFTWARE\OrlentaWorkbench" or "...Beta"
  std::string registryFile;
  std::string appData;         // ends with '/'; empty when it cannot be named
  std::string documents;       // ends with '/'; empty when it cannot be named
  std::string logFile;         // appData + "owb.log", or "owb.log" in the current folder
  std::string schemes;         // ends with '/'
  std::string defaultSchemes;  // ends with '/'
  std::string firmware;        // ends with '/'; the catalogue, one subfolder per model
  std::string builtInFirmware; // ends with '/'; images and the serial-number list outside it
  std::string shareDir;        // ends with '/'
};

// shareDir is the read-only data directory (see ProgramShareDir).
AppFolders ResolveAppFolders(bool prerelease, const EnvLookup& env, const std::string& shareDir);

// The data directory beside the running program: <exe>/../share/orlenta-workbench/, which is
// the same in an installation and in the build tree.
std::string ProgramShareDir();

// Creates a folder with its missing parents; true when it exists afterwards.
bool CreateDirectories(const std::string& path);
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);

// The names in a folder ("." and ".." left out) that are folders, or regular files, sorted by
// name (directory order differs between file systems); empty when the folder cannot be read.
enum class FolderEntryKind { Folders, Files };
std::vector<std::string> ListFolderEntries(const std::string& folder, FolderEntryKind kind);

// Appends '/' unless the path is empty or already ends with one.
std::string WithTrailingSlash(std::string path);

}  // namespace owb
