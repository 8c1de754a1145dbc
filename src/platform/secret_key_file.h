#pragma once
// The per-user key that seals secrets in the registry store: 32 random bytes in a file beside
// the store, readable and writable by its owner only (mode 0600). It is made the first time a
// secret is saved; several running copies that make it at the same moment end up with the same
// key, because the file appears whole or not at all.

#include <string>

#include "platform/secret_box.h"

namespace owb {

class SecretKeyFile : public SecretKeySource {
 public:
  explicit SecretKeyFile(std::string path) : path_(std::move(path)) {}

  std::optional<SecretKey> Key(bool create, std::string& error) override;
  const std::string& path() const { return path_; }

 private:
  // missing (when given) tells whether the file does not exist.
  std::optional<SecretKey> ReadKey(std::string& error, bool* missing) const;
  std::optional<SecretKey> CreateKey(std::string& error) const;

  std::string path_;
  std::optional<SecretKey> cached_;
};

// The key file that belongs to a registry store file: "unit-password.key" in the same folder.
std::string SecretKeyFileBeside(const std::string& registryFile);

}  // namespace owb
