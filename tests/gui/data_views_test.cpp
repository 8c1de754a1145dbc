// The study settings screen, the layout selection dialog, the data overview, the additional
// details and the timestamp views, wired into the window and driven through their controls.

#include <QAction>
#include <QCheckBox>
#include <QChart>
#include <QChartView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QWheelEvent>

#include <filesystem>
#include <regex>

#include "gui/data_overview.h"
#include "gui/layout_selection_form.h"
#include "gui/study_setup_frame.h"
#include "gui/timestamp_graph.h"
#include "gui/timestamp_list.h"
#include "gui_fixture.h"
#include "study/layout_presets.h"

namespace owb::test {
namespace {

// Fixture for the data views: each test starts the app, opens the window at a fixed size and,
// where it needs file data, loads a fresh copy of the bundled sample through OpenSample.
class DataViewsTest : public MainWindowTest {
 protected:
  // StartApp must come before OpenWindow because the window is built over app. The fixed 1400 by
  // 900 size gives the tables and the graph canvas a known room; the graph test later requires a
  // canvas wider than 300 pixels.
  void SetUp() override {
    StartApp();
    OpenWindow();
    window->resize(1400, 900);
  }
  // OpenSample copies the sample into the test home first, overwriting any earlier copy, so the
  // bundled file itself is never opened or saved over.
  void OpenSample() {
    const std::string path = home.File("sample.owb");
    std::filesystem::copy_file(OWB_SAMPLE_STUDY, path, std::filesystem::copy_options::overwrite_existing);
    window->OpenStudyFile(path);
    // Both conditions are needed: the panel can show before processing ends, and totals read then
    // would be partial.
    ASSERT_TRUE(WaitFor([&] { return Panel("DataOverviewPanel")->isVisible() && !window->busy(); }));
    // Later tests rely on this value of processed after opening alone.
    ASSERT_EQ(app->fileStudy.processed, 1);
  }
  // Looked up by object name on each call; a missing or differently typed child gives null, which
  // the settings test checks with ASSERT_NE.
  TFrameAutomaticCounterSetup4Channel* Setup() const {
    return window->findChild<TFrameAutomaticCounterSetup4Channel*>(QStringLiteral("FrameAutomaticCounterSetup4Channel"));
  }
  // setText alone does not emit editingFinished, so the signal is emitted by hand to run the
  // control's own checks, as when a dwell below the minimum is put back.
  void Type(const char* edit, const QString& text) {
    auto* e = Find<QLineEdit>(edit);
    e->setText(text);
    Q_EMIT e->editingFinished();
  }
};

// Compares the overview panel with the sample study's totals and with a second overview built from
// the same preferences.
TEST_F(DataViewsTest, TheOverviewShowsSummariesMetersAndCharts) {
  OpenSample();
  const DeviceData& study = app->fileStudy;
  ASSERT_TRUE(study.studyScheme != nullptr);
  const int classes = study.workingScheme->classCount;
  auto* classTable = Find<QTableWidget>("TableClassSummary");
  EXPECT_TRUE(classTable->isVisible());
  // Two classes share a table row, so the row count is the class count rounded up over two: 13
  // classes give (13 + 1) / 2 = 7 rows.
  EXPECT_EQ(classTable->rowCount(), (classes + 1) / 2);
  EXPECT_EQ(classTable->item(0, 0)->text(), "Class 1");
  const int lanes = study.layout.laneCount;
  // The totals slot for class 2 depends on the lane count: a one-lane study keeps it in
  // LaneClass(1, 2), any other study in Class(2). Cell (1, 1) is expected to show that figure.
  const int class2 = study.totals[lanes == 1 ? totals_slot::LaneClass(1, 2) : totals_slot::Class(2)];
  EXPECT_EQ(classTable->item(1, 1)->text().toInt(), class2);
  // Speed bins are halved the same way: 15 bins would give 8 rows.
  EXPECT_EQ(Find<QTableWidget>("TableSpeedSummary")->rowCount(), (study.speedBins.numBins + 1) / 2);

  // The meters in the colours of their level.
  const MeterSettings& meters = app->preferences.meters;
  // The panel's meter labels are checked against this separate build from the same study and the
  // same meter settings.
  const OverviewView view = BuildOverview(study, &meters);
  // Three meters, named LabelMeter0 to LabelMeter2 by their index.
  for (int m = 0; m < 3; ++m) {
    SCOPED_TRACE(m);
    QLabel* box = Find<QLabel>(QStringLiteral("LabelMeter%1").arg(m).toLatin1().constData());
    const MeterDisplay& d = view.meters[static_cast<std::size_t>(m)].display;
    EXPECT_EQ(box->text().toStdString(), d.text);
    // Each meter's text carries a percentage closed by "%)".
    EXPECT_NE(box->text().indexOf(QStringLiteral("%)")), -1);
    // Colours are checked only for a level of zero or more; a negative level leaves the palette
    // unchecked.
    if (d.level >= 0) {
      EXPECT_EQ(box->palette().color(QPalette::Window), MeterQColor(d.color, box->palette()));
      EXPECT_EQ(box->palette().color(QPalette::WindowText), MeterQColor(d.fontColor, box->palette()));
    }
  }
  // These two checks pin the mapping of two named colours to their RGB values under a default
  // palette.
  EXPECT_EQ(MeterQColor(kColorMaroon, QPalette()), QColor(128, 0, 0));
  EXPECT_EQ(MeterQColor(kColorLime, QPalette()), QColor(0, 255, 0));

  // One line of hourly volumes per lane, and the speeds as bars.
  auto* hourly = Find<QChartView>("ChartHourlyVolume");
  // One series per enabled lane, so a disabled lane adds no line to the chart.
  EXPECT_EQ(hourly->chart()->series().size(), study.layout.EnabledLaneCount());
  EXPECT_EQ(Find<QChartView>("ChartSpeeds")->chart()->series().size(), 1);
}

// Walks the settings screen through Cancel and then Continue on the opened sample.
TEST_F(DataViewsTest, DataSettingsAppliesTheScreenAndProcessesAgain) {
  OpenSample();
  DeviceData& study = app->fileStudy;
  // Kept to show later that a settings change does not change how many vehicles are counted.
  const std::int32_t vehiclesBefore = study.totals[totals_slot::kVehicles];
  // Cleared so that any later change of the flag can come only from the settings screen.
  study.modified = 0;
  Click("ButtonDataSettings");
  ASSERT_TRUE(Panel("DataSettingsPanel")->isVisible());
  EXPECT_EQ(Find<QLineEdit>("EditLocation")->text(), "Sample Road at Mill Creek bridge");

  // Cancel changes nothing.
  Find<QLineEdit>("EditLocation")->setText(QStringLiteral("Elsewhere"));
  // Cancel must hide the panel and leave the study and its modified flag as they were, even though
  // the edit was changed.
  Click("ButtonSetupCancel");
  EXPECT_FALSE(Panel("DataSettingsPanel")->isVisible());
  EXPECT_EQ(study.settings.location.view(), "Sample Road at Mill Creek bridge");
  EXPECT_EQ(study.modified, 0);

  // The screen is filled anew; a different posted speed and location are applied and processed.
  Click("ButtonDataSettings");
  // Reopening refills the edit from the study, so the cancelled "Elsewhere" is gone.
  EXPECT_EQ(Find<QLineEdit>("EditLocation")->text(), "Sample Road at Mill Creek bridge");
  Find<QLineEdit>("EditLocation")->setText(QStringLiteral("Mill Creek, north end"));
  // The speed unit label follows the combo at once, before Continue.
  Find<QComboBox>("ComboMeasure")->setCurrentIndex(1);  // Metric
  EXPECT_EQ(Text("LabelSpeedUnit"), "KPH");
  // Type rather than setText, so the posted speed passes through editingFinished.
  Type("EditPostedSpeed", QStringLiteral("100"));
  // Continue copies location, measure and posted speed into the study, marks it modified and
  // processes it again.
  Click("ButtonContinue");
  EXPECT_FALSE(Panel("DataSettingsPanel")->isVisible());
  EXPECT_EQ(study.settings.location.view(), "Mill Creek, north end");
  EXPECT_EQ(study.settings.metric, 1);
  EXPECT_EQ(study.processing.postedSpeed, 100);
  // modified goes from 0 to 1 only through Continue, since it was cleared above and Cancel left it
  // at 0.
  EXPECT_EQ(study.modified, 1);
  EXPECT_EQ(study.processed, 1);
  EXPECT_EQ(Text("LabelLocation"), "Mill Creek, north end");
  EXPECT_EQ(Text("LabelPostedSpeed"), "100");
  // Location and posted speed leave the number of vehicles unchanged.
  EXPECT_EQ(study.totals[totals_slot::kVehicles], vehiclesBefore);
}

// Works on the download study with no file open, filling the settings frame directly through Open.
TEST_F(DataViewsTest, TheSettingsScreensControlsFollowItsRules) {
  // The fields set here are the ones the frame reads: the unit dwell becomes the minimum dwell
  // shown, the channel count sizes the layout, and all spacings are set.
  DeviceData& study = app->downloadStudy;
  study.identity.deviceKind = 8;
  study.status.unitDwell = 45;
  study.status.channelCount = 2;
  study.layout = LayoutPresetByEntry(4)->Build(2);
  study.layout.SetAllSpacings(true, 183);
  TFrameAutomaticCounterSetup4Channel* frame = Setup();
  ASSERT_NE(frame, nullptr);
  // The panel is shown after Open; while it is hidden every child reports itself not visible,
  // which would make the isVisible checks below meaningless.
  frame->Open(study, 122, app->schemeList);
  Panel("DataSettingsPanel")->show();

  // 40 is below the unit dwell of 45, so on editingFinished the edit is put back to 45 and its
  // tooltip names the minimum.
  Type("EditDwell1", QStringLiteral("40"));
  EXPECT_EQ(Find<QLineEdit>("EditDwell1")->text(), "45");
  EXPECT_TRUE(Find<QLineEdit>("EditDwell1")->toolTip().startsWith(QStringLiteral("Minimum dwell: 45ms\n")));
  // This layout has a single dwell, labelled generically rather than by channel.
  EXPECT_FALSE(Find<QLineEdit>("EditDwell2")->isVisible());
  EXPECT_EQ(Text("LabelDwell1"), "Dwell Time");

  // Spacing unknown: spacing and scheme greyed, axle factors offered.
  Find<QCheckBox>("CheckSpacingUnknown")->setChecked(true);
  EXPECT_FALSE(Find<QLineEdit>("EditSpacing")->isEnabled());
  EXPECT_FALSE(Find<QComboBox>("ComboScheme")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("ButtonEditAxles")->isEnabled());
  EXPECT_FALSE(Find<QComboBox>("ComboTravel1")->isVisible());
  // The axle editor is page 1 of the stacked widget; Back returns to the spacing page before the
  // dwell is calculated.
  Click("ButtonEditAxles");
  EXPECT_EQ(Find<QStackedWidget>("StackSpacingOrAxles")->currentIndex(), 1);
  Click("ButtonAxlesBack");
  Click("ButtonCalculateDwell");
  // The calculated dwell replaces the 45 set earlier.
  EXPECT_EQ(Find<QLineEdit>("EditDwell1")->text(), "80");
  // Unchecking restores the spacing edit and the travel direction combo.
  Find<QCheckBox>("CheckSpacingUnknown")->setChecked(false);
  EXPECT_TRUE(Find<QLineEdit>("EditSpacing")->isEnabled());
  EXPECT_TRUE(Find<QComboBox>("ComboTravel1")->isVisible());

  // A median layout from the layout dialog brings the second dwell, named by channel.
  frame->chooseLayout = [](std::int32_t channels, const LAYOUT_DATA&) -> std::optional<LAYOUT_DATA> {
    return LayoutPresetByEntry(2)->Build(channels);
  };
  Click("ButtonChangeLayout");
  EXPECT_TRUE(Find<QLineEdit>("EditDwell2")->isVisible());
  EXPECT_EQ(Text("LabelDwell1"), "A Dwell");
  EXPECT_EQ(Text("LabelDwell2"), "B Dwell");
  // The spacing unknown box is disabled under this layout.
  EXPECT_FALSE(Find<QCheckBox>("CheckSpacingUnknown")->isEnabled());

  // The channel menu of hose 2: swap B and A.
  const std::vector<ChannelMenuEntry> menu = frame->setup().ChannelMenu(2);
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[1].text, "Swap B && A");
  // Entry index 1 swaps the channels, so the first dwell label now names B.
  frame->ChooseChannelEntry(2, 1);
  EXPECT_EQ(Text("LabelDwell1"), "B Dwell");

  // Lane names spread by travel direction; equal names are told apart on Continue.
  // Lanes without a hose B have no travel direction to follow: each keeps its own name.
  Find<QComboBox>("ComboLaneName1")->setCurrentText(QStringLiteral("Southbound"));
  EXPECT_EQ(Find<QComboBox>("ComboLaneName2")->currentText(), "Northbound");
  // Two equal names are left in place until Continue.
  Find<QComboBox>("ComboLaneName2")->setCurrentText(QStringLiteral("Southbound"));
  bool continued = false;
  // onContinue is called when Continue passes; the flag shows the screen was accepted.
  frame->onContinue = [&] { continued = true; };
  Click("ButtonContinue");
  EXPECT_TRUE(continued);
  // Duplicate names get a hose suffix on Continue: lane 0 gets "(B)" and lane 1 "(A)".
  EXPECT_EQ(frame->setup().layout.lanes[0].name.view(), "Southbound(B)");
  EXPECT_EQ(frame->setup().layout.lanes[1].name.view(), "Southbound(A)");
}

// With four channels and no layout yet, Continue is hidden and a layout request button stands in
// its place.
TEST_F(DataViewsTest, AStudyWithoutALayoutAsksForOneFirst) {
  DeviceData& study = app->downloadStudy;
  study.status.channelCount = 4;
  TFrameAutomaticCounterSetup4Channel* frame = Setup();
  frame->Open(study, 122, app->schemeList);
  Panel("DataSettingsPanel")->show();
  EXPECT_TRUE(Find<QPushButton>("ButtonSelectLayoutRequest")->isVisible());
  EXPECT_FALSE(Find<QPushButton>("ButtonContinue")->isVisible());
  std::int32_t askedChannels = 0;
  // The hook records the count the frame passes, to show it asks for a layout over all four
  // channels.
  frame->chooseLayout = [&](std::int32_t channels, const LAYOUT_DATA&) -> std::optional<LAYOUT_DATA> {
    askedChannels = channels;
    return LayoutPresetByEntry(10)->Build(channels);
  };
  Click("ButtonSelectLayoutRequest");
  EXPECT_EQ(askedChannels, 4);
  // Once a layout is returned, Continue comes back and the dwell labels pair the channels two by
  // two.
  EXPECT_TRUE(Find<QPushButton>("ButtonContinue")->isVisible());
  EXPECT_EQ(Text("LabelDwell1"), "A&B Dwell");
  EXPECT_EQ(Text("LabelDwell2"), "C&D Dwell");
}

// Builds the layout dialog on its own for two channels, with the current layout preselected.
TEST_F(DataViewsTest, TheLayoutDialogOffersTheCountersEntriesAndTellsAboutThem) {
  LAYOUT_DATA current = LayoutPresetByEntry(4)->Build(2);
  TLayoutSelectionForm form(2, current);
  form.resize(980, 440);
  form.show();
  // Five entries are offered for two channels, and entry 4 is selected because it matches current.
  ASSERT_EQ(form.list().entries().size(), 5u);
  EXPECT_EQ(form.list().selected(), 4);
  EXPECT_EQ(form.windowTitle(), "Road Layout & Hose Setup");
  EXPECT_EQ(form.title->text(), "Select a layout");
  EXPECT_TRUE(form.description->toPlainText().startsWith(QStringLiteral("Click on or move your mouse")));
  // Hovering changes the title and description text only; the selection stays on entry 4.
  form.HoverEntry(5);
  EXPECT_EQ(form.title->text(), "2 hoses (equal length)\n2 lanes");
  EXPECT_TRUE(form.description->toPlainText().endsWith(QStringLiteral(
      "For the most accurate classifications it is recommended to lay the hoses across only one lane of traffic.")));

  // Selected white, under the mouse yellow, the others silver.
  QWidget* grid = form.findChild<QWidget*>(QStringLiteral("LayoutGrid"));
  ASSERT_NE(grid, nullptr);
  const QImage image = grid->grab().toImage();
  const int w = grid->width() / 4;
  const int h = grid->height() / 3;
  auto corner = [&](int column, int row) { return QColor(image.pixel(column * w + 2, row * h + 2)); };
  EXPECT_EQ(corner(3, 0), QColor(Qt::white));   // entry 4
  EXPECT_EQ(corner(0, 1), QColor(Qt::yellow));  // entry 5
  EXPECT_EQ(corner(0, 0), QColor(0xc0, 0xc0, 0xc0));
  // The same layout draws the same picture, speckles included.
  EXPECT_EQ(grid->grab().toImage(), image);

  // Clicking selects entry 1, whose layout has one hose enabled, and enables the select button.
  form.ClickEntry(1);
  ASSERT_NE(form.SelectedLayout(), nullptr);
  EXPECT_EQ(form.SelectedLayout()->EnabledHoseCount(), 1);
  EXPECT_TRUE(form.selectLayout->isEnabled());
}

// Pages through the timestamp list on the sample and checks that the study's results are
// untouched.
TEST_F(DataViewsTest, TimestampListPagesThroughTheDaysWithoutChangingTheStudy) {
  OpenSample();
  DeviceData& study = app->fileStudy;
  // Bin count and totals are copied before the list opens, to compare after paging.
  const std::size_t bins = study.derived.binnedData.size();
  const COUNTER_DATA totals = study.totals;
  Trigger("MenuTimestampList");
  ASSERT_TRUE(Panel("TimestampListPanel")->isVisible());
  auto* list = window->findChild<TimestampList*>(QStringLiteral("TimestampList"));
  ASSERT_GT(list->RowCount(), 100);
  // The first column must be six upper-case two-digit hex groups joined by dashes.
  const std::regex bytes("[0-9A-F]{2}(-[0-9A-F]{2}){5}");
  EXPECT_TRUE(std::regex_match(list->CellText(0, 0).toStdString(), bytes)) << list->CellText(0, 0);
  // The second column names the hose, A or B.
  EXPECT_TRUE(list->CellText(0, 1) == "A" || list->CellText(0, 1) == "B");
  EXPECT_FALSE(list->CellText(0, 2).isEmpty());
  // Previous is disabled on the first day; after Next it is enabled and the day label changes.
  EXPECT_FALSE(Find<QPushButton>("ButtonListPreviousDay")->isEnabled());
  const QString firstDay = Text("LabelListDay");
  Click("ButtonListNextDay");
  EXPECT_NE(Text("LabelListDay"), firstDay);
  EXPECT_TRUE(Find<QPushButton>("ButtonListPreviousDay")->isEnabled());
  // Looking at a day changes none of the study's results.
  EXPECT_EQ(study.derived.binnedData.size(), bins);
  EXPECT_EQ(study.totals.slots, totals.slots);
}

// Drives the timestamp graph on the sample: zoom by wheel, jumps, hints and the side list.
TEST_F(DataViewsTest, TheGraphicalViewZoomsScrollsJumpsAndExplainsWhatIsUnderTheMouse) {
  OpenSample();
  Trigger("MenuTimestampGraph");
  ASSERT_TRUE(Panel("TimestampGraphPanel")->isVisible());
  auto* graph = window->findChild<TimestampGraph*>(QStringLiteral("TimestampGraph"));
  ASSERT_NE(graph, nullptr);
  EXPECT_FALSE(Text("LabelCurrentDay").isEmpty());
  // Zoom level 0 shows the whole day, so no scroll bar is needed.
  EXPECT_EQ(graph->zoomLevel(), 0);
  EXPECT_FALSE(Find<QScrollBar>("ScrollTime")->isVisible());

  // The wheel zooms one level per step.
  QWidget* canvas = Find<QWidget>("GraphCanvas");
  // An angle delta of (0, 120) is one standard wheel notch upward; the global position is mapped
  // from the same local point inside the canvas.
  QWheelEvent up(QPointF(200, 20), canvas->mapToGlobal(QPointF(200, 20)), QPoint(), QPoint(0, 120), Qt::NoButton,
                 Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(canvas, &up);
  // One notch moves one zoom level, the zoom combo follows with "1 Hour", and the time scroll bar
  // appears.
  EXPECT_EQ(graph->zoomLevel(), 1);
  EXPECT_EQ(Find<QComboBox>("ComboZoom")->currentText(), "1 Hour");
  EXPECT_TRUE(Find<QScrollBar>("ScrollTime")->isVisible());
  EXPECT_EQ(Find<QScrollBar>("ScrollTime")->pageStep(), 36000);

  // The timestamp list works on other days without taking the graph's day away.
  Trigger("MenuTimestampList");
  Click("ButtonListNextDay");
  const TimestampGraph::DayData& day = graph->day();
  ASSERT_FALSE(day.vehicles.empty());
  // Jump to the first vehicle of the day that a rule classified: its hint tells the rule.
  std::size_t chosen = 0;
  for (std::size_t i = 0; i < day.vehicles.size(); ++i) {
    if (day.vehicles[i].madeBy == kMadeByRule) {
      chosen = i;
      break;
    }
  }
  const VEHICLE_DATA& v = day.vehicles[chosen];
  graph->SetZoomLevel(6);  // 5 s per screen
  Find<QLineEdit>("EditJumpSeconds")->setText(QString::number(v.firstHitA.seconds, 'f', 3));
  Click("ButtonJumpTo");
  // Jump centres the view on the typed time: viewStart plus half of viewSpan must lie within 0.2 s
  // of the first hit.
  EXPECT_NEAR(graph->viewStart() + graph->viewSpan() / 2, v.firstHitA.seconds, 0.2);
  // Lets pending layout and paint events run so the canvas size and the rectangles below are
  // current.
  QApplication::processEvents();
  ASSERT_GT(canvas->width(), 300);
  // An empty rectangle means the vehicle is outside the view; the message prints the values needed
  // to see why.
  const QRect vehicle = graph->VehicleRect(chosen);
  ASSERT_FALSE(vehicle.isEmpty()) << canvas->width() << " " << v.firstHitA.seconds << " " << graph->viewStart();
  const QString hint = graph->HintAt(vehicle.center());
  EXPECT_TRUE(hint.startsWith(QStringLiteral("Class: %1\n").arg(v.vehicleClass))) << hint;
  EXPECT_NE(hint.indexOf(QStringLiteral("\nRule: if ")), -1) << hint;
  // A hit of hose A nearby.
  const HoseHitList& a = day.filteredHits[0];
  std::size_t hit = 0;
  while (hit < a.size() && graph->HitRect(0, hit).isEmpty()) ++hit;
  ASSERT_LT(hit, a.size());
  EXPECT_TRUE(graph->HintAt(graph->HitRect(0, hit).center()).startsWith(QStringLiteral("Timestamp: ")));

  // The side list.
  Find<QComboBox>("ComboSideList")->setCurrentIndex(2);
  EXPECT_EQ(Find<QTableWidget>("TableGraphVehicles")->rowCount(), static_cast<int>(day.vehicles.size()));
  // Unchecking Show Lists hides the side list controls.
  Find<QCheckBox>("CheckShowLists")->setChecked(false);
  EXPECT_FALSE(Find<QComboBox>("ComboSideList")->isVisible());
}

// Checks the details panel against the totals and reprocesses without echo removal.
TEST_F(DataViewsTest, AdditionalDetailsShowTheFiguresAndReprocess) {
  OpenSample();
  Trigger("MenuShowAdditionalDetails");
  ASSERT_TRUE(Panel("AdditionalDetailsPanel")->isVisible());
  const COUNTER_DATA& t = app->fileStudy.totals;
  // Detail 0 is hose 0's decoded hits; detail 2 is the sum over hoses 0 and 1.
  EXPECT_EQ(Text("LabelDetail0").toInt(), t[totals_slot::HitsDecoded(0)]);
  EXPECT_EQ(Text("LabelDetail2").toInt(), t[totals_slot::HitsDecoded(0)] + t[totals_slot::HitsDecoded(1)]);
  EXPECT_TRUE(Find<QCheckBox>("CheckRemoveDwells")->isChecked());
  // Without echo removal more hits are kept.
  const std::int32_t keptBefore = t[totals_slot::HitsKept(0)];
  Find<QCheckBox>("CheckRemoveDwells")->setChecked(false);
  EXPECT_EQ(app->fileStudy.removeDwells, 0);
  Click("ButtonReprocess");
  // Reprocess runs to its end within the click, so the window is not busy right afterwards.
  EXPECT_FALSE(window->busy());
  // Greater or equal, because without echo removal no fewer hits of hose 0 can be kept.
  EXPECT_GE(app->fileStudy.totals[totals_slot::HitsKept(0)], keptBefore);
  EXPECT_EQ(Status(), "");
}

}  // namespace
}  // namespace owb::test
