// The window's side of a unit's firmware against the simulated counter: the offer or the
// checksum failure shown with the unit's information, "Update Unit" writing the image with its
// progress and messages while a second press is ignored, the unit read again at its new
// version, a block the unit keeps refusing, and the notices going away once the unit is gone.

#include <QAction>
#include <QProgressBar>

#include <vector>

#include "gui/device_frames.h"
#include "gui/firmware_notice.h"
#include "gui_fixture.h"

namespace owb::test {
namespace {

constexpr char kNewerImage[] = "kadence_2100/kd_231.hex";

class FirmwareWindowTest : public MainWindowTest {
 protected:
  // A two-hose Kadence at V2.16 whose boot loader runs V2.31 once written, and a V2.31 image of
  // 1000 bytes in the catalogue: four blocks of 256 bytes.
  void StartOutdatedUnit(sim::SimulatorConfig unit = TrafficUnit("KD2100", "V2.16")) {
    unit.updatedVersionText = "V2.31";
    StartWithUnit(unit);
    AddFirmwareImage(kNewerImage, sim::GeneratePageData(1000, 5));
  }
  DeviceFrame* Frame() const { return Find<DeviceFrame>("AutomaticCounterFrame"); }
  FirmwareNotice* Notice() const { return Find<FirmwareNotice>("FirmwareNotice"); }
  QString ProgressText(const char* label) const { return Text(label); }
  std::size_t BlocksWritten() {
    return simulator->WithUnit([](sim::SimulatedUnit& u) { return u.bootBlocks().size(); });
  }
  int BootLoaderStarts() {
    return simulator->WithUnit([](sim::SimulatedUnit& u) { return u.bootLoaderStarts(); });
  }
};

TEST_F(FirmwareWindowTest, TheNoticeShowsWhatTheCatalogueOffersForTheUnit) {
  struct Case {
    const char* what;
    const char* version;
    const char* image;  // in the catalogue, or nullptr
    const char* hint;   // of the version
    const char* caption;  // of the notice, or nullptr when none is shown
    const char* text;
    const char* question;
  };
  const Case cases[] = {
      {"a newer image", "V2.16", kNewerImage, "New firmware available:\nVersion 2.31", "Firmware Update Available",
       "There is a firmware update available for this unit.  It is recommended that you always update your units to "
       "the latest version.",
       "Update to version 2.31?"},
      // The unit reports a firmware check value that is not the image's checksum.
      {"the unit's own image, checksum wrong", "V2.16", "kadence_2100/kd_216.hex", "Firmware checksum failure!",
       "Unit Checksum Failure",
       "This unit has a bad firmware checksum.  It is HIGHLY recommended you re-program the firmware.  Click "
       "'Update Unit' to re-program. ",
       "Re-program unit now?"},
      // A unit too old to report the checksum of its firmware.
      {"no image for the model", "V2.05", nullptr, "No firmware is available for this device.", nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(home.File("firmware"));
    StartWithUnit(TrafficUnit("KD2100", c.version));
    if (c.image != nullptr) AddFirmwareImage(c.image, sim::GeneratePageData(600, 9));
    ConnectAndIdentify();
    EXPECT_EQ(Frame()->info->version->toolTip(), c.hint);
    EXPECT_EQ(Panel("FirmwarePanel")->isVisible(), c.caption != nullptr);
    if (c.caption != nullptr) {
      EXPECT_EQ(Panel("FirmwarePanel")->windowTitle(), c.caption);
      EXPECT_EQ(Notice()->text->text(), c.text);
      EXPECT_EQ(Notice()->question->text(), c.question);
      EXPECT_EQ(Notice()->dataLossWarning->text(),
                "WARNING: ALL DATA WILL BE LOST.  Before you update the firmware be sure you have downloaded and "
                "saved your data first.");
      EXPECT_EQ(Notice()->clearAfterUpdate->text(),
                "After the update is complete you should click \"Clear Unit Data\" to be sure the counter is ready "
                "to use.");
      EXPECT_EQ(Notice()->updateUnit->text(), "Update Unit");
    }
    TearDown();
  }
}

TEST_F(FirmwareWindowTest, UpdateUnitWritesTheImageWithProgressAndShowsTheNewVersion) {
  StartOutdatedUnit();
  ConnectAndIdentify();
  ASSERT_TRUE(Panel("FirmwarePanel")->isVisible());

  // What the progress panel shows each time its bar moves; a second press meanwhile is ignored.
  struct Seen {
    int value;
    QString caption;
    QString detail;
    QString status;
  };
  std::vector<Seen> seen;
  auto* bar = Find<QProgressBar>("ProgressBar");
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
    seen.push_back({value, ProgressText("LabelProgressCaption"), ProgressText("LabelProgressDetail"),
                    ProgressText("LabelProgressStatus")});
    window->ButtonUpdateUnitClick();
  });
  Click("ButtonUpdateUnit");
  QObject::disconnect(bar, nullptr, nullptr, nullptr);

  // The start, then each of the four blocks.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[0].value, 0);
  EXPECT_EQ(seen[0].caption, "Updating Firmware...");
  EXPECT_EQ(seen[0].detail, "");
  EXPECT_EQ(seen[0].status, "Upload Started.");
  const int percents[] = {25, 51, 76, 100};
  const unsigned sent[] = {256, 512, 768, 1000};
  for (std::size_t i = 1; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].value, percents[i - 1]);
    EXPECT_EQ(seen[i].caption, "Updating Firmware...");
    EXPECT_EQ(seen[i].detail, QStringLiteral("Block %1 of 4 (%2 of 1000 bytes)").arg(i).arg(sent[i - 1]));
  }
  EXPECT_EQ(BlocksWritten(), 4u);
  EXPECT_EQ(BootLoaderStarts(), 1);

  EXPECT_TRUE(Panel("ProgressPanel")->isVisible());
  EXPECT_EQ(ProgressText("LabelProgressCaption"), "Firmware Update Complete");
  EXPECT_EQ(ProgressText("LabelProgressPercent"), "100%");
  EXPECT_EQ(ProgressText("LabelProgressStatus"), "Upload Complete.");
  EXPECT_FALSE(Shown("ButtonAbort"));

  // The unit is read again: it runs the new version, whose checksum holds, and nothing newer
  // is offered.
  ASSERT_TRUE(WaitFor([&] { return Frame()->info->version->text() == "V2.31"; })) << Frame()->info->version->text();
  EXPECT_EQ(Frame()->info->version->toolTip(), "Firmware checksum passed.");
  EXPECT_FALSE(Panel("FirmwarePanel")->isVisible());
  EXPECT_TRUE(Find<QPushButton>("ButtonUpdateUnit")->isEnabled());
}

TEST_F(FirmwareWindowTest, ABlockRefusedFourTimesEndsTheUpdateWithItsMessage) {
  sim::SimulatorConfig unit = TrafficUnit("KD2100", "V2.16");
  unit.rejectedBlockWrites = 4;
  StartOutdatedUnit(unit);
  ConnectAndIdentify();
  Click("ButtonUpdateUnit");
  const QString message = ProgressText("LabelProgressStatus");
  EXPECT_TRUE(message.startsWith("Fatal error: Writing block 0 failed! (error: ")) << message;
  EXPECT_TRUE(message.endsWith(")  Update aborted.")) << message;
  EXPECT_EQ(Status(), message);
  EXPECT_EQ(ProgressText("LabelProgressDetail"), "Block 1 of 4 (0 of 1000 bytes), Retry 4");
  EXPECT_EQ(ProgressText("LabelProgressCaption"), "Updating Firmware...");
  EXPECT_EQ(BlocksWritten(), 0u);
  // The button works again for another try.
  EXPECT_TRUE(Find<QPushButton>("ButtonUpdateUnit")->isEnabled());
}

TEST_F(FirmwareWindowTest, BothNoticesGoAwayAWhileAfterTheUnitIsGone) {
  for (const bool pulled : {true, false}) {
    SCOPED_TRACE(pulled ? "the unit stops answering" : "the user disconnects");
    sim::SimulatorConfig unit = TrafficUnit("KD2100", "V2.16");
    unit.voltage = 285;  // a battery near the end of its life
    StartOutdatedUnit(unit);
    ConnectAndIdentify();
    ASSERT_TRUE(Panel("FirmwarePanel")->isVisible());
    ASSERT_TRUE(Panel("UnitProblemPanel")->isVisible());
    auto* timer = window->findChild<QTimer*>(QStringLiteral("TimerMessagePanel"));
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());

    if (pulled) {
      simulator->SetUnplugged(true);
      ASSERT_TRUE(WaitForStatus("Device Disconnected"));
    } else {
      Click("ButtonConnect");
      ASSERT_FALSE(app->IsConnected());
    }
    // Still there for the user to read, then gone.
    EXPECT_TRUE(Panel("FirmwarePanel")->isVisible());
    EXPECT_TRUE(Panel("UnitProblemPanel")->isVisible());
    EXPECT_TRUE(timer->isActive());
    EXPECT_TRUE(
        WaitFor([&] { return !Panel("FirmwarePanel")->isVisible() && !Panel("UnitProblemPanel")->isVisible(); }));
    EXPECT_FALSE(timer->isActive());
    TearDown();
  }
}

}  // namespace
}  // namespace owb::test
