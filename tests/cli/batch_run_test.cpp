// The counter steps of the batch run against a scripted counter.

#include "cli/batch_run.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <string>
#include <vector>

#include "app/owb_base.h"
#include "platform/memory_registry_store.h"
#include "schemes/scheme_file.h"
#include "study/layout_presets.h"
#include "study/study_file.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

// Answers each operation as scripted and writes down the calls in order.
class ScriptedCounter : public BatchCounter {
 public:
  // Step appends every operation name here, the failing one included, so the tests can compare the
  // exact order of calls the run made.
  std::vector<std::string> calls;
  // Step returns false only for the operation whose name equals this string.
  std::string failing;  // the operation that fails
  // ReadUnitInfo reports this and versionNumber to the run; the case tables vary the pair to steer
  // which later steps the run accepts.
  std::int32_t deviceKind = 3;
  std::uint32_t versionNumber = 200031;
  std::string saveFile;           // to see whether the study was saved before a clear
  bool savedBeforeClear = false;
  // Starts at -1 so a test can tell that Connect was really called with port 0.
  std::int32_t port = -1;
  std::string device;
  std::string writtenId;

  bool Connect(std::int32_t p, const std::string& d) override {
    port = p;
    device = d;
    return Step("connect");
  }
  // The channel count is fixed at 4, which is why the layout test builds its expected dual layout
  // with 4.
  bool ReadUnitInfo(DeviceData& unit) override {
    unit.identity.deviceKind = deviceKind;
    unit.identity.versionNumber = versionNumber;
    unit.status.channelCount = 4;
    return Step("info");
  }
  bool WriteUnitId(const std::string& id) override {
    writtenId = id;
    return Step("id");
  }
  // The downloaded memory is 1000 bytes of 0x5A, which the layout test compares against the saved
  // study.
  bool Download(DeviceData& unit) override {
    unit.rawMemory.assign(1000, 0x5A);
    return Step("download");
  }
  // Records whether the save file already exists at the moment of clearing, so a test can prove
  // the save came before the clear.
  bool ClearUnit() override {
    savedBeforeClear = !saveFile.empty() && std::filesystem::exists(saveFile);
    return Step("clear");
  }
  // Once updated, later ReadUnitInfo calls report updatedVersion, which lets the run's second info
  // read see the new version.
  bool UpdateFirmware(const std::string& imagePath) override {
    firmwareImage = imagePath;
    versionNumber = updatedVersion;  // the unit runs the new firmware from now on
    return Step("firmware");
  }
  bool Disconnect() override { return Step("disconnect"); }
  std::string firmwareImage;
  std::uint32_t updatedVersion = 200031;

 private:
  // The name is recorded before the result is decided, so a failing step still shows up in calls.
  bool Step(const std::string& name) {
    calls.push_back(name);
    return name != failing;
  }
};

class BatchRunTest : public ::testing::Test {
 protected:
  // The environment lookup answers only OWB_HOME, with the home folder, and every other name is
  // unset. The share folder and an in-memory registry store are passed as well.
  BatchRunTest()
      : app({[this](std::string_view name) -> std::optional<std::string> {
               if (name == "OWB_HOME") return home.path();
               return std::nullopt;
             },
             share.path(), nullptr, std::make_unique<MemoryRegistryStore>()}) {
    std::filesystem::create_directories(share.File("default"));
    // Two schemes are saved into the share's default folder: FHWA with id 1 and AustRoads with id
    // 2. Later tests expect id 1 to be the preferred scheme and AustRoads to be found by name.
    for (auto [name, id] : {std::pair{"FHWA", 1}, std::pair{"AustRoads", 2}}) {
      ClassificationScheme scheme;
      scheme.schemeId = id;
      EXPECT_EQ(SaveScheme(scheme, share.File(std::string("default/") + name + ".owz")), 0);
    }
  }

  // Reinitializes the app with the program name prefixed to the options on every call, so one
  // fixture can run several command lines in turn. Errors go to a null stream here.
  int Run(const std::string& options, ScriptedCounter& counter) {
    app.Initialize("1.0.0.1", false, "orlenta-workbench " + options);
    return RunBatch(app, ParseProgramCommandLine(app), &counter, stdout, nullptr);
  }

  // Members are built in declaration order, so home and share exist before app's initializer calls
  // share.path() and before the lookup lambda can read home.
  test::TempDir home;
  test::TempDir share;
  OWBBase app;
};

TEST_F(BatchRunTest, EachFailingStepGivesItsCodeAndStillDisconnects) {
  struct Case {
    const char* options;
    const char* failing;
    std::int32_t deviceKind;
    std::uint32_t version;
    int code;
    std::vector<std::string> calls;
  };
  // Expected codes per failing step: connect 100, info 110, id 120, download 130, clear 140. A
  // failed connect is followed by no disconnect; every later failure still disconnects. For the
  // kind and version pairs in rows three and four, /D ends the run with 200 right after info. /ID
  // alone is accepted for the pairs in rows five and six. A failing disconnect gives 110 after
  // successful steps, but keeps 200 when the unit was already refused.
  const std::vector<Case> cases = {
      {"/C /D", "connect", 3, 200031, 100, {"connect"}},
      {"/C /D", "info", 3, 200031, 110, {"connect", "info", "disconnect"}},
      {"/C /D /ID NEW1", "", 3, 200020, 200, {"connect", "info", "disconnect"}},
      {"/C /D", "", 5, 200024, 200, {"connect", "info", "disconnect"}},
      {"/C /ID NEW1", "", 3, 200025, 0, {"connect", "info", "id", "disconnect"}},
      {"/C /ID NEW1", "", 2, 200010, 0, {"connect", "info", "id", "disconnect"}},
      {"/C /ID NEW1 /D", "id", 3, 200031, 120, {"connect", "info", "id", "disconnect"}},
      {"/C /D /CLEAR", "download", 3, 200031, 130, {"connect", "info", "download", "disconnect"}},
      {"/C /CLEAR", "clear", 3, 200031, 140, {"connect", "info", "clear", "disconnect"}},
      {"/C /CLEAR", "disconnect", 3, 200031, 110, {"connect", "info", "clear", "disconnect"}},
      {"/C /D", "disconnect", 5, 200020, 200, {"connect", "info", "disconnect"}},
  };
  // A fresh counter per row keeps calls and the recorded fields from leaking between rows.
  for (const Case& c : cases) {
    ScriptedCounter counter;
    counter.failing = c.failing;
    counter.deviceKind = c.deviceKind;
    counter.versionNumber = c.version;
    EXPECT_EQ(Run(c.options, counter), c.code) << c.options << " failing " << c.failing;
    EXPECT_EQ(counter.calls, c.calls) << c.options << " failing " << c.failing;
  }
}

TEST_F(BatchRunTest, FirmwareIsUpdatedBeforeTheOtherStepsAndTheUnitReadAgain) {
  struct Case {
    const char* options;
    const char* failing;
    std::uint32_t version;  // before the update
    int code;
    std::vector<std::string> calls;
  };
  // Rows: a failed firmware step gives 150 and is followed only by disconnect; a failed first info
  // gives 110 before any firmware step; without /C the run returns 1 and touches no counter.
  const std::vector<Case> cases = {
      // A unit too old for the other steps is updated first, then checked again.
      {"/C /FIRMWARE \"/tmp/kd 231.hex\" /CLEAR", "", 200020, 0,
       {"connect", "info", "firmware", "info", "clear", "disconnect"}},
      {"/C /FIRMWARE kd_231.hex /D", "firmware", 200031, 150, {"connect", "info", "firmware", "disconnect"}},
      {"/C /FIRMWARE kd_231.hex /D", "info", 200031, 110, {"connect", "info", "disconnect"}},
      // It needs a connection.
      {"/FIRMWARE kd_231.hex", "", 200031, 1, {}},
  };
  for (const Case& c : cases) {
    ScriptedCounter counter;
    counter.failing = c.failing;
    counter.versionNumber = c.version;
    EXPECT_EQ(Run(c.options, counter), c.code) << c.options << " failing " << c.failing;
    EXPECT_EQ(counter.calls, c.calls) << c.options << " failing " << c.failing;
  }
  // The quoted image path contains a space and must reach UpdateFirmware as one argument.
  ScriptedCounter counter;
  Run("/C /FIRMWARE \"/tmp/kd 231.hex\"", counter);
  EXPECT_EQ(counter.firmwareImage, "/tmp/kd 231.hex");
}

// /C with no argument connects with port 0. A number becomes the port, and a quoted path is passed
// as the device with port 0.
TEST_F(BatchRunTest, PortNumberOrDevicePath) {
  ScriptedCounter scan;
  EXPECT_EQ(Run("/C /CLEAR", scan), 0);
  EXPECT_EQ(scan.port, 0);
  ScriptedCounter port;
  EXPECT_EQ(Run("/C 12 /ID \"Unit 7\"", port), 0);
  EXPECT_EQ(port.port, 12);
  EXPECT_EQ(port.writtenId, "Unit 7");
  ScriptedCounter device;
  EXPECT_EQ(Run("/C \"/dev/ttyUSB1\" /CLEAR", device), 0);
  EXPECT_EQ(device.port, 0);
  EXPECT_EQ(device.device, "/dev/ttyUSB1");
}

// The /S file must exist when ClearUnit runs, which savedBeforeClear confirms.
TEST_F(BatchRunTest, DownloadIsSavedBeforeTheUnitIsCleared) {
  ScriptedCounter counter;
  counter.saveFile = home.File("unit.owb");
  ASSERT_EQ(Run("/C /D /CLEAR /S \"" + counter.saveFile + "\"", counter), 0);
  EXPECT_EQ(counter.calls,
            (std::vector<std::string>{"connect", "info", "download", "clear", "disconnect"}));
  EXPECT_TRUE(counter.savedBeforeClear);

  // A save that fails leaves the unit's data alone.
  ScriptedCounter failing;
  // The folder does not exist, so the save fails with 20, and the expected calls hold no clear.
  failing.saveFile = home.File("no/such/folder/unit.owb");
  EXPECT_EQ(Run("/C /D /CLEAR /S \"" + failing.saveFile + "\"", failing), 20);
  EXPECT_EQ(failing.calls,
            (std::vector<std::string>{"connect", "info", "download", "disconnect"}));
}

// /SCHEME picks AustRoads (id 2). The layout is the dual preset over the counter's 4 channels,
// with the preference hose spacing, and /L1NAME names lane 0.
TEST_F(BatchRunTest, DownloadedStudyGetsSchemeDualLayoutAndOptions) {
  ScriptedCounter counter;
  std::string path = home.File("unit.owb");
  ASSERT_EQ(Run("/C /D /SCHEME AustRoads /L1NAME North /S \"" + path + "\"", counter), 0);
  DeviceData saved;
  ASSERT_EQ(LoadStudy(saved, path, app.schemeList), kStudyFileOk);
  EXPECT_EQ(saved.rawMemory, std::vector<std::uint8_t>(1000, 0x5A));
  EXPECT_EQ(saved.identity.deviceKind, 3);
  ASSERT_NE(saved.studyScheme, nullptr);
  EXPECT_EQ(saved.studyScheme->schemeId, 2);
  LAYOUT_DATA expected = LayoutPresetByName("dual")->Build(4);
  expected.SetAllSpacings(true, app.preferences.hoseSpacingCm);
  expected.lanes[0].name.Set("North");
  EXPECT_EQ(saved.layout, expected);

  // Without /SCHEME: the preferred scheme.
  ScriptedCounter again;
  // The same path is overwritten, so the check reads the second run's result.
  ASSERT_EQ(Run("/C /D /S \"" + path + "\"", again), 0);
  DeviceData preferred;
  ASSERT_EQ(LoadStudy(preferred, path, app.schemeList), kStudyFileOk);
  ASSERT_NE(preferred.studyScheme, nullptr);
  EXPECT_EQ(preferred.studyScheme->schemeId, 1);
}

// Opening a study with /O must never touch the counter; the closing check on unused confirms it.
// "austroads" in lower case still finds id 2.
TEST_F(BatchRunTest, SchemeOptionOnAnOpenedStudy) {
  DeviceData sample;
  sample.rawMemory.assign(64, 1);
  ASSERT_EQ(SaveStudy(sample, home.File("sample.owb"), SaveStamp{}), kStudyFileOk);
  ScriptedCounter unused;
  const std::pair<const char*, std::int32_t> cases[] = {
      {"FHWA", 1}, {"austroads", 2}, {"\"No such scheme\"", 0}};
  for (const auto& [name, id] : cases) {
    std::string out = home.File("out.owb");
    ASSERT_EQ(Run("/O \"" + home.File("sample.owb") + "\" /SCHEME " + name + " /S \"" + out + "\"",
                  unused),
              0);
    DeviceData saved;
    ASSERT_EQ(LoadStudy(saved, out, app.schemeList), kStudyFileOk);
    ASSERT_NE(saved.studyScheme, nullptr) << name;
    // A name the list does not hold selects the first scheme of the list.
    std::int32_t expected = id != 0 ? id : app.schemeList.Entry(0)->scheme.schemeId;
    EXPECT_EQ(saved.studyScheme->schemeId, expected) << name;
  }
  EXPECT_TRUE(unused.calls.empty());
}

// What the run writes to standard error, for the cases whose reason matters.
class BatchMessagesTest : public BatchRunTest {
 protected:
  // open_memstream collects the run's error output in a malloc'd buffer. text and length are only
  // valid after fclose, and the buffer is freed once it has been copied.
  int RunCapturing(const std::string& options, std::string& errors) {
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* err = open_memstream(&text, &length);
    app.Initialize("1.0.0.1", false, "orlenta-workbench " + options);
    ScriptedCounter unused;
    const int code = RunBatch(app, ParseProgramCommandLine(app), &unused, stdout, err);
    std::fclose(err);
    errors.assign(text, length);
    std::free(text);
    return code;
  }
};

// A study whose own scheme is damaged is processed with the preferred scheme instead, and the
// run says so.
TEST_F(BatchMessagesTest, DamagedSchemeOfAnOpenedStudyIsReplaced) {
  // The scheme saved with the study has a single axle-spacing rule with this test index. The run
  // is expected to report the scheme as damaged.
  ClassificationScheme damaged;
  damaged.schemeId = 77;
  RULE_DATA rule;
  rule.testType = kTestAxleSpacing;
  rule.testIndex = 4194306;
  damaged.AddRule(rule, kNoRule);
  DeviceData sample;
  sample.rawMemory.assign(64, 1);
  // The damaged scheme is attached under the name "Mine" and saved inside the study file.
  sample.AttachScheme(&damaged, "Mine");
  ASSERT_EQ(SaveStudy(sample, home.File("damaged.owb"), SaveStamp{}), kStudyFileOk);

  std::string errors;
  const std::string out = home.File("out.owb");
  ASSERT_EQ(RunCapturing("/O \"" + home.File("damaged.owb") + "\" /S \"" + out + "\"", errors), 0);
  // Only a substring is checked, because the error stream may hold more than this message.
  EXPECT_NE(errors.find("the scheme in " + home.File("damaged.owb") +
                        " is damaged; \"FHWA\" is used instead"),
            std::string::npos)
      << errors;
  DeviceData saved;
  ASSERT_EQ(LoadStudy(saved, out, app.schemeList), kStudyFileOk);
  ASSERT_NE(saved.studyScheme, nullptr);
  // The study saved after the run carries FHWA, the preferred scheme, in place of the damaged one.
  EXPECT_EQ(saved.studyScheme->schemeId, 1);
}

// Failures to open or save name the file and the reason in one line.
TEST_F(BatchMessagesTest, OpenAndSaveFailuresGiveTheirReason) {
  // A named pipe exists but is not a regular file, so opening it must fail with 10 and that
  // reason.
  ASSERT_EQ(mkfifo(home.File("pipe.owb").c_str(), 0600), 0);
  DeviceData sample;
  ASSERT_EQ(SaveStudy(sample, home.File("sample.owb"), SaveStamp{}), kStudyFileOk);
  const struct {
    std::string options;
    int code;
    std::string line;
  } cases[] = {
      {"/O \"" + home.File("pipe.owb") + "\"", 10,
       "orlenta-workbench: cannot open " + home.File("pipe.owb") + ": not a regular file\n"},
      {"/O \"" + home.File("missing.owb") + "\"", 10,
       "orlenta-workbench: cannot open " + home.File("missing.owb") + ": no such file\n"},
      {"/O \"" + home.File("sample.owb") + "\" /S \"" + home.File("no/folder.owb") + "\"", 20,
       "orlenta-workbench: cannot save to " + home.File("no/folder.owb") +
           ": the folder does not exist\n"},
  };
  for (const auto& c : cases) {
    std::string errors;
    EXPECT_EQ(RunCapturing(c.options, errors), c.code) << c.options;
    // The whole error output is compared, so each failure must produce exactly one line and
    // nothing else.
    EXPECT_EQ(errors, c.line);
  }
}

// Asking to connect with no counter at all gives the same 100 as a failed connect.
TEST_F(BatchRunTest, NoCounterAvailableGives100) {
  app.Initialize("1.0.0.1", false, "orlenta-workbench /C 2 /D");
  EXPECT_EQ(RunBatch(app, ParseProgramCommandLine(app), nullptr, stdout, nullptr), 100);
}

}  // namespace
}  // namespace owb
