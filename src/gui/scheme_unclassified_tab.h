#pragma once
// The "Unclassified Handling" tab of the scheme editor: the five choices for clusters that no
// rule classifies, the re-cluster conditions and further handling, and the panels of the three
// handlings that need settings ("Always classify as...", "Divide unclassified axles by...", the
// percentage table), each reached with "Configure" and left with "<< Back". Only controls.

#include <QWidget>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableWidget;

namespace owb {

class SchemeUnclassifiedTab : public QWidget {
 public:
  explicit SchemeUnclassifiedTab(QWidget* parent = nullptr);

  // Pages of the stack.
  enum Page { kChoicesPage = 0, kAlwaysPage = 1, kDividePage = 2, kTablePage = 3 };
  // The panel of a further handling code (1..3), or of a handling (2..4).
  static Page PageOfFurther(int code) { return static_cast<Page>(code >= 1 && code <= 3 ? code : 0); }

  QStackedWidget* pages;

  QButtonGroup* handling;  // ids 0..4
  std::array<QRadioButton*, 5> choices{};
  std::array<QPushButton*, 5> configureChoice{};  // for choices 2..4; null for 0 and 1

  QWidget* recluster;
  QLabel* reclusterIf;
  QCheckBox* testAxles;
  QLineEdit* minAxles;
  QCheckBox* testGroups;
  QLineEdit* minGroups;
  QCheckBox* testLength;
  QLineEdit* minLength;
  QLabel* minLengthUnit;
  QCheckBox* allAxles;
  QLabel* otherwiseCaption;
  QComboBox* otherwise;
  QPushButton* configureOtherwise;
  QComboBox* failed;
  QPushButton* configureFailed;

  QComboBox* alwaysClass;
  QLineEdit* alwaysCount;
  QPushButton* alwaysBack;

  QLineEdit* divideBy;
  QComboBox* divideClass;
  QCheckBox* carryRemainder;
  QPushButton* divideBack;

  QCheckBox* tableTestAxles;
  QCheckBox* tableTestLength;
  QTableWidget* table;
  QPushButton* tableBack;
};

// The texts of the handlings and of the further handling codes, in code order.
inline constexpr const char* kHandlingChoices[] = {
    "Do nothing.  Leave cluster unclassified/unhandled.",
    "Attempt to re-cluster...",
    "Always classify as...",
    "Divide unclassified axles by a specified value and put into a specified class...",
    "Use a table to decide classes using percentages...",
};
inline constexpr const char* kFurtherHandlings[] = {
    "Do nothing, cluster is unclassified",
    "Always classify as...",
    "Divide unclassified axles by...",
    "Use table to decide...",
};

}  // namespace owb
