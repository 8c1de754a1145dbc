// "Export Data" and "Print Reports" from the window on the bundled sample study (two lanes,
// Northbound and Southbound, one week, the FHWA scheme): the selection dialog's rules as its
// controls show them, and both commands end to end with the dialogs answered by a script.

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "exports/selection_lists.h"
#include "exports/selection_range.h"
#include "gui/range_selection_form.h"
#include "gui/report_preview.h"
#include "render/print_reports.h"
#include "gui_fixture.h"
#include "settings/last_export_fields.h"

namespace owb::test {
namespace {

// Reads the whole file in binary; a file that cannot be opened gives an empty string.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The grid row of a kind's heading, or of one of its lane rows ("Northbound", "Total").
std::size_t RowOf(const KindGrid& grid, std::int32_t kind, const std::string& text = {}) {
  const std::vector<KindGridRow>& rows = grid.rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].kind != kind) continue;
    // An empty text matches only the kind's heading row; any other text matches only a lane row of
    // that text.
    if (text.empty() ? rows[i].heading : (!rows[i].heading && rows[i].text == text)) return i;
  }
  // Not found is recorded as a failure and row 0 is returned so the test goes on.
  ADD_FAILURE() << "no row " << kind << " " << text;
  return 0;
}

// A click on a row's box: the tree's own check state changes and the form follows it.
void ClickRow(TRangeSelectionForm& form, std::size_t row, bool checked) {
  // Changing the tree item's own check state runs the form's response to that change, as a click
  // on the box would.
  form.GridItem(row)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// Fixture for export and print: opens a copy of the sample, requires it processed and makes an
// empty exports folder in the test home.
class ExportWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    StartApp();
    OpenWindow();
    const std::string path = home.File("sample.owb");
    std::filesystem::copy_file(OWB_SAMPLE_STUDY, path, std::filesystem::copy_options::overwrite_existing);
    window->OpenStudyFile(path);
    // Export and print need a processed study; the last test shows the menus disabled without one.
    ASSERT_NE(app->fileStudy.processed, 0);
    exportDir = home.File("exports");
    std::filesystem::create_directories(exportDir);
  }

  // A dialog model over the open study as the window makes it.
  std::unique_ptr<RangeSelectionDialog> Model(SelectionMode mode, std::int32_t exportType = kExportCsv) {
    // The model takes the open study, the export type, the mode, the study's date order and the
    // fixture's export fields; forms are then built over this model.
    RangeSelection range;
    range.exportType = exportType;
    SelectionDialogSetup setup;
    setup.mode = mode;
    setup.dayFirst = DatesDayFirst(app->fileStudy);
    return std::make_unique<RangeSelectionDialog>(app->fileStudy, range, setup, &fields);
  }

  // Read anew on each call, so checks see every line written up to that point.
  std::string LogFile() const { return ReadText(app->folders().logFile); }

  // Export fields the models read and Confirm writes back.
  ExportFields fields;
  std::string exportDir;
};

// Leaving a time field rounds its minutes to the chosen interval.
TEST_F(ExportWindowTest, LeavingATimeFieldMovesItsMinutesToAWholeInterval) {
  struct Case {
    int intervalIndex;  // into IntervalList()
    const char* start;
    const char* stop;
    const char* alignedStart;
    const char* alignedStop;
  };
  // Start moves up and stop moves down to whole intervals: with 15 minutes, 07:05 becomes 07:15
  // and 16:50 becomes 16:45; with 60 minutes, 07:05 becomes 08:00.
  const Case cases[] = {
      {8, "07:05", "16:50", "07:15", "16:45"},   // 15 minutes
      {11, "07:05", "16:50", "08:00", "16:00"},  // 60 minutes: 60 carries into the hour
      {0, "07:05", "16:50", "07:05", "16:50"},   // 1 minute: nothing moves
  };
  for (const Case& c : cases) {
    auto model = Model(SelectionMode::Report);
    TRangeSelectionForm form(*model, nullptr);
    form.specificTimes->setChecked(true);
    form.interval->setCurrentIndex(c.intervalIndex);
    form.startTime->setText(QString::fromLatin1(c.start));
    // Called directly, as when the field loses focus.
    form.LeaveStartTime();
    form.stopTime->setText(QString::fromLatin1(c.stop));
    form.LeaveStopTime();
    EXPECT_EQ(form.startTime->text(), QString::fromLatin1(c.alignedStart)) << c.intervalIndex;
    EXPECT_EQ(form.stopTime->text(), QString::fromLatin1(c.alignedStop)) << c.intervalIndex;
  }

  // A change of interval aligns the fields already typed.
  auto model = Model(SelectionMode::Report);
  TRangeSelectionForm form(*model, nullptr);
  form.interval->setCurrentIndex(0);
  form.startTime->setText(QStringLiteral("07:05"));
  form.LeaveStartTime();
  // Changing to 20 minutes rounds the 07:05 already typed up to 07:20.
  form.interval->setCurrentIndex(9);  // 20 minutes
  EXPECT_EQ(form.startTime->text(), QStringLiteral("07:20"));
}

TEST_F(ExportWindowTest, CheckingAHeadingChecksItsLanesAndTotalAndMakesOneEntry) {
  auto model = Model(SelectionMode::Report);
  TRangeSelectionForm form(*model, nullptr);
  EXPECT_EQ(form.grid->headerItem()->text(0), QStringLiteral("Report Selection"));
  // Continue stays disabled while nothing in the grid is checked.
  EXPECT_FALSE(form.continueButton->isEnabled());
  EXPECT_TRUE(form.customReportButton->isVisibleTo(&form));

  const KindGrid& grid = model->grid();
  const std::size_t heading = RowOf(grid, kKindClass);
  // Checking the class heading checks both lanes and Total, leaves speeds unchecked and enables
  // Continue.
  ClickRow(form, heading, true);
  for (const char* lane : {"Northbound", "Southbound", "Total"}) {
    EXPECT_EQ(form.GridItem(RowOf(grid, kKindClass, lane))->checkState(0), Qt::Checked) << lane;
  }
  EXPECT_EQ(form.GridItem(RowOf(grid, kKindSpeed, "Total"))->checkState(0), Qt::Unchecked);
  EXPECT_TRUE(form.continueButton->isEnabled());

  RangeSelection out;
  ASSERT_EQ(model->Confirm(out, nullptr), DialogResult::Confirmed);
  ASSERT_EQ(out.entries.size(), 1u);
  EXPECT_EQ(out.entries[0].kind, kKindClass);
  // One entry for the kind: bits 0x1 and 0x2 for the two lanes, plus kLaneTotal.
  EXPECT_EQ(out.entries[0].laneMask, 0x1u | 0x2u | kLaneTotal);

  // Clearing one lane clears the heading; the others stay.
  ClickRow(form, RowOf(grid, kKindClass, "Southbound"), false);
  EXPECT_EQ(form.GridItem(heading)->checkState(0), Qt::Unchecked);
  EXPECT_EQ(form.GridItem(RowOf(grid, kKindClass, "Northbound"))->checkState(0), Qt::Checked);
}

TEST_F(ExportWindowTest, TmgContinuesOnlyOnceEveryShownListHasAChoice) {
  auto model = Model(SelectionMode::Export);
  TRangeSelectionForm form(*model, nullptr);
  form.exportType->setCurrentIndex(form.exportType->findText(QStringLiteral("TMG 2022 Pipe-delimited")));
  ASSERT_EQ(model->exportType(), kExportTmg);
  EXPECT_EQ(form.grid->headerItem()->text(0), QStringLiteral("Export Selection"));
  // Only the TMG box shows for this study.
  EXPECT_FALSE(form.fhwaBox->isVisibleTo(&form));  // the sample has the FHWA scheme
  EXPECT_TRUE(form.tmgBox->isVisibleTo(&form));

  ClickRow(form, RowOf(model->grid(), kKindVolume), true);
  // One kind at a time: checking speeds clears volume; volume again for what follows.
  ClickRow(form, RowOf(model->grid(), kKindSpeed), true);
  EXPECT_EQ(form.GridItem(RowOf(model->grid(), kKindVolume))->checkState(0), Qt::Unchecked);
  EXPECT_FALSE(form.functionalClass->isVisibleTo(&form));
  ClickRow(form, RowOf(model->grid(), kKindVolume), true);
  EXPECT_TRUE(form.functionalClass->isVisibleTo(&form));

  // The lane names gave the directions: NB and SB.
  EXPECT_EQ(form.tmgDirections[0]->currentText(), QStringLiteral("NB"));
  EXPECT_EQ(form.tmgDirections[1]->currentText(), QStringLiteral("SB"));
  EXPECT_FALSE(form.tmgDirections[2]->isVisibleTo(&form));

  // Continue is enabled only once state, functional class, restrictions and every shown direction
  // have a choice; index 0 of a direction is the " - Select -" entry and takes Continue away
  // again.
  EXPECT_FALSE(form.continueButton->isEnabled());
  form.stateFips->setCurrentIndex(form.stateFips->findText(QStringLiteral("41 - Oregon")));
  EXPECT_FALSE(form.continueButton->isEnabled());
  form.functionalClass->setCurrentIndex(1);
  EXPECT_FALSE(form.continueButton->isEnabled());
  form.restrictions->setCurrentIndex(1);
  EXPECT_TRUE(form.continueButton->isEnabled());
  form.tmgDirections[1]->setCurrentIndex(0);  // " - Select -"
  EXPECT_FALSE(form.continueButton->isEnabled());
  form.tmgDirections[1]->setCurrentIndex(form.tmgDirections[1]->findText(QStringLiteral("SB")));
  EXPECT_TRUE(form.continueButton->isEnabled());

  RangeSelection out;
  ExportFields written;
  // Confirm writes the chosen codes into written.
  ASSERT_EQ(model->Confirm(out, &written), DialogResult::Confirmed);
  EXPECT_EQ(written.stateFipsCode, 41);
  EXPECT_EQ(written.directionCodes[0], 1);
  EXPECT_EQ(written.directionCodes[1], 5);
}

TEST_F(ExportWindowTest, ContinueWritesWhatTheControlsShow) {
  auto model = Model(SelectionMode::Export);
  TRangeSelectionForm form(*model, nullptr);
  form.exportType->setCurrentIndex(form.exportType->findText(QStringLiteral("CSV, Standard")));
  form.interval->setCurrentIndex(8);  // 15 minutes
  form.byDays->setChecked(true);
  form.startDay->setCurrentIndex(1);
  form.numberOfDays->setText(QStringLiteral("2"));
  // setText does not emit textEdited, so it is emitted by hand for the form to take the day count.
  Q_EMIT form.numberOfDays->textEdited(form.numberOfDays->text());
  ClickRow(form, RowOf(model->grid(), kKindSpeed, "Southbound"), true);
  ClickRow(form, RowOf(model->grid(), kKindVehicleList), true);
  // Checking the vehicle list brings the timestamp format combo into view.
  EXPECT_TRUE(form.timestampFormat->isVisibleTo(&form));
  form.timestampFormat->setCurrentIndex(2);
  form.csv85th->setChecked(true);
  EXPECT_FALSE(form.reportBox->isVisibleTo(&form));
  EXPECT_FALSE(form.prnBox->isVisibleTo(&form));

  // A real mouse click on Continue sets the form's outcome.
  QTest::mouseClick(form.continueButton, Qt::LeftButton);
  EXPECT_EQ(form.outcome(), DialogResult::Confirmed);
  RangeSelection out;
  ASSERT_EQ(model->Confirm(out, &fields), DialogResult::Confirmed);
  EXPECT_EQ(out.interval, 15);
  EXPECT_TRUE(out.byDays);
  EXPECT_EQ(out.numberOfDays, 2);
  // Start is midnight of the second day, and end is the midnight two days later: day 4 + 2 = 6.
  EXPECT_EQ(out.start.Day(), 4);  // the second day of the sample, 4 March
  EXPECT_EQ(out.start.Hour(), 0);
  EXPECT_EQ(out.end.Day(), 6);  // the midnight after the last day: its 23:59 is exported
  EXPECT_EQ(out.end.Hour(), 0);
  EXPECT_EQ(out.exportType, kExportCsv);
  EXPECT_EQ(out.timestampFormat, kTimestampReadable);
  EXPECT_TRUE(out.column85thPercentile);
  ASSERT_EQ(out.entries.size(), 2u);
  EXPECT_EQ(out.entries[0].kind, kKindSpeed);
  // Only Southbound was checked, so the speed entry's mask holds 0x2 alone.
  EXPECT_EQ(out.entries[0].laneMask, 0x2u);
  EXPECT_EQ(out.entries[1].kind, kKindVehicleList);
}

// The export command with the selection a script makes.
TEST_F(ExportWindowTest, ExportWritesTheFilesAndListsThemInTheLog) {
  ASSERT_TRUE(Find<QAction>("MenuExportData")->isEnabled());
  // The script checks volume and class Total and confirms in place of the range dialog.
  dialogs.selectRange = [](RangeSelectionDialog& m) {
    m.SetExportType(kExportCsv);
    m.grid().SetChecked(RowOf(m.grid(), kKindVolume), true);
    m.grid().SetChecked(RowOf(m.grid(), kKindClass, "Total"), true);
    return DialogResult::Confirmed;
  };
  std::vector<std::string> rows;
  // Records each row type, then sets folder and base name and accepts.
  dialogs.chooseNames = [&](MultipleFileNames& names) {
    for (const ExportFileRow& r : names.rows()) rows.push_back(r.type);
    names.SetDirectory(exportDir);
    names.SetBase("march");
    return true;
  };
  Trigger("MenuExportData");

  EXPECT_EQ(rows, (std::vector<std::string>{"Volume", "Classes, Total"}));
  // Names join base, lane for the class total, and a type tag.
  const std::string volume = exportDir + "/march-VOL.csv";
  const std::string classes = exportDir + "/march-Total-CLS.csv";
  EXPECT_TRUE(std::filesystem::exists(volume));
  EXPECT_TRUE(std::filesystem::exists(classes));
  EXPECT_NE(ReadText(volume).find("Northbound"), std::string::npos);
  const std::string log = LogFile();
  EXPECT_NE(log.find("Exported " + volume), std::string::npos) << log;
  EXPECT_NE(log.find("Exported " + classes), std::string::npos) << log;
  EXPECT_EQ(Find<QLabel>("LabelProgressStatus")->text(), QStringLiteral("Export complete: 2 files written."));
  // The chosen folder is stored in the preferences.
  EXPECT_EQ(app->preferences.exportDir, exportDir);
  EXPECT_TRUE(Find<QAction>("MenuExportData")->isEnabled());

  // The file names dialog left: nothing is written.
  std::filesystem::remove(classes);
  const auto before = std::filesystem::last_write_time(volume);
  dialogs.chooseNames = [](MultipleFileNames&) { return false; };
  Trigger("MenuExportData");
  // Counted over both exports in this test.
  EXPECT_EQ(dialogs.fileNameDialogs, 2);
  EXPECT_FALSE(std::filesystem::exists(classes));
  EXPECT_EQ(std::filesystem::last_write_time(volume), before);
}

TEST_F(ExportWindowTest, EachExportTypeGetsItsFilesFromItsOwnDialog) {
  struct Case {
    std::int32_t type;
    std::int32_t kind;
    bool folder;  // a folder chooser, else the save dialog
    const char* savedAs;
    const char* written;  // a file the export writes, by the end of its name
  };
  const Case cases[] = {
      {kExportCsv, kKindVolume, false, "one", "one.csv"},
      {kExportPdf, kKindVolume, false, "reports", "reports.pdf"},
      {kExportPrn, kKindVolume, true, "", ".prn"},
  };
  for (const Case& c : cases) {
    // Each type writes into a folder named by its number, so found files can come from this case
    // only.
    const std::string dir = exportDir + "/" + std::to_string(c.type);
    std::filesystem::create_directories(dir);
    dialogs.selectRange = [&](RangeSelectionDialog& m) {
      m.SetExportType(c.type);
      m.grid().SetChecked(RowOf(m.grid(), c.kind, "Northbound"), true);
      return DialogResult::Confirmed;
    };
    // PRN asks for a folder; the other types take a path from the save dialog.
    if (c.folder) {
      dialogs.folders = {dir};
    } else {
      dialogs.paths = {dir + "/" + c.savedAs};
    }
    // Cleared so the last title comes from this case's export.
    dialogs.dialogTitles.clear();
    Trigger("MenuExportData");
    ASSERT_FALSE(dialogs.dialogTitles.empty()) << c.type;
    EXPECT_EQ(dialogs.dialogTitles.back(), c.folder ? "Select export folder" : "Export Data As...") << c.type;
    bool found = false;
    // PRN names are not given, so only the end of the name is matched.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      found = found || entry.path().string().ends_with(c.written);
    }
    EXPECT_TRUE(found) << c.type << " " << c.written;
    EXPECT_NE(LogFile().find("Exported " + dir), std::string::npos) << c.type;
  }
  // The last choice is what a script repeats.
  ExportFields stored;
  RegistryErrors errors;
  stored.stationNumber = "unchanged";
  LoadExportFields(stored, app->registry(), LastExportFieldsKey(app->registryKey()), errors);
  EXPECT_NE(stored.stationNumber, "unchanged");
}

TEST_F(ExportWindowTest, CancellingAnyDialogExportsNothing) {
  // The selection, then the save dialog.
  Trigger("MenuExportData");
  EXPECT_EQ(dialogs.rangeDialogs, 1);
  dialogs.selectRange = [](RangeSelectionDialog& m) {
    m.SetExportType(kExportCsv);
    m.grid().SetChecked(RowOf(m.grid(), kKindVolume, "Total"), true);
    return DialogResult::Confirmed;
  };
  // The selection is confirmed, but no path is scripted for the save dialog, so no file is written
  // and nothing is logged.
  Trigger("MenuExportData");
  EXPECT_EQ(dialogs.dialogTitles.back(), "Export Data As...");
  EXPECT_EQ(LogFile().find("Exported "), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(exportDir));

  // A file that exists is kept when the user says No to overwriting it.
  const std::string existing = exportDir + "/kept.csv";
  { std::ofstream(existing) << "mine"; }
  // The path has no extension; the test expects the export to meet kept.csv and ask about
  // overwriting it.
  dialogs.paths = {exportDir + "/kept"};
  // No keeps the file as it was.
  dialogs.answers = {PromptAnswer::No};
  Trigger("MenuExportData");
  EXPECT_TRUE(dialogs.WasAsked("Overwrite file?"));
  EXPECT_EQ(ReadText(existing), "mine");
}

TEST_F(ExportWindowTest, AFailedExportSaysWhatHappenedAndWhatToDo) {
  // The folder chosen is a file: no PRN file can be made in it.
  const std::string notAFolder = exportDir + "/plain-file";
  { std::ofstream(notAFolder) << "x"; }
  dialogs.selectRange = [](RangeSelectionDialog& m) {
    m.SetExportType(kExportPrn);
    m.grid().SetChecked(RowOf(m.grid(), kKindVolume, "Northbound"), true);
    return DialogResult::Confirmed;
  };
  // The folder scripted for PRN is a plain file.
  dialogs.folders = {notAFolder};
  Trigger("MenuExportData");
  // The prompt titled "Export failed" gives advice, and the status bar and the log record the
  // failure.
  ASSERT_TRUE(dialogs.WasAsked("Export failed"));
  EXPECT_NE(dialogs.asked.back().text.find("Check that the folder exists"), std::string::npos);
  EXPECT_TRUE(Find<QLabel>("LabelProgressStatus")->text().startsWith(QStringLiteral("Export failed: ")));
  EXPECT_NE(LogFile().find("Export failed: "), std::string::npos);
}

TEST_F(ExportWindowTest, PrintShowsTheChosenReportsInThePreview) {
  ASSERT_TRUE(Find<QAction>("MenuPrintReports")->isEnabled());
  dialogs.selectRange = [](RangeSelectionDialog& m) {
    // The hook checks that print opens the dialog in report mode.
    EXPECT_EQ(m.mode(), SelectionMode::Report);
    m.grid().SetChecked(RowOf(m.grid(), kKindVolume), true);
    m.byDays = true;
    m.numberOfDays = "2";
    return DialogResult::Confirmed;
  };
  Trigger("MenuPrintReports");
  ASSERT_EQ(dialogs.previewPages.size(), 1u);
  // Two days by days give two volume pages.
  EXPECT_EQ(dialogs.previewPages[0], 2);  // one volume page per day

  // "Custom Report": the standard reports chosen, and a note in the log.
  dialogs.selectRange = [](RangeSelectionDialog& m) {
    m.grid().SetChecked(RowOf(m.grid(), kKindSpeed, "Northbound"), true);
    return DialogResult::CustomReport;
  };
  Trigger("MenuPrintReports");
  ASSERT_EQ(dialogs.previewPages.size(), 2u);
  EXPECT_GT(dialogs.previewPages[1], 0);
  EXPECT_NE(LogFile().find("Custom reports cannot be designed"), std::string::npos);

  // Leaving the dialog prints nothing.
  dialogs.selectRange = nullptr;
  Trigger("MenuPrintReports");
  EXPECT_EQ(dialogs.previewPages.size(), 2u);
}

TEST_F(ExportWindowTest, PreviewSavesItsPagesAsPdf) {
  RangeSelection range;
  // Both lanes (0x3) plus the total, by days.
  range.entries = {{kKindVolume, 0x3u | kLaneTotal}};
  range.byDays = true;
  // RangeByDays fills start and end for one day from the data start.
  RangeByDays(DataStart(app->fileStudy), 1, range.start, range.end);
  ReportProvider provider;
  PrintSetup setup;
  const ReportDocument document = ComposeReports(provider, app->fileStudy, range, setup);
  ASSERT_GT(document.PageCount(), 0);
  TReportPreviewForm preview(document);
  const std::string pdf = exportDir + "/preview.pdf";
  ASSERT_TRUE(preview.SaveAsPdf(pdf));
  // Every PDF file begins with "%PDF-".
  EXPECT_EQ(ReadText(pdf).substr(0, 5), "%PDF-");
}

TEST_F(ExportWindowTest, CommandsNeedAProcessedStudy) {
  // The window is closed and rebuilt over a reset study with no data.
  window->close();
  window.reset();
  app->fileStudy.Reset();
  OpenWindow();
  EXPECT_FALSE(Find<QAction>("MenuExportData")->isEnabled());
  EXPECT_FALSE(Find<QAction>("MenuPrintReports")->isEnabled());
  // Calling the handlers directly must not open the range dialog either.
  window->MenuExportDataClick();
  window->MenuPrintReportsClick();
  EXPECT_EQ(dialogs.rangeDialogs, 0);
}

}  // namespace
}  // namespace owb::test
