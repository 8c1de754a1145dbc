#pragma once
// The study settings screen in the "Data Settings" panel: the controls of StudySetup, the layout
// picture with its channel letters, and "Cancel" and "Continue". The rules are StudySetup's;
// this frame shows them and reports what the user does.

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

#include "app/study_setup.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace owb {

class LayoutPicture;

class TFrameAutomaticCounterSetup4Channel : public QWidget {
 public:
  explicit TFrameAutomaticCounterSetup4Channel(QWidget* parent = nullptr);

  // Fills the screen anew.
  void Open(const DeviceData& study, std::int32_t dwellCalcSpacingCm, const ClassificationSchemeList& schemes);
  StudySetup& setup() { return setup_; }

  // The layout selection dialog; tests answer it instead. Nothing: the user cancelled.
  std::function<std::optional<LAYOUT_DATA>(std::int32_t channelCount, const LAYOUT_DATA& current)> chooseLayout;
  std::function<void()> onContinue;  // after Apply
  std::function<void()> onCancel;

  // Event handlers of the controls.
  void ButtonChangeLayoutClick();
  void ButtonContinueClick();
  void ChannelLetterClick(int hose, const QPoint& globalPos);
  void ChooseChannelEntry(int hose, int entry);

  // Controls, named for tests.
  QStackedWidget* pages;
  QPushButton* selectLayout;
  QLineEdit* location;
  QLineEdit* comments;
  QLineEdit* postedSpeed;
  QLabel* speedUnit;
  QComboBox* measure;
  QStackedWidget* upper;
  QComboBox* scheme;
  QLabel* spacingCaption;
  QLineEdit* spacing;
  QLabel* spacingUnit;
  QCheckBox* spacingUnknown;
  std::array<QLabel*, 2> dwellCaptions{};
  std::array<QLineEdit*, 2> dwells{};
  std::array<QLabel*, 2> dwellUnits{};
  QPushButton* calculateDwell;
  QPushButton* editAxles;
  QCheckBox* directional;
  std::array<QLineEdit*, 7> axleFactors{};
  QPushButton* back;
  LayoutPicture* picture;
  QPushButton* changeLayout;
  std::array<QWidget*, 4> laneRows{};
  std::array<QComboBox*, 4> laneNames{};
  std::array<QComboBox*, 4> travel{};
  QLabel* singleLaneNote;
  QPushButton* cancel;
  QPushButton* continueButton;

 private:
  // The model's state into the controls (texts that did not change are left alone, so typing is
  // never disturbed).
  void Refresh();
  void TakeTexts();
  StudySetup setup_;
  bool refreshing_ = false;
};

}  // namespace owb
