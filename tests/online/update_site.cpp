/*
 * Builds the test doubles declared in update_site.h on libsodium and the filesystem. TestKeyPair
 * makes Ed25519 keys and writes them and signatures in minisign text form. UpdateSite lays files
 * and their .minisig files into a folder, and FolderHttpClient answers URLs below its base address
 * from that folder, undoing percent-encoding. ScratchInstallation builds a tiny install whose
 * program is a shell script that leaves a marker. TestUpdateSetup ties an installation, a base URL
 * and a key into the UpdateSetup the updater is built from.
 */
#include "online/update_site.h"

#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "app/owb_base.h"

namespace owb::test {
namespace fs = std::filesystem;

namespace {

std::string Base64(const std::uint8_t* bytes, std::size_t size) {
  // The encoded length from libsodium includes a terminating NUL; cutting at the first NUL leaves
  // just the Base64 text, which never contains one.
  std::string text(sodium_base64_ENCODED_LEN(size, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), bytes, size, sodium_base64_VARIANT_ORIGINAL);
  text.resize(text.find('\0'));
  return text;
}

// Reverses UrlPathOf, so a request for "K2100%20v2.31.hex" finds the file with a space; a "%"
// without two characters after it is copied as it is.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

void WriteFile(const std::string& path, const std::string& content) {
  // Names such as share/.../k.hex nest, so parent folders are made first.
  fs::create_directories(fs::path(path).parent_path());
  WriteWholeFile(path, content);
}

}  // namespace

TestKeyPair TestKeyPair::Make() {
  // libsodium must be initialised before any key is made; a failed start throws.
  if (sodium_init() < 0) throw std::runtime_error("libsodium");
  TestKeyPair k;
  crypto_sign_keypair(k.publicKey.data(), k.secretKey.data());
  // Each pair gets its own random 8-byte key id, which goes into the public key and into every
  // signature.
  randombytes_buf(k.keyId.data(), k.keyId.size());
  return k;
}

std::string TestKeyPair::PublicKeyText() const {
  // Minisign public key blob: "Ed" algorithm tag, 8-byte key id and 32-byte key, 42 bytes before
  // Base64.
  std::vector<std::uint8_t> blob = {'E', 'd'};
  blob.insert(blob.end(), keyId.begin(), keyId.end());
  blob.insert(blob.end(), publicKey.begin(), publicKey.end());
  return "untrusted comment: test public key\n" + Base64(blob.data(), blob.size()) + "\n";
}

std::string TestKeyPair::Sign(std::string_view message, bool prehashed,
                              std::string_view trustedComment) const {
  std::vector<std::uint8_t> signed_(message.begin(), message.end());
  // Prehashed signatures cover the 64-byte BLAKE2b hash of the message and carry the tag "ED";
  // otherwise the raw bytes are signed under "Ed".
  if (prehashed) {
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash(hash.data(), hash.size(), signed_.data(), signed_.size(), nullptr, 0);
    signed_.assign(hash.begin(), hash.end());
  }
  std::array<std::uint8_t, crypto_sign_BYTES> signature{};
  crypto_sign_detached(signature.data(), nullptr, signed_.data(), signed_.size(),
                       secretKey.data());
  // Signature blob: 2-byte tag, 8-byte key id and 64-byte signature, 74 bytes in all.
  std::vector<std::uint8_t> blob = {'E', static_cast<std::uint8_t>(prehashed ? 'D' : 'd')};
  blob.insert(blob.end(), keyId.begin(), keyId.end());
  blob.insert(blob.end(), signature.begin(), signature.end());

  // The global signature covers the signature followed by the trusted comment, so the comment
  // cannot change without breaking it.
  std::vector<std::uint8_t> global(signature.begin(), signature.end());
  global.insert(global.end(), trustedComment.begin(), trustedComment.end());
  std::array<std::uint8_t, crypto_sign_BYTES> globalSignature{};
  crypto_sign_detached(globalSignature.data(), nullptr, global.data(), global.size(),
                       secretKey.data());
  return "untrusted comment: signature from the test key\n" + Base64(blob.data(), blob.size()) +
         "\ntrusted comment: " + std::string(trustedComment) + "\n" +
         Base64(globalSignature.data(), globalSignature.size()) + "\n";
}

UpdateSite::UpdateSite(const std::string& folder, const TestKeyPair& key)
    : folder_(folder), key_(&key) {
  fs::create_directories(folder_);
}

void UpdateSite::Put(const std::string& name, const std::string& content) {
  PutSignedBy(*key_, name, content);
}

void UpdateSite::PutSignedBy(const TestKeyPair& other, const std::string& name,
                             const std::string& content) {
  WriteFile(folder_ + name, content);
  // Signed with other rather than key_: the file carries a well-formed signature, but from a key
  // the updater does not hold.
  WriteFile(folder_ + name + ".minisig", other.Sign(content));
}

void UpdateSite::PutUnsigned(const std::string& name, const std::string& content) {
  WriteFile(folder_ + name, content);
  // Removes a .minisig left by an earlier Put of the same name.
  fs::remove(folder_ + name + ".minisig");
}

void UpdateSite::Tamper(const std::string& name) {
  std::string content = ReadWholeFile(folder_ + name);
  content[content.size() / 2] ^= 0x01;
  WriteWholeFile(folder_ + name, content);
}

HttpResult FolderHttpClient::Get(const HttpRequest& request, std::string& body) {
  // Every request is recorded before any check, so tests see the 404s too.
  requests.push_back(request);
  body.clear();
  HttpResult result;
  // The default answer is a served 404 with an empty body.
  result.answered = true;
  result.status = 404;
  // rfind at position 0 is a prefix test: URLs outside the base address get 404.
  if (request.url.rfind(baseUrl_, 0) != 0) return result;
  const std::string path = folder_ + PercentDecoded(request.url.substr(baseUrl_.size()));
  if (!fs::is_regular_file(path)) return result;
  body = ReadWholeFile(path);
  // A body over maxBytes is reported as an unanswered request with an error instead of a status,
  // and the body is dropped.
  if (body.size() > request.maxBytes) {
    body.clear();
    result.answered = false;
    result.error = "too long";
    return result;
  }
  result.status = 200;
  return result;
}

HttpResult FolderHttpClient::GetToFile(const HttpRequest& request, const std::string& path) {
  std::string body;
  const HttpResult result = Get(request, body);
  // The file is written in every case, empty when nothing was served, so the caller must go by the
  // result.
  WriteWholeFile(path, body);
  return result;
}

ScratchInstallation::ScratchInstallation(const std::string& root) : root_(root) {
  fs::create_directories(root_ + "bin");
  fs::create_directories(root_ + "share/orlenta-workbench/default");
  fs::create_directories(root_ + "share/orlenta-workbench/firmware");
  // The installed program is the "old" script, made executable on the next line; the scheme gives
  // an update an existing file to replace.
  WriteWholeFile(Program(), ProgramScript("old"));
  ::chmod(Program().c_str(), 0755);
  WriteWholeFile(root_ + "share/orlenta-workbench/default/FHWA.owz", "delivered scheme");
}

std::string ScratchInstallation::ProgramScript(std::string_view word) const {
  // The script writes ran.txt.tmp and then renames it, so WaitForRun sees the marker only once its
  // whole text, "<word> ran" and a newline, is in place.
  return "#!/bin/sh\necho '" + std::string(word) + " ran' > '" + RanMarker() + ".tmp'\nmv '" +
         RanMarker() + ".tmp' '" + RanMarker() + "'\n";
}

std::vector<std::pair<std::string, std::string>> ScratchInstallation::Snapshot() const {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root_)) {
    if (entry.is_regular_file()) {
      // Paths are stored relative to root_, which ends with "/", and the list is sorted, so two
      // snapshots compare equal whatever order the directory walk took.
      files.emplace_back(entry.path().string().substr(root_.size()),
                         ReadWholeFile(entry.path().string()));
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string ScratchInstallation::WaitForRun(int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Polls every 20 ms; an empty string means the marker did not appear before the deadline.
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::exists(RanMarker())) return ReadWholeFile(RanMarker());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

int CompareWithTestVersion(std::string_view offered) {
  const auto program = ParseVersionNumbers("1.0.0.1");
  const auto other = ParseVersionNumbers(offered);
  return program > other ? 1 : program < other ? -1 : 0;
}

UpdateSetup TestUpdateSetup(const ScratchInstallation& install, const std::string& baseUrl,
                            const TestKeyPair& key, std::vector<std::string>* log) {
  UpdateSetup setup;
  setup.address = baseUrl;
  setup.installDir = install.root();
  setup.executable = "bin/orlenta-workbench";
  setup.publicKey = key.PublicKeyText();
  setup.compareVersion = CompareWithTestVersion;
  // Without a log vector, the setup's log stays default-constructed.
  if (log) setup.log = [log](std::string_view line) { log->emplace_back(line); };
  setup.logExchange = true;
  return setup;
}

PromptAnswer ScriptedPrompt::Ask(std::string_view title, std::string_view text, PromptKind,
                                 PromptButtons buttons, PromptAnswer defaultAnswer) {
  asked.push_back({std::string(title), std::string(text), buttons});
  // Only yes/no questions get the scripted answer; notices get the default they were asked with.
  return buttons == PromptButtons::YesNo ? questionAnswer_ : defaultAnswer;
}

}  // namespace owb::test
