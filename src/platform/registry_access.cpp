/*
 * Binds a RegistryStore to one key path. Readers turn typed RegResult values into optionals, and
 * writers turn the store's boolean results into messages. Both append to an error list shared with
 * every reader or writer derived by Sub. Each holds plain pointers to the store and the list, so
 * both must outlive it.
 */
#include "platform/registry_access.h"

#include <algorithm>

namespace owb {

RegistryReader::RegistryReader(RegistryStore& store, std::string_view key, RegistryErrors& errors)
    : store_(&store), key_(key), errors_(&errors) {}

RegistryReader RegistryReader::Sub(std::string_view subkey) const {
  return RegistryReader(*store_, JoinKey(key_, subkey), *errors_);
}

bool RegistryReader::KeyExists() const {
  return store_->KeyExists(key_);
}

bool RegistryReader::Exists(std::string_view name) const {
  return store_->Get(key_, name).has_value();
}

// Missing yields nullopt with no message, and WrongType adds the store's own message. Failed
// builds one message per key and adds it only when the same text is not listed yet, so ten
// unreadable values under one key leave a single message.
template <typename T>
std::optional<T> RegistryReader::Take(RegResult<T> result) const {
  if (result.ok()) return std::move(result.value);
  if (result.status == RegStatus::WrongType) {
    errors_->push_back(std::move(result.error));
  } else if (result.status == RegStatus::Failed) {
    // An unreadable store fails every value alike: one message says it.
    std::string message = "cannot read the registry values under \"" + NormaliseKeyPath(key_) +
                          "\": " + store_->lastError();
    if (std::find(errors_->begin(), errors_->end(), message) == errors_->end()) {
      errors_->push_back(std::move(message));
    }
  }
  return std::nullopt;
}

std::optional<std::string> RegistryReader::String(std::string_view name) const {
  return Take(store_->ReadString(key_, name));
}

std::optional<std::int32_t> RegistryReader::Int(std::string_view name) const {
  return Take(store_->ReadInt(key_, name));
}

std::optional<bool> RegistryReader::Bool(std::string_view name) const {
  // A stored boolean reads directly. When the type is wrong but ReadInt succeeds, the integer is
  // taken without an error: 0 gives false, 5 gives true. Any other type falls through to Take,
  // which reports the boolean mismatch.
  RegResult<bool> result = store_->ReadBool(key_, name);
  if (result.status == RegStatus::WrongType) {
    RegResult<std::int32_t> number = store_->ReadInt(key_, name);
    if (number.ok()) return number.value != 0;
  }
  return Take(std::move(result));
}

std::optional<double> RegistryReader::Double(std::string_view name) const {
  return Take(store_->ReadDouble(key_, name));
}

bool RegistryReader::Read(std::string_view name, std::string& target) const {
  std::optional<std::string> v = String(name);
  if (v) target = std::move(*v);
  return v.has_value();
}

bool RegistryReader::Read(std::string_view name, std::int32_t& target) const {
  std::optional<std::int32_t> v = Int(name);
  if (v) target = *v;
  return v.has_value();
}

bool RegistryReader::Read(std::string_view name, std::uint8_t& target) const {
  std::optional<bool> v = Bool(name);
  // The byte flag goes through Bool, so it receives exactly 1 or 0.
  if (v) target = *v ? 1 : 0;
  return v.has_value();
}

bool RegistryReader::Read(std::string_view name, bool& target) const {
  std::optional<bool> v = Bool(name);
  if (v) target = *v;
  return v.has_value();
}

bool RegistryReader::Read(std::string_view name, double& target) const {
  std::optional<double> v = Double(name);
  if (v) target = *v;
  return v.has_value();
}

bool RegistryReader::Read(std::string_view name, float& target) const {
  std::optional<double> v = Double(name);
  if (v) target = static_cast<float>(*v);
  return v.has_value();
}

RegistryWriter::RegistryWriter(RegistryStore& store, std::string_view key, RegistryErrors& errors)
    : store_(&store), key_(key), errors_(&errors) {}

RegistryWriter RegistryWriter::Sub(std::string_view subkey) const {
  return RegistryWriter(*store_, JoinKey(key_, subkey), *errors_);
}

void RegistryWriter::Check(bool ok, std::string_view name) const {
  if (ok) return;
  // Gives, for example, kRegistryWriteFailure followed by "\"SOFTWARE\OrlentaWorkbench\Name\"",
  // with ": " and the store's reason appended only when it gives one.
  std::string message = std::string(kRegistryWriteFailure) + "\"" + NormaliseKeyPath(key_) + "\\" +
                        std::string(name) + "\"";
  std::string reason = store_->lastError();
  if (!reason.empty()) message += ": " + reason;
  errors_->push_back(std::move(message));
}

void RegistryWriter::String(std::string_view name, std::string_view value) const {
  Check(store_->WriteString(key_, name, value), name);
}

void RegistryWriter::Int(std::string_view name, std::int32_t value) const {
  Check(store_->WriteInt(key_, name, value), name);
}

void RegistryWriter::Bool(std::string_view name, bool value) const {
  Check(store_->WriteBool(key_, name, value), name);
}

void RegistryWriter::Double(std::string_view name, double value) const {
  Check(store_->WriteDouble(key_, name, value), name);
}

void RegistryWriter::Delete(std::string_view name) const {
  // A value that is not there produces no message; only a failed delete of an existing value is
  // reported.
  if (!store_->Get(key_, name)) return;
  Check(store_->DeleteValue(key_, name), name);
}

}  // namespace owb
