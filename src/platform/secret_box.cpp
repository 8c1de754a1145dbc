/*
 * Seals short secrets with libsodium's secretbox under a SecretKey and opens them again. A sealed
 * value is the text "sb1:" followed by standard Base64 of the random nonce, the authentication tag
 * and the ciphertext, in that order. Opening reverses each step and returns nullopt on any
 * mismatch.
 */
#include "platform/secret_box.h"

#include <sodium.h>

#include <vector>

namespace owb {
namespace {

constexpr std::string_view kPrefix = "sb1:";

// Safe to call repeatedly and from several threads; fails only when no random source exists.
bool InitSodium() {
  return sodium_init() >= 0;
}

static_assert(SecretKey::kBytes == crypto_secretbox_KEYBYTES);

}  // namespace

std::optional<SecretKey> NewSecretKey() {
  if (!InitSodium()) return std::nullopt;
  SecretKey key;
  crypto_secretbox_keygen(key.bytes.data());
  return key;
}

std::optional<std::string> SealSecret(std::string_view plain, const SecretKey& key) {
  if (!InitSodium()) return std::nullopt;
  // The nonce comes first, and crypto_secretbox_easy writes tag plus ciphertext right after it. A
  // 10-byte secret takes 24 + 16 + 10 = 50 bytes.
  std::vector<unsigned char> box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES +
                                 plain.size());
  unsigned char* nonce = box.data();
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), nonce,
                        key.bytes.data());
  const int variant = sodium_base64_VARIANT_ORIGINAL;
  std::string text(sodium_base64_ENCODED_LEN(box.size(), variant), '\0');
  sodium_bin2base64(text.data(), text.size(), box.data(), box.size(), variant);
  // sodium_base64_ENCODED_LEN counts the terminating NUL, which this resize cuts off.
  text.resize(text.find('\0'));
  return std::string(kPrefix) + text;
}

std::optional<std::string> OpenSealedSecret(std::string_view sealed, const SecretKey& key) {
  if (!InitSodium()) return std::nullopt;
  if (sealed.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  sealed.remove_prefix(kPrefix.size());
  if (sealed.empty()) return std::nullopt;
  // Base64 decodes to fewer bytes than its text, so the text's length is enough room.
  std::vector<unsigned char> box(sealed.size());
  std::size_t boxSize = 0;
  if (sodium_base642bin(box.data(), box.size(), sealed.data(), sealed.size(), nullptr, &boxSize,
                        nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  constexpr std::size_t kOverhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
  // Anything shorter than nonce plus tag cannot be a box; the check also keeps the plain size
  // below from going under zero.
  if (boxSize < kOverhead) return std::nullopt;
  std::string plain(boxSize - kOverhead, '\0');
  const unsigned char* nonce = box.data();
  if (crypto_secretbox_open_easy(
          reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
          boxSize - crypto_secretbox_NONCEBYTES, nonce, key.bytes.data()) != 0) {
    return std::nullopt;
  }
  return plain;
}

}  // namespace owb
