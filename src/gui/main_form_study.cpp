// The main window's side of a study: opening a file (with the unsaved-changes question and the
// messages of the readers), handing a finished download over to processing, decoding and
// processing off the window's thread, the data overview, saving in both formats, and the log.

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

#include "app/owb_base.h"
#include "app/reconcile_study_scheme.h"
#include "comms/command_block.h"
#include "core/qv_date_time.h"
#include "gui/main_form.h"

#include "app/reconcile_study_scheme.h"
#include "gui/data_overview.h"
#include "gui/details_panel.h"
#include "gui/panel.h"
#include "gui/panels.h"
#include "gui/study_setup_frame.h"
#include "gui/timestamp_graph.h"
#include "gui/timestamp_list.h"
#include "gui/qt_text.h"
#include "gui/window_busy.h"
#include "gui/window_dialogs.h"
#include "gui/window_thread.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "processing/decode_study.h"
#include "study/layout_presets.h"
#include "study/study_file.h"

namespace owb {
namespace {

// Titles and texts of the dialogs this file shows; each title is paired with the text declared
// right after it.
constexpr char kUnsavedTitle[] = "Unsaved data, save first?";
constexpr char kUnsavedText[] = "You have not saved your data since changes were made.\r\n\r\nWould you like to save first?";
constexpr char kOpenTitle[] = "Select data file to open";
constexpr char kOpenFilter[] =
    "All Traffic Files (*.owb,*.oxd)|*.owb;*.oxd|Orlenta Workbench Data File (*.owb)|*.owb|Orlenta Data File "
    "(*.oxd)|*.oxd";
constexpr char kMultipleTitle[] = "Multiple studies not yet fully supported.";
constexpr char kMultipleText[] =
    "This Orlenta file has multiple studies!\r\n\r\nUnfortunately, at this time Orlenta Workbench doesn't have support "
    "for multiple studies.\r\n\r\nMultiple studies will be ignored.";
constexpr char kForeignTitle[] = "Importing of MetroCount files is experimental!";
constexpr char kForeignText[] =
    "WARNING:\r\n\r\nReading MetroCount data files (*.EC?) is currently in development and is not yet "
    "supported.\r\n\r\nSome settings are not yet imported and there may be some bugs.\r\n\r\n";
constexpr char kNotTimestampTitle[] = "Non-timestamp units are not supported.";
constexpr char kNotTimestampText[] =
    "Orlenta Workbench only supports Pathracer files & units that have timestamp data.\r\n\r\nThe file you are "
    "attempting to load is from an older Pathracer unit that did not store timestamp data.\r\n\r\nPlease use the "
    "original Orlenta software to view this data.";
constexpr char kNewFormatTitle[] = "New format!  Upgrade required!";
constexpr char kNewFormatText[] =
    "This data file is a new format that this version of software does not support!\r\n\r\nPlease upgrade your copy "
    "of Orlenta Workbench.";
constexpr char kCannotOpenTitle[] = "Error: Could not open data file!";
constexpr char kCannotOpenText[] = "Error!  Could not read data file:\n";
constexpr char kSaveTitle[] = "Save Data As...";
constexpr char kSaveFilter[] = "Orlenta Workbench Data File (*.owb)|*.owb";
constexpr char kOverwriteTitle[] = "Overwrite file?";
constexpr char kOverwriteText[] = "A file already exists with that name!  Would you like to overwrite it?";
constexpr char kCannotSaveTitle[] = "Error: Could not save data!";
constexpr char kCannotSaveText[] = "Error!  Could not save data to file:\n";
constexpr char kOutOfMemoryTitle[] = "Error: Could not process data!";
constexpr char kOutOfMemoryText[] =
    "There is not enough memory to process this study.\r\n\r\nIt is shown unprocessed; close other programs and "
    "open it again.";
constexpr char kOldLayoutTitle[] = "Current hose layout will not be saved";
constexpr char kOldLayoutText[] =
    "Saving in the old 1.3.x.x data file format will save your current data in a format that can be opened up in "
    "the old 1.3.x.x versions of Orlenta Workbench.\r\n\r\nThe currently selected hose layout will not be saved, so "
    "you will need to redo your layout when you open the file in the old software.";
constexpr char kOldSaveTitle[] = "Save as old v1.3.x.x data file";
constexpr char kOldSaveFilter[] = "Old Orlenta Workbench Data File (*.owb)|*.owb";
constexpr char kOldSavedTitle[] = "Done";
constexpr char kOldSavedText[] = "Data saved in old format.";
constexpr char kOldErrorTitle[] = "Error";
constexpr char kOldErrorText[] = "An error occurred while trying to save data in the old format.";
constexpr char kClearLogTitle[] = "Clear log file?";
constexpr char kClearLogText[] =
    "Clearing the log will erase the current contents of your log file and start a new one.\r\n\r\nThe old contents "
    "will be put in a file with today's date in case it is needed for later retreival.\r\n\r\nAre you sure you would "
    "like to clear the log?";
constexpr char kRenameLogFailedTitle[] = "Error";
constexpr char kRenameLogFailedText[] = "Error renaming log file!";
constexpr char kProcessingText[] = "Processing data, please wait...";
constexpr char kNoDataStatus[] = "No data to process!";
constexpr char kOverviewCaption[] = "Data Overview - ";

// The log view shows at most the last part of a long log.
constexpr qint64 kLogViewBytes = 2 * 1024 * 1024;

// The folder of a path, without a trailing separator unless it is the root.
std::string FolderOf(const std::string& path) {
  // "/data/a.owb" gives "/data", "/a.owb" gives "/", and a bare "a.owb" gives an empty string,
  // which OpenStudyFile ignores so the previous data folder is kept.
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The scheme a new download starts with: the preferred scheme by identity, else by name, else
// the first usable one.
void AttachPreferredScheme(const ClassificationSchemeList& list, const PreferencesData& prefs, DeviceData& study) {
  // Lookups run in order: by id, then by name, then by scan. The scan stops at the first entry
  // whose kind is kSchemeUsable, because its condition fails once index is set. If nothing
  // matches, the study gets no scheme and schemeListIndex is left unchanged.
  int index = list.IndexOfId(prefs.defaultSchemeId);
  if (index < 0) index = list.IndexOfName(prefs.defaultSchemeName);
  for (int i = 0; index < 0 && i < list.count(); ++i) {
    if (list.Entry(i)->kind == kSchemeUsable) index = i;
  }
  if (index < 0) return;
  // The study points at the list entry's scheme, and the index of that entry is recorded beside
  // it.
  study.AttachScheme(&list.Entry(index)->scheme, list.PlainName(index));
  study.schemeListIndex = index;
}

}  // namespace

// An empty givenPath asks the user for a file. Read results other than the three accepted ones
// reset the file study and stop the open. A file without raw memory is shown unprocessed; any
// other file goes through processing.
void TMainForm::OpenStudyFile(const std::string& givenPath) {
  if (busy()) return;
  // 1. Unsaved changes of the study being shown.
  while (app_.currentStudy != nullptr && app_.currentStudy->modified != 0 &&
         dialogs_.AskYesNo(kUnsavedTitle, kUnsavedText, PromptKind::Question)) {
    if (!SaveStudyTo(false)) continue;
  }
  // 2., 3. The file study, and the file.
  app_.currentStudy = &app_.fileStudy;
  std::string path = givenPath;
  if (path.empty()) path = dialogs_.OpenFileName(kOpenTitle, kOpenFilter, dataFolder_);
  if (path.empty()) {
    UpdateActions();
    return;
  }
  // 4. Its folder is where the next dialog starts.
  const std::string folder = FolderOf(path);
  if (!folder.empty()) dataFolder_ = folder;
  // The timestamp views show segments of the study being replaced.
  timestampGraphPanel_->hide();
  timestampListPanel_->hide();
  // The old study's views are cleared before the read, so a failed read leaves nothing of the
  // previous study on screen.
  CloseStudy();

  // 5., 6. Read it.
  const int result = ReadStudyFile(path);
  // Several studies and foreign files have already been announced by ReadStudyFile and are opened
  // like a normal file. Every other non-OK result is reported here.
  if (result != kStudyFileOk && result != kStudyFileSeveralStudies && result != kStudyFileForeign) {
    ShowStudyFileResult(result, path);
    app_.fileStudy.Reset();
    UpdateActions();
    return;
  }
  const QString caption = QString::fromLatin1(kOverviewCaption) + FromPath(FileNamePart(path));
  // 7. Recent files.
  recent_.Add(path);
  ResetSelections();
  FillRecentMenu();
  // 8. Process.
  DeviceData& study = app_.fileStudy;
  if (study.rawMemory.empty()) {
    ShowOverview(study, caption);
    SetStatus(1, QString::fromLatin1(kNoDataStatus));
    return;
  }
  // The caption is set first because ProcessStudyAndShow reuses the overview panel's current
  // title.
  overviewPanel_->setWindowTitle(caption);
  ProcessStudyAndShow(study);
}

int TMainForm::ReadStudyFile(const std::string& path) {
  // The batch's way of opening a study: a fresh record with the preferred bins, the file read
  // into it, and the scheme list read again.
  DeviceData& study = app_.fileStudy;
  // Busy covers only the reset and the load. The information dialogs and scheme reconciliation
  // below run after it ends.
  int result = 0;
  {
    Busy busy(*this);
    study.Reset();
    study.speedBins = app_.preferences.speedBins;
    study.gapBins = app_.preferences.gapBins;
    study.useHeadway = app_.preferences.useHeadway;
    // Cleared before each read, so ShowStudyFileResult reports only this read's system error.
    studyFileOsError_ = 0;
    result = LoadStudy(study, path, app_.schemeList, &studyFileOsError_);
  }
  if (result == kStudyFileSeveralStudies) dialogs_.Inform(kMultipleTitle, kMultipleText);
  if (result == kStudyFileForeign) dialogs_.Inform(kForeignTitle, kForeignText);
  if (result != kStudyFileOk && result != kStudyFileSeveralStudies && result != kStudyFileForeign) return result;
  // The scheme the file carries against the list (read again first): the user decides where
  // they differ.
  ReconcileStudyScheme(study, app_.schemeList, app_.preferences, dialogs_);
  return result;
}

// Newer-format files and non-timestamp files get fixed messages. Every other result shows the path
// and StudyFileProblem's text for the result and the last system error.
void TMainForm::ShowStudyFileResult(int result, const std::string& path) {
  if (result == kStudyFileNewerVersion) {
    dialogs_.ShowError(kNewFormatTitle, kNewFormatText);
  } else if (result == kStudyFileNotTimestamp) {
    dialogs_.ShowError(kNotTimestampTitle, kNotTimestampText);
  } else {
    // Why it failed, in the system's words where it gave any ("Permission denied").
    dialogs_.ShowError(kCannotOpenTitle, std::string(kCannotOpenText) + path + "\n\n" +
                                             StudyFileProblem(result, studyFileOsError_));
  }
}

// Sets the study's processed flag from the decode result, shows the overview under its current
// caption, refreshes the open data views and clears status pane 1.
void TMainForm::ProcessStudyAndShow(DeviceData& study) {
  SetStatus(1, QString::fromLatin1(kProcessingText));
  int decoded = -1;
  {
    Busy busy(*this);
    // Lets the decoder's warnings ask the user from the window's thread while the decoding runs on
    // the helper thread.
    WindowThreadPrompt prompt(this, dialogs_);
    // Decoding a month of hits takes a while; the window keeps repainting meanwhile and touches
    // no study until it is done.
    RunWhileWindowWaits([&] { decoded = DecodeStudy(study, /*showWarnings=*/true, prompt); });
  }
  // Only a decode result of 0 marks the study processed. Any other result, including -1 if the
  // decode never assigned one, leaves it unprocessed.
  study.processed = decoded == 0 ? 1 : 0;
  // Counts cut short by a lack of memory would pass for a quiet road: the study stays unprocessed.
  if (decoded == kDecodeOutOfMemory) dialogs_.ShowError(kOutOfMemoryTitle, kOutOfMemoryText);
  ShowOverview(study, overviewPanel_->windowTitle());
  RefreshDataViews();
  SetStatus(1, QString());
}

// The details panel is refreshed even when there is no current study. The timestamp views are
// refreshed only for a processed study, and only when they are visible.
void TMainForm::RefreshDataViews() {
  DeviceData* study = app_.currentStudy;
  if (detailsPanel_->isVisible()) details_->ShowDetails(study);
  // The timestamp views show a segment of the study as it was processed before.
  if (study != nullptr && study->processed != 0) {
    if (timestampGraphPanel_->isVisible()) timestampGraph_->ShowTimestampGraph(study);
    if (timestampListPanel_->isVisible()) timestampList_->ShowTimestampList(study);
  }
  UpdateActions();
}

void TMainForm::ShowDataSettings(DeviceData& study) {
  // Remembers which study the screen edits. SetupContinue and SetupCancel act only while that
  // study is still the current one.
  setupStudy_ = &study;
  setupFrame_->Open(study, app_.preferences.dwellCalcSpacingCm, app_.schemeList);
  dataSettingsPanel_->show();
  dataSettingsPanel_->raise();
  UpdateActions();
}

void TMainForm::ButtonDataSettingsClick() {
  DeviceData* study = app_.currentStudy;
  if (busy() || study == nullptr || study->rawMemory.empty()) return;
  ShowDataSettings(*study);
}

// Each part is compared before it is overwritten, so the study is marked modified only when the
// screen changed something.
void TMainForm::SetupContinue() {
  DeviceData* study = setupStudy_;
  if (busy() || study == nullptr || study != app_.currentStudy) return;
  const StudySetup& setup = setupFrame_->setup();
  // 1., 2. The screen's copies into the study.
  if (!(study->settings == setup.settings) || !(study->processing == setup.processing) ||
      !(study->layout == setup.layout)) {
    study->modified = 1;
  }
  study->settings = setup.settings;
  study->processing = setup.processing;
  study->layout = setup.layout;
  // 3. The scheme: the study's own for the "FROM FILE: " item, else a copy of the list's.
  const std::int32_t previousId = study->studyScheme ? study->studyScheme->schemeId : 0;
  const bool hadScheme = study->studyScheme != nullptr;
  study->schemeListIndex = setup.schemeChoice;
  // A choice outside the list, such as a negative index, keeps the study's own scheme.
  // schemeListIndex still records that choice.
  if (setup.schemeChoice >= 0 && setup.schemeChoice < app_.schemeList.count()) {
    study->AttachScheme(&app_.schemeList.Entry(setup.schemeChoice)->scheme, app_.schemeList.PlainName(setup.schemeChoice));
  }
  // The study is marked modified when a scheme is newly attached or its id changed. Going from id
  // 5 to an entry with id 7 sets the flag; choosing the same id again does not.
  if (study->studyScheme && (!hadScheme || study->studyScheme->schemeId != previousId)) study->modified = 1;
  // 4. Processed with the new settings; the screen gives way to the overview.
  ProcessStudyAndShow(*study);
  dataSettingsPanel_->hide();
}

void TMainForm::SetupCancel() {
  dataSettingsPanel_->hide();
  // A download set aside still shows what it is, so it can be set up again or saved.
  DeviceData* study = setupStudy_;
  // The overview is reshown only for the edited study while it is still current, when the overview
  // is hidden and the study has raw memory.
  if (study != nullptr && study == app_.currentStudy && !overviewPanel_->isVisible() && !study->rawMemory.empty()) {
    ShowOverview(*study, overviewPanel_->windowTitle());
  }
}

void TMainForm::ButtonReprocessClick() {
  DeviceData* study = app_.currentStudy;
  if (busy() || study == nullptr || study->rawMemory.empty()) return;
  ProcessStudyAndShow(*study);
  // Refreshes the details even when their panel is hidden. ProcessStudyAndShow already refreshed
  // them when it was visible.
  details_->ShowDetails(study);
}

void TMainForm::MenuShowAdditionalDetailsClick(bool shown) {
  if (!shown) {
    detailsPanel_->hide();
    return;
  }
  detailsPanel_->show();
  detailsPanel_->raise();
  details_->ShowDetails(app_.currentStudy);
}

// The graph and list need a processed study; otherwise the command does nothing.
void TMainForm::MenuTimestampGraphClick() {
  DeviceData* study = app_.currentStudy;
  if (busy() || study == nullptr || study->processed == 0) return;
  timestampGraphPanel_->show();
  timestampGraphPanel_->raise();
  timestampGraph_->ShowTimestampGraph(study);
}

void TMainForm::MenuTimestampListClick() {
  DeviceData* study = app_.currentStudy;
  if (busy() || study == nullptr || study->processed == 0) return;
  timestampListPanel_->show();
  timestampListPanel_->raise();
  timestampList_->ShowTimestampList(study);
}

void TMainForm::ShowOverview(const DeviceData& study, const QString& caption) {
  overviewPanel_->setWindowTitle(caption);
  // The overview receives the processed flag and the preferences' meters, so an unprocessed study
  // is shown as such.
  overview_->ShowStudy(study, study.processed != 0, &app_.preferences.meters);
  overviewPanel_->show();
  overviewPanel_->raise();
  UpdateActions();
}

// Only views and the setup link are cleared here; the study data itself is left as it is. Clearing
// setupStudy_ makes a pending Continue or Cancel do nothing.
void TMainForm::CloseStudy() {
  overviewPanel_->hide();
  overview_->Clear();
  dataSettingsPanel_->hide();
  setupStudy_ = nullptr;
  timestampGraphPanel_->hide();
  timestampListPanel_->hide();
  timestampGraph_->Clear();
  timestampList_->Clear();
}

void TMainForm::ButtonDownloadDataClick() {
  // While a download's command flag is set, pressing the button again only brings the progress
  // panel forward.
  if (app_.commandBlock.IsSet(cmd::kDownload)) {
    progressPanel_->show();
    progressPanel_->raise();
    return;
  }
  if (busy() || !unitShown_ || !shownUnit_.commands.download) return;
  CloseLiveView();
  CloseStudy();
  // While the memory comes in only the download itself is offered.
  SetUnitCommands({false, true, false, false});
  dataSettingsPanel_->hide();
  configPanel_->hide();
  DeviceData& study = app_.downloadStudy;
  study.Reset();
  // The download study becomes current before the command runs, so the actions are updated against
  // it.
  app_.currentStudy = &study;
  UpdateActions();
  const int result = RunUnitCommandWithPrompt(cmd::kDownload, true);
  // A download that failed or stopped leaves no partial memory behind.
  if (result != 0) study.Reset();
  // The unit's own commands are restored only if a unit is still shown.
  if (unitShown_) SetUnitCommands(shownUnit_.commands);
  UpdateActions();
  if (result == 0) PrepareDownloadedStudy();
}

void TMainForm::PrepareDownloadedStudy() {
  DeviceData& study = app_.downloadStudy;
  ResetSelections();
  const PreferencesData& prefs = app_.preferences;
  study.speedBins = prefs.speedBins;
  study.gapBins = prefs.gapBins;
  study.useHeadway = prefs.useHeadway;
  const QString caption = QString::fromLatin1(kOverviewCaption) + QStringLiteral("Downloaded data");
  if (study.rawMemory.empty()) {
    progress_->statusLine->setText(QStringLiteral("Download complete.  No data to process!"));
    SetStatus(1, QString::fromLatin1(kNoDataStatus));
    return;
  }
  // Device kinds 2, 3, 4, 5 and 8 go through the settings screen with the preferred scheme and
  // layout. Any other kind is shown in the overview without processing.
  const std::int32_t kind = study.identity.deviceKind;
  if (kind == 2 || kind == 3 || kind == 4 || kind == 5 || kind == 8) {
    app_.schemeList.Reload();
    AttachPreferredScheme(app_.schemeList, prefs, study);
    // A channel count of 0 is treated as 2. Exactly 4 channels use the 4-channel preset, and any
    // other count uses the 2-channel one while still setting that many hoses.
    const std::int32_t channels = study.status.channelCount != 0 ? study.status.channelCount : 2;
    const LayoutPresetArgs& preset = channels == 4 ? prefs.layout4Channel : prefs.layout2Channel;
    study.layout.SetHoseCount(channels);
    study.layout.ApplyPreset(preset.type, preset.lanes, preset.hoses, preset.median);
    study.layout.SetAllSpacings(true, prefs.hoseSpacingCm);
    study.settings.metric = prefs.settings.metric;
    // Marked modified so that opening another file offers to save the download first.
    study.modified = 1;
    overviewPanel_->setWindowTitle(caption);
    // The technician confirms or corrects the settings; "Continue" processes.
    ShowDataSettings(study);
    return;
  }
  // A turning-movement count has a setup of its own; it is shown without processing.
  study.modified = 1;
  ShowOverview(study, caption);
}

// A name without an extension gets ".owb", so "survey" becomes "survey.owb". Answering No to the
// overwrite question returns an empty path, which callers treat as a cancel.
std::string TMainForm::AskSavePath(const char* title, const char* filter) {
  std::string path = dialogs_.SaveFileName(title, filter, dataFolder_);
  if (path.empty()) return path;
  if (LowerCaseExtension(path).empty()) path += ".owb";
  if (FileExists(path) && !dialogs_.AskYesNo(kOverwriteTitle, kOverwriteText, PromptKind::Question)) return {};
  return path;
}

// Returns true only when the file was written with kStudyFileOk; OpenStudyFile's unsaved-changes
// loop relies on this. A missing study or raw memory, a busy window or a cancelled path returns
// false without a message.
bool TMainForm::SaveStudyTo(bool oldFormat) {
  DeviceData* study = app_.currentStudy;
  if (study == nullptr || study->rawMemory.empty() || busy()) return false;
  if (oldFormat) dialogs_.Inform(kOldLayoutTitle, kOldLayoutText);
  const std::string path = oldFormat ? AskSavePath(kOldSaveTitle, kOldSaveFilter) : AskSavePath(kSaveTitle, kSaveFilter);
  if (path.empty()) return false;
  // The stamp is taken from the program version and the app's clock before the write starts.
  const SaveStamp stamp = MakeSaveStamp(app_.programVersion(), app_.clock());
  int result = 0;
  int osError = 0;
  {
    Busy busy(*this);
    result = oldFormat ? SaveStudyOldFormat(*study, path, stamp, &osError) : SaveStudy(*study, path, stamp, &osError);
  }
  // The old format reports both success and failure. The current format reports only a failure,
  // with the path and the system's reason.
  if (oldFormat) {
    if (result == kStudyFileOk) {
      dialogs_.Inform(kOldSavedTitle, kOldSavedText);
    } else {
      dialogs_.ShowError(kOldErrorTitle, kOldErrorText);
    }
  } else if (result != kStudyFileOk) {
    dialogs_.ShowError(kCannotSaveTitle,
                       std::string(kCannotSaveText) + path + "\n\n" + StudyFileProblem(result, osError));
  }
  return result == kStudyFileOk;
}

void TMainForm::MenuSaveClick() { SaveStudyTo(false); }

void TMainForm::MenuSaveOldFormatClick() { SaveStudyTo(true); }

void TMainForm::MenuLogFileClick() {
  if (logPanel_->isVisible()) {
    logPanel_->hide();
    return;
  }
  logPanel_->show();
  logPanel_->raise();
  RefreshLogView();
}

void TMainForm::RefreshLogView() {
  const QString path = FromPath(app_.folders().logFile);
  QFile file(path);
  // A log that cannot be opened, such as one just cleared, empties the view.
  if (!file.open(QIODevice::ReadOnly)) {
    log_->text->clear();
    return;
  }
  // Only the last 2 MiB are read. A 3 MiB log is read from 1 MiB onward, so the first line shown
  // may be cut.
  if (file.size() > kLogViewBytes) file.seek(file.size() - kLogViewBytes);
  const QByteArray bytes = file.readAll();
  QString text = FromSystemText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  log_->text->setPlainText(text);
  // Scrolls to the end, so the newest lines are in view.
  log_->text->verticalScrollBar()->setValue(log_->text->verticalScrollBar()->maximum());
  // The path is added to the watcher only once, however often the view is refreshed.
  if (!logWatcher_->files().contains(path)) logWatcher_->addPath(path);
}

void TMainForm::ButtonClearLogClick() {
  const std::string& logFile = app_.folders().logFile;
  // When there is no log file, only the view is cleared, without asking.
  if (!FileExists(logFile)) {
    log_->text->clear();
    return;
  }
  if (!dialogs_.AskYesNo(kClearLogTitle, kClearLogText, PromptKind::Warning)) return;
  // The old contents keep the date and time of the clearing in their name.
  QVDateTime now;
  now.SetNow(app_.clock());
  // The format gives "_YYYYMMDD_HHMMSS", 16 characters, which fits in the 32-byte buffer.
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "_%04d%02d%02d_%02d%02d%02d", now.Year(), now.Month(), now.Day(), now.Hour(),
                now.Minute(), now.Second());
  const std::string extension = LowerCaseExtension(logFile);
  // The extension's length is cut from the end of the name, then the stamp and ".log" are
  // appended.
  const std::string renamed = logFile.substr(0, logFile.size() - extension.size()) + stamp + ".log";
  // The old contents are renamed, not deleted. If the rename fails, an error is shown and the view
  // is left as it is.
  if (!QFile::rename(FromPath(logFile), FromPath(renamed))) {
    dialogs_.ShowError(kRenameLogFailedTitle, kRenameLogFailedText);
    return;
  }
  log_->text->clear();
}

}  // namespace owb
