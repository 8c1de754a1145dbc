// "&Preferences" and the "Preferences" button: the preferences dialog over a copy of the
// preferences; "Save" stores them and puts what the window shows from them into effect.

#include "app/owb_base.h"
#include "gui/main_form.h"
#include "gui/data_overview.h"
#include "gui/panel.h"
#include "gui/preferences_form.h"
#include "gui/window_dialogs.h"

namespace owb {

void TMainForm::MenuPreferencesClick() {
  TPreferencesForm form(app_.preferences, app_.schemeList, dialogs_, this);
  if (form.exec() != QDialog::Accepted) return;
  app_.preferences = form.edited();
  RegistryErrors errors;
  if (!app_.SavePreferences(errors)) {
    std::string text = "The preferences could not be stored:";
    for (const std::string& error : errors) text += "\n" + error;
    dialogs_.ShowError("Error saving preferences", text);
  }
  ApplyPreferences();
}

void TMainForm::ApplyPreferences() {
  // A new data folder is where the next open and save dialogs start.
  if (!app_.preferences.dataDir.empty()) dataFolder_ = app_.preferences.dataDir;
  // The quality meters of the study being shown.
  if (const DeviceData* study = app_.currentStudy; study != nullptr && overviewPanel_->isVisible()) {
    ShowOverview(*study, overviewPanel_->windowTitle());
  }
}

}  // namespace owb
