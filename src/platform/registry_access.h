#pragma once
// Reading and writing the values of one registry key for the records that keep their settings
// there. A missing value is never an error: the caller keeps its default. A value of another
// type than expected, an unreadable store or a failed write leaves the caller's value alone and
// adds a readable message to the shared error list, so that start-up and the preferences dialog
// can show every problem at once instead of stopping at the first.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_store.h"

namespace owb {

using RegistryErrors = std::vector<std::string>;

// How every failed write of a value begins in RegistryErrors.
inline constexpr std::string_view kRegistryWriteFailure = "cannot write registry value ";

class RegistryReader {
 public:
  RegistryReader(RegistryStore& store, std::string_view key, RegistryErrors& errors);

  const std::string& key() const { return key_; }
  RegistryReader Sub(std::string_view subkey) const;

  bool KeyExists() const;
  // The value exists, whatever its type.
  bool Exists(std::string_view name) const;

  std::optional<std::string> String(std::string_view name) const;
  std::optional<std::int32_t> Int(std::string_view name) const;
  // A 32-bit integer also reads as a boolean (non-zero is true): the registry keeps booleans as
  // integers.
  std::optional<bool> Bool(std::string_view name) const;
  std::optional<double> Double(std::string_view name) const;

  // Assign the value to target when it is present and of the right type; true when assigned.
  bool Read(std::string_view name, std::string& target) const;
  bool Read(std::string_view name, std::int32_t& target) const;
  bool Read(std::string_view name, std::uint8_t& target) const;  // a boolean flag
  bool Read(std::string_view name, bool& target) const;
  bool Read(std::string_view name, double& target) const;
  bool Read(std::string_view name, float& target) const;

  RegistryErrors& errors() const { return *errors_; }

 private:
  template <typename T>
  std::optional<T> Take(RegResult<T> result) const;

  RegistryStore* store_;
  std::string key_;
  RegistryErrors* errors_;
};

class RegistryWriter {
 public:
  RegistryWriter(RegistryStore& store, std::string_view key, RegistryErrors& errors);

  const std::string& key() const { return key_; }
  RegistryWriter Sub(std::string_view subkey) const;

  void String(std::string_view name, std::string_view value) const;
  void Int(std::string_view name, std::int32_t value) const;
  void Bool(std::string_view name, bool value) const;
  void Double(std::string_view name, double value) const;
  // Removing a value that does not exist is not a failure.
  void Delete(std::string_view name) const;

  RegistryErrors& errors() const { return *errors_; }

 private:
  void Check(bool ok, std::string_view name) const;

  RegistryStore* store_;
  std::string key_;
  RegistryErrors* errors_;
};

}  // namespace owb
