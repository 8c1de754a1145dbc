// The main window's side of the program's own software update: the "&Check For Updates" menu
// command and the start-up timer. The routines of update_command.h decide what to ask and say;
// they run on a helper thread, so fetching never freezes the window, and their questions and
// status texts come back to the window's thread. A new program that has been started ends this
// one with exit code 0.

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QTimer>

#include "app/owb_base.h"
#include "gui/main_form.h"
#include "gui/update_bridge.h"
#include "gui/window_busy.h"
#include "gui/window_thread.h"
#include "online/update_command.h"
#include "online/update_setup.h"
#include "online/web_updater.h"

namespace owb {

void TMainForm::StartUpdateCheckTimer() { updateCheckTimer_->start(); }

void TMainForm::UseUpdateSetup(UpdateSetup setup, HttpClient* http) {
  // A window closing during a download stops it.
  setup.progress = [this, inner = std::move(setup.progress)](std::uint64_t done, std::uint64_t total) {
    if (updateAbort_) return false;
    return !inner || inner(done, total);
  };
  updater_ = std::make_unique<TBQWebUpdaterForm>(std::move(setup), *updatePrompt_, http);
}

TBQWebUpdaterForm& TMainForm::Updater() {
  if (!updater_) {
    OWBBase& app = app_;
    UseUpdateSetup(RunningProgramUpdateSetup(
        app.registry(), app.registryKey(), app.prerelease(),
        [&app](std::string_view version) { return app.CompareVersion(version); },
        [&app](std::string_view line) { app.AppendLog(line); }, app.preferences.webUpdateLogging != 0));
  }
  return *updater_;
}

void TMainForm::MenuCheckForUpdatesClick() {
  UpdateCheckOptions options;
  options.trigger = UpdateTrigger::Menu;
  options.updatingGiven = updatingGiven_;
  options.autoDownload = app_.preferences.autoDownloadUpdate != 0;
  RunSoftwareUpdate([options](TBQWebUpdaterForm& updater, UpdateStatusLine& status, UserPrompt& prompt) {
    return std::optional<UpdateOutcome>(CheckForUpdates(updater, status, prompt, options));
  });
}

void TMainForm::TimerUpdateCheckTimer() {
  updateCheckTimer_->stop();
  // Other long work comes first; the check follows once the window is free.
  if (busy() || updatingSoftware_) {
    updateCheckTimer_->start();
    return;
  }
  StartupUpdateOptions options;
  options.autoUpdate = app_.preferences.autoUpdate != 0;
  options.autoDownload = app_.preferences.autoDownloadUpdate != 0;
  options.updatingGiven = updatingGiven_;
  RunSoftwareUpdate([options](TBQWebUpdaterForm& updater, UpdateStatusLine& status, UserPrompt& prompt) {
    return StartupUpdateCheck(updater, status, prompt, options);
  });
}

void TMainForm::RunSoftwareUpdate(const UpdateRoutine& routine) {
  if (updatingSoftware_ || busy()) return;
  TBQWebUpdaterForm& updater = Updater();
  updatingSoftware_ = true;
  updateAbort_ = false;
  std::optional<UpdateOutcome> outcome;
  {
    Busy busy(*this);
    RunWhileWindowWaits([&] { outcome = routine(updater, *updateStatus_, *updatePrompt_); });
  }
  updatingSoftware_ = false;
  if (outcome == UpdateOutcome::Restarted) EndProgram(0);
}

void TMainForm::EndProgram(int exitCode) {
  // The new program runs already; this one lets the unit go and keeps its panels and recent
  // files as any close does.
  close();
  if (endProgram) {
    endProgram(exitCode);
  } else {
    QCoreApplication::exit(exitCode);
  }
}

}  // namespace owb
