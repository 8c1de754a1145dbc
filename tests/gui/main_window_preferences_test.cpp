// The preferences from the window: the menu entry and the button open the dialog; "Save" stores
// what was edited and "Cancel" leaves the preferences and the store as they were.

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>

#include <functional>

#include "gui/preferences_form.h"
#include "gui_fixture.h"

namespace owb::test {
namespace {

class MainWindowPreferencesTest : public MainWindowTest {
 protected:
  // Opens the preferences through the given entry and lets edit answer the dialog.
  void WithPreferences(const std::function<void()>& open, const std::function<void(TPreferencesForm&)>& edit) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* form = dynamic_cast<TPreferencesForm*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      seen = true;
      edit(*form);
    });
    open();
    EXPECT_TRUE(seen);
  }

  PreferencesData Stored() {
    PreferencesData stored;
    RegistryErrors errors;
    stored.Load(app->registry(), app->registryKey(), app->secretKeys(), errors);
    EXPECT_TRUE(errors.empty());
    return stored;
  }
};

TEST_F(MainWindowPreferencesTest, SaveStoresTheEditsAndCancelKeepsThePreferences) {
  StartApp();
  OpenWindow();
  ASSERT_TRUE(Find<QPushButton>("ButtonPreferences")->isEnabled());
  ASSERT_TRUE(Find<QAction>("MenuPreferences")->isEnabled());
  const std::string studies = home.File("studies");

  WithPreferences([&] { Click("ButtonPreferences"); }, [&](TPreferencesForm& form) {
    // The delivered schemes are offered, the preferred one selected.
    auto* scheme = form.findChild<QComboBox*>(QStringLiteral("ComboDefaultScheme"));
    EXPECT_GT(scheme->count(), 0);
    EXPECT_TRUE(scheme->currentText().startsWith(QStringLiteral("FHWA"))) << scheme->currentText();
    form.findChild<QLineEdit*>(QStringLiteral("EditCompanyName"))->setText(QStringLiteral("Elm County"));
    form.findChild<QLineEdit*>(QStringLiteral("EditDataDir"))->setText(QString::fromStdString(studies));
    form.findChild<QLineEdit*>(QStringLiteral("EditDefaultUnitPassword"))->setText(QStringLiteral("Gate42"));
    form.findChild<QPushButton*>(QStringLiteral("ButtonSave"))->click();
  });
  EXPECT_EQ(app->preferences.companyName, "Elm County");
  EXPECT_EQ(app->preferences.defaultUnitPassword, "Gate42");
  EXPECT_EQ(Stored(), app->preferences);
  // The next open dialog starts in the new data folder.
  EXPECT_EQ(window->dataFolder(), studies);

  const PreferencesData saved = app->preferences;
  WithPreferences([&] { Trigger("MenuPreferences"); }, [](TPreferencesForm& form) {
    form.findChild<QLineEdit*>(QStringLiteral("EditCompanyName"))->setText(QStringLiteral("Oak County"));
    form.findChild<QComboBox*>(QStringLiteral("ComboMeasure"))->setCurrentIndex(1);
    form.findChild<QPushButton*>(QStringLiteral("ButtonCancel"))->click();
  });
  EXPECT_EQ(app->preferences, saved);
  EXPECT_EQ(Stored(), saved);
}

}  // namespace
}  // namespace owb::test
