#pragma once
// The registry store in one SQLite file. Several running copies of the program share the file:
// it runs in WAL mode with a busy time-out, every write is its own transaction unless a batch
// groups them, so concurrent writers wait for each other instead of losing values.

#include <memory>
#include <string>

#include "platform/registry_store.h"

struct sqlite3;

namespace owb {

class SqliteRegistryStore : public RegistryStore {
 public:
  // Opens (creating when missing) the store at path; check isOpen() afterwards.
  explicit SqliteRegistryStore(const std::string& path);
  ~SqliteRegistryStore() override;
  SqliteRegistryStore(const SqliteRegistryStore&) = delete;
  SqliteRegistryStore& operator=(const SqliteRegistryStore&) = delete;

  bool isOpen() const { return db_ != nullptr; }
  // Whether the file is no database or its pages fail the database's own check: such a store
  // is closed (isOpen() is false) and is best moved aside for a fresh one.
  bool isDamaged() const { return damaged_; }

  std::optional<RegValue> Get(std::string_view key, std::string_view name) override;
  bool Put(std::string_view key, std::string_view name, const RegValue& value) override;
  bool DeleteValue(std::string_view key, std::string_view name) override;
  bool DeleteKey(std::string_view key) override;
  bool KeyExists(std::string_view key) override;
  std::vector<std::string> ValueNames(std::string_view key) override;
  std::vector<std::string> SubKeys(std::string_view key) override;
  void BeginBatch() override;
  bool EndBatch() override;
  std::string lastError() const override { return lastError_; }

 private:
  bool Exec(const char* sql);
  void Fail(const char* what);
  bool PassesQuickCheck();
  void CloseDamaged();

  sqlite3* db_ = nullptr;
  int batchDepth_ = 0;
  bool batchFailed_ = false;
  bool damaged_ = false;
  std::string lastError_;
};

}  // namespace owb
