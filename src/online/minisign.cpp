/*
 * Parses minisign public keys and signature texts and checks signatures with libsodium's Ed25519
 * routines. Both verifiers first parse the signature and pass it through CheckFrame, which settles
 * form, key id and the trusted comment's own signature before any message byte is read. Only then
 * is the message verified, either directly or through its BLAKE2b-512 hash for the prehashed form.
 * The checking and key-parsing entries call InitSodium before using libsodium.
 */
#include "online/minisign.h"

#include <sodium.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace owb {
namespace {

constexpr std::string_view kUntrusted = "untrusted comment: ";
constexpr std::string_view kTrusted = "trusted comment: ";
// 74 bytes: two algorithm bytes, the 8-byte key id and the 64-byte Ed25519 signature.
constexpr std::size_t kSignatureBlobBytes = 2 + 8 + crypto_sign_BYTES;
// 42 bytes: two algorithm bytes, the 8-byte key id and the 32-byte public key.
constexpr std::size_t kKeyBlobBytes = 2 + 8 + crypto_sign_PUBLICKEYBYTES;

bool InitSodium() {
  // sodium_init returns 0 on first success and 1 when already done, so both count; -1 means
  // libsodium cannot be used.
  return sodium_init() >= 0;
}

// The lines of a text, without their line ends ("\n" or "\r\n").
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  // Example: "a\r\n\r\nb\n" gives "a", "", "b"; the empty text left after a final line feed adds
  // no empty last line.
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Base64 of exactly `bytes` bytes; nullopt for anything else.
std::optional<std::vector<std::uint8_t>> DecodeExactly(std::string_view text, std::size_t bytes) {
  // One byte more than wanted, so the length check below refuses longer and shorter decodings
  // alike; end must reach the text's end because no characters are set to be ignored.
  std::vector<std::uint8_t> out(bytes + 1);
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size() || length != bytes) {
    return std::nullopt;
  }
  out.resize(bytes);
  return out;
}

struct ParsedSignature {
  bool prehashed = false;
  std::array<std::uint8_t, 8> keyId{};
  std::array<std::uint8_t, crypto_sign_BYTES> signature{};
  std::string trustedComment;
  std::array<std::uint8_t, crypto_sign_BYTES> globalSignature{};
};

std::optional<ParsedSignature> ParseSignature(std::string_view text) {
  const std::vector<std::string_view> lines = Lines(text);
  if (lines.size() < 4 || lines[0].substr(0, kUntrusted.size()) != kUntrusted ||
      lines[2].substr(0, kTrusted.size()) != kTrusted) {
    return std::nullopt;
  }
  for (std::size_t i = 4; i < lines.size(); ++i) {
    if (!lines[i].empty()) return std::nullopt;
  }
  const auto blob = DecodeExactly(lines[1], kSignatureBlobBytes);
  const auto global = DecodeExactly(lines[3], crypto_sign_BYTES);
  if (!blob || !global) return std::nullopt;
  ParsedSignature s;
  // The first algorithm byte must be 'E'; a second byte 'D' marks the prehashed form, 'd' the
  // plain one, anything else is malformed.
  if ((*blob)[0] != 'E') return std::nullopt;
  if ((*blob)[1] == 'D') {
    s.prehashed = true;
  } else if ((*blob)[1] != 'd') {
    return std::nullopt;
  }
  // Blob layout: bytes 0-1 algorithm, 2-9 key id, 10-73 signature.
  std::memcpy(s.keyId.data(), blob->data() + 2, s.keyId.size());
  std::memcpy(s.signature.data(), blob->data() + 10, s.signature.size());
  s.trustedComment = std::string(lines[2].substr(kTrusted.size()));
  std::memcpy(s.globalSignature.data(), global->data(), s.globalSignature.size());
  return s;
}

// The signature over (signature || trusted comment) that protects the comment.
bool CommentHolds(const MinisignPublicKey& key, const ParsedSignature& s) {
  // The global signature covers the 64 signature bytes followed by the comment text without its
  // "trusted comment: " prefix.
  std::vector<std::uint8_t> signedPart(s.signature.begin(), s.signature.end());
  signedPart.insert(signedPart.end(), s.trustedComment.begin(), s.trustedComment.end());
  return crypto_sign_verify_detached(s.globalSignature.data(), signedPart.data(),
                                     signedPart.size(), key.key.data()) == 0;
}

// Everything but the file's own bytes: form, key and comment.
SignatureCheck CheckFrame(const MinisignPublicKey& key, const std::optional<ParsedSignature>& s) {
  // The order decides what is reported: a foreign key id is named before the comment is checked,
  // and a changed comment before the message is ever read.
  if (!s) return SignatureCheck::Malformed;
  if (s->keyId != key.keyId) return SignatureCheck::OtherKey;
  if (!CommentHolds(key, *s)) return SignatureCheck::BadComment;
  return SignatureCheck::Valid;
}

SignatureCheck CheckSigned(const MinisignPublicKey& key, const ParsedSignature& s,
                           const std::uint8_t* message, std::size_t length) {
  return crypto_sign_verify_detached(s.signature.data(), message, length, key.key.data()) == 0
             ? SignatureCheck::Valid
             : SignatureCheck::BadSignature;
}

}  // namespace

std::optional<MinisignPublicKey> ParseMinisignPublicKey(std::string_view text) {
  if (!InitSodium()) return std::nullopt;
  std::vector<std::string_view> lines = Lines(text);
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  std::string_view keyLine;
  if (lines.size() == 1) {
    keyLine = lines[0];
  } else if (lines.size() == 2 && lines[0].substr(0, kUntrusted.size()) == kUntrusted) {
    keyLine = lines[1];
  } else {
    return std::nullopt;
  }
  const auto blob = DecodeExactly(keyLine, kKeyBlobBytes);
  // Only the 'Ed' algorithm is accepted for a key, whichever form its signatures use.
  if (!blob || (*blob)[0] != 'E' || (*blob)[1] != 'd') return std::nullopt;
  MinisignPublicKey key;
  std::memcpy(key.keyId.data(), blob->data() + 2, key.keyId.size());
  std::memcpy(key.key.data(), blob->data() + 10, key.key.size());
  return key;
}

SignatureCheck VerifyMinisign(const MinisignPublicKey& key, std::string_view signature,
                              std::string_view message) {
  if (!InitSodium()) return SignatureCheck::Malformed;
  const std::optional<ParsedSignature> s = ParseSignature(signature);
  const SignatureCheck frame = CheckFrame(key, s);
  if (frame != SignatureCheck::Valid) return frame;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.data());
  // The plain form signs the message bytes themselves; the prehashed one signs their 64-byte
  // unkeyed BLAKE2b hash.
  if (!s->prehashed) return CheckSigned(key, *s, bytes, message.size());
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
  crypto_generichash(hash.data(), hash.size(), bytes, message.size(), nullptr, 0);
  return CheckSigned(key, *s, hash.data(), hash.size());
}

SignatureCheck VerifyMinisignFile(const MinisignPublicKey& key, std::string_view signature,
                                  const std::string& path, std::uint64_t maxBytes) {
  if (!InitSodium()) return SignatureCheck::Malformed;
  const std::optional<ParsedSignature> s = ParseSignature(signature);
  const SignatureCheck frame = CheckFrame(key, s);
  if (frame != SignatureCheck::Valid) return frame;

  std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(path.c_str(), "rb"),
                                                          std::fclose);
  if (!file) return SignatureCheck::Unreadable;
  std::vector<std::uint8_t> whole;
  crypto_generichash_state state;
  crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
  std::vector<std::uint8_t> buffer(1 << 16);
  std::uint64_t total = 0;
  for (;;) {
    const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file.get());
    if (n == 0) break;
    total += n;
    // The limit counts bytes for both forms and is checked per 64 KiB chunk before the chunk is
    // hashed or kept; a file of exactly maxBytes passes.
    if (total > maxBytes) return SignatureCheck::Unreadable;
    if (s->prehashed) {
      crypto_generichash_update(&state, buffer.data(), n);
    } else {
      // The plain form needs every byte at once for crypto_sign_verify_detached, so the file is
      // gathered in memory.
      whole.insert(whole.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    }
  }
  // fread returning 0 means end of file or an error; ferror tells them apart.
  if (std::ferror(file.get())) return SignatureCheck::Unreadable;
  if (!s->prehashed) return CheckSigned(key, *s, whole.data(), whole.size());
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
  crypto_generichash_final(&state, hash.data(), hash.size());
  return CheckSigned(key, *s, hash.data(), hash.size());
}

std::string MinisignTrustedComment(std::string_view signature) {
  const std::optional<ParsedSignature> s = ParseSignature(signature);
  // Empty when the text does not parse; no key is involved, so the comment is not verified here.
  return s ? s->trustedComment : std::string();
}

const char* SignatureCheckText(SignatureCheck check) {
  switch (check) {
    case SignatureCheck::Valid: return "signature valid";
    case SignatureCheck::Malformed: return "no valid signature";
    case SignatureCheck::OtherKey: return "signed with another key";
    case SignatureCheck::BadSignature: return "signature does not match the file";
    case SignatureCheck::BadComment: return "trusted comment altered";
    case SignatureCheck::Unreadable: return "file unreadable";
  }
  return "";
}

}  // namespace owb
