#pragma once
// The software update: checks the maker's download folder for a newer release and installs it.
//
// The folder holds "update.nfo" (see update_manifest.h) and every file the manifest names, each
// with a minisign signature beside it ("<name>.minisig") made with the maker's release key.
// Nothing is taken on trust:
//   - only HTTPS, and a transfer counts only with status 200;
//   - the manifest is used only when its signature holds against the public key compiled into
//     the program; a check whose manifest is missing or unsigned offers no update;
//   - every file is fetched into a staging folder and its signature checked; only when every
//     file of the update holds is anything put in place, so a tampered or incomplete update
//     leaves the installation exactly as it was;
//   - a name that could leave the installation folder ("../x", "/etc/x") fails the update;
//   - the running program is replaced only by a new program fetched and verified in this same
//     update.
//
// The installation folder is the prefix that holds bin/ and share/orlenta-workbench/ (the build
// tree is laid out alike), so a manifest names files as they lie below it:
//   File: bin/orlenta-workbench
//   Firmware: share/orlenta-workbench/firmware/K2100/k2100-v231.hex
//   Scheme: share/orlenta-workbench/default/FHWA.owz
//   Message: notes/1.1.0.0.txt
// The program itself is put in place as "<program>.new" and then swapped in; the program it
// replaces stays as "<program>.old" until the next start cleans it up.
//
// The functions block while they fetch; the window may run them off its own thread as long as
// the prompt and status sinks it passes marshal to the window thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/http_client.h"
#include "platform/user_prompt.h"

namespace owb {

inline constexpr std::string_view kUpdateUserAgent = "Mozilla/3.0 (compatible; OWB Updater)";
inline constexpr std::string_view kManifestName = "update.nfo";
inline constexpr std::string_view kSignatureSuffix = ".minisig";

// PerformUpdate's results: a program file or the message text (-1), a firmware image (-3) or a
// scheme (-5) could not be fetched, verified or put in place.
inline constexpr int kUpdateDone = 0;
inline constexpr int kUpdateFileFailed = -1;
inline constexpr int kUpdateFirmwareFailed = -3;
inline constexpr int kUpdateSchemeFailed = -5;

struct UpdateSetup {
  std::string address;     // the update folder's URL, ending with '/'
  std::string installDir;  // the installation prefix, ending with '/'
  std::string executable;  // the running program below installDir: "bin/orlenta-workbench"
  std::string publicKey;   // the maker's minisign public key (text of a .pub file)
  // OWBBase::CompareVersion of the running program: negative when the text is newer.
  std::function<int(std::string_view)> compareVersion;
  // Lines for the program's log; may be empty. Refusals and failures are always logged; every
  // request and answer only with logExchange (the "WebUpdateLogging" preference).
  std::function<void(std::string_view)> log;
  bool logExchange = false;
  // Download progress (bytes so far, announced length or 0); false stops the update. May be
  // empty.
  std::function<bool(std::uint64_t, std::uint64_t)> progress;
  std::uint64_t maxFileBytes = std::uint64_t{512} << 20;
};

// The updater object of the main window. It shows nothing itself: questions and notices go to
// the prompt, and the window's update routine (update_command.h) drives it.
class TBQWebUpdaterForm {
 public:
  // http null: a libcurl client using the system's certificate authorities.
  TBQWebUpdaterForm(UpdateSetup setup, UserPrompt& prompt, HttpClient* http = nullptr);
  ~TBQWebUpdaterForm();
  TBQWebUpdaterForm(const TBQWebUpdaterForm&) = delete;
  TBQWebUpdaterForm& operator=(const TBQWebUpdaterForm&) = delete;

  // Check now: 1 when the server offers a newer release than the running one, 0 otherwise (also
  // on any failure). Keeps the manifest (only a verified one) for the update that follows.
  int CheckForUpdate();

  // Download and install: fetches and verifies every file the held manifest names (running the
  // check first when none is held), puts them in place, swaps in the new program when one came,
  // and shows the update's message titled "NOTICE". Returns kUpdateDone or a failure code.
  int PerformUpdate();

  // Starts the (new) program; true when it started, and the caller then ends at once with exit
  // code 0.
  bool RestartProgram();

  // What an earlier update left behind: the replaced program ("<program>.old"), a new program
  // that was never swapped in, an abandoned staging folder. Returns how many were removed.
  int CleanUpPreviousUpdate();

  const std::string& manifest() const { return manifest_; }
  const UpdateSetup& setup() const { return setup_; }

 private:
  struct Staged;
  bool Fetch(const std::string& name, std::string& body, std::uint64_t maxBytes);
  bool FetchVerified(const std::string& name, std::string& body, std::uint64_t maxBytes);
  bool FetchVerifiedToFile(const std::string& name, const std::string& path);
  bool PutInPlace(const Staged& file);
  bool SwapInNewProgram();
  // An absolute installation folder and the program's place in it; without them nothing is
  // written or removed.
  bool KnowsItsInstallation() const;
  void Log(std::string_view text) const;

  UpdateSetup setup_;
  UserPrompt* prompt_;
  std::unique_ptr<HttpClient> ownHttp_;
  HttpClient* http_;
  std::string manifest_;
};

}  // namespace owb
