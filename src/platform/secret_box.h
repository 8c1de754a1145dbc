#pragma once
// Secrets kept in the registry store (the default unit password) are never stored in plain
// text: each value is sealed with an authenticated secret-key box (XSalsa20-Poly1305) under a
// per-user key, with a fresh random nonce per write. A sealed value is printable text, so it
// fits a string value of the store.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace owb {

struct SecretKey {
  static constexpr std::size_t kBytes = 32;
  std::array<unsigned char, kBytes> bytes{};
};

// Where the key comes from: a key file in the running program, a fixed key in tests.
class SecretKeySource {
 public:
  virtual ~SecretKeySource() = default;
  // The key; when none exists yet it is made only if create is set. Without a key the reason is
  // put in error.
  virtual std::optional<SecretKey> Key(bool create, std::string& error) = 0;
};

class FixedSecretKey : public SecretKeySource {
 public:
  explicit FixedSecretKey(const SecretKey& key) : key_(key) {}
  std::optional<SecretKey> Key(bool, std::string&) override { return key_; }

 private:
  SecretKey key_;
};

// A fresh random key; nullopt only when the system has no source of randomness.
std::optional<SecretKey> NewSecretKey();

// "sb1:" followed by the base64 of nonce, tag and cipher text; nullopt only when the system has
// no source of randomness.
std::optional<std::string> SealSecret(std::string_view plain, const SecretKey& key);

// The plain text, or nullopt when the text is not a sealed value or was sealed under another key
// or altered.
std::optional<std::string> OpenSealedSecret(std::string_view sealed, const SecretKey& key);

}  // namespace owb
