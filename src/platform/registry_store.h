#pragma once
// The per-user key/value store that stands in for the registry: typed values (string, 32-bit
// integer, boolean, double) under backslash-separated key paths such as
// "\SOFTWARE\OrlentaWorkbench\SpeedBins". Key paths and value names compare without case, as
// registry names do.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace owb {

enum class RegType { String, Int32, Bool, Double };

using RegValue = std::variant<std::string, std::int32_t, bool, double>;

enum class RegStatus {
  Ok,
  Missing,    // no such value
  WrongType,  // the value exists but holds another type
  Failed,     // the store itself could not be read
};

template <typename T>
struct RegResult {
  RegStatus status = RegStatus::Missing;
  T value{};
  std::string error;  // a readable reason when status is WrongType or Failed

  bool ok() const { return status == RegStatus::Ok; }
  T valueOr(T fallback) const { return ok() ? value : fallback; }
};

const char* RegTypeName(RegType type);

class RegistryStore {
 public:
  virtual ~RegistryStore() = default;

  // The raw value, or nullopt when it does not exist (or the store cannot be read: see
  // lastError()).
  virtual std::optional<RegValue> Get(std::string_view key, std::string_view name) = 0;
  virtual bool Put(std::string_view key, std::string_view name, const RegValue& value) = 0;
  virtual bool DeleteValue(std::string_view key, std::string_view name) = 0;
  // Deletes the key with all its values and subkeys.
  virtual bool DeleteKey(std::string_view key) = 0;
  // A key exists while it or one of its subkeys holds a value.
  virtual bool KeyExists(std::string_view key) = 0;
  virtual std::vector<std::string> ValueNames(std::string_view key) = 0;
  // Names of the direct subkeys (last path element only).
  virtual std::vector<std::string> SubKeys(std::string_view key) = 0;
  // Groups a run of writes so that it lands whole (one transaction in the file store).
  virtual void BeginBatch() {}
  virtual bool EndBatch() { return true; }
  virtual std::string lastError() const { return {}; }

  RegResult<std::string> ReadString(std::string_view key, std::string_view name);
  RegResult<std::int32_t> ReadInt(std::string_view key, std::string_view name);
  RegResult<bool> ReadBool(std::string_view key, std::string_view name);
  RegResult<double> ReadDouble(std::string_view key, std::string_view name);

  bool WriteString(std::string_view key, std::string_view name, std::string_view value) {
    return Put(key, name, RegValue(std::string(value)));
  }
  bool WriteInt(std::string_view key, std::string_view name, std::int32_t value) {
    return Put(key, name, RegValue(value));
  }
  bool WriteBool(std::string_view key, std::string_view name, bool value) {
    return Put(key, name, RegValue(value));
  }
  bool WriteDouble(std::string_view key, std::string_view name, double value) {
    return Put(key, name, RegValue(value));
  }
};

// Writes made between construction and destruction land as one batch.
class RegistryBatch {
 public:
  explicit RegistryBatch(RegistryStore& store) : store_(store) { store_.BeginBatch(); }
  ~RegistryBatch() { store_.EndBatch(); }
  RegistryBatch(const RegistryBatch&) = delete;
  RegistryBatch& operator=(const RegistryBatch&) = delete;

 private:
  RegistryStore& store_;
};

// Normalised key path: single backslashes, none at either end ("SOFTWARE\OrlentaWorkbench").
std::string NormaliseKeyPath(std::string_view key);
std::string JoinKey(std::string_view key, std::string_view subkey);

}  // namespace owb
