/*
 * Binds the scheme-editing widgets to a SchemeEditor model that the page owns. The constructor
 * builds the tabs and wires the controls. The Show methods copy the model into the widgets, and
 * the Take handlers read edited fields back into the model and then redraw. A refreshing_ flag
 * stays set while widgets are being filled, so the change signals those fills raise are not taken
 * back as edits. File commands end in AfterFileCommand, which reloads the choice list and the
 * scheme and reports failures. The trial runs TrySchemeOnStudy on a copy of the edited scheme and
 * shows the class counts before and after.
 */
#include "gui/scheme_editor_page.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "app/owb_base.h"
#include "app/scheme_editor.h"
#include "gui/qt_text.h"
#include "gui/scheme_rules_tab.h"
#include "gui/scheme_trial_view.h"
#include "gui/scheme_unclassified_tab.h"
#include "gui/window_dialogs.h"
#include "gui/window_thread.h"
#include "processing/scheme_trial.h"
#include "settings/scheme_editor_settings.h"

namespace owb {

namespace {

// Item data roles in the rule tree. kRuleRole holds the RuleIndex an item stands for, and
// kUnreachableRole holds its flag from UnreachableRuleFlags; both sit past Qt::UserRole so they do
// not collide with Qt's own roles.
constexpr int kRuleRole = Qt::UserRole + 1;
constexpr int kUnreachableRole = Qt::UserRole + 2;
constexpr char kUnreachableTip[] =
    "No cluster can reach this rule: an earlier rule at its level tests the same measure over a range that holds "
    "every value this rule could pass, and ends the evaluation when it passes.";
// Title for errors raised by the file commands in AfterFileCommand; the export uses its own title.
constexpr char kWriteFailedTitle[] = "Scheme not saved";

// Values that ConnectRules binds to the rule buttons and RuleCommand switches on; any other value
// makes RuleCommand return without a change.
enum RuleCommandId { kNewRule, kNewSubRule, kDeleteRule, kMoveUp, kMoveDown, kMoveLeft, kMoveRight, kDuplicate };

// A typed whole number; 0 when the text is not one (as the counters' own fields read them).
double NumberOrZero(const QString& text) {
  // Surrounding spaces are trimmed first. Negative, zero and non-numeric text all give 0, and
  // fractions pass through: "12.5" gives 12.5, "-3" gives 0 and "abc" gives 0.
  bool ok = false;
  const double v = text.trimmed().toDouble(&ok);
  return ok && v > 0 ? v : 0.0;
}

// Truncates toward zero after the checks above, so "7.9" gives 7 and "-2" gives 0.
int WholeOrZero(const QString& text) { return static_cast<int>(NumberOrZero(text)); }

QString UnsignedText(std::uint32_t v) { return QString::number(v); }

// Lengths shown in inches do not come back to the same centimetres, so a field is only taken
// when the user changed what it showed.
bool Edited(const QLineEdit* field, const QString& shown) { return field->text().trimmed() != shown; }

// Only rewrites a field whose text differs, so fields that already show the value are left
// untouched, cursor included.
void SetTextIfChanged(QLineEdit* field, const QString& text) {
  if (field->text() != text) field->setText(text);
}

// The blocker keeps the refill from emitting index-change signals. An out-of-range current falls
// back to the first item, or to -1 when the list is empty; for example, current 5 with 3 items
// selects 0.
void FillList(QComboBox* box, const std::vector<std::string>& items, int current) {
  const QSignalBlocker block(box);
  box->clear();
  for (const std::string& s : items) box->addItem(FromSystemText(s));
  box->setCurrentIndex(current >= 0 && current < box->count() ? current : (box->count() > 0 ? 0 : -1));
}

}  // namespace

// Gathers the folders, the export folder, the clock and the stored access code into the Setup
// handed to the SchemeEditor. The clock goes in as a pointer into app, so app has to outlive the
// editor.
SchemeEditor::Setup TSchemeEditorPage::EditorSetup(OWBBase& app) {
  SchemeEditor::Setup setup;
  setup.userFolder = app.folders().schemes;
  setup.deliveredFolder = app.folders().defaultSchemes;
  setup.exportFolder = app.exportFolder();
  setup.clock = &app.clock();
  setup.accessCode = LoadSchemeAccessCode(app.registry(), app.registryKey());
  return setup;
}

// The Build methods must create the widgets (measure, scheme, classes, buttons, id fields) before
// Connect wires them. UpdateCommands then disables whatever needs a scheme. The editor is only
// loaded later, by OpenEditor.
TSchemeEditorPage::TSchemeEditorPage(OWBBase& app, WindowDialogs& dialogs, QWidget* parent)
    : QWidget(parent), app_(app), dialogs_(dialogs), editor_(std::make_unique<SchemeEditor>(EditorSetup(app))) {
  setObjectName(QStringLiteral("SchemeEditorPage"));
  auto* layout = new QVBoxLayout(this);
  BuildTopRow(layout);
  tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("SchemeTabs"));
  tabs->addTab(BuildClassesTab(), QStringLiteral("Classifications"));
  rules = new SchemeRulesTab(this);
  tabs->addTab(rules, QStringLiteral("Classification Rules"));
  unclassified = new SchemeUnclassifiedTab(this);
  tabs->addTab(unclassified, QStringLiteral("Unclassified Handling"));
  tabs->addTab(BuildAdvancedTab(), QStringLiteral("Advanced"));
  // The Advanced tab starts hidden; ShowAdvanced shows it once editor_->advanced() is true, for
  // example after the access code is typed.
  tabs->setTabVisible(kAdvancedTab, false);
  layout->addWidget(tabs, 1);
  BuildBottomRow(layout);
  trial = new SchemeTrialView(this);
  // runWork is a member so the trial's work goes through one replaceable callable; by default it
  // runs the work through RunWhileWindowWaits.
  runWork = [](const std::function<void()>& work) { RunWhileWindowWaits(work); };
  Connect();
  UpdateCommands();
}

TSchemeEditorPage::~TSchemeEditorPage() = default;

void TSchemeEditorPage::Connect() {
  // activated fires only on user choices, not on the setCurrentIndex calls the Show methods make.
  connect(measure, &QComboBox::activated, this, [this](int i) { ComboMeasureChange(i); });
  connect(scheme, &QComboBox::activated, this, [this](int i) { ComboSchemeChange(i); });
  connect(newButton, &QPushButton::clicked, this, [this] { ButtonNewClick(); });
  connect(copyButton, &QPushButton::clicked, this, [this] { ButtonCopyClick(); });
  connect(deleteButton, &QPushButton::clicked, this, [this] { ButtonDeleteClick(); });
  connect(renameButton, &QPushButton::clicked, this, [this] { ButtonRenameClick(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
  connect(saveButton, &QPushButton::clicked, this, [this] { ButtonSaveClick(); });
  connect(exportButton, &QPushButton::clicked, this, [this] { ButtonExportClick(); });
  connect(testButton, &QPushButton::clicked, this, [this] { ButtonTestOnStudyClick(); });
  connect(classCount, &QLineEdit::editingFinished, this, [this] { TakeClassCount(); });
  // itemChanged also fires while ShowClasses or TakeClassCell set items; refreshing_ keeps those
  // from being taken as edits.
  connect(classes, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!refreshing_) TakeClassCell(item->row(), item->column());
  });
  // The three id fields share one handler, which reads all three at once.
  for (QLineEdit* id : {schemeId, copiedFromId, originalId}) {
    connect(id, &QLineEdit::editingFinished, this, [this] { TakeIds(); });
  }
  // textEdited rather than textChanged, so the clear() inside AccessCodeTyped does not call it
  // again.
  connect(accessCode, &QLineEdit::textEdited, this, [this](const QString& text) { AccessCodeTyped(text); });
  ConnectRules();
  ConnectUnclassified();
}

void TSchemeEditorPage::ConnectRules() {
  SchemeRulesTab& r = *rules;
  connect(r.groupAxleSpacing, &QLineEdit::editingFinished, this, [this] { TakeSpacings(); });
  connect(r.maxAxleSpacing, &QLineEdit::editingFinished, this, [this] { TakeSpacings(); });
  // The signal fires as ShowRuleTree clears and refills the tree; refreshing_ holds it off, and
  // ShowRuleTree shows the details itself afterwards.
  connect(r.tree, &QTreeWidget::currentItemChanged, this, [this] {
    if (!refreshing_) ShowRuleDetails();
  });
  connect(r.expandAll, &QPushButton::clicked, r.tree, &QTreeWidget::expandAll);
  connect(r.collapseAll, &QPushButton::clicked, r.tree, &QTreeWidget::collapseAll);
  // Rebuilds the tree from the model while keeping the current rule selected.
  connect(r.refresh, &QPushButton::clicked, this, [this] { ShowRuleTree(SelectedRule()); });
  const std::pair<QPushButton*, int> commands[] = {
      {r.newRule, kNewRule},   {r.newSubRule, kNewSubRule}, {r.deleteRule, kDeleteRule}, {r.moveUp, kMoveUp},
      {r.moveDown, kMoveDown}, {r.moveLeft, kMoveLeft},     {r.moveRight, kMoveRight},   {r.duplicateRule, kDuplicate}};
  for (const auto& [button, command] : commands) {
    // The init-capture copies the command id into the lambda, because a structured binding could
    // not be captured before C++20.
    connect(button, &QPushButton::clicked, this, [this, command = command] { RuleCommand(command); });
  }
  for (QLineEdit* field : {r.target, r.minValue, r.maxValue, r.resultValue}) {
    // The sender field is passed along so TakeDetails knows which value to take.
    connect(field, &QLineEdit::editingFinished, this, [this, field] { TakeDetails(field); });
  }
  // r is a reference to the tab object, so the lambda refers to the live widgets rather than to a
  // copy.
  connect(r.testType, &QComboBox::activated, this, [this, &r] { TakeDetails(r.testType); });
  connect(r.resultType, &QComboBox::activated, this, [this, &r] { TakeDetails(r.resultType); });
  connect(r.invert, &QCheckBox::clicked, this, [this, &r] { TakeDetails(r.invert); });
  connect(r.isElse, &QCheckBox::clicked, this, [this, &r] { TakeDetails(r.isElse); });
  // These lists are filled once; ShowRuleDetails appends a "Jump to rule" entry past them only
  // while a jump rule is shown.
  FillList(r.testType, TestTypeNames(), 0);
  FillList(r.resultType, ResultTypeNames(), 0);
}

void TSchemeEditorPage::ConnectUnclassified() {
  SchemeUnclassifiedTab& u = *unclassified;
  // The button id is the handling value stored in the scheme; ShowUnclassified finds the button
  // again with button(s.unclassifiedHandling), so ids and handling codes must match.
  connect(u.handling, &QButtonGroup::idClicked, this, [this](int id) {
    editor_->SetHandling(static_cast<std::uint8_t>(id));
    ShowUnclassified();
  });
  // Handling choices 2 to 4 each have a configure button, indexed by the choice's id. Choice i
  // opens the page for further action i - 1; for example, choice 3 opens PageOfFurther(2).
  for (int i = 2; i <= 4; ++i) {
    connect(u.configureChoice[static_cast<std::size_t>(i)], &QPushButton::clicked, this,
            [this, i] { unclassified->pages->setCurrentIndex(SchemeUnclassifiedTab::PageOfFurther(i - 1)); });
  }
  // Each box flips one bit of reclusterTests; ShowUnclassified then enables or disables the
  // matching minimum field.
  const std::pair<QCheckBox*, std::uint8_t> tests[] = {
      {u.testAxles, kReclusterTestAxles}, {u.testGroups, kReclusterTestGroups}, {u.testLength, kReclusterTestLength}};
  for (const auto& [box, bit] : tests) {
    connect(box, &QCheckBox::clicked, this, [this, bit = bit](bool on) {
      editor_->SetReclusterTest(bit, on);
      ShowUnclassified();
    });
  }
  // These fields share one handler that compares each field with the text it showed, so only the
  // edited ones are taken.
  for (QLineEdit* field : {u.minAxles, u.minGroups, u.minLength, u.alwaysCount, u.divideBy}) {
    connect(field, &QLineEdit::editingFinished, this, [this] { TakeUnclassified(); });
  }
  connect(u.allAxles, &QCheckBox::clicked, this, [this](bool on) { editor_->SetReclusterAllAxles(on); });
  connect(u.otherwise, &QComboBox::activated, this, [this](int i) {
    editor_->SetReclusterOtherwise(static_cast<std::uint8_t>(i));
    ShowUnclassified();
  });
  connect(u.failed, &QComboBox::activated, this, [this](int i) {
    editor_->SetReclusterFailed(static_cast<std::uint8_t>(i));
    ShowUnclassified();
  });
  connect(u.configureOtherwise, &QPushButton::clicked, this, [this] {
    // Opens the page for whichever further action is selected now; ShowUnclassified disables this
    // button when that action is kFurtherNothing.
    unclassified->pages->setCurrentIndex(SchemeUnclassifiedTab::PageOfFurther(editor_->scheme().reclusterOtherwise));
  });
  connect(u.configureFailed, &QPushButton::clicked, this, [this] {
    unclassified->pages->setCurrentIndex(SchemeUnclassifiedTab::PageOfFurther(editor_->scheme().reclusterFailed));
  });
  connect(u.alwaysClass, &QComboBox::activated, this, [this](int i) { editor_->SetAlwaysClass(i); });
  connect(u.divideClass, &QComboBox::activated, this, [this](int i) { editor_->SetDivideClass(i); });
  connect(u.carryRemainder, &QCheckBox::clicked, this, [this](bool on) { editor_->SetCarryRemainder(on); });
  connect(u.tableTestAxles, &QCheckBox::clicked, this, [this](bool on) { editor_->SetTableTestAxles(on); });
  connect(u.tableTestLength, &QCheckBox::clicked, this, [this](bool on) { editor_->SetTableTestLength(on); });
  // Uses the same refreshing_ guard as the class table, because ShowUnclassified rebuilds these
  // cells.
  connect(u.table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!refreshing_) TakeTableCell(item->row(), item->column());
  });
  // Each further-action page's back button returns to the choices page.
  for (QPushButton* back : {u.alwaysBack, u.divideBack, u.tableBack}) {
    connect(back, &QPushButton::clicked, this,
            [this] { unclassified->pages->setCurrentIndex(SchemeUnclassifiedTab::kChoicesPage); });
  }
}

// --- showing the model ---

void TSchemeEditorPage::OpenEditor() {
  // Open loads the model first, then any rename in progress is dropped, and the choice list and
  // the scheme are drawn from it.
  editor_->Open();
  ShowRenaming(false);
  FillSchemeChoice();
  ShowScheme();
}

// The selected entry is the editor's chosen index; FillList falls back to the first entry when
// that index is out of range.
void TSchemeEditorPage::FillSchemeChoice() { FillList(scheme, editor_->choices(), editor_->chosen()); }

void TSchemeEditorPage::ShowScheme() {
  // refreshing_ covers the whole refill. It is cleared before ShowRuleDetails, which then finds no
  // rule selected (the tree was built with kNoRule), so it disables and clears the details.
  refreshing_ = true;
  {
    const QSignalBlocker block(measure);
    // Index 0 is inches and 1 is centimetres, the same mapping ComboMeasureChange reads back.
    measure->setCurrentIndex(editor_->measure() == Measure::kInches ? 0 : 1);
  }
  ShowClasses();
  ShowSpacings();
  ShowRuleTree(kNoRule);
  ShowUnclassified();
  ShowAdvanced();
  refreshing_ = false;
  ShowRuleDetails();
  UpdateCommands();
}

void TSchemeEditorPage::ShowClasses() {
  // Saving and restoring the flag lets ShowClasses run inside an outer refresh without ending it
  // early; the same pattern appears in ShowRuleTree and ShowUnclassified.
  const bool was = refreshing_;
  refreshing_ = true;
  const ClassificationScheme& s = editor_->scheme();
  // The count field is blank when there is no scheme. The table gets one row per class, and its
  // items are remade on every call.
  SetTextIfChanged(classCount, editor_->hasScheme() ? UnsignedText(s.classCount) : QString());
  classes->setRowCount(s.classCount);
  for (int i = 0; i < s.classCount; ++i) {
    const CLASS_DATA& c = s.ClassAt(static_cast<std::size_t>(i));
    auto* number = new QTableWidgetItem(QString::number(i + 1));
    // The number column can only be seen and the truck column only checked. The description column
    // keeps the default flags, so it is the one editable by typing.
    number->setFlags(Qt::ItemIsEnabled);
    number->setTextAlignment(Qt::AlignCenter);
    classes->setItem(i, 0, number);
    auto* truck = new QTableWidgetItem;
    truck->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    truck->setCheckState(c.truckClass != 0 ? Qt::Checked : Qt::Unchecked);
    classes->setItem(i, 1, truck);
    classes->setItem(i, 2, new QTableWidgetItem(FromSystemText(c.description.view())));
  }
  // The class lists of the unclassified handling follow the count.
  const std::vector<std::string> names = ClassChoiceNames(s.classCount);
  // When the count shrinks below a stored index, FillList shows the first class instead.
  FillList(unclassified->alwaysClass, names, s.alwaysClass);
  FillList(unclassified->divideClass, names, s.divideClass);
  refreshing_ = was;
}

void TSchemeEditorPage::ShowSpacings() {
  const ClassificationScheme& s = editor_->scheme();
  // The unit label is applied to every length caption, so they all follow the measure combo.
  const QString unit = QString::fromLatin1(editor_->UnitLabel());
  // ShownSpacing gives the stored spacing in the current measure.
  SetTextIfChanged(rules->groupAxleSpacing, UnsignedText(editor_->ShownSpacing(s.groupAxleSpacing)));
  SetTextIfChanged(rules->maxAxleSpacing, UnsignedText(editor_->ShownSpacing(s.maxAxleSpacing)));
  rules->groupAxleSpacingUnit->setText(unit);
  rules->maxAxleSpacingUnit->setText(unit);
  rules->minUnit->setText(unit);
  rules->maxUnit->setText(unit);
  unclassified->minLengthUnit->setText(unit);
}

void TSchemeEditorPage::ShowRuleTree(RuleIndex selectRule) {
  const bool was = refreshing_;
  refreshing_ = true;
  QTreeWidget* tree = rules->tree;
  tree->clear();
  // The flags are indexed by RuleIndex; an index beyond the vector is treated as reachable.
  const std::vector<bool> unreachable = editor_->UnreachableRuleFlags();
  QTreeWidgetItem* selected = nullptr;
  // Each level's rules under their parent's item, in sibling order.
  std::function<void(RuleIndex, QTreeWidgetItem*)> add = [&](RuleIndex parent, QTreeWidgetItem* parentItem) {
    for (RuleIndex r : editor_->RuleChildren(parent)) {
      auto* item = parentItem != nullptr ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(tree);
      item->setData(0, kRuleRole, r);
      const auto index = static_cast<std::size_t>(r);
      item->setData(0, kUnreachableRole, index < unreachable.size() && unreachable[index]);
      UpdateRuleText(item);
      if (r == selectRule) selected = item;
      add(r, item);
    }
  };
  // After a failed load the tree stays empty.
  if (!editor_->loadFailed()) add(kNoRule, nullptr);
  tree->expandAll();
  if (selected != nullptr) {
    tree->setCurrentItem(selected);
    tree->scrollToItem(selected);
  }
  refreshing_ = was;
  // Details are only redrawn when no outer refresh is running; ShowScheme and ComboMeasureChange
  // draw them themselves afterwards.
  if (!refreshing_) ShowRuleDetails();
}

void TSchemeEditorPage::UpdateRuleText(QTreeWidgetItem* item) {
  // Text and style come from the item's data roles, so kUnreachableRole must be set before this is
  // called.
  const RuleIndex r = item->data(0, kRuleRole).toInt();
  item->setText(0, FromSystemText(editor_->RuleText(r)));
  const bool unreachable = item->data(0, kUnreachableRole).toBool();
  QFont font = item->font(0);
  font.setItalic(unreachable);
  item->setFont(0, font);
  item->setForeground(0, unreachable ? QBrush(Qt::gray) : QBrush());
  item->setToolTip(0, unreachable ? QString::fromUtf8(kUnreachableTip) : QString());
}

RuleIndex TSchemeEditorPage::SelectedRule() const {
  QTreeWidgetItem* item = rules->tree->currentItem();
  // kNoRule when no item is current.
  return item == nullptr ? kNoRule : item->data(0, kRuleRole).toInt();
}

void TSchemeEditorPage::ShowRuleDetails() {
  SchemeRulesTab& r = *rules;
  const RuleIndex rule = SelectedRule();
  // With no rule selected, the panel is disabled and only the text fields are cleared; combos and
  // checkboxes keep their last values.
  r.details->setEnabled(rule != kNoRule);
  if (rule == kNoRule) {
    for (QLineEdit* e : {r.target, r.minValue, r.maxValue, r.resultValue}) e->clear();
    return;
  }
  const RULE_DATA& d = editor_->scheme().rule(rule);
  const RuleFieldVisibility shown = editor_->VisibleRuleFields(rule);
  {
    const QSignalBlocker b1(r.testType);
    const QSignalBlocker b2(r.resultType);
    // A test type beyond the list shows no selection (-1).
    r.testType->setCurrentIndex(d.testType < static_cast<std::uint32_t>(r.testType->count()) ? static_cast<int>(d.testType) : -1);
    // A jump, which the editor never offers, is still shown under its own name.
    const int offered = static_cast<int>(ResultTypeNames().size());
    while (r.resultType->count() > offered) r.resultType->removeItem(r.resultType->count() - 1);
    // The loop above first drops an entry added for a previously shown rule, so the jump entry
    // exists only while a jump rule is shown. Result types above kResultJumpToRule show no
    // selection.
    if (d.resultType == kResultJumpToRule) r.resultType->addItem(QStringLiteral("Jump to rule"));
    r.resultType->setCurrentIndex(d.resultType <= kResultJumpToRule ? static_cast<int>(d.resultType) : -1);
  }
  // No blockers are needed: setChecked does not emit clicked, the only signal connected for these
  // boxes.
  r.invert->setChecked(d.invert != 0);
  r.isElse->setChecked(d.isElse != 0);
  SetTextIfChanged(r.target, UnsignedText(d.testIndex));
  SetTextIfChanged(r.minValue, UnsignedText(editor_->ShownMin(rule)));
  SetTextIfChanged(r.maxValue, UnsignedText(editor_->ShownMax(rule)));
  SetTextIfChanged(r.resultValue, UnsignedText(d.resultValue));
  // Visibility follows VisibleRuleFields. A unit label shows only when its bound and the unit are
  // both visible.
  r.targetCaption->setVisible(shown.target);
  r.target->setVisible(shown.target);
  for (QWidget* w : {static_cast<QWidget*>(r.minCaption), static_cast<QWidget*>(r.minValue)}) w->setVisible(shown.min);
  for (QWidget* w : {static_cast<QWidget*>(r.maxCaption), static_cast<QWidget*>(r.maxValue)}) w->setVisible(shown.max);
  r.minUnit->setVisible(shown.min && shown.unit);
  r.maxUnit->setVisible(shown.max && shown.unit);
  // The result value holds a rule number for a jump and a class otherwise.
  r.resultValueCaption->setText(d.resultType == kResultJumpToRule ? QStringLiteral("Rule #") : QStringLiteral("Class"));
  r.resultValueCaption->setVisible(shown.resultValue);
  r.resultValue->setVisible(shown.resultValue);
}

void TSchemeEditorPage::ShowUnclassified() {
  const bool was = refreshing_;
  refreshing_ = true;
  SchemeUnclassifiedTab& u = *unclassified;
  const ClassificationScheme& s = editor_->scheme();
  // button() gives null for a handling value without a button, and then the checked state is left
  // as it was.
  if (QAbstractButton* b = u.handling->button(s.unclassifiedHandling)) b->setChecked(true);
  // Each configure button is enabled only while its own handling is the chosen one.
  for (int i = 2; i <= 4; ++i) u.configureChoice[static_cast<std::size_t>(i)]->setEnabled(s.unclassifiedHandling == i);
  u.recluster->setEnabled(s.unclassifiedHandling == kHandlingRecluster);
  u.testAxles->setChecked((s.reclusterTests & kReclusterTestAxles) != 0);
  u.testGroups->setChecked((s.reclusterTests & kReclusterTestGroups) != 0);
  u.testLength->setChecked((s.reclusterTests & kReclusterTestLength) != 0);
  // The minimum fields are enabled from the boxes just set above.
  u.minAxles->setEnabled(u.testAxles->isChecked());
  u.minGroups->setEnabled(u.testGroups->isChecked());
  u.minLength->setEnabled(u.testLength->isChecked());
  SetTextIfChanged(u.minAxles, UnsignedText(s.reclusterMinAxles));
  SetTextIfChanged(u.minGroups, UnsignedText(s.reclusterMinGroups));
  SetTextIfChanged(u.minLength, UnsignedText(editor_->ShownReclusterMinLength()));
  u.allAxles->setChecked(s.reclusterAllAxles != 0);
  // The blockers last until the function returns. Stored values above 3 show the first entry.
  const QSignalBlocker b1(u.otherwise);
  const QSignalBlocker b2(u.failed);
  u.otherwise->setCurrentIndex(s.reclusterOtherwise <= 3 ? s.reclusterOtherwise : 0);
  u.failed->setCurrentIndex(s.reclusterFailed <= 3 ? s.reclusterFailed : 0);
  const bool otherwiseOn = editor_->reclusterOtherwiseEnabled();
  u.otherwiseCaption->setEnabled(otherwiseOn);
  u.otherwise->setEnabled(otherwiseOn);
  // The Configure buttons are disabled when the action is kFurtherNothing; the otherwise button is
  // also disabled while that choice is off.
  u.configureOtherwise->setEnabled(otherwiseOn && s.reclusterOtherwise != kFurtherNothing);
  u.configureFailed->setEnabled(s.reclusterFailed != kFurtherNothing);
  SetTextIfChanged(u.alwaysCount, UnsignedText(s.alwaysCount));
  // TakeUnclassified compares against the same FormatDivisor text, so an untouched divisor is
  // never rewritten.
  SetTextIfChanged(u.divideBy, QString::fromStdString(FormatDivisor(s.divideBy)));
  u.carryRemainder->setChecked(s.carryRemainder != 0);
  u.tableTestAxles->setChecked(s.tableTestAxles != 0);
  u.tableTestLength->setChecked(s.tableTestLength != 0);
  // The cells are remade on every call in five columns: percent, min/max axles, then min/max
  // length in the shown unit, the order TakeTableCell reads. The percent is blank when
  // TablePercent has no value.
  u.table->setRowCount(s.classCount);
  QStringList rowNames;
  for (int i = 0; i < s.classCount; ++i) {
    const CLASS_TABLE_DATA& t = s.TableAt(static_cast<std::size_t>(i));
    const std::optional<int> percent = editor_->TablePercent(i);
    const QString cells[] = {percent ? QString::number(*percent) : QString(), UnsignedText(t.minAxles), UnsignedText(t.maxAxles),
                             UnsignedText(editor_->ShownSpacing(t.minLength)), UnsignedText(editor_->ShownSpacing(t.maxLength))};
    for (int c = 0; c < 5; ++c) u.table->setItem(i, c, new QTableWidgetItem(cells[c]));
    rowNames << QStringLiteral("Class %1").arg(i + 1);
  }
  u.table->setVerticalHeaderLabels(rowNames);
  refreshing_ = was;
}

void TSchemeEditorPage::ShowAdvanced() {
  const ClassificationScheme& s = editor_->scheme();
  // The ids are written even while the Advanced tab is hidden.
  SetTextIfChanged(schemeId, QString::number(s.schemeId));
  SetTextIfChanged(copiedFromId, QString::number(s.copiedFromId));
  SetTextIfChanged(originalId, QString::number(s.originalId));
  tabs->setTabVisible(kAdvancedTab, editor_->advanced());
}

void TSchemeEditorPage::UpdateCommands() {
  // Renaming locks out the commands that would change the chosen scheme or its file. Rename stays
  // enabled, since it acts as "Done".
  const bool have = editor_->hasScheme();
  deleteButton->setEnabled(have && !renaming_ && editor_->canDelete());
  renameButton->setEnabled(have && editor_->canRename());
  copyButton->setEnabled(have && !renaming_);
  newButton->setEnabled(!renaming_);
  scheme->setEnabled(!renaming_);
  saveButton->setEnabled(have && !renaming_);
  exportButton->setEnabled(have && !renaming_);
  tabs->setEnabled(have);
  UpdateTestButton();
}

void TSchemeEditorPage::SetStudy(const DeviceData* study) {
  study_ = study;
  UpdateTestButton();
}

void TSchemeEditorPage::UpdateTestButton() {
  // A trial needs a processed study with raw data, a loaded scheme, and no trial already running.
  const bool processed = study_ != nullptr && study_->processed != 0 && !study_->rawMemory.empty();
  testButton->setEnabled(processed && editor_->hasScheme() && !trialRunning_);
}

void TSchemeEditorPage::ShowRenaming(bool renaming) {
  // While renaming, the name field replaces the scheme combo and starts with the current file name
  // selected.
  renaming_ = renaming;
  renameButton->setText(renaming ? QStringLiteral("Done") : QStringLiteral("Rename"));
  cancelButton->setVisible(renaming);
  name->setVisible(renaming);
  scheme->setVisible(!renaming);
  if (renaming) {
    name->setText(FromSystemText(editor_->fileName()));
    name->setFocus();
    name->selectAll();
  }
  UpdateCommands();
}

// --- the controls into the model ---

void TSchemeEditorPage::ComboMeasureChange(int index) {
  // refreshing_ is held across the three redraws so the tree's selection change does not draw
  // details midway. The selection taken before the rebuild is restored, and the details are drawn
  // once at the end in the new unit.
  editor_->SetMeasure(index == 0 ? Measure::kInches : Measure::kCentimetres);
  const RuleIndex selected = SelectedRule();
  refreshing_ = true;
  ShowSpacings();
  ShowUnclassified();
  ShowRuleTree(selected);
  refreshing_ = false;
  ShowRuleDetails();
}

void TSchemeEditorPage::ComboSchemeChange(int index) {
  // Choose takes the combo's index, and the whole scheme is then redrawn.
  editor_->Choose(index);
  ShowScheme();
}

void TSchemeEditorPage::TakeClassCount() {
  if (refreshing_ || !editor_->hasScheme()) return;
  const int shown = editor_->scheme().classCount;
  // strtol reads the leading digits: "12abc" gives 12, "abc" gives 0, and "-4" gives -4.
  const int typed = static_cast<int>(std::strtol(classCount->text().trimmed().toLatin1().constData(), nullptr, 10));
  // Leaving the field unchanged must not remake the arrays.
  if (typed == shown && classCount->text().trimmed() == QString::number(shown)) return;
  // Typing "012" when the count is 12 still reaches SetClassCount, because the text differs from
  // "12".
  editor_->SetClassCount(typed);
  ShowClasses();
  ShowUnclassified();
}

void TSchemeEditorPage::TakeClassCell(int row, int column) {
  QTableWidgetItem* item = classes->item(row, column);
  if (item == nullptr) return;
  // Column 0 is read-only, so only the truck checkbox and the description arrive here.
  if (column == 1) editor_->SetTruck(row, item->checkState() == Qt::Checked);
  if (column == 2) {
    editor_->SetClassDescription(row, ToSystemText(item->text()));
    // Shows the text as kept, cut to its longest.
    const QString kept = FromSystemText(editor_->scheme().ClassAt(static_cast<std::size_t>(row)).description.view());
    if (kept != item->text()) {
      const bool was = refreshing_;
      // The guard keeps the rewrite's itemChanged from calling TakeClassCell again.
      refreshing_ = true;
      item->setText(kept);
      refreshing_ = was;
    }
  }
}

void TSchemeEditorPage::TakeSpacings() {
  // Edited keeps a field that was merely left from replacing the stored value with its rounded
  // display.
  if (refreshing_ || !editor_->hasScheme()) return;
  const ClassificationScheme& s = editor_->scheme();
  if (Edited(rules->groupAxleSpacing, UnsignedText(editor_->ShownSpacing(s.groupAxleSpacing)))) {
    editor_->SetGroupAxleSpacing(NumberOrZero(rules->groupAxleSpacing->text()));
  }
  if (Edited(rules->maxAxleSpacing, UnsignedText(editor_->ShownSpacing(s.maxAxleSpacing)))) {
    editor_->SetMaxAxleSpacing(NumberOrZero(rules->maxAxleSpacing->text()));
  }
  ShowSpacings();
}

void TSchemeEditorPage::TakeDetails(QObject* field) {
  const RuleIndex rule = SelectedRule();
  // Line edits whose text still equals the shown value are skipped; the combos and checkboxes are
  // always taken.
  if (refreshing_ || rule == kNoRule) return;
  SchemeRulesTab& r = *rules;
  const RULE_DATA& d = editor_->scheme().rule(rule);
  if (auto* text = qobject_cast<QLineEdit*>(field)) {
    const QString shown = text == r.target      ? UnsignedText(d.testIndex)
                          : text == r.minValue  ? UnsignedText(editor_->ShownMin(rule))
                          : text == r.maxValue  ? UnsignedText(editor_->ShownMax(rule))
                                                : UnsignedText(d.resultValue);
    if (!Edited(text, shown)) return;
  }
  // A combo with no selection (-1) changes nothing.
  if (field == r.testType && r.testType->currentIndex() >= 0) {
    editor_->SetTestType(rule, static_cast<std::uint32_t>(r.testType->currentIndex()));
  } else if (field == r.resultType && r.resultType->currentIndex() >= 0) {
    editor_->SetResultType(rule, static_cast<std::uint32_t>(r.resultType->currentIndex()));
  } else if (field == r.target) {
    // Whole numbers are truncated, so "3.7" sets target 3.
    editor_->SetTarget(rule, static_cast<std::uint32_t>(WholeOrZero(r.target->text())));
  } else if (field == r.minValue) {
    editor_->SetMin(rule, NumberOrZero(r.minValue->text()));
  } else if (field == r.maxValue) {
    editor_->SetMax(rule, NumberOrZero(r.maxValue->text()));
  } else if (field == r.resultValue) {
    editor_->SetResultValue(rule, static_cast<std::uint32_t>(WholeOrZero(r.resultValue->text())));
  } else if (field == r.invert) {
    editor_->SetInvert(rule, r.invert->isChecked());
  } else if (field == r.isElse) {
    editor_->SetElse(rule, r.isElse->isChecked());
  }
  // The node's text at once; a change may also shadow or free other rules.
  const std::vector<bool> unreachable = editor_->UnreachableRuleFlags();
  // Refreshes every existing item's flag and text in place instead of rebuilding, so the selection
  // and expansion survive.
  for (QTreeWidgetItemIterator it(r.tree); *it != nullptr; ++it) {
    const auto index = static_cast<std::size_t>((*it)->data(0, kRuleRole).toInt());
    (*it)->setData(0, kUnreachableRole, index < unreachable.size() && unreachable[index]);
    UpdateRuleText(*it);
  }
  // Redrawn because a change, such as a new result type, can alter which fields are visible.
  ShowRuleDetails();
}

void TSchemeEditorPage::RuleCommand(int command) {
  // Each editor call returns the rule to select next, and ShowRuleTree rebuilds the tree and
  // selects it.
  if (!editor_->hasScheme()) return;
  const RuleIndex selected = SelectedRule();
  RuleIndex next = selected;
  switch (command) {
    case kNewRule: next = editor_->NewRule(selected); break;
    case kNewSubRule: next = editor_->NewSubRule(selected); break;
    case kDeleteRule: next = editor_->DeleteRule(selected); break;
    case kMoveUp: next = editor_->MoveRule(selected, RuleMove::Up); break;
    case kMoveDown: next = editor_->MoveRule(selected, RuleMove::Down); break;
    case kMoveLeft: next = editor_->MoveRule(selected, RuleMove::Left); break;
    case kMoveRight: next = editor_->MoveRule(selected, RuleMove::Right); break;
    // Sub-rules are copied along only when the checkbox is checked.
    case kDuplicate: next = editor_->DuplicateRule(selected, rules->duplicateSubRules->isChecked()); break;
    default: return;
  }
  ShowRuleTree(next);
}

void TSchemeEditorPage::TakeUnclassified() {
  if (refreshing_ || !editor_->hasScheme()) return;
  SchemeUnclassifiedTab& u = *unclassified;
  const ClassificationScheme& s = editor_->scheme();
  // Each field is taken only if its text differs from what it showed; for example, a divisor left
  // unchanged keeps its exact float.
  if (Edited(u.minAxles, UnsignedText(s.reclusterMinAxles))) editor_->SetReclusterMinAxles(WholeOrZero(u.minAxles->text()));
  if (Edited(u.minGroups, UnsignedText(s.reclusterMinGroups))) {
    editor_->SetReclusterMinGroups(WholeOrZero(u.minGroups->text()));
  }
  if (Edited(u.minLength, UnsignedText(editor_->ShownReclusterMinLength()))) {
    editor_->SetReclusterMinLength(NumberOrZero(u.minLength->text()));
  }
  if (Edited(u.alwaysCount, UnsignedText(s.alwaysCount))) editor_->SetAlwaysCount(WholeOrZero(u.alwaysCount->text()));
  if (Edited(u.divideBy, QString::fromStdString(FormatDivisor(s.divideBy)))) {
    editor_->SetDivideBy(static_cast<float>(NumberOrZero(u.divideBy->text())));
  }
  ShowUnclassified();
}

void TSchemeEditorPage::TakeTableCell(int row, int column) {
  QTableWidget* t = unclassified->table;
  // A missing cell reads as empty text.
  auto text = [t, row](int c) { return t->item(row, c) != nullptr ? t->item(row, c)->text().trimmed() : QString(); };
  if (column == 0) {
    bool ok = false;
    // Text that is not a whole number, empty included, clears the percent: "25" stores 25, while
    // "" or "abc" stores nullopt.
    const int percent = text(0).toInt(&ok);
    editor_->SetTablePercent(row, ok ? std::optional<int>(percent) : std::nullopt);
  } else if (column <= 2) {
    // Both axle columns are taken together as one min/max pair, whichever was edited.
    editor_->SetTableAxles(row, WholeOrZero(text(1)), WholeOrZero(text(2)));
  } else if (row < editor_->scheme().classCount) {
    // The length not edited keeps its centimetres (its inches would not come back the same).
    const CLASS_TABLE_DATA was = editor_->scheme().TableAt(static_cast<std::size_t>(row));
    // Both lengths are set from the shown text, then the one not edited is restored from the copy;
    // editing column 3 (min), for example, puts maxLength back. The row check guards the direct
    // index into classTable.
    editor_->SetTableLengths(row, NumberOrZero(text(3)), NumberOrZero(text(4)));
    CLASS_TABLE_DATA& now = editor_->scheme().classTable[static_cast<std::size_t>(row)];
    if (column == 4) now.minLength = was.minLength;
    if (column == 3) now.maxLength = was.maxLength;
  }
  // Later, so the cell being left is not rebuilt under the table's own hands.
  QMetaObject::invokeMethod(this, [this] { ShowUnclassified(); }, Qt::QueuedConnection);
}

void TSchemeEditorPage::TakeIds() {
  // Ids are taken only in advanced mode and written straight into the scheme. toInt gives 0 for
  // text that is not a number.
  if (refreshing_ || !editor_->advanced()) return;
  ClassificationScheme& s = editor_->scheme();
  s.schemeId = schemeId->text().trimmed().toInt();
  s.copiedFromId = copiedFromId->text().trimmed().toInt();
  s.originalId = originalId->text().trimmed().toInt();
}

void TSchemeEditorPage::AccessCodeTyped(const QString& text) {
  bool opened = false;
  // The editor call comes before || opened, so every character is fed even after one has opened.
  // Clearing the field means each keystroke is fed once, and the clear does not emit textEdited.
  for (QChar c : text) opened = editor_->TypeAccessCodeChar(c.toLatin1()) || opened;
  accessCode->clear();
  if (!opened) return;
  FillSchemeChoice();
  ShowAdvanced();
}

// --- file commands ---

void TSchemeEditorPage::AfterFileCommand(const SchemeFileResult& result, const char* what) {
  // The page is always reloaded and redrawn, even on failure, so it matches what the editor now
  // holds. The path and reason are added only when present.
  ShowRenaming(false);
  FillSchemeChoice();
  ShowScheme();
  if (result.ok) return;
  std::string text = std::string(what) + " failed";
  if (!result.path.empty()) text += ":\n" + result.path;
  if (!result.reason.empty()) text += "\n\n" + result.reason;
  text += "\n\nCheck that the folder exists, that you may write into it and that the disk is not full, then try again.";
  dialogs_.ShowError(kWriteFailedTitle, text);
}

void TSchemeEditorPage::ButtonNewClick() { AfterFileCommand(editor_->New(), "Making a new scheme"); }

void TSchemeEditorPage::ButtonCopyClick() { AfterFileCommand(editor_->Copy(), "Copying the scheme"); }

void TSchemeEditorPage::ButtonDeleteClick() {
  // Delete receives the dialogs, so it can ask the user before it acts.
  if (!editor_->canDelete()) return;
  const SchemeFileResult result = editor_->Delete(dialogs_);
  AfterFileCommand(result, "Deleting the scheme");
}

void TSchemeEditorPage::ButtonRenameClick() {
  // The first click enters renaming; the second ("Done") applies the trimmed name.
  if (!renaming_) {
    ShowRenaming(true);
    return;
  }
  AfterFileCommand(editor_->Rename(ToSystemText(name->text().trimmed())), "Renaming the scheme");
}

void TSchemeEditorPage::ButtonCancelClick() { ShowRenaming(false); }

void TSchemeEditorPage::ButtonSaveClick() {
  if (!editor_->hasScheme()) return;
  // The fields being typed in count, as when they are left.
  TakeClassCount();
  TakeSpacings();
  TakeIds();
  // The id is read before Save, which can give the scheme a new identity.
  const std::int32_t before = editor_->scheme().schemeId;
  const SchemeFileResult result = editor_->Save();
  AfterFileCommand(result, "Saving the scheme");
  // The study is only told about the scheme when the file was actually written.
  if (!result.ok || !result.written) return;
  const DeviceData* open = app_.currentStudy;
  if (open == nullptr || open->studyScheme == nullptr || !onStudySchemeSaved) return;
  const std::int32_t studyId = open->studyScheme->schemeId;
  // A delivered scheme takes a new identity as it is saved; the study still names the old one.
  if (studyId == before || studyId == result.schemeId) onStudySchemeSaved(result.schemeId);
}

void TSchemeEditorPage::ButtonExportClick() {
  if (!editor_->hasScheme()) return;
  // Success shows an information prompt with the path; a failure points the user to the export
  // folder preference.
  const SchemeFileResult result = editor_->ExportCsv();
  if (result.ok) {
    dialogs_.Ask("Scheme exported", "The scheme's rules were written to:\n" + result.path, PromptKind::Information,
                 PromptButtons::Ok, PromptAnswer::Ok);
    return;
  }
  std::string text = "Exporting the scheme failed";
  if (!result.path.empty()) text += ":\n" + result.path;
  if (!result.reason.empty()) text += "\n\n" + result.reason;
  text += "\n\nChoose an export folder you may write into in \"Preferences\", then try again.";
  dialogs_.ShowError("Scheme not exported", text);
}

void TSchemeEditorPage::ButtonTestOnStudyClick() {
  // trialRunning_ guards against re-entry and disables the Test button while the work runs.
  if (trialRunning_ || study_ == nullptr || !editor_->hasScheme()) return;
  trialRunning_ = true;
  UpdateTestButton();
  const DeviceData& study = *study_;
  // The trial works on its own copy, so it does not depend on the live model while it runs.
  const ClassificationScheme edited = CopyScheme(editor_->scheme());
  SchemeTrial outcome;
  // The lambda refers to locals, so runWork has to have run it by the time it returns.
  runWork([&] { outcome = TrySchemeOnStudy(study, edited); });
  trialRunning_ = false;
  UpdateTestButton();
  ShowTrial(study, edited, outcome);
}

void TSchemeEditorPage::ShowTrial(const DeviceData& study, const ClassificationScheme& edited, const SchemeTrial& outcome) {
  trial->show();
  trial->raise();
  // A nonzero result shows the failure with its code instead of counts.
  if (outcome.result != 0) {
    trial->ShowFailure(QStringLiteral("The study could not be processed with the edited scheme (result %1). Open a "
                                      "study with data, process it, and try again.")
                           .arg(outcome.result));
    return;
  }
  std::vector<TrialClassCount> counts;
  // Row 0 is unclassified and rows 1 to classCount are the scheme's classes, bounded by both count
  // vectors. For example, classCount 6 gives up to 7 rows.
  const std::size_t classesShown = std::max<std::size_t>(edited.classCount, 0) + 1;
  for (std::size_t c = 0; c < classesShown && c < outcome.after.size() && c < outcome.before.size(); ++c) {
    TrialClassCount row;
    row.classNumber = static_cast<std::uint32_t>(c);
    row.description = c == 0 ? std::string("Unclassified") : std::string(edited.ClassAt(c - 1).description.view());
    row.before = outcome.before[c];
    row.after = outcome.after[c];
    counts.push_back(row);
  }
  // Classes beyond the edited scheme's count that the study's own scheme used.
  for (std::size_t c = classesShown; c < outcome.before.size(); ++c) {
    // Extra classes are listed only when used before or after; a missing after count shows 0.
    if (outcome.before[c] == 0 && (c >= outcome.after.size() || outcome.after[c] == 0)) continue;
    counts.push_back({static_cast<std::uint32_t>(c), std::string(),
                      outcome.before[c], c < outcome.after.size() ? outcome.after[c] : 0});
  }
  // Dates are shown day first when that preference is set or the preferences are metric.
  const bool dayFirst = app_.preferences.dayFirstDates != 0 || app_.preferences.metric();
  std::vector<TrialChangedCluster> changed;
  for (const ClassChange& ch : outcome.changes) {
    TrialChangedCluster row;
    row.when = (dayFirst ? ch.time.FormatDMY("/") : ch.time.FormatMDY("/")) + " " + ch.time.FormatHMS(":");
    row.lane = ch.lane;
    row.axles = ch.axles;
    // Negative class values are shown as 0.
    row.before = static_cast<std::uint32_t>(std::max(ch.classBefore, 0));
    row.after = static_cast<std::uint32_t>(std::max(ch.classAfter, 0));
    changed.push_back(row);
  }
  trial->Show(study.settings.location.str(), counts, changed, outcome.changedCount);
  // When the axles cluster differently, this caption replaces the changed-vehicles text.
  if (outcome.clusteringDiffers) {
    trial->changedCaption->setText(QStringLiteral("The edited spacings cluster the axles differently, so the vehicles "
                                                  "cannot be compared one by one; only the counts are shown."));
  }
}

}  // namespace owb
