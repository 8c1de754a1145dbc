// Pictures of the window's main states for people to look at: not connected, a unit connected
// from the simulator, a download in progress, a study open, the log panel, the firmware offer
// and a firmware update in progress. Written as PNG files into the build folder's "screens";
// run under a virtual X server by CTest.

#include <QDir>
#include <QPixmap>
#include <QProgressBar>

#include <filesystem>

#include "gui/device_frames.h"
#include "gui_fixture.h"

namespace owb::test {
namespace {

constexpr std::uint8_t kDataLead = 0x40;

class Screenshots : public MainWindowTest {
 protected:
  void Save(const char* name) {
    QApplication::processEvents();
    QTest::qWait(150);  // let the style finish its drawing
    QDir().mkpath(QStringLiteral(OWB_SCREENSHOT_DIR));
    const QString file = QStringLiteral(OWB_SCREENSHOT_DIR "/%1.png").arg(QString::fromLatin1(name));
    EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
  }
};

TEST_F(Screenshots, MainStates) {
  sim::SimulatorConfig unit = TrafficUnit("KD2100", "V2.31");
  unit.voltage = 301;
  StartUnit(unit);
  StartApp({simulator->devicePath(), "/dev/owb-absent-adapter"});
  OpenWindow();
  window->resize(1280, 800);
  Save("1-not-connected");

  ConnectAndIdentify();
  Click("ButtonConfigureUnit");
  Save("2-connected");

  // Pages come slowly, so the picture is taken half way.
  simulator->SetSlowReplyMs(60);
  simulator->InjectFaultOn(kDataLead, 'R', sim::Fault::Slow, 100000);
  bool taken = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    const int v = Find<QProgressBar>("ProgressBar")->value();
    if (!taken && v >= 40 && v <= 80) {
      taken = true;
      Save("3-downloading");
    }
  });
  watch.start(10);
  Click("ButtonDownload");
  watch.stop();
  simulator->ClearFaults();
  EXPECT_TRUE(taken);
  ASSERT_TRUE(WaitFor([&] { return Panel("DataOverviewPanel")->isVisible() && !window->busy(); }));
  Save("4-downloaded");

  // Saved, the unit let go, and the saved file opened again.
  const std::string saved = home.File("elm-st.owb");
  dialogs.paths = {saved};
  Click("ButtonSaveData");
  ASSERT_TRUE(std::filesystem::exists(saved));
  Click("ButtonConnect");  // disconnect
  dialogs.paths = {saved};
  Click("ButtonOpenFile");
  ASSERT_EQ(Panel("DataOverviewPanel")->windowTitle(), "Data Overview - elm-st.owb");
  Save("5-saved-and-reopened");

  const std::string sample = home.File("sample.owb");
  std::filesystem::copy_file(OWB_SAMPLE_STUDY, sample);
  window->OpenStudyFile(sample);
  Save("6-study-open");

  Trigger("MenuLogFile");
  Save("7-log-panel");
}

TEST_F(Screenshots, FirmwareUpdate) {
  sim::SimulatorConfig unit = TrafficUnit("KD2100", "V2.16");
  unit.updatedVersionText = "V2.31";
  unit.voltage = 285;  // the unit-problem notice beside the firmware notice
  StartUnit(unit);
  StartApp({simulator->devicePath()});
  OpenWindow();
  window->resize(1280, 800);
  AddFirmwareImage("kadence_2100/kd_231.hex", sim::GeneratePageData(4000, 5));
  ConnectAndIdentify();
  Save("8-firmware-notice");

  // Blocks are written slowly, so the picture is taken half way.
  simulator->SetSlowReplyMs(100);
  simulator->InjectFaultOn(0, 'W', sim::Fault::Slow, 100000);
  bool taken = false;
  auto* bar = Find<QProgressBar>("ProgressBar");
  QObject::connect(bar, &QProgressBar::valueChanged, [&](int v) {
    if (!taken && v >= 40 && v <= 80) {
      taken = true;
      Save("9-firmware-updating");
    }
  });
  Click("ButtonUpdateUnit");
  QObject::disconnect(bar, nullptr, nullptr, nullptr);
  simulator->ClearFaults();
  EXPECT_TRUE(taken);
  auto* frame = Find<DeviceFrame>("AutomaticCounterFrame");
  ASSERT_TRUE(WaitFor([&] { return frame->info->version->text() == "V2.31" && !window->busy(); }));
  Save("10-firmware-updated");
}

}  // namespace
}  // namespace owb::test
