#pragma once
// A registry store held in memory, for tests and for runs that must not touch the user's store.

#include <map>
#include <string>

#include "platform/registry_store.h"

namespace owb {

class MemoryRegistryStore : public RegistryStore {
 public:
  std::optional<RegValue> Get(std::string_view key, std::string_view name) override;
  bool Put(std::string_view key, std::string_view name, const RegValue& value) override;
  bool DeleteValue(std::string_view key, std::string_view name) override;
  bool DeleteKey(std::string_view key) override;
  bool KeyExists(std::string_view key) override;
  std::vector<std::string> ValueNames(std::string_view key) override;
  std::vector<std::string> SubKeys(std::string_view key) override;

  std::size_t valueCount() const { return values_.size(); }

 private:
  // (lower-case key, lower-case name) -> (display name, value)
  std::map<std::pair<std::string, std::string>, std::pair<std::string, RegValue>> values_;
  std::map<std::string, std::string> keyNames_;  // lower-case key -> key as first written
};

}  // namespace owb
