// The preferences dialog: what it shows of fresh preferences, the numbers typed into it, its
// enabling rules, and what "Save" takes into the preferences.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

#include <string>
#include <vector>

#include "gui/preferences_entries.h"
#include "gui/preferences_form.h"
#include "platform/folders.h"
#include "platform/user_prompt.h"
#include "schemes/scheme_list.h"
#include "settings/bin_defaults.h"
#include "support/temp_dir.h"
#include "form_child.h"

namespace owb {
namespace {

using test::Child;

// Tests the preferences conversion helpers and the TPreferencesForm dialog, with RecordingPrompt
// standing in for the user so any question the form asks is caught. Each form test builds the
// dialog from PreferencesData, a scheme list and the prompt, drives its widgets by object name
// through Child, then accepts or clicks Save and compares form.edited() with what the fields
// should give. Signals from setCurrentIndex, setChecked and setValue update the dependent widgets
// at once, so the checks right after each change see the result. An empty titles list proves that
// no error or question reached the user.
class RecordingPrompt : public UserPrompt {
 public:
  // Records the title and text at the same index and returns the caller's default answer, so a
  // question never changes the form's path.
  PromptAnswer Ask(std::string_view title, std::string_view text, PromptKind, PromptButtons,
                   PromptAnswer defaultAnswer) override {
    titles.emplace_back(title);
    texts.emplace_back(text);
    return defaultAnswer;
  }
  std::vector<std::string> titles;
  std::vector<std::string> texts;
};

TEST(PreferencesEntries, SpacingDwellAndFoldersAsTyped) {
  struct SpacingCase {
    const char* entry;
    bool metric;
    std::int32_t previous;
    std::int32_t cm;
  };
  const SpacingCase spacings[] = {
      {"36", false, 50, 91},     // truncate(36 x 2.54 + 0.5)
      {"35.8", false, 50, 91},   // as 91 cm is shown in inches
      {" 100 ", true, 50, 100},  // centimetres with metric units
      {"abc", false, 50, 50},    // not a number: the previous spacing
      {"0", true, 50, 50},
      {"-3", false, 50, 50},
      {"", true, 50, 50},
  };
  // Entries that are not a number, zero, negative or empty all fall back to the previous spacing,
  // 50 here.
  for (const SpacingCase& c : spacings) {
    EXPECT_EQ(HoseSpacingFromEntry(c.entry, c.metric, c.previous), c.cm) << c.entry;
  }
  // What is shown comes back unchanged, in both units.
  for (std::int32_t cm : {1, 91, 100, 122, 183, 305}) {
    for (bool metric : {false, true}) {
      EXPECT_EQ(HoseSpacingFromEntry(HoseSpacingEntry(cm, metric), metric, 7), cm) << cm;
    }
  }
  // 91 / 2.54 = 35.83 is shown with one decimal as 35.8, while 254 / 2.54 = 100 exactly is shown
  // without a decimal.
  EXPECT_EQ(HoseSpacingEntry(91, false), "35.8");
  EXPECT_EQ(HoseSpacingEntry(254, false), "100");

  struct DwellCase {
    const char* entry;
    double previous;
    double seconds;
  };
  const DwellCase dwells[] = {
      {"55", 0.0555, 0.0555},  // the shown milliseconds keep the exact dwell
      {"60", 0.055, 0.060},
      {"57", 0.055, 0.057},
      {"x", 0.055, 0.055},  // an unreadable entry keeps the dwell instead of ending echo removal
      {"0", 0.055, 0.055},
  };
  // Entries are milliseconds turned into seconds, so "60" gives 0.060; "x" and "0" keep the
  // previous dwell.
  for (const DwellCase& c : dwells) EXPECT_DOUBLE_EQ(DwellFromEntry(c.entry, c.previous), c.seconds) << c.entry;
  // The whole milliseconds shown in EditDwell: 0.055 s gives 55.
  EXPECT_EQ(DwellMilliseconds(0.055), 55);
  EXPECT_EQ(DwellMilliseconds(0.057), 57);

  // Surrounding spaces and one trailing separator, slash or backslash, are dropped, but a lone
  // root "/" stays.
  EXPECT_EQ(FolderEntry("  /data/studies/ "), "/data/studies");
  EXPECT_EQ(FolderEntry("C:\\Data\\"), "C:\\Data");
  EXPECT_EQ(FolderEntry("/"), "/");
}

TEST(PreferencesForm, FreshPreferencesShowTheirDefaults) {
  const PreferencesData prefs;
  ClassificationSchemeList schemes;
  RecordingPrompt prompt;
  TPreferencesForm form(prefs, schemes, prompt);

  QStringList tabs;
  // The doubled ampersand is Qt's escape for a literal & in tab text.
  for (int i = 0; i < form.tabs()->count(); ++i) tabs << form.tabs()->tabText(i);
  EXPECT_EQ(tabs, (QStringList{"General", "Processing Defaults", "Speed Bins", "Gap Bins", "Reports && Exports",
                               "Security", "Quality Meters"}));
  EXPECT_EQ(Child<QComboBox>(form, "ComboMeasure")->currentText(), "English");
  // English units by default, so the spacing shows the same text as HoseSpacingEntry(91, false)
  // above.
  EXPECT_EQ(Child<QLineEdit>(form, "EditHoseSpacing")->text(), "35.8");
  EXPECT_EQ(Child<QLineEdit>(form, "EditDwell")->text(), "55");
  EXPECT_EQ(Child<QSpinBox>(form, "SpinMinimumSpacing")->value(), 122);
  // Both layout labels show the text of the default preset; it must not be "(none)", so an unset
  // layout would be caught.
  const QString dual = LayoutPresetText(LayoutPresetArgs{});
  EXPECT_NE(dual, "(none)");
  EXPECT_EQ(Child<QLabel>(form, "LabelLayout2")->text(), dual);
  EXPECT_EQ(Child<QLabel>(form, "LabelLayout4")->text(), dual);
  EXPECT_EQ(Child<QLineEdit>(form, "EditAxleFactor0")->text(), "2");
  EXPECT_TRUE(Child<QCheckBox>(form, "CheckAssocOwb")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(form, "CheckUseOldSetup")->isChecked());
  EXPECT_EQ(Child<QSpinBox>(form, "SpinSpeedBins")->value(), prefs.speedBins.numBins);
  EXPECT_EQ(Child<QTableWidget>(form, "GridGapBins")->rowCount(), prefs.gapBins.numBins);
  auto* password = Child<QLineEdit>(form, "EditDefaultUnitPassword");
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_EQ(password->maxLength(), 12);
  EXPECT_EQ(Child<QComboBox>(form, "ComboExportInterval")->currentText(), "60 Min");
  EXPECT_EQ(Child<QComboBox>(form, "ComboExportType")->currentText(), "CSV, Standard");

  // Saving untouched fields gives back the same preferences, the speed bins marked as loading
  // marks them.
  form.accept();
  PreferencesData expected = prefs;
  MarkSharedBounds(expected.speedBins);
  EXPECT_EQ(form.edited(), expected);
  EXPECT_TRUE(prompt.titles.empty());
}

TEST(PreferencesForm, EnablingFollowsTheChoices) {
  PreferencesData prefs;
  ClassificationSchemeList schemes;
  RecordingPrompt prompt;
  TPreferencesForm form(prefs, schemes, prompt);
  auto* format = Child<QComboBox>(form, "ComboFilenameFormat");
  auto* text = Child<QLineEdit>(form, "EditCustomText");
  auto* edit = Child<QPushButton>(form, "ButtonEditCustomFormat");
  struct FormatCase {
    int index;
    bool textEnabled;
    bool editEnabled;
  };
  // 0 "<YYMMDD>_<###>", 3 "<Text>_<###>", 9 "..._<Text>_<###>", 16 the custom format.
  for (const FormatCase c : {FormatCase{0, false, false}, FormatCase{3, true, false}, FormatCase{9, true, false},
                             FormatCase{16, false, true}}) {
    // Each index change updates the enabling at once: only the Text formats enable EditCustomText,
    // only the custom one enables the edit button.
    format->setCurrentIndex(c.index);
    EXPECT_EQ(text->isEnabled(), c.textEnabled) << c.index;
    EXPECT_EQ(edit->isEnabled(), c.editEnabled) << c.index;
  }
  auto* run = Child<QCheckBox>(form, "CheckRunProgram");
  for (bool on : {true, false}) {
    run->setChecked(on);
    // All four program fields follow CheckRunProgram, both on and off.
    for (const char* name : {"CheckRunEachFile", "EditProgram", "ButtonBrowseProgram", "EditParameters"}) {
      EXPECT_EQ(Child<QWidget>(form, name)->isEnabled(), on) << name;
    }
  }
  // The spacing field follows the measure, keeping the length.
  auto* measure = Child<QComboBox>(form, "ComboMeasure");
  auto* spacing = Child<QLineEdit>(form, "EditHoseSpacing");
  // Index 1 is metric: 35.8 inches becomes 91 cm and is shown as "91". Typing 122 and going back
  // gives 122 / 2.54 = 48.03, shown as "48".
  measure->setCurrentIndex(1);
  EXPECT_EQ(spacing->text(), "91");
  spacing->setText(QStringLiteral("122"));
  measure->setCurrentIndex(0);
  EXPECT_EQ(spacing->text(), "48");
  // Bins can be neither fewer than one nor more than the records hold.
  auto* count = Child<QSpinBox>(form, "SpinGapBins");
  // The spin box clamps to its range: 0 becomes 1 and 200 becomes the upper bound 63.
  count->setValue(0);
  EXPECT_EQ(count->value(), 1);
  count->setValue(200);
  EXPECT_EQ(count->value(), 63);
}

TEST(PreferencesForm, SaveTakesEveryEditedField) {
  test::TempDir dir;
  PreferencesData prefs;
  prefs.defaultUnitPassword = "old";
  ClassificationSchemeList schemes;
  RecordingPrompt prompt;
  TPreferencesForm form(prefs, schemes, prompt);
  std::vector<std::int32_t> layoutChannels;
  // Stands in for the layout dialog: it records the channel count asked for and returns a fixed
  // preset, so only the 4-channel layout changes and the 2-channel one keeps its default.
  form.SetLayoutChooser([&layoutChannels](std::int32_t channels, const LayoutPresetArgs&) {
    layoutChannels.push_back(channels);
    return std::optional<LayoutPresetArgs>(LayoutPresetArgs{kOneHosePerLane, 2, 2, true});
  });

  Child<QLineEdit>(form, "EditDataDir")->setText(QString::fromStdString(dir.File("studies/")));
  Child<QLineEdit>(form, "EditCompanyName")->setText(QStringLiteral("Elm County Roads"));
  Child<QComboBox>(form, "ComboMeasure")->setCurrentIndex(1);
  Child<QLineEdit>(form, "EditHoseSpacing")->setText(QStringLiteral("100"));
  Child<QLineEdit>(form, "EditDwell")->setText(QStringLiteral("60"));
  Child<QPushButton>(form, "Button4ChannelLayout")->click();
  Child<QLineEdit>(form, "EditAxleFactor6")->setText(QStringLiteral("2.5"));
  // An unreadable axle factor keeps the value the field had, the default 2.
  Child<QLineEdit>(form, "EditAxleFactor1")->setText(QStringLiteral("none"));
  Child<QCheckBox>(form, "CheckAssocOwb")->setChecked(false);
  Child<QCheckBox>(form, "CheckUseHeadway")->setChecked(true);
  Child<QSpinBox>(form, "SpinSpeedBins")->setValue(3);
  // The KPH bins are edited apart from the MPH bins.
  Child<QComboBox>(form, "ComboSpeedUnits")->setCurrentIndex(1);
  Child<QTableWidget>(form, "GridSpeedBins")->item(2, 3)->setText(QStringLiteral("Fast"));
  Child<QSpinBox>(form, "SpinGapBins")->setValue(12);
  Child<QTableWidget>(form, "GridGapBins")->item(11, 1)->setText(QStringLiteral("999"));
  Child<QCheckBox>(form, "CheckShowComments")->setChecked(true);
  Child<QComboBox>(form, "ComboExportType")->setCurrentIndex(2);
  Child<QComboBox>(form, "ComboFilenameFormat")->setCurrentIndex(4);
  Child<QLineEdit>(form, "EditCustomText")->setText(QStringLiteral("ELM"));
  // 19 characters typed into a field with maxLength 12 keep only the first 12, "s3cret-and-t".
  Child<QLineEdit>(form, "EditDefaultUnitPassword")->setText(QStringLiteral("s3cret-and-too-long"));
  Child<QTableWidget>(form, "GridMeterLevels")->item(0, 1)->setText(QStringLiteral("Poor"));
  Child<QCheckBox>(form, "CheckShowMeter")->setChecked(true);
  // Save accepts the dialog and also creates the data folder, stored without the trailing slash.
  Child<QPushButton>(form, "ButtonSave")->click();

  EXPECT_EQ(form.result(), QDialog::Accepted);
  const PreferencesData& d = form.edited();
  EXPECT_EQ(d.dataDir, dir.File("studies"));
  EXPECT_TRUE(DirectoryExists(d.dataDir));
  EXPECT_EQ(d.companyName, "Elm County Roads");
  EXPECT_TRUE(d.metric());
  // The metric measure also brings dayFirstDates to 1, though no date field was touched.
  EXPECT_EQ(d.dayFirstDates, 1);
  EXPECT_EQ(d.hoseSpacingCm, 100);
  EXPECT_DOUBLE_EQ(d.processing.dwellA, 0.06);
  EXPECT_DOUBLE_EQ(d.processing.dwellB, 0.06);
  EXPECT_EQ(layoutChannels, std::vector<std::int32_t>{4});
  EXPECT_EQ(d.layout2Channel, LayoutPresetArgs{});
  EXPECT_EQ(d.layout4Channel, (LayoutPresetArgs{kOneHosePerLane, 2, 2, true}));
  EXPECT_FLOAT_EQ(d.processing.axleFactors[6], 2.5f);
  EXPECT_FLOAT_EQ(d.processing.axleFactors[1], 2.0f);
  EXPECT_EQ(d.assocOwb, 0);
  EXPECT_EQ(d.useHeadway, 1);
  EXPECT_EQ(d.speedBins.numBins, 3);
  EXPECT_EQ(d.speedBins.kph[2].name, "Fast");
  EXPECT_EQ(d.speedBins.mph[2].name, prefs.speedBins.mph[2].name);
  EXPECT_EQ(d.gapBins.numBins, 12);
  EXPECT_FLOAT_EQ(d.gapBins.bins[11].max, 999.0f);
  EXPECT_TRUE(d.reportSettings.showComments);
  EXPECT_NE(d.exportSettings.exportType, prefs.exportSettings.exportType);
  EXPECT_EQ(d.exportSettings.prnFileFormat, 4);
  EXPECT_EQ(d.exportSettings.customText, "ELM");
  EXPECT_EQ(d.defaultUnitPassword, "s3cret-and-t");
  EXPECT_EQ(d.meters.meters[0].text[0], "Poor");
  EXPECT_EQ(d.meters.meters[0].show, 1);
  EXPECT_TRUE(prompt.titles.empty());
}

// A path under a regular file cannot be made into a folder.
TEST(PreferencesForm, ADataFolderThatCannotBeMadeIsTold) {
  test::TempDir dir;
  test::WriteWholeFile(dir.File("plain-file"), "x");
  const std::string folder = dir.File("plain-file/studies");
  ClassificationSchemeList schemes;
  RecordingPrompt prompt;
  TPreferencesForm form(PreferencesData(), schemes, prompt);
  Child<QLineEdit>(form, "EditDataDir")->setText(QString::fromStdString(folder));
  // Accepting reports the failure through the prompt exactly once, yet the typed folder is still
  // kept in edited().
  form.accept();
  ASSERT_EQ(prompt.titles.size(), 1u);
  EXPECT_EQ(prompt.titles[0], "Error: Could not create directory!");
  EXPECT_EQ(prompt.texts[0], "Error!\nCould not create directory: " + folder);
  EXPECT_EQ(form.edited().dataDir, folder);
}

}  // namespace
}  // namespace owb
