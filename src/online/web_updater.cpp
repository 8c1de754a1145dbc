/*
 * Implements the updater in two steps. CheckForUpdate fetches, verifies and keeps the manifest.
 * PerformUpdate fetches every file the manifest names into a staging folder inside the
 * installation and checks each signature; only after all of them pass does it move them into
 * place, with the program swapped in last through its ".new" file. Requests go through the
 * injected HttpClient or, when none is given, through a CurlHttpClient the form owns. Every log
 * line passes through Log, which adds a prefix and does nothing when no log sink is set.
 */
#include "online/web_updater.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "online/minisign.h"
#include "online/update_manifest.h"
#include "online/update_paths.h"
#include "platform/child_process.h"
#include "platform/curl_http_client.h"

namespace owb {
namespace fs = std::filesystem;

namespace {

// Where the files of an update wait for their signatures, inside the installation so that
// putting them in place is a rename.
constexpr std::string_view kStagingFolder = ".owb-update-staging";
// These size caps are handed to the HTTP client: 1048576 bytes for the manifest and the message
// text, and 4096 bytes for a signature. Staged files use setup_.maxFileBytes instead.
constexpr std::uint64_t kManifestMaxBytes = 1u << 20;
constexpr std::uint64_t kSignatureMaxBytes = 4096;
constexpr std::uint64_t kMessageMaxBytes = 1u << 20;

// Files and messages share kUpdateFileFailed. The return after the switch also covers any value
// outside the enum.
int FailureCode(UpdateItemKind kind) {
  switch (kind) {
    case UpdateItemKind::Firmware: return kUpdateFirmwareFailed;
    case UpdateItemKind::Scheme: return kUpdateSchemeFailed;
    case UpdateItemKind::File:
    case UpdateItemKind::Message: break;
  }
  return kUpdateFileFailed;
}

// Returns true when remove_all reports at least one removed entry. A path that is not there gives
// 0 and so false, which lets CleanUpPreviousUpdate count and log only what it actually removed.
bool RemoveIfThere(const std::string& path) {
  std::error_code ec;
  return fs::remove_all(path, ec) > 0;
}

// The staging folder, made empty at the start and removed with everything left in it.
class StagingFolder {
 public:
  // installDir already ends with '/', which KnowsItsInstallation checks before any staging, and
  // path_ ends with '/' so File can append an index. Leftovers of an aborted update are removed
  // first, so stale files never mix with this update's files.
  explicit StagingFolder(const std::string& installDir)
      : path_(installDir + std::string(kStagingFolder) + "/") {
    RemoveIfThere(path_);
    std::error_code ec;
    made_ = fs::create_directory(path_, ec);
  }
  // Whatever was not renamed into place is removed here, on success and on every early return
  // alike.
  ~StagingFolder() { RemoveIfThere(path_); }
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  bool made() const { return made_; }
  // Staged files are named by the item's manifest index, so two items never share a staged file
  // even when their names repeat.
  std::string File(std::size_t index) const { return path_ + std::to_string(index); }

 private:
  std::string path_;
  bool made_ = false;
};

}  // namespace

// One fetched and verified file waiting to be moved. kind picks the failure code, and program
// picks the executable mode and triggers the later swap.
struct TBQWebUpdaterForm::Staged {
  UpdateItemKind kind;
  std::string staged;  // in the staging folder
  std::string target;  // where it goes
  bool program;        // the new program, "<program>.new"
};

// With no client given, the form owns a CurlHttpClient and http_ points at it. ownHttp_ keeps that
// client alive for as long as the form exists.
TBQWebUpdaterForm::TBQWebUpdaterForm(UpdateSetup setup, UserPrompt& prompt, HttpClient* http)
    : setup_(std::move(setup)), prompt_(&prompt), http_(http) {
  if (!http_) {
    ownHttp_ = std::make_unique<CurlHttpClient>();
    http_ = ownHttp_.get();
  }
}

TBQWebUpdaterForm::~TBQWebUpdaterForm() = default;

// Because installDir ends with '/', installDir + executable is the full program path used by
// SwapInNewProgram, RestartProgram and CleanUpPreviousUpdate.
bool TBQWebUpdaterForm::KnowsItsInstallation() const {
  return !setup_.installDir.empty() && setup_.installDir.front() == '/' &&
         setup_.installDir.back() == '/' && !setup_.executable.empty();
}

void TBQWebUpdaterForm::Log(std::string_view text) const {
  if (setup_.log) setup_.log(std::string("Software update: ") + std::string(text));
}

// A failure is always logged: with the status code when the server answered, and otherwise with
// the client's error text. A success is logged only with logExchange.
bool TBQWebUpdaterForm::Fetch(const std::string& name, std::string& body,
                              std::uint64_t maxBytes) {
  HttpRequest request;
  request.url = setup_.address + UrlPathOf(name);
  request.userAgent = std::string(kUpdateUserAgent);
  request.maxBytes = maxBytes;
  request.progress = setup_.progress;
  const HttpResult result = http_->Get(request, body);
  if (!result.ok()) {
    Log(request.url + ": " +
        (result.answered ? "status " + std::to_string(result.status) : result.error));
    return false;
  }
  if (setup_.logExchange) Log(request.url + ": status 200, " + std::to_string(body.size()) + " bytes");
  return true;
}

// The body and its "<name>.minisig" must both arrive before anything is checked. The key is parsed
// again on each call; a key that does not parse counts as Malformed and is logged as "no valid
// public key".
bool TBQWebUpdaterForm::FetchVerified(const std::string& name, std::string& body,
                                      std::uint64_t maxBytes) {
  std::string signature;
  if (!Fetch(name, body, maxBytes) ||
      !Fetch(name + std::string(kSignatureSuffix), signature, kSignatureMaxBytes)) {
    return false;
  }
  const std::optional<MinisignPublicKey> key = ParseMinisignPublicKey(setup_.publicKey);
  const SignatureCheck check =
      key ? VerifyMinisign(*key, signature, body) : SignatureCheck::Malformed;
  if (check != SignatureCheck::Valid) {
    Log(name + " refused: " + (key ? SignatureCheckText(check) : "no valid public key"));
    return false;
  }
  return true;
}

// Works like FetchVerified but streams the body to path, so large files are not held in memory;
// the signature is then checked against the file on disk under the same size cap. A refused file
// stays in the staging folder until StagingFolder removes it.
bool TBQWebUpdaterForm::FetchVerifiedToFile(const std::string& name, const std::string& path) {
  HttpRequest request;
  request.url = setup_.address + UrlPathOf(name);
  request.userAgent = std::string(kUpdateUserAgent);
  request.maxBytes = setup_.maxFileBytes;
  request.progress = setup_.progress;
  const HttpResult result = http_->GetToFile(request, path);
  if (!result.ok()) {
    Log(request.url + ": " +
        (result.answered ? "status " + std::to_string(result.status) : result.error));
    return false;
  }
  if (setup_.logExchange) Log(request.url + ": status 200");
  std::string signature;
  if (!Fetch(name + std::string(kSignatureSuffix), signature, kSignatureMaxBytes)) return false;
  const std::optional<MinisignPublicKey> key = ParseMinisignPublicKey(setup_.publicKey);
  const SignatureCheck check = key ? VerifyMinisignFile(*key, signature, path, setup_.maxFileBytes)
                                   : SignatureCheck::Malformed;
  if (check != SignatureCheck::Valid) {
    Log(name + " refused: " + (key ? SignatureCheckText(check) : "no valid public key"));
    return false;
  }
  return true;
}

// manifest_ is cleared first so that a failed check leaves no stale manifest for PerformUpdate. A
// verified manifest is kept even when it yields no version or offers nothing newer. compareVersion
// returns a negative value when the offered version is newer; only that case gives 1.
int TBQWebUpdaterForm::CheckForUpdate() {
  manifest_.clear();
  std::string text;
  if (!FetchVerified(std::string(kManifestName), text, kManifestMaxBytes)) return 0;
  manifest_ = text;
  const std::optional<std::string> offered = OfferedVersion(text);
  if (!offered || !setup_.compareVersion) return 0;
  if (setup_.logExchange) Log("version offered: " + *offered);
  return setup_.compareVersion(*offered) < 0 ? 1 : 0;
}

int TBQWebUpdaterForm::PerformUpdate() {
  if (!KnowsItsInstallation()) {
    Log("the installation folder is unknown, nothing installed");
    return kUpdateFileFailed;
  }
  // A held manifest is reused. Otherwise a check runs, and its 0 or 1 is ignored: any verified
  // manifest goes ahead, whatever version it offers.
  if (manifest_.empty()) CheckForUpdate();
  if (manifest_.empty()) {
    Log("no verified manifest, nothing installed");
    return kUpdateFileFailed;
  }
  // staging lives until the function returns, so each early return below also removes every staged
  // file.
  StagingFolder staging(setup_.installDir);
  if (!staging.made()) {
    Log("cannot write in " + setup_.installDir);
    return kUpdateFileFailed;
  }

  // Everything is fetched and verified before anything is put in place.
  std::vector<Staged> files;
  std::string message;
  const std::vector<UpdateItem> items = ManifestItems(manifest_);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const UpdateItem& item = items[i];
    const int failure = FailureCode(item.kind);
    // Refusing the staging folder as a name keeps an item from landing among, or on top of, the
    // files staged for this same update.
    const std::optional<std::string> relative = ConfinedRelativePath(item.name);
    if (!relative || *relative == kStagingFolder ||
        relative->starts_with(std::string(kStagingFolder) + "/")) {
      Log("refused the name \"" + item.name + "\": it leaves the installation folder");
      return failure;
    }
    if (item.kind == UpdateItemKind::Message) {
      // A later message replaces an earlier one.
      if (!FetchVerified(*relative, message, kMessageMaxBytes)) return failure;
      continue;
    }
    // Only an item naming exactly the running program is written to "<program>.new".
    // SwapInNewProgram later renames that file over the program.
    const bool program = *relative == setup_.executable;
    const std::optional<std::string> target =
        PathInsideInstallation(setup_.installDir, program ? *relative + ".new" : *relative);
    if (!target) {
      Log("refused the name \"" + item.name + "\": it leads out of the installation folder");
      return failure;
    }
    // Message items also consume an index, so the staged file numbers can have gaps.
    Staged file{item.kind, staging.File(i), *target, program};
    if (!FetchVerifiedToFile(*relative, file.staged)) return failure;
    files.push_back(std::move(file));
  }

  // A failure here returns at once. Files already moved stay where they are, and the staged rest
  // goes with the staging folder.
  bool newProgram = false;
  for (const Staged& file : files) {
    if (!PutInPlace(file)) return FailureCode(file.kind);
    if (setup_.logExchange || file.program) Log("installed " + file.target);
    newProgram = newProgram || file.program;
  }
  // The program is swapped only after every other file is in place.
  if (newProgram && !SwapInNewProgram()) return kUpdateFileFailed;

  // message holds the last message item's text; an empty text shows no notice.
  if (!message.empty()) {
    prompt_->Ask("NOTICE", message, PromptKind::Information, PromptButtons::Ok, PromptAnswer::Ok);
  }
  return kUpdateDone;
}

// A create_directories error is not checked by itself; the rename below then fails and reports the
// error. chmod sets 0755 for the program and 0644 otherwise before the move, and its result is not
// checked.
bool TBQWebUpdaterForm::PutInPlace(const Staged& file) {
  std::error_code ec;
  fs::create_directories(fs::path(file.target).parent_path(), ec);
  const mode_t mode = file.program ? 0755 : 0644;
  ::chmod(file.staged.c_str(), mode);
  fs::rename(file.staged, file.target, ec);
  if (ec == std::errc::cross_device_link) {
    // Another file system below the installation: copy beside the target, then rename.
    const std::string part = file.target + ".owb-part";
    ec.clear();
    fs::copy_file(file.staged, part, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(part, file.target, ec);
    // On any copy or rename failure, the partial ".owb-part" file is removed. The staged file
    // itself stays until the staging folder is removed.
    if (ec) RemoveIfThere(part);
  }
  if (ec) {
    Log("cannot put " + file.target + " in place: " + ec.message());
    return false;
  }
  return true;
}

// The program at its path is replaced in one rename, so there is never a moment without one; the
// replaced program stays as "<program>.old".
bool TBQWebUpdaterForm::SwapInNewProgram() {
  const std::string program = setup_.installDir + setup_.executable;
  const std::string fresh = program + ".new";
  const std::string old = program + ".old";
  std::error_code ec;
  fs::remove(old, ec);
  // A hard link keeps the current program as ".old" without copying it. When linking fails, for
  // example across file systems, a copy is tried instead. If neither works, only the log line
  // changes; the swap still goes ahead.
  bool keptOld = ::link(program.c_str(), old.c_str()) == 0;
  if (!keptOld && fs::exists(program, ec)) {
    fs::copy_file(program, old, fs::copy_options::overwrite_existing, ec);
    keptOld = !ec;
  }
  // Clears any error left by the copy so it is not mistaken for the rename's result.
  ec.clear();
  fs::rename(fresh, program, ec);
  if (ec) {
    Log("cannot swap in the new program: " + ec.message());
    return false;
  }
  Log(std::string("new program in place") + (keptOld ? ", the previous one kept as " + old : ""));
  return true;
}

// Starts the full program path in a session of its own. true only means the spawn succeeded, not
// that the new program keeps running.
bool TBQWebUpdaterForm::RestartProgram() {
  const std::string program = setup_.installDir + setup_.executable;
  std::string error;
  if (StartDetachedProcess({program}, &error) < 0) {
    Log("cannot restart: " + error);
    return false;
  }
  return true;
}

// Without a known installation nothing is touched, because the paths would not be absolute. Each
// of the three leftovers counts at most once.
int TBQWebUpdaterForm::CleanUpPreviousUpdate() {
  if (!KnowsItsInstallation()) return 0;
  const std::string program = setup_.installDir + setup_.executable;
  int removed = 0;
  for (const std::string& leftover :
       {program + ".old", program + ".new", setup_.installDir + std::string(kStagingFolder)}) {
    if (RemoveIfThere(leftover)) {
      Log("removed " + leftover);
      ++removed;
    }
  }
  return removed;
}

}  // namespace owb
