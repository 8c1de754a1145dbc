#pragma once
// The window's side of the software update: the "&Check For Updates" menu command and the
// start-up timer. The window supplies its status line and its message boxes; the routines
// decide what to ask and say.
//
//   menu "&Check For Updates"  ->  CheckForUpdates(updater, status, prompt, {UpdateTrigger::Menu, ...})
//   start-up timer (fires once) ->  StartupUpdateCheck(updater, status, prompt, {...})
//
// When either returns UpdateOutcome::Restarted the new program is already running and the window
// ends the program at once with exit code 0.

#include <optional>
#include <string_view>

#include "online/web_updater.h"
#include "platform/user_prompt.h"

namespace owb {

// The window's status line: the third panel (index 2) of the main window's status bar.
class UpdateStatusLine {
 public:
  virtual ~UpdateStatusLine() = default;
  virtual void ShowUpdateStatus(std::string_view text) = 0;
};

enum class UpdateTrigger { Menu, StartupTimer };

struct UpdateCheckOptions {
  UpdateTrigger trigger = UpdateTrigger::Menu;
  bool updatingGiven = false;  // the program was started with /UPDATING
  // "Download and install updates automatically": without it (and without /UPDATING) the
  // start-up check only tells that an update is available.
  bool autoDownload = false;
};

enum class UpdateOutcome {
  UpToDate,       // nothing newer offered (or the check failed)
  Available,      // newer release offered, not downloaded
  Declined,       // the user answered the question with No
  Failed,         // the update failed; nothing was swapped
  Restarted,      // installed and the new program started: end now with exit code 0
  RestartFailed,  // installed, but the new program could not be started
};

// The menu command's routine (the start-up timer runs it too, with its own trigger).
UpdateOutcome CheckForUpdates(TBQWebUpdaterForm& updater, UpdateStatusLine& status,
                              UserPrompt& prompt, const UpdateCheckOptions& options);

struct StartupUpdateOptions {
  bool autoUpdate = false;    // "Check for updates at program start"
  bool autoDownload = false;  // "Download and install updates automatically"
  bool updatingGiven = false; // /UPDATING
};

// The first firing of the start-up timer: cleans up what an earlier update left (status
// "Orlenta Workbench cleanup complete." when something was removed), then runs the check when
// the preference asks for it or the program was started with /UPDATING. nullopt when no check
// ran.
std::optional<UpdateOutcome> StartupUpdateCheck(TBQWebUpdaterForm& updater,
                                                UpdateStatusLine& status, UserPrompt& prompt,
                                                const StartupUpdateOptions& options);

}  // namespace owb
