/*
 * Tests that PreferencesData loads defaults from an empty store, reads older value names and
 * forms, and round-trips every member through both the in-memory store and the SQLite store. It
 * also checks that the default unit password stays encrypted under a key, and that values of the
 * wrong type are reported. Load and Save take a store, the root key, a key source for the password
 * and a RegistryErrors list that collects problems without stopping the load. The fixture gives
 * each test a fresh in-memory store and a fixed key; the wrong-key and damaged-key cases swap in
 * another key source.
 */
#include "settings/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/folders.h"
#include "platform/memory_registry_store.h"
#include "platform/secret_key_file.h"
#include "platform/sqlite_registry_store.h"
#include "settings/bin_defaults.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

constexpr const char* kPrefsKey = "\\SOFTWARE\\OrlentaWorkbench";

// Every byte of the key is the fill value, so different fills give keys that cannot decrypt each
// other's values.
SecretKey TestKey(unsigned char fill) {
  SecretKey key;
  key.bytes.fill(fill);
  return key;
}

class PreferencesTest : public ::testing::Test {
 protected:
  // Loads from the fixture's store with its key, appending any problems to errors_.
  PreferencesData Loaded() {
    PreferencesData prefs;
    prefs.Load(store_, kPrefsKey, keys_, errors_);
    return prefs;
  }

  MemoryRegistryStore store_;
  // The key uses fill 3; the decryption test uses fill 4 as the wrong key.
  FixedSecretKey keys_{TestKey(3)};
  RegistryErrors errors_;
};

// Loading an empty store must yield the defaults and no errors, and it must write nothing back.
TEST_F(PreferencesTest, FreshUserGetsTheDefaults) {
  const PreferencesData p = Loaded();
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(p.settings.metric, 0);
  EXPECT_EQ(p.dayFirstDates, 0);
  EXPECT_EQ(p.hoseSpacingCm, 91);
  // The single dwell default fills both dwellA and dwellB.
  EXPECT_EQ(p.processing.dwellA, 0.055);
  EXPECT_EQ(p.processing.dwellB, 0.055);
  for (const LayoutPresetArgs& layout : {p.layout2Channel, p.layout4Channel}) {
    EXPECT_EQ(layout, (LayoutPresetArgs{kHosePairs, 1, 2, false}));
    EXPECT_EQ(layout.type, 2);  // "dual"
  }
  EXPECT_EQ(p.defaultSchemeName, "FHWA");
  EXPECT_EQ(p.defaultSchemeId, 0);
  for (float factor : p.processing.axleFactors) EXPECT_EQ(factor, 2.0f);
  EXPECT_EQ(p.dwellCalcSpacingCm, 122);
  EXPECT_EQ(p.belkinAdapter, 1);
  EXPECT_EQ(p.assocOwb, 1);
  EXPECT_EQ(p.useOldSetup, 0);
  EXPECT_EQ(p.defaultUnitPassword, "");
  EXPECT_EQ(p.dataDir, "");
  EXPECT_EQ(p.exportDir, "");
  SpeedBins speed;
  SetDefaultSpeedBins(speed);
  EXPECT_EQ(p.speedBins, speed);
  EXPECT_EQ(p.gapBins.numBins, 9);
  EXPECT_EQ(p.meters.meters[2].percent[5], 95);
  EXPECT_EQ(p.exportSettings, ExportSettings());
  EXPECT_EQ(p.reportSettings, ReportSettings());
  // Loading changes nothing in the store.
  EXPECT_EQ(store_.valueCount(), 0u);
  // A record made without loading has the same defaults.
  EXPECT_EQ(PreferencesData(), p);
}

// Each case writes a few values into a new store and checks how Load reads them. errors_ is shared
// across all cases, so no case may add a problem.
TEST_F(PreferencesTest, OlderValuesAreReadAsBefore) {
  struct Case {
    const char* what;
    void (*write)(RegistryStore&);
    bool (*check)(const PreferencesData&);
  };
  // With Measure unset, the older HoseSpacing value is in inches and is converted to centimetres:
  // 36 * 2.54 = 91.44 loads as 91, and 12 * 2.54 = 30.48 loads as 30.
  const Case cases[] = {
      {"HoseSpacing 36 inches", [](RegistryStore& s) { s.WriteInt(kPrefsKey, "HoseSpacing", 36); },
       [](const PreferencesData& p) { return p.hoseSpacingCm == 91; }},
      {"HoseSpacing 12 inches", [](RegistryStore& s) { s.WriteInt(kPrefsKey, "HoseSpacing", 12); },
       [](const PreferencesData& p) { return p.hoseSpacingCm == 30; }},
      {"HoseSpacing 0 metric",
       [](RegistryStore& s) {
         // With Measure 1 the old value is already in centimetres, so 150 stays 150, while 0 falls
         // back to the default 91.
         s.WriteInt(kPrefsKey, "Measure", 1);
         s.WriteInt(kPrefsKey, "HoseSpacing", 0);
       },
       [](const PreferencesData& p) { return p.hoseSpacingCm == 91; }},
      {"HoseSpacing 150 metric",
       [](RegistryStore& s) {
         s.WriteInt(kPrefsKey, "Measure", 1);
         s.WriteInt(kPrefsKey, "HoseSpacing", 150);
       },
       [](const PreferencesData& p) { return p.hoseSpacingCm == 150; }},
      {"HoseSpacing beyond any road",
       [](RegistryStore& s) { s.WriteInt(kPrefsKey, "HoseSpacing", INT32_MAX); },
       [](const PreferencesData& p) { return p.hoseSpacingCm == INT32_MAX; }},
      {"HoseSpacingCM wins over HoseSpacing",
       [](RegistryStore& s) {
         // When HoseSpacingCM is present, it replaces any conversion of HoseSpacing.
         s.WriteInt(kPrefsKey, "HoseSpacing", 36);
         s.WriteInt(kPrefsKey, "HoseSpacingCM", 120);
       },
       [](const PreferencesData& p) { return p.hoseSpacingCm == 120; }},
      {"DwellA without Dwell", [](RegistryStore& s) { s.WriteDouble(kPrefsKey, "DwellA", 0.06); },
       [](const PreferencesData& p) {
         // An older DwellA value on its own fills both dwell fields.
         return p.processing.dwellA == 0.06 && p.processing.dwellB == 0.06;
       }},
      {"Dwell wins over DwellA",
       [](RegistryStore& s) {
         s.WriteDouble(kPrefsKey, "DwellA", 0.06);
         // Once Dwell is present, it takes precedence over DwellA.
         s.WriteDouble(kPrefsKey, "Dwell", 0.07);
       },
       [](const PreferencesData& p) { return p.processing.dwellA == 0.07; }},
      {"Dwell -1", [](RegistryStore& s) { s.WriteDouble(kPrefsKey, "Dwell", -1); },
       [](const PreferencesData& p) {
         // A negative dwell falls back to 0.055 for both fields.
         return p.processing.dwellA == 0.055 && p.processing.dwellB == 0.055;
       }},
      {"DataDir without UseOldSetup",
       [](RegistryStore& s) { s.WriteString(kPrefsKey, "DataDir", "/srv/counts/"); },
       [](const PreferencesData& p) { return p.useOldSetup == 1 && p.dataDir == "/srv/counts"; }},
      {"DataDir with UseOldSetup off",
       [](RegistryStore& s) {
         // A stored data folder on its own turns useOldSetup on, while an explicit UseOldSetup of
         // false keeps it off. In both cases a trailing slash or backslash is removed.
         s.WriteString(kPrefsKey, "DataDir", "C:\\Counts\\");
         s.WriteBool(kPrefsKey, "UseOldSetup", false);
       },
       [](const PreferencesData& p) { return p.useOldSetup == 0 && p.dataDir == "C:\\Counts"; }},
      {"DwellCalcSpacing 0", [](RegistryStore& s) { s.WriteInt(kPrefsKey, "DwellCalcSpacing", 0); },
       [](const PreferencesData& p) { return p.dwellCalcSpacingCm == 122; }},
      {"axle factors of 0 or less",
       [](RegistryStore& s) {
         // Factors of 0 or less load as the default 2.0; a positive factor such as 2.25 is kept.
         s.WriteDouble(kPrefsKey, "AxleFactor0", 0);
         s.WriteDouble(kPrefsKey, "AxleFactor3", -1.5);
         s.WriteDouble(kPrefsKey, "AxleFactor6", 2.25);
       },
       [](const PreferencesData& p) {
         return p.processing.axleFactors ==
                std::array<float, 7>{2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.25f};
       }},
      {"scheme by identity only", [](RegistryStore& s) { s.WriteInt(kPrefsKey, "SchemeID", 7); },
       [](const PreferencesData& p) {
         // A scheme given only by identity leaves the name empty.
         return p.defaultSchemeName.empty() && p.defaultSchemeId == 7;
       }},
      {"scheme name in the system code page",
       [](RegistryStore& s) {
         // The stored bytes and the loaded bytes of the name differ, so Load converts the stored
         // text. SaveWritesTheKnownNames checks the reverse conversion.
         s.WriteString(kPrefsKey, "SchemeName",
                       "Qu\xC3\xA9"
                       "bec");
       },
       [](const PreferencesData& p) {
         return p.defaultSchemeName ==
                "Qu\xE9"
                "bec";
       }},
      {"any measure but 0 is metric", [](RegistryStore& s) { s.WriteInt(kPrefsKey, "Measure", 2); },
       [](const PreferencesData& p) {
         // Any nonzero Measure sets metric and also turns on day-first dates, speed units and
         // length units.
         return p.settings.metric == 1 && p.dayFirstDates == 1 && p.speedUnits == 1 &&
                p.lengthUnits == 1;
       }},
      {"booleans kept as integers", [](RegistryStore& s) { s.WriteInt(kPrefsKey, "AssocOWB", 0); },
       [](const PreferencesData& p) { return p.assocOwb == 0; }},
  };
  // A new store per case keeps the values of one case out of the next.
  for (const Case& c : cases) {
    MemoryRegistryStore store;
    c.write(store);
    PreferencesData prefs;
    prefs.Load(store, kPrefsKey, keys_, errors_);
    EXPECT_TRUE(c.check(prefs)) << c.what;
  }
  EXPECT_TRUE(errors_.empty());
}

// Every member is moved away from its default, so a round trip that drops any member fails the
// equality check.
PreferencesData FullyChanged() {
  PreferencesData p;
  p.SetMeasure(true);
  p.exportSettings.interval = 15;
  p.exportSettings.exportType = 2;
  p.exportSettings.entries = {{4, 0x80000001u}};
  p.exportSettings.customFormat.formatString = "%IDNUM%_%AUTOINC%";
  p.reportSettings.weekStart = 1;
  p.reportSettings.entries = {{1, 0}, {128, 2}};
  p.processing.dwellA = 0.0625;
  p.processing.dwellB = 0.0625;
  p.processing.axleFactors = {2.1f, 2.2f, 2.3f, 2.4f, 2.5f, 2.6f, 2.75f};
  // SaveWritesTheKnownNames reads the count of these bins back as 16.
  SetTmgSpeedBins(p.speedBins, 16);
  p.speedBins.mph[3].useRangeAsName = 0;
  p.speedBins.mph[3].name = "Slow";
  p.gapBins = GapBins();  // only the bins in use are stored
  p.gapBins.numBins = 2;
  p.gapBins.bins[0] = {"near", 0, 0.0f, 1.25f};
  p.gapBins.bins[1] = {"", 1, 1.25f, 3.5f};
  p.meters.meters[0].show = 0;
  p.meters.meters[2].text[0] = "Broken";
  p.dataDir = "/srv/counts";
  p.exportDir = "/srv/exports";
  // Non-ASCII bytes in the company and scheme names exercise the text conversion on save and load.
  p.companyName = "Comt\xC3\xA9 Roads";
  p.autoUpdate = 1;
  p.autoDownloadUpdate = 1;
  p.limitedReleaseFirmware = 1;
  p.belkinAdapter = 0;
  p.liveDataList = 1;
  p.assocOwb = 0;
  p.allowMultiStudy = 1;
  p.useHeadway = 1;
  p.defaultSchemeName = "Scheme F\xE9";
  p.defaultSchemeId = 12;
  p.autoUpdateConfirmed = 1;
  p.defaultUnitPassword = "Kx7-pass";
  p.useOldSetup = 1;
  p.hoseSpacingCm = 150;
  p.dwellCalcSpacingCm = 200;
  p.layout2Channel = {5, 2, 2, true};
  p.layout4Channel = {9, 4, 4, true};
  // Save does not write this member; the SQLite test writes it by hand before loading.
  p.webUpdateLogging = 1;
  return p;
}

// The file store too: the contract is the same on disk.
TEST(PreferencesStore, SaveThenLoadReproducesEveryMember) {
  // A SQLite store in a temporary folder shows that the same contract holds for the file store.
  test::TempDir dir;
  SqliteRegistryStore store(dir.File("registry.sqlite3"));
  ASSERT_TRUE(store.isOpen());
  FixedSecretKey keys(TestKey(9));
  const PreferencesData saved = FullyChanged();
  RegistryErrors errors;
  // The changed record holds a non-empty password, so Save needs a working key to succeed.
  ASSERT_TRUE(saved.Save(store, kPrefsKey, keys, errors));
  EXPECT_TRUE(errors.empty());
  // "WebUpdateLogging" is read only (it is switched on by hand); every other member is written.
  EXPECT_EQ(store.ReadBool(kPrefsKey, "WebUpdateLogging").status, RegStatus::Missing);
  store.WriteBool(kPrefsKey, "WebUpdateLogging", true);

  PreferencesData loaded;
  EXPECT_EQ(loaded.Load(store, kPrefsKey, keys, errors), 0);
  EXPECT_TRUE(errors.empty());
  // The whole record is compared first, then member by member.
  EXPECT_EQ(loaded, saved);
  // Member by member, so that a failure names the record.
  EXPECT_EQ(loaded.settings, saved.settings);
  EXPECT_EQ(loaded.exportSettings, saved.exportSettings);
  EXPECT_EQ(loaded.reportSettings, saved.reportSettings);
  EXPECT_EQ(loaded.processing, saved.processing);
  EXPECT_EQ(loaded.speedBins, saved.speedBins);
  EXPECT_EQ(loaded.gapBins, saved.gapBins);
  EXPECT_EQ(loaded.meters, saved.meters);
  EXPECT_EQ(loaded.defaultSchemeName, saved.defaultSchemeName);
  EXPECT_EQ(loaded.layout2Channel, saved.layout2Channel);

  // A copy is whole and separate.
  PreferencesData copy = loaded;
  EXPECT_EQ(copy, saved);
  // Changing the copy must leave the loaded record unchanged, so no bin storage is shared between
  // them.
  copy.speedBins.mph[0].min = 1;
  EXPECT_NE(copy.speedBins, loaded.speedBins);
}

// Checks the raw names and forms that Save writes, read back from the fixture's store.
TEST_F(PreferencesTest, SaveWritesTheKnownNames) {
  PreferencesData p = FullyChanged();
  ASSERT_TRUE(p.Save(store_, kPrefsKey, keys_, errors_));
  EXPECT_EQ(store_.ReadInt(kPrefsKey, "Measure").value, 1);
  // dwellA is stored under the single name Dwell.
  EXPECT_EQ(store_.ReadDouble(kPrefsKey, "Dwell").value, 0.0625);
  EXPECT_EQ(store_.ReadInt(kPrefsKey, "2100LayoutType").value, 5);
  EXPECT_TRUE(store_.ReadBool(kPrefsKey, "4100HasMedian").value);
  EXPECT_EQ(store_.ReadDouble(kPrefsKey, "AxleFactor6").value, 2.75);
  // The name is stored in a different byte form than it has in memory, the reverse of the
  // conversion in the older-values case.
  EXPECT_EQ(store_.ReadString(kPrefsKey, "SchemeName").value, "Scheme F\xC3\xA9");
  EXPECT_EQ(store_.ReadInt(kPrefsKey, "HoseSpacingCM").value, 150);
  EXPECT_FALSE(store_.ReadBool(kPrefsKey, "AssocOWB").value);
  // Subkey values are written under the subkey's own key, never as a root value whose name
  // contains a backslash.
  EXPECT_EQ(store_.ReadInt(kPrefsKey, "SpeedBins\\NumBins").status, RegStatus::Missing);
  EXPECT_EQ(store_.ReadInt(std::string(kPrefsKey) + "\\SpeedBins", "NumBins").value, 16);
  EXPECT_EQ(store_.ReadInt(std::string(kPrefsKey) + "\\Exporting", "Interval").value, 15);
  EXPECT_EQ(store_.ReadInt(std::string(kPrefsKey) + "\\Reporting", "WeekStart").value, 1);
  EXPECT_EQ(store_.ReadString(std::string(kPrefsKey) + "\\QualityMeters", "Meter3Text1").value,
            "Broken");

  // Saving "Open .owb files" off and reloading gives off.
  PreferencesData fresh;
  // Saving a fresh record with AssocOWB off over the store that held the changed values still
  // loads back as off.
  fresh.assocOwb = 0;
  fresh.Save(store_, kPrefsKey, keys_, errors_);
  EXPECT_EQ(Loaded().assocOwb, 0);
  EXPECT_TRUE(errors_.empty());
}

// Saves a password through a SQLite store with a key file beside it, then checks the stored value
// and every store file for the plain password. It then reopens both and loads the password back.
TEST(PreferencesPassword, StoredEncryptedUnderTheUsersKeyFile) {
  test::TempDir dir;
  const std::string storeFile = dir.File("config/registry.sqlite3");
  // The store and its key file both go in this folder, which must exist before the store is
  // opened.
  std::filesystem::create_directories(dir.File("config"));
  const std::string password = "Kx7-pass#12";
  {
    SqliteRegistryStore store(storeFile);
    // SecretKeyFileBeside derives the key file path from the store file's path, so the reopened
    // store below finds the same key.
    SecretKeyFile keys(SecretKeyFileBeside(storeFile));
    PreferencesData p;
    p.defaultUnitPassword = password;
    RegistryErrors errors;
    // On failure, the first error is streamed to explain it.
    ASSERT_TRUE(p.Save(store, kPrefsKey, keys, errors)) << (errors.empty() ? "" : errors[0]);
    const std::string stored = store.ReadString(kPrefsKey, "DefaultUnitPassword").value;
    // The encrypted value starts with the prefix checked here, at position 0, and does not contain
    // the plain password.
    EXPECT_EQ(stored.rfind("sb1:", 0), 0u);
    EXPECT_EQ(stored.find(password), std::string::npos);
  }
  // Nowhere in the store's files does the password appear.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    // SQLite may leave write-ahead log and shared-memory files beside the database; each one is
    // scanned only if it exists.
    const std::string path = storeFile + suffix;
    if (FileExists(path)) {
      EXPECT_EQ(test::ReadWholeFile(path).find(password), std::string::npos) << path;
    }
  }
  {
    // New store and key objects read the same files, so decryption does not depend on state kept
    // in memory.
    SqliteRegistryStore store(storeFile);
    SecretKeyFile keys(SecretKeyFileBeside(storeFile));
    PreferencesData p;
    RegistryErrors errors;
    p.Load(store, kPrefsKey, keys, errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(p.defaultUnitPassword, password);
    // Saved again unchanged, it still reads back the same.
    p.Save(store, kPrefsKey, keys, errors);
    PreferencesData again;
    again.Load(store, kPrefsKey, keys, errors);
    EXPECT_EQ(again.defaultUnitPassword, password);
  }
}

// Covers three failures: a value saved under one key and read with another, a plain value written
// by hand, and a save whose key file is damaged.
TEST_F(PreferencesTest, PasswordThatCannotBeDecryptedIsReportedAndLeftEmpty) {
  PreferencesData p;
  p.defaultUnitPassword = "abc123";
  ASSERT_TRUE(p.Save(store_, kPrefsKey, keys_, errors_));

  // Fill 4 differs from the fixture's fill 3, so decryption fails.
  FixedSecretKey otherKey(TestKey(4));
  PreferencesData loaded;
  loaded.Load(store_, kPrefsKey, otherKey, errors_);
  EXPECT_EQ(loaded.defaultUnitPassword, "");
  ASSERT_EQ(errors_.size(), 1u);
  // Exactly one error with this text is added, and the password stays empty.
  EXPECT_EQ(errors_[0], "the stored default unit password cannot be decrypted; it is left empty");

  // A plain text left by hand is not taken as a password either, and never shown.
  errors_.clear();
  store_.WriteString(kPrefsKey, "DefaultUnitPassword", "abc123");
  EXPECT_EQ(Loaded().defaultUnitPassword, "");
  ASSERT_EQ(errors_.size(), 1u);
  // The error text must not contain the stored plain value.
  EXPECT_EQ(errors_[0].find("abc123"), std::string::npos);

  // Without a key the password is not saved at all, and the stored value stays.
  errors_.clear();
  test::TempDir dir;
  // A key file holding arbitrary text cannot serve as a key.
  test::WriteWholeFile(dir.File("unit-password.key"), "damaged");
  SecretKeyFile brokenKey(dir.File("unit-password.key"));
  p.defaultUnitPassword = "newpass";
  // When a non-empty password cannot be encrypted, Save returns false and records one error.
  EXPECT_FALSE(p.Save(store_, kPrefsKey, brokenKey, errors_));
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("cannot be encrypted"), std::string::npos) << errors_[0];
  // The old stored value is left in place; it is neither overwritten nor cleared.
  EXPECT_EQ(store_.ReadString(kPrefsKey, "DefaultUnitPassword").value, "abc123");
  // An empty password needs no key.
  errors_.clear();
  p.defaultUnitPassword.clear();
  // An empty password is stored as an empty string, and Save succeeds even with the damaged key.
  EXPECT_TRUE(p.Save(store_, kPrefsKey, brokenKey, errors_));
  EXPECT_EQ(store_.ReadString(kPrefsKey, "DefaultUnitPassword").value, "");
}

// Each value of the wrong type adds one error and leaves its field at the default. Values of the
// right type still load, including an integer read as a boolean.
TEST_F(PreferencesTest, ValuesOfTheWrongTypeAreReportedAndKeepTheirDefaults) {
  store_.WriteString(kPrefsKey, "Measure", "Metric");
  store_.WriteInt(kPrefsKey, "DataDir", 5);
  store_.WriteString(kPrefsKey, "Dwell", "55 ms");
  store_.WriteDouble(kPrefsKey, "DwellA", 0.07);
  store_.WriteString(kPrefsKey, "HoseSpacingCM", "3 ft");
  // HoseSpacing is an integer as expected and adds no error; DwellA also holds a valid type.
  store_.WriteInt(kPrefsKey, "HoseSpacing", 36);
  store_.WriteInt(kPrefsKey, "DefaultUnitPassword", 1234);
  store_.WriteInt(kPrefsKey, "CompanyName", 1);
  store_.WriteInt(kPrefsKey, "LiveDataList", 1);
  store_.WriteString(kPrefsKey + std::string("\\QualityMeters"), "Meter1Show", "yes");
  const PreferencesData p = Loaded();
  EXPECT_EQ(p.settings.metric, 0);
  EXPECT_EQ(p.dataDir, "");
  EXPECT_EQ(p.useOldSetup, 1);            // a data folder value exists, whatever its type
  EXPECT_EQ(p.processing.dwellA, 0.055);  // "Dwell" exists, so "DwellA" is not used
  EXPECT_EQ(p.hoseSpacingCm, 91);
  EXPECT_EQ(p.defaultUnitPassword, "");
  EXPECT_EQ(p.companyName, "");
  EXPECT_EQ(p.liveDataList, 1);  // other values still read
  // The seven errors are DataDir, CompanyName, Measure, HoseSpacingCM, Dwell, DefaultUnitPassword
  // and Meter1Show. DataDir comes first; the others are checked in any order.
  ASSERT_EQ(errors_.size(), 7u);
  // The message names the type found before the type expected.
  EXPECT_EQ(errors_[0],
            "registry value \"SOFTWARE\\OrlentaWorkbench\\DataDir\" holds a 32-bit integer, "
            "expected a string");
  const std::string all =
      errors_[1] + errors_[2] + errors_[3] + errors_[4] + errors_[5] + errors_[6];
  // Each name is matched with its closing quote, so a name that is only a prefix of another, such
  // as Dwell within DwellA, cannot satisfy the check.
  for (const char* name : {"\\CompanyName\"", "\\Measure\"", "\\HoseSpacingCM\"", "\\Dwell\"",
                           "\\DefaultUnitPassword\"", "QualityMeters\\Meter1Show\""}) {
    EXPECT_NE(all.find(name), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace owb
