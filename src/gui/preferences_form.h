#pragma once
// The preferences dialog: folders and units, the defaults of new counter setups and processing,
// speed and gap bins, the defaults of reports and exports, the default unit password and the
// data quality meters. It edits a copy; "Save" takes every field into the copy, which the window
// then stores, and "Cancel" leaves the preferences as they were.

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

#include "settings/preferences.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace owb {

class ClassificationSchemeList;
class UserPrompt;
class BinGrid;
class MeterPage;
class ReportsExportsPage;

inline constexpr const char* kPreferencesTabs[] = {
    "General", "Processing Defaults", "Speed Bins", "Gap Bins", "Reports && Exports", "Security",
    "Quality Meters"};

class TPreferencesForm : public QDialog {
 public:
  // Chooses a default layout for counters of the given channel count, starting at current:
  // the chosen preset, or nothing when the user cancels.
  using LayoutChooser =
      std::function<std::optional<LayoutPresetArgs>(std::int32_t channels, const LayoutPresetArgs& current)>;

  // prompt tells about a data folder that cannot be created.
  TPreferencesForm(const PreferencesData& current, const ClassificationSchemeList& schemes, UserPrompt& prompt,
                   QWidget* parent = nullptr);
  ~TPreferencesForm() override;

  // Replaces the layout selection dialog (tests).
  void SetLayoutChooser(LayoutChooser chooser) { chooseLayout_ = std::move(chooser); }

  // The edited preferences; complete once the form is accepted.
  const PreferencesData& edited() const { return data_; }

  // "Save": takes every field into the copy and creates a new data folder.
  void accept() override;

  QTabWidget* tabs() const { return tabs_; }

 private:
  QWidget* GeneralPage();
  QWidget* ProcessingPage();
  QWidget* SpeedBinsPage();
  QWidget* GapBinsPage();
  QWidget* SecurityPage();
  void MeasureChanged();
  void ChooseLayout(int which);
  void ShowLayouts();
  void SpeedSetChanged();
  void TakeFields();
  void CreateDataFolder();

  PreferencesData data_;
  const ClassificationSchemeList& schemes_;
  UserPrompt& prompt_;
  LayoutChooser chooseLayout_;
  QTabWidget* tabs_ = nullptr;

  // General.
  QLineEdit* dataDir_ = nullptr;
  QLineEdit* exportDir_ = nullptr;
  QLineEdit* companyName_ = nullptr;
  QComboBox* measure_ = nullptr;
  QCheckBox* autoUpdate_ = nullptr;
  QCheckBox* autoDownload_ = nullptr;
  QCheckBox* limitedFirmware_ = nullptr;
  QCheckBox* assocOwb_ = nullptr;
  QCheckBox* allowMultiStudy_ = nullptr;
  QCheckBox* useOldSetup_ = nullptr;
  QCheckBox* liveDataList_ = nullptr;

  // Processing defaults.
  QLineEdit* spacing_ = nullptr;
  QLabel* spacingUnit_ = nullptr;
  bool spacingMetric_ = false;  // the units the spacing field is written in
  QLineEdit* dwell_ = nullptr;
  QSpinBox* dwellCalcSpacing_ = nullptr;
  QComboBox* scheme_ = nullptr;
  std::array<QLabel*, 2> layoutTexts_{};
  std::array<LayoutPresetArgs, 2> layouts_{};
  std::array<QLineEdit*, 7> axleFactors_{};

  // Bins.
  QSpinBox* speedCount_ = nullptr;
  QComboBox* speedSet_ = nullptr;
  int speedSetShown_ = 0;  // 0 MPH, 1 KPH
  BinGrid* speedGrid_ = nullptr;
  QSpinBox* gapCount_ = nullptr;
  BinGrid* gapGrid_ = nullptr;
  QCheckBox* useHeadway_ = nullptr;

  ReportsExportsPage* reportsExports_ = nullptr;
  QLineEdit* password_ = nullptr;
  MeterPage* meters_ = nullptr;
};

// The texts on the layout buttons' side: the preset's caption on one line, or "(none)".
QString LayoutPresetText(const LayoutPresetArgs& args);

}  // namespace owb
