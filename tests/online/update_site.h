#pragma once
// What the update tests stand on: a key pair made by the test, minisign signatures made with it,
// a download folder on disk laid out as the maker's server, an HTTP client that serves that
// folder without a network, and a scratch installation whose program is a small script that
// writes down that it ran.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "online/web_updater.h"
#include "platform/http_client.h"
#include "support/temp_dir.h"

namespace owb::test {

struct TestKeyPair {
  std::array<std::uint8_t, 8> keyId{};
  std::array<std::uint8_t, 32> publicKey{};
  std::array<std::uint8_t, 64> secretKey{};

  static TestKeyPair Make();
  // The text of a minisign .pub file.
  std::string PublicKeyText() const;
  // A minisign signature file of message: over its BLAKE2b-512 hash (prehashed) or the bytes.
  std::string Sign(std::string_view message, bool prehashed = true,
                   std::string_view trustedComment = "timestamp:1700000000") const;
};

// The maker's download folder on disk.
class UpdateSite {
 public:
  UpdateSite(const std::string& folder, const TestKeyPair& key);
  // Puts a file and its signature.
  void Put(const std::string& name, const std::string& content);
  // Puts a file signed with another key.
  void PutSignedBy(const TestKeyPair& other, const std::string& name, const std::string& content);
  // Puts a file without a signature.
  void PutUnsigned(const std::string& name, const std::string& content);
  // Changes one byte of a file after it was signed.
  void Tamper(const std::string& name);
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
  const TestKeyPair* key_;
};

// Serves files of a folder for URLs below a base address; other URLs and missing files answer
// 404. Remembers every request.
class FolderHttpClient : public HttpClient {
 public:
  FolderHttpClient(std::string baseUrl, std::string folder)
      : baseUrl_(std::move(baseUrl)), folder_(std::move(folder)) {}
  HttpResult Get(const HttpRequest& request, std::string& body) override;
  HttpResult GetToFile(const HttpRequest& request, const std::string& path) override;

  std::vector<HttpRequest> requests;

 private:
  std::string baseUrl_;
  std::string folder_;
};

// A scratch installation: bin/orlenta-workbench (a script that writes "<its text> ran" into
// ran.txt beside the installation when started) and share/orlenta-workbench/{default,firmware}.
class ScratchInstallation {
 public:
  explicit ScratchInstallation(const std::string& root);
  const std::string& root() const { return root_; }  // ends with '/'
  std::string Program() const { return root_ + "bin/orlenta-workbench"; }
  std::string RanMarker() const { return root_ + "ran.txt"; }
  // A program script that marks "<word> ran" when started.
  std::string ProgramScript(std::string_view word) const;
  // Every regular file below the root with its content, for before/after comparisons.
  std::vector<std::pair<std::string, std::string>> Snapshot() const;
  // Waits up to timeoutMs for the marker; its content, or empty.
  std::string WaitForRun(int timeoutMs) const;

 private:
  std::string root_;
};

// 1.0.0.1, the version the tests run as.
int CompareWithTestVersion(std::string_view offered);

// An update setup for a scratch installation served from baseUrl with key.
UpdateSetup TestUpdateSetup(const ScratchInstallation& install, const std::string& baseUrl,
                            const TestKeyPair& key, std::vector<std::string>* log = nullptr);

// Answers questions as told and remembers everything asked.
class ScriptedPrompt : public UserPrompt {
 public:
  explicit ScriptedPrompt(PromptAnswer questionAnswer = PromptAnswer::Yes)
      : questionAnswer_(questionAnswer) {}
  PromptAnswer Ask(std::string_view title, std::string_view text, PromptKind kind,
                   PromptButtons buttons, PromptAnswer defaultAnswer) override;
  // The update never offers a choice of buttons of its own: such a question is a fault.
  int Choose(std::string_view title, std::string_view, const std::array<std::string, 3>&,
             int defaultChoice) override {
    asked.push_back({std::string(title), "unexpected choice", PromptButtons::Ok});
    return defaultChoice;
  }

  struct Record {
    std::string title;
    std::string text;
    PromptButtons buttons;
  };
  std::vector<Record> asked;

 private:
  PromptAnswer questionAnswer_;
};

}  // namespace owb::test
