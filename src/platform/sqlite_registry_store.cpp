/*
 * Keeps registry values as rows of key, name, type and value in one SQLite table, with key and
 * name compared without regard to ASCII case. The constructor opens the file, sets the journal
 * mode, busy time-out and schema, and runs a quick check; a file that is no database or has
 * damaged pages is closed and marked damaged. Each operation prepares its own statement and works
 * on normalised key paths, with subkeys found through a LIKE pattern on the key column. Batches
 * nest through a depth counter, and only the outermost BeginBatch and EndBatch open and finish a
 * transaction.
 */
#include "platform/sqlite_registry_store.h"

#include <sqlite3.h>

#include <set>
#include <string_view>

namespace owb {
namespace {

// A prepared statement that is finalised on every path.
class Statement {
 public:
  // If preparing fails, stmt_ stays null and valid() is false. sqlite3_finalize accepts a null
  // statement.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool valid() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }
  void Bind(int i, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so temporaries such as a normalised key can be
    // bound and then destroyed before the step.
    sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// The primary key makes each key/name pair unique, which Put relies on for its upsert. The value
// column has no declared type, so it keeps text, integers and reals as given.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS registry ("
    " key TEXT NOT NULL COLLATE NOCASE,"
    " name TEXT NOT NULL COLLATE NOCASE,"
    " type INTEGER NOT NULL,"
    " value,"
    " PRIMARY KEY (key, name));";

// Keys below `key`: the LIKE pattern with its wildcards escaped.
std::string ChildPattern(const std::string& key) {
  // The key's own %, _ and ! are escaped with '!', the ESCAPE character the queries declare. A
  // backslash and % are then appended, so "A_b" becomes "A!_b\%", which matches every key that
  // starts with "A_b\".
  std::string pattern;
  for (char c : key) {
    if (c == '%' || c == '_' || c == '!') pattern.push_back('!');
    pattern.push_back(c);
  }
  return pattern + "\\%";
}

}  // namespace

SqliteRegistryStore::SqliteRegistryStore(const std::string& path) {
  // The handle may be allocated even when open fails, so it is closed here after Fail has taken
  // its message.
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                      nullptr) != SQLITE_OK) {
    Fail("open");
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  // Waits up to 15 seconds for locks held by other running copies before a statement gives up with
  // a busy error.
  sqlite3_busy_timeout(db_, 15000);
  // A file that is no database fails the first statement that reads it.
  Exec("PRAGMA journal_mode=WAL;");
  Exec("PRAGMA synchronous=NORMAL;");
  if (!Exec(kSchema)) {
    const int code = sqlite3_errcode(db_);
    // Only these two codes mark the store damaged. Any other failure closes it with isDamaged()
    // still false.
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) {
      CloseDamaged();
      return;
    }
    sqlite3_close(db_);
    db_ = nullptr;
    return;
  }
  // Damaged pages would otherwise fail value after value, on every run.
  if (!PassesQuickCheck()) CloseDamaged();
}

// quick_check(1) stops after the first problem, so a single row is read; "ok" means the check
// passed. A failure to prepare or step for a reason other than damage is treated as passing.
bool SqliteRegistryStore::PassesQuickCheck() {
  Statement st(db_, "PRAGMA quick_check(1);");
  if (!st.valid()) {
    const int code = sqlite3_errcode(db_);
    return code != SQLITE_NOTADB && code != SQLITE_CORRUPT;
  }
  const int rc = sqlite3_step(st.get());
  if (rc == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    if (text != nullptr && std::string_view(text) == "ok") return true;
    lastError_ = std::string("damaged: ") + (text != nullptr ? text : "");
    return false;
  }
  return rc != SQLITE_NOTADB && rc != SQLITE_CORRUPT;
}

void SqliteRegistryStore::CloseDamaged() {
  // A message from the quick check is kept; otherwise SQLite's own message is used.
  if (lastError_.empty()) lastError_ = sqlite3_errmsg(db_);
  damaged_ = true;
  sqlite3_close(db_);
  db_ = nullptr;
}

SqliteRegistryStore::~SqliteRegistryStore() {
  if (db_) sqlite3_close(db_);
}

// Inside a batch, any failure marks the whole batch so that the outermost EndBatch rolls it back.
void SqliteRegistryStore::Fail(const char* what) {
  lastError_ = std::string(what) + ": " + (db_ ? sqlite3_errmsg(db_) : "no database");
  if (batchDepth_ > 0) batchFailed_ = true;
}

bool SqliteRegistryStore::Exec(const char* sql) {
  if (!db_) return false;
  char* err = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    lastError_ = err ? err : "sqlite error";
    sqlite3_free(err);
    return false;
  }
  return true;
}

// lastError_ is cleared first, so a value that does not exist gives nullopt with an empty
// lastError_, which tells it apart from a failure.
std::optional<RegValue> SqliteRegistryStore::Get(std::string_view key, std::string_view name) {
  lastError_.clear();
  if (!db_) {
    lastError_ = "registry store is not open";
    return std::nullopt;
  }
  Statement st(db_, "SELECT type, value FROM registry WHERE key = ?1 AND name = ?2;");
  if (!st.valid()) {
    Fail("read");
    return std::nullopt;
  }
  st.Bind(1, NormaliseKeyPath(key));
  st.Bind(2, name);
  int rc = sqlite3_step(st.get());
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) {
    Fail("read");
    return std::nullopt;
  }
  // Put stores value.index() as the type, so RegType's numbers must follow RegValue's alternative
  // order for a value to read back as the same type.
  switch (static_cast<RegType>(sqlite3_column_int(st.get(), 0))) {
    case RegType::String: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
      // Reading the byte count after the text gives its full length, so text with embedded zero
      // bytes is kept whole.
      int n = sqlite3_column_bytes(st.get(), 1);
      return RegValue(std::string(text ? text : "", static_cast<std::size_t>(n)));
    }
    case RegType::Int32:
      return RegValue(static_cast<std::int32_t>(sqlite3_column_int(st.get(), 1)));
    case RegType::Bool:
      return RegValue(sqlite3_column_int(st.get(), 1) != 0);
    case RegType::Double:
      return RegValue(sqlite3_column_double(st.get(), 1));
  }
  lastError_ = "unknown value type in registry store";
  return std::nullopt;
}

bool SqliteRegistryStore::Put(std::string_view key, std::string_view name, const RegValue& value) {
  if (!db_) return false;
  Statement st(db_,
               "INSERT INTO registry (key, name, type, value) VALUES (?1, ?2, ?3, ?4) "
               "ON CONFLICT (key, name) DO UPDATE SET type = excluded.type, value = excluded.value;");
  if (!st.valid()) {
    Fail("write");
    return false;
  }
  st.Bind(1, NormaliseKeyPath(key));
  st.Bind(2, name);
  sqlite3_bind_int(st.get(), 3, static_cast<int>(value.index()));
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          st.Bind(4, v);
        } else if constexpr (std::is_same_v<T, double>) {
          sqlite3_bind_double(st.get(), 4, v);
        } else {
          // int32 and bool are both stored as integers; Get uses the stored type to tell them
          // apart.
          sqlite3_bind_int(st.get(), 4, static_cast<int>(v));
        }
      },
      value);
  if (sqlite3_step(st.get()) != SQLITE_DONE) {
    Fail("write");
    return false;
  }
  return true;
}

bool SqliteRegistryStore::DeleteValue(std::string_view key, std::string_view name) {
  if (!db_) return false;
  Statement st(db_, "DELETE FROM registry WHERE key = ?1 AND name = ?2;");
  st.Bind(1, NormaliseKeyPath(key));
  st.Bind(2, name);
  // Returns false both when nothing matched and when the statement failed, and sets no lastError_
  // in either case.
  return sqlite3_step(st.get()) == SQLITE_DONE && sqlite3_changes(db_) > 0;
}

bool SqliteRegistryStore::DeleteKey(std::string_view key) {
  if (!db_) return false;
  std::string norm = NormaliseKeyPath(key);
  // Deletes the key's own values together with those of every key below it.
  Statement st(db_, "DELETE FROM registry WHERE key = ?1 OR key LIKE ?2 ESCAPE '!';");
  st.Bind(1, norm);
  st.Bind(2, ChildPattern(norm));
  if (sqlite3_step(st.get()) != SQLITE_DONE) {
    Fail("delete");
    return false;
  }
  return true;
}

bool SqliteRegistryStore::KeyExists(std::string_view key) {
  if (!db_) return false;
  std::string norm = NormaliseKeyPath(key);
  Statement st(db_, "SELECT 1 FROM registry WHERE key = ?1 OR key LIKE ?2 ESCAPE '!' LIMIT 1;");
  st.Bind(1, norm);
  st.Bind(2, ChildPattern(norm));
  // Only keys holding at least one value, directly or below them, exist; a key whose values were
  // all deleted counts as absent.
  return sqlite3_step(st.get()) == SQLITE_ROW;
}

std::vector<std::string> SqliteRegistryStore::ValueNames(std::string_view key) {
  std::vector<std::string> names;
  if (!db_) return names;
  Statement st(db_, "SELECT name FROM registry WHERE key = ?1 ORDER BY name;");
  st.Bind(1, NormaliseKeyPath(key));
  while (sqlite3_step(st.get()) == SQLITE_ROW) {
    names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)));
  }
  return names;
}

std::vector<std::string> SqliteRegistryStore::SubKeys(std::string_view key) {
  std::vector<std::string> names;
  if (!db_) return names;
  std::string norm = NormaliseKeyPath(key);
  Statement st(db_, "SELECT DISTINCT key FROM registry WHERE key LIKE ?1 ESCAPE '!' ORDER BY key;");
  st.Bind(1, ChildPattern(norm));
  std::set<std::string> seen;
  while (sqlite3_step(st.get()) == SQLITE_ROW) {
    std::string full = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    // For example, with norm "A" and row key "A\B\C", rest is "B\C" and the child is "B".
    std::string rest = full.substr(norm.size() + 1);
    std::string child = rest.substr(0, rest.find('\\'));
    std::string low = child;
    // Rows "A\b\X" and "A\B\Y" give the same child in different case; only the first spelling met
    // in key order is kept.
    for (char& c : low) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (seen.insert(low).second) names.push_back(child);
  }
  return names;
}

void SqliteRegistryStore::BeginBatch() {
  // Only the outermost call starts a transaction. IMMEDIATE takes the write lock at once, waiting
  // under the busy time-out, so later writes in the batch do not meet another writer.
  if (batchDepth_++ == 0) {
    batchFailed_ = false;
    if (!Exec("BEGIN IMMEDIATE;")) batchFailed_ = true;
  }
}

bool SqliteRegistryStore::EndBatch() {
  if (batchDepth_ == 0) return false;
  // An inner EndBatch commits nothing; it only reports whether the batch has failed so far.
  if (--batchDepth_ > 0) return !batchFailed_;
  if (batchFailed_) {
    // Discards every write in the batch, including those that succeeded.
    Exec("ROLLBACK;");
    return false;
  }
  return Exec("COMMIT;");
}

}  // namespace owb
