/*
 * Decides the steps of an update from what triggered it and the user's options, reporting progress
 * on the status line and questions or errors through the prompt. StartupUpdateCheck does the
 * start-up cleanup and then hands over to CheckForUpdates.
 */
#include "online/update_command.h"

#include <string>

#include "online/update_texts.h"

namespace owb {

UpdateOutcome CheckForUpdates(TBQWebUpdaterForm& updater, UpdateStatusLine& status,
                              UserPrompt& prompt, const UpdateCheckOptions& options) {
  const bool clicked = options.trigger == UpdateTrigger::Menu;
  // Any result other than 1 counts as up to date; only a menu click also shows a message box.
  if (updater.CheckForUpdate() != 1) {
    if (clicked) {
      prompt.Ask(kUpToDateTitle, kUpToDateText, PromptKind::Information, PromptButtons::Ok,
                 PromptAnswer::Ok);
    }
    status.ShowUpdateStatus(kStatusUpToDate);
    return UpdateOutcome::UpToDate;
  }
  status.ShowUpdateStatus(kStatusAvailable);
  // A menu click without /UPDATING asks first; the timer stops at Available unless autoDownload or
  // /UPDATING is set; /UPDATING, or the timer with autoDownload, goes straight to downloading.
  if (clicked && !options.updatingGiven) {
    const PromptAnswer answer = prompt.Ask(kNewVersionTitle, kNewVersionQuestion,
                                           PromptKind::Question, PromptButtons::YesNo,
                                           PromptAnswer::No);
    if (answer != PromptAnswer::Yes) return UpdateOutcome::Declined;
  } else if (!clicked && !options.autoDownload && !options.updatingGiven) {
    return UpdateOutcome::Available;
  }

  status.ShowUpdateStatus(kStatusStarted);
  if (updater.PerformUpdate() != kUpdateDone) {
    status.ShowUpdateStatus(kStatusFailed);
    return UpdateOutcome::Failed;
  }
  status.ShowUpdateStatus(kStatusRestart);
  if (updater.RestartProgram()) return UpdateOutcome::Restarted;
  prompt.Ask(kRestartFailedTitle, kRestartFailedText, PromptKind::Error, PromptButtons::Ok,
             PromptAnswer::Ok);
  return UpdateOutcome::RestartFailed;
}

std::optional<UpdateOutcome> StartupUpdateCheck(TBQWebUpdaterForm& updater,
                                                UpdateStatusLine& status, UserPrompt& prompt,
                                                const StartupUpdateOptions& options) {
  // Cleanup runs on every start, whether or not a check follows.
  if (updater.CleanUpPreviousUpdate() > 0) status.ShowUpdateStatus(kStatusCleanedUp);
  if (!options.autoUpdate && !options.updatingGiven) return std::nullopt;
  UpdateCheckOptions check;
  check.trigger = UpdateTrigger::StartupTimer;
  check.updatingGiven = options.updatingGiven;
  check.autoDownload = options.autoDownload;
  return CheckForUpdates(updater, status, prompt, check);
}

}  // namespace owb
