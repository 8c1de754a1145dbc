/*
 * Builds the controls of the "Classification Rules" tab from top to bottom: a row with the group
 * and max axle spacings and their unit labels, the rule tree with a column of commands beside it,
 * and a "Rule Details" box for the selected rule. Every control is stored in a public member. The
 * combo boxes and unit labels are created empty, so what they show is set by whoever fills them.
 * No signal is connected here.
 */
#include "gui/scheme_rules_tab.h"
#include "gui/widget_names.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace owb {

namespace {

// Creates a button with the given caption on parent and passes it through Named; unlike the page's
// helper it adds the button to no layout, so each caller places it.
QPushButton* Button(QWidget* parent, const char* caption, const char* name) {
  return Named(new QPushButton(QString::fromUtf8(caption), parent), name);
}

// A line edit for a number, at most 90 pixels wide.
QLineEdit* NumberField(QWidget* parent, const char* name) {
  auto* e = Named(new QLineEdit(parent), name);
  e->setMaximumWidth(90);
  return e;
}

}  // namespace

SchemeRulesTab::SchemeRulesTab(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);

  // The spacing fields come first, each followed by a unit label that has no text yet.
  auto* spacings = new QHBoxLayout;
  spacings->addWidget(new QLabel(QStringLiteral("Group Axle Spacing"), this));
  groupAxleSpacing = NumberField(this, "GroupAxleSpacing");
  spacings->addWidget(groupAxleSpacing);
  groupAxleSpacingUnit = Named(new QLabel(this), "GroupAxleSpacingUnit");
  spacings->addWidget(groupAxleSpacingUnit);
  spacings->addSpacing(24);
  spacings->addWidget(new QLabel(QStringLiteral("Max Axle Spacing"), this));
  maxAxleSpacing = NumberField(this, "MaxAxleSpacing");
  spacings->addWidget(maxAxleSpacing);
  maxAxleSpacingUnit = Named(new QLabel(this), "MaxAxleSpacingUnit");
  spacings->addWidget(maxAxleSpacingUnit);
  spacings->addStretch();
  layout->addLayout(spacings);

  auto* treeRow = new QHBoxLayout;
  // One column with no header, and single selection, so at most one rule is selected at a time.
  tree = Named(new QTreeWidget(this), "RuleTree");
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setMinimumSize(460, 260);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->header()->setStretchLastSection(true);
  // Stretch 1 lets the tree take the row's spare width, leaving the command column its natural
  // width.
  treeRow->addWidget(tree, 1);

  // The commands beside the tree, in the order a user works: view, add, remove, move, copy.
  auto* commands = new QVBoxLayout;
  expandAll = Button(this, "Expand All", "ButtonExpandAll");
  collapseAll = Button(this, "Collapse All", "ButtonCollapseAll");
  refresh = Button(this, "Refresh", "ButtonRefreshRules");
  newRule = Button(this, "New Rule", "ButtonNewRule");
  newSubRule = Button(this, "New Sub-Rule", "ButtonNewSubRule");
  deleteRule = Button(this, "Delete Rule", "ButtonDeleteRule");
  for (QPushButton* b : {expandAll, collapseAll, refresh}) commands->addWidget(b);
  commands->addSpacing(8);
  for (QPushButton* b : {newRule, newSubRule, deleteRule}) commands->addWidget(b);
  auto* move = new QGroupBox(QStringLiteral("Move Rule"), this);
  auto* moveGrid = new QGridLayout(move);
  moveUp = Button(move, "Up", "ButtonMoveRuleUp");
  moveDown = Button(move, "Down", "ButtonMoveRuleDown");
  moveLeft = Button(move, "Left", "ButtonMoveRuleLeft");
  moveRight = Button(move, "Right", "ButtonMoveRuleRight");
  // The four move buttons form a cross in a three by three grid: Up over Down in column 1, Left
  // and Right on either side in row 1, with the centre cell left empty.
  moveGrid->addWidget(moveUp, 0, 1);
  moveGrid->addWidget(moveLeft, 1, 0);
  moveGrid->addWidget(moveRight, 1, 2);
  moveGrid->addWidget(moveDown, 2, 1);
  for (QPushButton* b : {moveUp, moveDown, moveLeft, moveRight}) b->setMinimumWidth(56);
  commands->addWidget(move);
  duplicateRule = Button(this, "Duplicate Rule", "ButtonDuplicateRule");
  duplicateSubRules = Named(new QCheckBox(QStringLiteral("Duplicate Sub-rules too"), this), "DuplicateSubRules");
  commands->addWidget(duplicateRule);
  commands->addWidget(duplicateSubRules);
  commands->addStretch();
  treeRow->addLayout(commands);
  layout->addLayout(treeRow, 1);

  // The details of the selected rule.
  details = Named(new QGroupBox(QStringLiteral("Rule Details"), this), "RuleDetails");
  auto* grid = new QGridLayout(details);
  grid->addWidget(new QLabel(QStringLiteral("Test Type"), details), 0, 0);
  testType = Named(new QComboBox(details), "TestType");
  grid->addWidget(testType, 0, 1, 1, 2);
  targetCaption = Named(new QLabel(QStringLiteral("Target"), details), "TargetCaption");
  target = NumberField(details, "Target");
  grid->addWidget(targetCaption, 0, 3);
  grid->addWidget(target, 0, 4);
  minCaption = Named(new QLabel(QStringLiteral("Min"), details), "MinCaption");
  minValue = NumberField(details, "MinValue");
  minUnit = Named(new QLabel(details), "MinUnit");
  grid->addWidget(minCaption, 1, 0);
  grid->addWidget(minValue, 1, 1);
  grid->addWidget(minUnit, 1, 2);
  maxCaption = Named(new QLabel(QStringLiteral("Max"), details), "MaxCaption");
  maxValue = NumberField(details, "MaxValue");
  maxUnit = Named(new QLabel(details), "MaxUnit");
  grid->addWidget(maxCaption, 1, 3);
  grid->addWidget(maxValue, 1, 4);
  grid->addWidget(maxUnit, 1, 5);
  invert = Named(new QCheckBox(QStringLiteral("Invert Test"), details), "InvertTest");
  isElse = Named(new QCheckBox(QStringLiteral("ELSE"), details), "Else");
  grid->addWidget(invert, 2, 0, 1, 2);
  grid->addWidget(isElse, 2, 3, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Result"), details), 3, 0);
  resultType = Named(new QComboBox(details), "ResultType");
  grid->addWidget(resultType, 3, 1, 1, 2);
  resultValueCaption = Named(new QLabel(QStringLiteral("Class"), details), "ResultValueCaption");
  resultValue = NumberField(details, "ResultValue");
  grid->addWidget(resultValueCaption, 3, 3);
  grid->addWidget(resultValue, 3, 4);
  // Column 6 is empty and takes all spare width, so columns 0 to 5 keep to the left at their
  // natural size.
  grid->setColumnStretch(6, 1);
  layout->addWidget(details);
}

}  // namespace owb
