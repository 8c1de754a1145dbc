/*
 * Start-up tests for the application base: how preferences are read from a registry store, how
 * missing values are filled in and saved, and how data folders are created. Each test starts an
 * `OWBBase` with a fixed clock and a home taken from an environment lookup. The store is either an
 * in-memory one seeded beforehand or the file store of the home's configuration folder. The tests
 * check the loaded preferences, the copies handed to the studies, process-wide date formats, the
 * start-up errors and the log. Damaged or refusing stores must each be reported exactly once.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/owb_base.h"
#include "core/qv_date_time.h"
#include "platform/memory_registry_store.h"
#include "platform/registry_access.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

// The preferences key. Sub-keys such as the speed and gap bins hang below it after a backslash.
constexpr const char* kKey = "\\SOFTWARE\\OrlentaWorkbench";

// The home without its trailing '/', so that the folders under it read plainly.
EnvLookup HomeAt(std::string home) {
  // The given path must end in '/'. That last character is dropped, while the tests build paths
  // from the full path.
  home.pop_back();
  // Only OWB_HOME is answered. Every other variable reads as unset.
  return [home](std::string_view name) -> std::optional<std::string> {
    if (name == "OWB_HOME") return home;
    return std::nullopt;
  };
}

// A start-up with the given store, which the test can still look into afterwards.
struct Started {
  explicit Started(const std::string& home, MemoryRegistryStore* seed = nullptr) {
    auto store = std::make_unique<MemoryRegistryStore>();
    // Copies the seed's contents so the caller's store is not changed.
    if (seed) *store = *seed;
    // Ownership of the store moves into the application, so this raw pointer is valid only while
    // `app` lives.
    registry = store.get();
    app =
        std::make_unique<OWBBase>(OWBBase::Environment{HomeAt(home), "", &clock, std::move(store)});
    app->Initialize("1.0.0.1", false, "");
  }
  // Date formats are process-wide and start-up can switch them, so they are reset for the tests
  // that follow.
  ~Started() { SetProcessDateFormats(false); }

  FixedWallClock clock{{2026, 3, 7, 9, 5, 3, 0}};
  MemoryRegistryStore* registry = nullptr;
  std::unique_ptr<OWBBase> app;
};

TEST(StartupPreferences, FirstStartFillsInStoresAndCreatesTheFolders) {
  test::TempDir home;
  Started s(home.path());
  // With no stored folders, both folders default to this folder under the home's Documents.
  const std::string documents = home.path() + "Documents/OrlentaWorkbench Data";
  EXPECT_EQ(s.app->preferences.dataDir, documents);
  EXPECT_EQ(s.app->preferences.exportDir, documents);
  EXPECT_EQ(s.app->dataFolder(), documents);
  EXPECT_EQ(s.app->exportFolder(), documents);
  EXPECT_TRUE(std::filesystem::is_directory(documents));
  EXPECT_EQ(s.registry->ReadString(kKey, "DataDir").value, documents);
  EXPECT_EQ(s.registry->ReadString(kKey, "ExportDir").value, documents);
  // The whole record was saved, not just the folders.
  EXPECT_EQ(s.registry->ReadInt(std::string(kKey) + "\\SpeedBins", "NumBins").value, 15);
  EXPECT_TRUE(s.app->startupErrors().empty());
  EXPECT_FALSE(ProcessDateFormats().dayFirst);
}

TEST(StartupPreferences, StoredFoldersDateFormatsBinsAndGapMeasureAreUsed) {
  test::TempDir home;
  MemoryRegistryStore seed;
  const std::string data = home.path() + "counts";
  // The stored folder has a trailing '/', and the application reports it without one.
  seed.WriteString(kKey, "DataDir", data + "/");
  // A stored Measure of 1 turns on day-first date formats.
  seed.WriteInt(kKey, "Measure", 1);
  const std::string speedKey = std::string(kKey) + "\\SpeedBins";
  seed.WriteInt(speedKey, "NumBins", 2);
  seed.WriteDouble(speedKey, "KPHBin2Max", 200);
  const std::string gapKey = std::string(kKey) + "\\GapBins";
  seed.WriteInt(gapKey, "NumBins", 1);
  seed.WriteDouble(gapKey, "Bin1Max", 4.5);
  seed.WriteInt(kKey, "UseHeadway", 1);
  Started s(home.path(), &seed);

  EXPECT_EQ(s.app->dataFolder(), data);
  EXPECT_EQ(s.app->exportFolder(), data);  // the export folder follows the data folder
  EXPECT_TRUE(std::filesystem::is_directory(data));
  // A stored data folder means the default folder is never created.
  EXPECT_FALSE(std::filesystem::exists(home.path() + "Documents/OrlentaWorkbench Data"));
  EXPECT_EQ(s.registry->ReadString(kKey, "ExportDir").value, data);
  EXPECT_TRUE(ProcessDateFormats().dayFirst);
  EXPECT_EQ(ProcessDateFormats().dateTime, "dd/mm/yyyy hh:nn");

  // Both studies get the stored speed bins, gap bins and headway choice.
  for (DeviceData* study : {&s.app->fileStudy, &s.app->downloadStudy}) {
    EXPECT_EQ(study->speedBins, s.app->preferences.speedBins);
    EXPECT_EQ(study->speedBins.kph[1].max, 200.0f);
    EXPECT_EQ(study->gapBins.numBins, 1);
    EXPECT_EQ(study->gapBins.bins[0].max, 4.5f);
    EXPECT_EQ(study->useHeadway, 1);  // gaps measured front axle to front axle
  }
  // The settings study does not receive the bins.
  EXPECT_EQ(s.app->settingsStudy.speedBins.numBins, 0);
}

TEST(StartupPreferences, WrongTypesAreCollectedAndLoggedWithoutStopping) {
  test::TempDir home;
  MemoryRegistryStore seed;
  // A string where an integer is expected is reported, and the default 0 is kept.
  seed.WriteString(kKey, "Measure", "Metric");
  seed.WriteDouble(kKey, "HoseSpacingCM", 91.5);
  Started s(home.path(), &seed);
  ASSERT_EQ(s.app->startupErrors().size(), 2u);
  EXPECT_EQ(s.app->startupErrors()[0],
            "registry value \"SOFTWARE\\OrlentaWorkbench\\Measure\" holds a string, expected a "
            "32-bit integer");
  EXPECT_EQ(s.app->preferences.settings.metric, 0);
  // The double 91.5 is the second error, yet its value is still taken, truncated to 91.
  EXPECT_EQ(s.app->preferences.hoseSpacingCm, 91);
  const std::string log = test::ReadWholeFile(s.app->folders().logFile);
  // The message appears in the log after a closing bracket.
  EXPECT_NE(log.find("] registry value \"SOFTWARE\\OrlentaWorkbench\\Measure\" holds a string"),
            std::string::npos)
      << log;
  EXPECT_TRUE(std::filesystem::is_directory(s.app->dataFolder()));
}

TEST(StartupPreferences, PasswordSavedThroughTheApplicationUsesTheKeyFileBesideTheStore) {
  test::TempDir home;
  MemoryRegistryStore kept;
  {
    Started s(home.path());
    s.app->preferences.defaultUnitPassword = "field-2026";
    RegistryErrors errors;
    ASSERT_TRUE(s.app->SavePreferences(errors)) << errors.front();
    kept = *s.registry;
  }
  // The password goes to a key file in the home's configuration folder. The store keeps no plain
  // copy of it, and neither does the log.
  const std::string keyFile = home.path() + "config/OrlentaWorkbench/unit-password.key";
  EXPECT_TRUE(std::filesystem::exists(keyFile));
  EXPECT_EQ(kept.ReadString(kKey, "DefaultUnitPassword").value.find("field-2026"),
            std::string::npos);
  Started again(home.path(), &kept);
  EXPECT_EQ(again.app->preferences.defaultUnitPassword, "field-2026");
  EXPECT_TRUE(again.app->startupErrors().empty());
  EXPECT_EQ(test::ReadWholeFile(again.app->folders().logFile).find("field-2026"),
            std::string::npos);
}

// A start-up with the SQLite store of the home's configuration folder.
struct StartedOnFile {
  explicit StartedOnFile(const std::string& home) {
    // A null store makes the application open its own file store under the home.
    app = std::make_unique<OWBBase>(OWBBase::Environment{HomeAt(home), "", &clock, nullptr});
    app->Initialize("1.0.0.1", false, "");
  }
  ~StartedOnFile() { SetProcessDateFormats(false); }

  FixedWallClock clock{{2026, 3, 7, 9, 5, 3, 0}};
  std::unique_ptr<OWBBase> app;
};

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // Counting restarts one character after each match, so overlapping matches are also counted.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// A store that is no database, or whose pages are damaged, is set aside under the time it was
// found, reported once, and replaced by a fresh one that keeps what is saved from then on.
TEST(StartupPreferences, DamagedStoreIsMovedAsideReportedOnceAndReplaced) {
  // The false case leaves no database at all. The true case keeps a real database whose later
  // pages are damaged.
  for (const bool pagesOnly : {false, true}) {
    test::TempDir home;
    const std::string store = home.path() + "config/OrlentaWorkbench/registry.sqlite3";
    std::filesystem::create_directories(home.path() + "config/OrlentaWorkbench");
    if (pagesOnly) {
      {
        StartedOnFile first(home.path());
        // 300 values of 200 characters make the file larger than 16384 bytes, so there are pages
        // to overwrite.
        for (int i = 0; i < 300; ++i) {
          first.app->registry().WriteString(std::string(kKey) + "\\Filler", "v" + std::to_string(i),
                                            std::string(200, 'x'));
        }
      }
      std::string bytes = test::ReadWholeFile(store);
      ASSERT_GT(bytes.size(), 16384u);
      // The first 8192 bytes and the last 4096 are kept. Everything between is overwritten with a
      // single byte value.
      for (std::size_t i = 8192; i < bytes.size() - 4096; ++i) bytes[i] = static_cast<char>(0xA5);
      test::WriteWholeFile(store, bytes);
    } else {
      test::WriteWholeFile(store, std::string(8192, 'Z'));
    }
    // The set-aside name ends in the fixed clock's date and time.
    const std::string aside = store + ".damaged-20260307-090503";

    StartedOnFile s(home.path());
    EXPECT_TRUE(std::filesystem::exists(aside)) << pagesOnly;
    const std::string notice = "The preferences store " + store + " was damaged; it was moved to " +
                               aside + " and the default preferences are used.";
    ASSERT_FALSE(s.app->startupErrors().empty());
    EXPECT_EQ(s.app->startupErrors().front(), notice);
    for (const std::string& error : s.app->startupErrors()) {
      // The fresh store is writable, so no write failure may follow the notice.
      EXPECT_EQ(error.find("cannot write"), std::string::npos) << error;
    }
    EXPECT_EQ(Occurrences(test::ReadWholeFile(s.app->folders().logFile), notice), 1u);

    // A value saved after the replacement must load again on the next start, with no errors.
    s.app->preferences.companyName = "Tri-County Traffic";
    RegistryErrors errors;
    ASSERT_TRUE(s.app->SavePreferences(errors));
    StartedOnFile again(home.path());
    EXPECT_TRUE(again.app->startupErrors().empty());
    EXPECT_EQ(again.app->preferences.companyName, "Tri-County Traffic");
  }
}

// A store that fails every write says so once per run, not once per value.
TEST(StartupPreferences, FailedWritesAreReportedOnce) {
  class RefusingStore : public MemoryRegistryStore {
   public:
    // Every write is refused with the same last error.
    bool Put(std::string_view, std::string_view, const RegValue&) override { return false; }
    std::string lastError() const override { return "disk I/O error"; }
  };
  test::TempDir home;
  FixedWallClock clock{{2026, 3, 7, 9, 5, 3, 0}};
  OWBBase app(
      OWBBase::Environment{HomeAt(home.path()), "", &clock, std::make_unique<RefusingStore>()});
  app.Initialize("1.0.0.1", false, "");
  // This test has no helper struct whose destructor resets the date formats, so it resets them
  // here.
  SetProcessDateFormats(false);
  // The first start fills in the folders and saves every preference.
  std::size_t lines = 0;
  for (const std::string& error : app.startupErrors()) {
    // The first write failure gives the only such line. Its text carries the store's error and
    // then "(and ".
    if (error.starts_with("cannot write registry value")) {
      ++lines;
      EXPECT_NE(error.find(": disk I/O error (and "), std::string::npos) << error;
    }
  }
  EXPECT_EQ(lines, 1u);
  const std::string log = test::ReadWholeFile(app.folders().logFile);
  EXPECT_EQ(Occurrences(log, "cannot write registry value"), 1u);
}

}  // namespace
}  // namespace owb
