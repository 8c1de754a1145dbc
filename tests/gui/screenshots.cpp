// Pictures of the window's main states for people to look at: not connected, a unit connected
// from the simulator, a download in progress, a study open, the log panel, the firmware offer
// and a firmware update in progress. Written as PNG files into the build folder's "screens";
// run under a virtual X server by CTest.

#include <QDir>
#include <QPixmap>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <filesystem>

#include "gui/device_frames.h"
#include "gui/layout_selection_form.h"
#include "gui/range_selection_form.h"
#include "gui/scheme_editor_page.h"
#include "gui/scheme_rules_tab.h"
#include "gui/scheme_trial_view.h"
#include "gui/scheme_unclassified_tab.h"
#include "gui/timestamp_graph.h"
#include "gui_fixture.h"
#include "settings/scheme_editor_settings.h"

namespace owb::test {
namespace {

constexpr std::uint8_t kPageReadLead = 0x40;

class Screenshots : public MainWindowTest {
 protected:
  void Save(const char* name) {
    QApplication::processEvents();
    QTest::qWait(150);  // let the style finish its drawing
    QDir().mkpath(QStringLiteral(OWB_SCREENSHOT_DIR));
    const QString file = QStringLiteral(OWB_SCREENSHOT_DIR "/%1.png").arg(QString::fromLatin1(name));
    EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
  }
  // One panel on its own, undocked to a size where everything in it can be read.
  void SavePanel(const char* panel, const char* name, QSize size = QSize(560, 860), bool scrolledDown = false) {
    QDockWidget* dock = Panel(panel);
    const bool floating = dock->isFloating();
    dock->setFloating(true);
    dock->resize(size);
    QApplication::processEvents();
    for (QScrollArea* area : dock->findChildren<QScrollArea*>()) {
      area->verticalScrollBar()->setValue(scrolledDown ? area->verticalScrollBar()->maximum() : 0);
    }
    dock->show();
    dock->raise();
    QApplication::processEvents();
    QTest::qWait(200);
    const QString file = QStringLiteral(OWB_SCREENSHOT_DIR "/%1.png").arg(QString::fromLatin1(name));
    EXPECT_TRUE(dock->grab().save(file)) << file.toStdString();
    dock->setFloating(floating);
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
  simulator->InjectFaultOn(kPageReadLead, 'R', sim::Fault::Slow, 100000);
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
  ASSERT_TRUE(WaitFor([&] { return Panel("DataSettingsPanel")->isVisible() && !window->busy(); }));
  Save("4-settings-after-download");
  Click("ButtonContinue");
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
  SavePanel("DataOverviewPanel", "6a-overview-panel-top");
  SavePanel("DataOverviewPanel", "6b-overview-panel-bottom", QSize(560, 860), true);

  // The settings screen of the sample study, and the layout dialog it opens.
  Click("ButtonDataSettings");
  Save("8-data-settings");
  SavePanel("DataSettingsPanel", "8a-data-settings-panel");
  {
    TLayoutSelectionForm form(4, app->fileStudy.layout, window.get());
    form.show();
    form.HoverEntry(9);
    QApplication::processEvents();
    QTest::qWait(150);
    EXPECT_TRUE(form.grab().save(QStringLiteral(OWB_SCREENSHOT_DIR "/8b-layout-dialog.png")));
  }
  Click("ButtonSetupCancel");

  // The graphical view a minute at a time, and the additional details beside the overview.
  Trigger("MenuTimestampGraph");
  auto* graph = window->findChild<TimestampGraph*>(QStringLiteral("TimestampGraph"));
  ASSERT_NE(graph, nullptr);
  graph->SetZoomLevel(3);
  graph->JumpTo(8 * 3600 + 30);
  Trigger("MenuShowAdditionalDetails");
  Save("9-graphical-view");
  SavePanel("TimestampGraphPanel", "9a-graphical-view-panel", QSize(1300, 480));
  Trigger("MenuTimestampList");
  SavePanel("TimestampListPanel", "9b-timestamp-list-panel", QSize(600, 480));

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

// The scheme editor's tabs with a copy of the FHWA scheme chosen, and a trial of it on the sample
// study.
TEST_F(Screenshots, SchemeEditor) {
  QDir().mkpath(QStringLiteral(OWB_SCREENSHOT_DIR));
  StartApp();
  OpenWindow();
  const std::string study = home.File("sample.owb");
  std::filesystem::copy_file(OWB_SAMPLE_STUDY, study);
  window->OpenStudyFile(study);
  Trigger("MenuSchemeEditor");
  auto* page = window->findChild<TSchemeEditorPage*>(QStringLiteral("SchemeEditorPage"));
  ASSERT_NE(page, nullptr);
  page->scheme->setCurrentIndex(page->scheme->findText(QStringLiteral("FHWA")));
  page->scheme->activated(page->scheme->currentIndex());
  QTest::mouseClick(page->copyButton, Qt::LeftButton);
  QTest::keyClicks(page->accessCode, QString::fromLatin1(kDefaultSchemeAccessCode));
  const QSize size(980, 760);
  const char* names[] = {"11-scheme-classes", "12-scheme-rules", "13-scheme-unclassified", "14-scheme-advanced"};
  for (int tab = 0; tab < 4; ++tab) {
    page->tabs->setCurrentIndex(tab);
    if (tab == 1) {
      // The car rule of the two-axle branch.
      QTreeWidgetItem* twoAxles = page->rules->tree->topLevelItem(0);
      ASSERT_NE(twoAxles, nullptr);
      ASSERT_GE(twoAxles->childCount(), 2);
      page->rules->tree->setCurrentItem(twoAxles->child(1));
    }
    if (tab == 2) page->unclassified->handling->button(kHandlingRecluster)->click();
    SavePanel("ClassificationRulesPanel", names[tab], size);
  }
  // A trial that counts the cars of the two-axle branch as pickups.
  page->tabs->setCurrentIndex(1);
  page->rules->resultValue->setText(QStringLiteral("3"));
  page->rules->resultValue->editingFinished();
  QTest::mouseClick(page->testButton, Qt::LeftButton);
  ASSERT_TRUE(page->trial->isVisible());
  QApplication::processEvents();
  QTest::qWait(200);
  EXPECT_TRUE(page->trial->grab().save(QStringLiteral(OWB_SCREENSHOT_DIR "/15-scheme-trial.png")));
}

// The selection dialog "Start/Stop Time" in report mode and for a few export types, over the
// sample study.
TEST_F(Screenshots, SelectionDialog) {
  StartApp();
  OpenWindow();
  const std::string sample = home.File("sample.owb");
  std::filesystem::copy_file(OWB_SAMPLE_STUDY, sample);
  window->OpenStudyFile(sample);
  ASSERT_NE(app->fileStudy.processed, 0);
  QDir().mkpath(QStringLiteral(OWB_SCREENSHOT_DIR));

  struct Shot {
    const char* name;
    SelectionMode mode;
    std::int32_t type;
    std::vector<std::int32_t> kinds;  // headings checked
    bool autoNames;
  };
  const Shot shots[] = {
      {"11-selection-report", SelectionMode::Report, kExportCsv, {kKindVolume, kKindWeeklyVolume}, false},
      {"11a-selection-csv", SelectionMode::Export, kExportCsv, {kKindClass, kKindVehicleList}, false},
      {"11b-selection-prn", SelectionMode::Export, kExportPrn, {kKindVolume}, true},
      {"11c-selection-odot", SelectionMode::Export, kExportOdot, {kKindClass}, false},
      {"11d-selection-tmg", SelectionMode::Export, kExportTmg, {kKindVolume}, false},
      {"11e-selection-geocounts", SelectionMode::Export, kExportGeocounts, {kKindAxleVolume}, false},
  };
  for (const Shot& shot : shots) {
    RangeSelection range;
    range.exportType = shot.type;
    SelectionDialogSetup setup;
    setup.mode = shot.mode;
    setup.dayFirst = DatesDayFirst(app->fileStudy);
    ExportFields fields;
    RangeSelectionDialog model(app->fileStudy, range, setup, &fields);
    const std::vector<KindGridRow>& rows = model.grid().rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      for (std::int32_t kind : shot.kinds) {
        if (rows[i].heading && rows[i].kind == kind) model.grid().SetChecked(i, true);
      }
    }
    model.prn.autoGenerateFilenames = shot.autoNames;
    if (shot.type == kExportGeocounts) {
      model.geocounts.autoGenerateFilename = true;
      model.CopyGeocountsStationFromLocation();
    }
    TRangeSelectionForm form(model, nullptr, window.get());
    form.show();
    form.adjustSize();
    QApplication::processEvents();
    QTest::qWait(150);
    const QString file = QStringLiteral(OWB_SCREENSHOT_DIR "/%1.png").arg(QString::fromLatin1(shot.name));
    EXPECT_TRUE(form.grab().save(file)) << file.toStdString();
  }
}

}  // namespace
}  // namespace owb::test
