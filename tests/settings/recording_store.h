#pragma once
// A memory store that also keeps every write, in order, as one line of text: the value's path
// below a base key, its type and its value, for example
//   Exporting\Interval int 60
//   DataDir string ""
// so that a test can pin the names, types, defaults and order of a record's values in a table.

#include <string>
#include <vector>

#include "platform/memory_registry_store.h"

namespace owb::test {

class RecordingStore : public MemoryRegistryStore {
 public:
  explicit RecordingStore(std::string_view baseKey) : base_(NormaliseKeyPath(baseKey)) {}

  bool Put(std::string_view key, std::string_view name, const RegValue& value) override;

  // The writes so far; those directly under the base key alone when topLevelOnly is set.
  std::vector<std::string> Written(bool topLevelOnly = false) const;
  // The subkeys written to, in the order of their first write.
  std::vector<std::string> SubkeysWritten() const;

 private:
  std::string base_;
  std::vector<std::string> written_;
};

}  // namespace owb::test
