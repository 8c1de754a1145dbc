/*
 * Runs one behaviour suite against both RegistryStore implementations, the in-memory one and the
 * SQLite-backed one. It then tests what only the file store does: persisting across opens,
 * refusing a file that is not a database, rolling back a batch when one write fails, and two
 * processes writing to one file at once. Keys are backslash paths compared without case. Reads
 * return a RegResult carrying a status, a value and error text.
 */
#include <sqlite3.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/memory_registry_store.h"
#include "platform/sqlite_registry_store.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

// "V0", "V1", ...: numbered value names.
std::string NumberedName(int i) {
  std::string name = "V";
  name += std::to_string(i);
  return name;
}

// The same behaviour is asked of both stores.
class RegistryStoreTest : public ::testing::TestWithParam<bool> {
 protected:
  // The parameter picks the store: true gives a SQLite file in a fresh temporary folder, and false
  // gives the memory store. Each test starts with a new, empty store.
  void SetUp() override {
    if (GetParam()) {
      store_ = std::make_unique<SqliteRegistryStore>(dir_.File("registry.sqlite3"));
    } else {
      store_ = std::make_unique<MemoryRegistryStore>();
    }
  }
  // dir_ is declared before store_, so it is destroyed after it, and the folder outlives the store
  // whose file it holds.
  test::TempDir dir_;
  std::unique_ptr<RegistryStore> store_;
};

constexpr const char* kKey = "\\SOFTWARE\\OrlentaWorkbench";

TEST_P(RegistryStoreTest, TypedValuesRoundTrip) {
  RegistryStore& s = *store_;
  // A lone high byte, which is not valid UTF-8, must come back byte for byte.
  EXPECT_TRUE(s.WriteString(kKey, "DataDir", "/home/tech/Data \xE9"));
  EXPECT_TRUE(s.WriteInt(kKey, "Dwell", -1));
  EXPECT_TRUE(s.WriteBool(kKey, "Metric", true));
  EXPECT_TRUE(s.WriteDouble(kKey, "DwellA", 0.055));
  EXPECT_EQ(s.ReadString(kKey, "DataDir").value, "/home/tech/Data \xE9");
  EXPECT_EQ(s.ReadInt(kKey, "Dwell").value, -1);
  EXPECT_TRUE(s.ReadBool(kKey, "Metric").value);
  EXPECT_EQ(s.ReadDouble(kKey, "DwellA").value, 0.055);
  // Names and keys compare without case, as registry names do.
  EXPECT_EQ(s.ReadInt("software\\orlentaworkbench\\", "dwell").value, -1);
  // The lookup above also matched a key without the leading backslash and with a trailing one.
  // Writing an existing name then overwrites it instead of adding a second value.
  s.WriteInt(kKey, "Dwell", 7);
  EXPECT_EQ(s.ReadInt(kKey, "Dwell").value, 7);
}

TEST_P(RegistryStoreTest, MissingAndWrongTypeAreReportedNotThrown) {
  RegistryStore& s = *store_;
  RegResult<std::int32_t> missing = s.ReadInt(kKey, "Nothing");
  EXPECT_EQ(missing.status, RegStatus::Missing);
  // valueOr returns the fallback both for a missing value and for a mistyped one.
  EXPECT_EQ(missing.valueOr(42), 42);
  s.WriteString(kKey, "PostedSpeed", "fast");
  RegResult<std::int32_t> wrong = s.ReadInt(kKey, "PostedSpeed");
  EXPECT_EQ(wrong.status, RegStatus::WrongType);
  EXPECT_NE(wrong.error.find("PostedSpeed"), std::string::npos);
  EXPECT_NE(wrong.error.find("expected a 32-bit integer"), std::string::npos);
  EXPECT_EQ(wrong.valueOr(5), 5);
}

TEST_P(RegistryStoreTest, KeysSubkeysAndDeletion) {
  RegistryStore& s = *store_;
  s.WriteInt(std::string(kKey) + "\\SpeedBins", "NumBins", 15);
  s.WriteInt(std::string(kKey) + "\\GapBins", "NumBins", 9);
  s.WriteInt(std::string(kKey) + "\\GapBins\\Deeper", "X", 1);
  s.WriteInt(kKey, "Top", 1);
  s.WriteInt("\\SOFTWARE\\OrlentaWorkbenchBeta", "Top", 2);
  EXPECT_TRUE(s.KeyExists(kKey));
  EXPECT_TRUE(s.KeyExists(std::string(kKey) + "\\GapBins"));
  EXPECT_FALSE(s.KeyExists(std::string(kKey) + "\\Exporting"));
  // SubKeys lists only direct children, so Deeper, which sits under GapBins, is not among them.
  std::vector<std::string> subs = s.SubKeys(kKey);
  std::sort(subs.begin(), subs.end());
  EXPECT_EQ(subs, (std::vector<std::string>{"GapBins", "SpeedBins"}));
  // ValueNames holds only the key's own values, not those of its subkeys.
  EXPECT_EQ(s.ValueNames(kKey), std::vector<std::string>{"Top"});

  // Deleting a key takes its subkeys with it.
  EXPECT_TRUE(s.DeleteKey(std::string(kKey) + "\\GapBins"));
  EXPECT_FALSE(s.KeyExists(std::string(kKey) + "\\GapBins\\Deeper"));
  EXPECT_TRUE(s.KeyExists(std::string(kKey) + "\\SpeedBins"));
  // A sibling key sharing the prefix is untouched.
  EXPECT_TRUE(s.DeleteKey(kKey));
  EXPECT_EQ(s.ReadInt("\\SOFTWARE\\OrlentaWorkbenchBeta", "Top").value, 2);
  EXPECT_TRUE(s.DeleteValue("\\SOFTWARE\\OrlentaWorkbenchBeta", "Top"));
  // Once its only value is gone, the key no longer exists.
  EXPECT_FALSE(s.KeyExists("\\SOFTWARE\\OrlentaWorkbenchBeta"));
}

TEST_P(RegistryStoreTest, BatchLandsWhole) {
  RegistryStore& s = *store_;
  {
    // Every write made while the batch object lives must be present once it has been destroyed.
    RegistryBatch batch(s);
    for (int i = 0; i < 100; ++i) s.WriteInt(kKey, NumberedName(i), i);
  }
  EXPECT_EQ(s.ValueNames(kKey).size(), 100u);
  EXPECT_EQ(s.ReadInt(kKey, "V99").value, 99);
}

INSTANTIATE_TEST_SUITE_P(Stores, RegistryStoreTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

TEST(SqliteRegistryStore, PersistsAcrossOpens) {
  test::TempDir dir;
  {
    SqliteRegistryStore s(dir.File("r.sqlite3"));
    ASSERT_TRUE(s.isOpen());
    s.WriteString(kKey, "CurVersion", "1.0.0.1");
  }
  SqliteRegistryStore again(dir.File("r.sqlite3"));
  EXPECT_EQ(again.ReadString(kKey, "CurVersion").value, "1.0.0.1");
}

TEST(SqliteRegistryStore, UnopenableFileReportsFailure) {
  SqliteRegistryStore s("/nonexistent-folder/for/sure/r.sqlite3");
  EXPECT_FALSE(s.isOpen());
  RegResult<std::string> r = s.ReadString(kKey, "X");
  EXPECT_EQ(r.status, RegStatus::Failed);
  EXPECT_FALSE(s.WriteInt(kKey, "X", 1));
}

// Something else in the store's place (a damaged file, or another file by that name): the
// store is not open, reads fail, writes are refused, and the file stays as it was.
TEST(SqliteRegistryStore, AFileThatIsNoDatabaseIsReportedAndLeftAlone) {
  test::TempDir dir;
  const std::string path = dir.File("r.sqlite3");
  std::string notes;
  for (int i = 0; i < 100; ++i) notes += "Site visit notes, not a registry. ";
  test::WriteWholeFile(path, notes);
  SqliteRegistryStore s(path);
  EXPECT_FALSE(s.isOpen());
  const RegResult<std::string> read = s.ReadString(kKey, "CurVersion");
  EXPECT_EQ(read.status, RegStatus::Failed);
  EXPECT_NE(read.error, "");
  EXPECT_FALSE(s.WriteString(kKey, "CurVersion", "1.0.0.1"));
  EXPECT_EQ(test::ReadWholeFile(path), notes);
}

// A write in the middle of a batch fails: nothing of the batch lands, what was stored before
// stays, and the store takes writes again afterwards.
TEST(SqliteRegistryStore, BatchThatFailsPartWayLandsNothing) {
  test::TempDir dir;
  const std::string path = dir.File("r.sqlite3");
  SqliteRegistryStore s(path);
  ASSERT_TRUE(s.isOpen());
  ASSERT_TRUE(s.WriteInt(kKey, "V0", -1));
  // The file refuses the value V50, as a full disk or a damaged page refuses a write.
  sqlite3* db = nullptr;
  // A second connection to the same file installs a trigger behind the store's back that aborts
  // any insert of V50.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  const int created =
      sqlite3_exec(db,
                   "CREATE TRIGGER refuse BEFORE INSERT ON registry WHEN NEW.name = 'V50' "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                   nullptr, nullptr, nullptr);
  sqlite3_close(db);
  ASSERT_EQ(created, SQLITE_OK);

  s.BeginBatch();
  std::vector<bool> written;
  // Each write reports its own outcome, and writes after the refused one still report success.
  // EndBatch nevertheless fails, and none of the batch remains.
  for (int i = 0; i < 100; ++i) written.push_back(s.WriteInt(kKey, NumberedName(i), i));
  EXPECT_FALSE(s.EndBatch());
  EXPECT_TRUE(written[49]);
  EXPECT_FALSE(written[50]);
  EXPECT_TRUE(written[51]);
  EXPECT_EQ(s.ValueNames(kKey), std::vector<std::string>{"V0"});
  EXPECT_EQ(s.ReadInt(kKey, "V0").value, -1);

  // After the rollback the store has left the batch, and single writes commit again.
  EXPECT_TRUE(s.WriteInt(kKey, "V1", 1));
  EXPECT_EQ(s.ReadInt(kKey, "V1").value, 1);
}

TEST(SqliteRegistryStore, TwoProcessesWritingAtOnceLoseNothing) {
  test::TempDir dir;
  const std::string path = dir.File("shared.sqlite3");
  { SqliteRegistryStore init(path); }
  // The file store was opened and closed once above, before forking, so both processes find the
  // file already there.
  constexpr int kWrites = 150;
  test::StartLine startLine;
  // Both processes run the block below. child is 0 in the child, which names its own subkey and
  // exits at the end.
  pid_t child = startLine.Fork();
  ASSERT_GE(child, 0);
  const char* who = child == 0 ? "child" : "parent";
  bool allOk = true;
  {
    SqliteRegistryStore s(path);
    // Both start writing together, so that their writes meet in the file.
    allOk = startLine.Arrive();
    for (int i = 0; i < kWrites; ++i) {
      // Each process writes its own subkey, so none of the 150 names may be lost, and both
      // overwrite Shared on every round.
      allOk &= s.WriteInt(std::string(kKey) + "\\" + who, NumberedName(i), i);
      allOk &= s.WriteInt(kKey, "Shared", i);
    }
  }
  // _exit ends the child without running exit handlers in its copy of the process, and success is
  // told through the exit code.
  if (child == 0) _exit(allOk ? 0 : 1);
  const test::ChildEnd end = test::WaitForChild(child, std::chrono::seconds(60));
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.exitCode, 0);
  EXPECT_TRUE(allOk);
  SqliteRegistryStore s(path);
  EXPECT_EQ(s.ValueNames(std::string(kKey) + "\\child").size(), static_cast<std::size_t>(kWrites));
  EXPECT_EQ(s.ValueNames(std::string(kKey) + "\\parent").size(), static_cast<std::size_t>(kWrites));
  // Both processes end on i = 149, so whichever wrote last, Shared holds kWrites - 1.
  EXPECT_EQ(s.ReadInt(kKey, "Shared").value, kWrites - 1);
}

}  // namespace
}  // namespace owb
