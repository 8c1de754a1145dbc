#pragma once
// The "Classification Rules" tab of the scheme editor: the two clustering spacings, the rule tree
// with its commands, and the details of the selected rule. Only controls; the page fills them
// from the editor's model and reports what the user does.

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace owb {

class SchemeRulesTab : public QWidget {
 public:
  explicit SchemeRulesTab(QWidget* parent = nullptr);

  QLineEdit* groupAxleSpacing;
  QLabel* groupAxleSpacingUnit;
  QLineEdit* maxAxleSpacing;
  QLabel* maxAxleSpacingUnit;

  QTreeWidget* tree;
  QPushButton* expandAll;
  QPushButton* collapseAll;
  QPushButton* refresh;
  QPushButton* newRule;
  QPushButton* newSubRule;
  QPushButton* deleteRule;
  QPushButton* moveUp;
  QPushButton* moveDown;
  QPushButton* moveLeft;
  QPushButton* moveRight;
  QPushButton* duplicateRule;
  QCheckBox* duplicateSubRules;

  // The selected rule's details.
  QWidget* details;
  QComboBox* testType;
  QLabel* targetCaption;
  QLineEdit* target;
  QLabel* minCaption;
  QLineEdit* minValue;
  QLabel* minUnit;
  QLabel* maxCaption;
  QLineEdit* maxValue;
  QLabel* maxUnit;
  QCheckBox* invert;
  QCheckBox* isElse;
  QComboBox* resultType;
  QLabel* resultValueCaption;
  QLineEdit* resultValue;
};

}  // namespace owb
