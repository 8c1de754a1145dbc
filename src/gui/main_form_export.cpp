// "Export Data" and "Print Reports": the selection dialog over the open study, the names of the
// export's files, the export on a helper thread with the "Progress" panel showing, and the
// chosen reports laid out and shown in the preview.

#include <QDockWidget>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "app/owb_base.h"
#include "exports/export_destination.h"
#include "exports/export_driver.h"
#include "exports/export_messages.h"
#include "exports/kind_grid.h"
#include "exports/multiple_file_names.h"
#include "exports/range_selection_dialog.h"
#include "exports/safe_file_name.h"
#include "gui/file_names_form.h"
#include "gui/main_form.h"
#include "gui/panel.h"
#include "gui/panels.h"
#include "gui/qt_text.h"
#include "gui/window_busy.h"
#include "gui/window_dialogs.h"
#include "gui/window_thread.h"
#include "platform/program_start.h"
#include "render/pdf_export.h"
#include "render/print_reports.h"
#include "reports/report_header.h"
#include "settings/last_export_fields.h"

namespace owb {
namespace {

// Titles and texts of the dialogs this file shows; each title is used together with the text
// declared right after it.
constexpr char kNothingToExportTitle[] = "Nothing to export";
constexpr char kNothingToExportText[] =
    "The selection makes no file to export.\r\n\r\nChoose at least one kind of data and export again.";
constexpr char kBadFileNameTitle[] = "Invalid file name";
constexpr char kBadFileNameText[] =
    "The name chosen cannot be used for an export file.\r\n\r\nChoose a plain file name and export again.";
constexpr char kNoPagesTitle[] = "Nothing to print";
constexpr char kNoPagesText[] =
    "The chosen reports have no pages for this study and period.\r\n\r\nChoose another period or other "
    "reports and print again.";
// Logged when the user picks the custom-report choice in the selection dialog; Confirm is still
// called and the standard reports chosen there are composed.
constexpr char kCustomReportNote[] =
    "Custom reports cannot be designed in this version; the standard reports chosen are printed instead.";

// Builds the header context that exports and printed reports share. It stores the address of the
// app's clock, so the context stays valid only as long as the app object does.
ReportContext ContextOf(const OWBBase& app) {
  ReportContext context;
  context.companyName = app.preferences.companyName;
  context.programVersion = app.programVersion();
  context.clock = &app.clock();
  return context;
}

// The selection dialog's starting setup: the mode, whether this study's dates are shown day first,
// and the stored export settings. The report mode also receives the export settings here.
SelectionDialogSetup SetupOf(const OWBBase& app, const DeviceData& study, SelectionMode mode) {
  SelectionDialogSetup setup;
  setup.mode = mode;
  setup.dayFirst = DatesDayFirst(study);
  setup.exportSettings = app.preferences.exportSettings;
  return setup;
}

// Title of the error dialog that RunExport shows for every failure except
// kExportProgramNotStarted.
constexpr char kExportFailedTitle[] = "Export failed";

// What went wrong and what the user can do about it; the post-export program has a message of
// its own.
std::string ExportFailureText(int result, const std::string& detail) {
  std::string text;
  // Known result codes get advice the user can act on. Any other code falls to the default text,
  // which quotes the number: result 7 gives "The export failed (result 7).".
  switch (result) {
    case kExportNothingToWrite:
      text = "Nothing was exported: the chosen period holds no data of the chosen kinds.\r\n\r\n"
             "Choose another period or other kinds and export again.";
      break;
    case kExportFileNotWritten:
      text = "An export file could not be created or written completely.\r\n\r\n"
             "Check that the folder exists, that you may write to it and that the disk is not full, "
             "then export again.";
      break;
    case kExportUnknownType:
      text = "This program cannot write that export type.\r\n\r\nChoose another export type.";
      break;
    default:
      text = "The export failed (result " + std::to_string(result) + ").\r\n\r\n"
             "The log file tells what was written; export again once the cause is mended.";
      break;
  }
  // RunExport passes the PDF exporter's last error as the detail. An empty detail leaves the text
  // as it is; otherwise the detail follows after a blank line.
  if (!detail.empty()) text += "\r\n\r\n" + detail;
  return text;
}

// Only a count of exactly 1 uses the singular. 0 gives "0 files written." and 3 gives "Export
// complete: 3 files written.".
QString FilesWrittenText(std::size_t count) {
  return count == 1 ? QStringLiteral("Export complete: 1 file written.")
                    : QStringLiteral("Export complete: %1 files written.").arg(count);
}

}  // namespace

// Called after a study file is read and when a download is prepared. Both ranges return to their
// defaults and then take the stored settings, so the selection never carries over from the
// previous study.
void TMainForm::ResetSelections() {
  exportRange_.Reset();
  LoadExportRange(exportRange_, app_.preferences.exportSettings);
  reportRange_.Reset();
  LoadReportRange(reportRange_, app_.preferences.reportSettings);
  // The agency fields outlive a study: the station and directions of the last export are
  // offered again, as they are to a script.
  if (!exportFieldsLoaded_) {
    RegistryErrors errors;
    // Reading problems are only logged. The flag below is set anyway, so a failed read is not
    // retried while this window lives.
    LoadExportFields(exportFields_, app_.registry(), LastExportFieldsKey(app_.registryKey()), errors);
    for (const std::string& e : errors) app_.AppendLog(e);
    exportFieldsLoaded_ = true;
  }
}

// Guards both Export Data and Print Reports: there must be a current study, it must hold raw
// memory, and its processed flag must be set.
bool TMainForm::StudyCanBePrinted() const {
  const DeviceData* study = app_.currentStudy;
  return study != nullptr && !study->rawMemory.empty() && study->processed != 0;
}

// Reuses the shared progress panel for the export and report stages. The detail line is cleared
// and the abort button hidden in every state this method sets.
void TMainForm::ShowExportProgress(const QString& caption, const QString& status, bool running) {
  progress_->caption->setText(caption);
  progress_->detail->clear();
  progress_->statusLine->setText(status);
  progress_->abort->hide();
  // The exporters do not count their way through a study: a moving bar while they run.
  if (running) {
    progress_->bar->setRange(0, 0);
    progress_->percent->clear();
  } else {
    // A finished stage, whether it succeeded or failed, shows a full bar at 100.
    progress_->bar->setRange(0, 100);
    progress_->SetProgress(100);
  }
  progressPanel_->setWindowTitle(QStringLiteral("Progress"));
  progressPanel_->show();
  progressPanel_->raise();
}

// The steps run in order: guards, the exportability check, the range dialog, confirmation, the
// file choice, then the export. Cancelling or failing at any step returns without exporting.
void TMainForm::MenuExportDataClick() {
  if (busy() || !StudyCanBePrinted()) return;
  const DeviceData& study = *app_.currentStudy;
  if (!CheckStudyCanBeExported(study, dialogs_)) return;

  // Confirm receives exportRange_ and exportFields_, which are the same members that
  // ChooseExportFiles and RunExport read next.
  RangeSelectionDialog model(study, exportRange_, SetupOf(app_, study, SelectionMode::Export), &exportFields_);
  if (dialogs_.SelectRange(model) == DialogResult::Cancelled) return;
  if (model.Confirm(exportRange_, &exportFields_) == DialogResult::Cancelled) return;

  FilenameSelection files;
  if (!ChooseExportFiles(study, files)) return;
  RunExport(study, files);
}

// Returns true only when a destination was accepted. lastDirectory starts as the stored export
// folder, and each branch may move it. It is written back to the preferences only when a choice
// succeeded, the folder is not empty and it differs from the stored one.
bool TMainForm::ChooseExportFiles(const DeviceData& study, FilenameSelection& files) {
  const std::int32_t type = exportRange_.exportType;
  std::string lastDirectory = app_.preferences.exportDir;
  bool chosen = false;
  switch (ChooseExportDestination(type, study, exportRange_, exportFields_)) {
    case ExportDestination::None:
      dialogs_.Inform(kNothingToExportTitle, kNothingToExportText);
      return false;
    case ExportDestination::MultipleFiles: {
      QVDateTime now;
      now.SetNow(app_.clock());
      MultipleFileNames names(study, exportRange_, type, lastDirectory, now);
      if (!dialogs_.ChooseExportFileNames(names)) return false;
      // The dialog has asked about files that exist; the user said Yes there.
      OverwriteAgreed agreed;
      // Accept returns how many files were taken. At least one is needed for the choice to count
      // as made.
      chosen = names.Accept(files, lastDirectory, agreed) > 0;
      break;
    }
    case ExportDestination::SingleFile: {
      const SingleFileDialog dialog = SingleFileDialogFor(type, exportRange_, exportFields_, lastDirectory);
      // The dialog opens in the folder with the default name filled in.
      const std::string start = dialog.defaultName.empty()
                                    ? dialog.initialDirectory
                                    : JoinExportPath(dialog.initialDirectory, dialog.defaultName);
      const std::string path = dialogs_.SaveFileName(dialog.title, dialog.filter, start);
      if (path.empty()) return false;
      // When there is no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is
      // checked as the name. "/data/a.csv" gives "a.csv".
      const std::string name = path.substr(path.rfind('/') + 1);
      if (!IsUsableFileName(name)) {
        dialogs_.ShowError(kBadFileNameTitle, kBadFileNameText);
        return false;
      }
      chosen = AcceptSingleFile(path, dialog, type, exportRange_, files, lastDirectory, dialogs_);
      break;
    }
    case ExportDestination::Folder: {
      const std::string folder = dialogs_.ChooseFolder(kSelectFolderCaption, kSelectFolderPrompt, lastDirectory);
      if (folder.empty()) return false;
      files.SetDirectory(folder);
      // The folder is read back from the selection, so the stored folder is the one the selection
      // actually holds.
      lastDirectory = files.directory();
      chosen = true;
      break;
    }
  }
  if (chosen && !lastDirectory.empty() && lastDirectory != app_.preferences.exportDir) {
    app_.preferences.exportDir = lastDirectory;
    RegistryErrors errors;
    app_.SavePreferences(errors);
    for (const std::string& e : errors) app_.AppendLog(e);
  }
  return chosen;
}

// The exporter objects live on this stack for the whole run. The range and fields are copied, so
// the helper thread reads these copies rather than members the waiting window could change.
void TMainForm::RunExport(const DeviceData& study, const FilenameSelection& files) {
  SpawnProgramStarter starter;
  ReportPdfExport pdf;
  Exports exports;
  exports.programStarter = &starter;
  exports.pdf = &pdf;
  exports.context = ContextOf(app_);
  const RangeSelection range = exportRange_;
  const ExportFields fields = exportFields_;
  // A Geocounts export with a station names its file in the folder after the station.
  const std::string caller = range.exportType == kExportGeocounts ? fields.stationNumber : std::string();

  ShowExportProgress(QStringLiteral("Exporting Data..."), QStringLiteral("Exporting data, please wait..."), true);
  // Status pane 1 mirrors the panel's status text throughout the run.
  SetStatus(1, QStringLiteral("Exporting data, please wait..."));
  int result = 0;
  {
    // busy() stays true until this block ends, so the menu handlers that check it return early
    // while the export runs.
    Busy busy(*this);
    // The lambda captures by reference. result is written on the helper thread and read only after
    // RunWhileWindowWaits returns.
    RunWhileWindowWaits([&] { result = exports.Export(study, files, caller, range, fields); });
  }

  // Written files, notes and the PDF error are logged whatever the result, so a partial export is
  // still recorded.
  const std::vector<std::string>& written = exports.writtenFiles();
  for (const std::string& path : written) app_.AppendLog("Exported " + path);
  for (const std::string& note : exports.notes()) app_.AppendLog("Export note: " + note);
  if (!pdf.lastError().empty()) app_.AppendLog("PDF export: " + pdf.lastError());
  // The fields are stored when at least one file was written, even if the result is a failure.
  if (!written.empty()) {
    // What a script repeating this export from the command line will use.
    RegistryErrors errors;
    SaveExportFields(fields, app_.registry(), LastExportFieldsKey(app_.registryKey()), errors);
    for (const std::string& e : errors) app_.AppendLog(e);
  }
  if (result == 0) {
    const QString done = FilesWrittenText(written.size());
    ShowExportProgress(QStringLiteral("Export Complete"), done, false);
    SetStatus(1, done);
  } else {
    const QString failed = QStringLiteral("Export failed: ") + FromSystemText(ExportResultText(result));
    app_.AppendLog(ToSystemText(failed));
    ShowExportProgress(QStringLiteral("Export Failed"), failed, false);
    SetStatus(1, failed);
    // A program that could not be started gets its own report through ReportExportResult. Every
    // other failure gets ExportFailureText with the PDF error appended.
    if (result == kExportProgramNotStarted) {
      ReportExportResult(result, dialogs_);
    } else {
      dialogs_.ShowError(kExportFailedTitle, ExportFailureText(result, pdf.lastError()));
    }
  }
  // Refreshes the log panel, which picks up the lines appended above.
  RefreshLogView();
}

// Follows the same path as the export: guards, the range dialog over reportRange_ without fields,
// confirmation, then composition on the helper thread and the preview.
void TMainForm::MenuPrintReportsClick() {
  if (busy() || !StudyCanBePrinted()) return;
  const DeviceData& study = *app_.currentStudy;

  RangeSelectionDialog model(study, reportRange_, SetupOf(app_, study, SelectionMode::Report), nullptr);
  const DialogResult chosen = dialogs_.SelectRange(model);
  if (chosen == DialogResult::Cancelled) return;
  const bool custom = chosen == DialogResult::CustomReport;
  if (model.Confirm(reportRange_, nullptr, custom) == DialogResult::Cancelled) return;
  if (custom) app_.AppendLog(kCustomReportNote);
  // The print confirmation receives the lane count of the study's active layout. A refusal ends
  // the command before anything is composed.
  if (!ConfirmReportPrint(reportRange_, ActiveLayout(study).laneCount, dialogs_)) return;

  PrintSetup setup;
  setup.context = ContextOf(app_);
  ReportProvider provider;
  ReportDocument document;
  ShowExportProgress(QStringLiteral("Preparing Reports..."), QStringLiteral("Preparing reports, please wait..."),
                     true);
  {
    Busy busy(*this);
    const RangeSelection range = reportRange_;
    // document is assigned on the helper thread and read only after the Busy block ends.
    RunWhileWindowWaits([&] { document = ComposeReports(provider, study, range, setup); });
  }
  // A document with no pages is not previewed. The panel shows "Nothing to Print" and an error
  // dialog explains what to change.
  if (document.PageCount() == 0) {
    ShowExportProgress(QStringLiteral("Nothing to Print"), QString::fromLatin1(kNoPagesTitle), false);
    dialogs_.ShowError(kNoPagesTitle, kNoPagesText);
    return;
  }
  // For example, 12 pages give "Reports ready: 12 pages.", which goes to both the panel and the
  // log.
  const QString ready = QStringLiteral("Reports ready: %1 pages.").arg(document.PageCount());
  ShowExportProgress(QStringLiteral("Reports Ready"), ready, false);
  app_.AppendLog(ToSystemText(ready));
  RefreshLogView();
  dialogs_.ShowReports(document);
}

}  // namespace owb
