// The scheme editor page in the window: choosing a scheme shows its classes and rules, rule
// commands and details reach the tree at once, lengths in inches come back as typed, Delete and
// Rename only for the user's own schemes, the delete question through the window's dialogs, the
// advanced mode behind its code, and "Test on study" over the sample study. The user's scheme
// folder lies in the test's own home.

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <filesystem>

#include "app/scheme_editor.h"
#include "gui/scheme_editor_page.h"
#include "gui/scheme_rules_tab.h"
#include "gui/scheme_trial_view.h"
#include "gui_fixture.h"
#include "settings/scheme_editor_settings.h"

namespace owb::test {
namespace {

class SchemeEditorPageTest : public MainWindowTest {
 protected:
  void SetUp() override {
    StartApp();
    OpenWindow();
    Trigger("MenuSchemeEditor");
    page = window->findChild<TSchemeEditorPage*>(QStringLiteral("SchemeEditorPage"));
    ASSERT_NE(page, nullptr);
  }

  SchemeEditor& editor() { return page->editor(); }
  QTreeWidget* tree() { return page->rules->tree; }

  // Chooses the scheme shown under this name, as the user does in the list.
  void ChooseScheme(const QString& shown) {
    const int i = page->scheme->findText(shown);
    ASSERT_GE(i, 0) << shown.toStdString();
    page->scheme->setCurrentIndex(i);
    page->scheme->activated(i);
  }
  // A copy of the delivered FHWA scheme in the user's folder, chosen.
  void ChooseFhwaCopy() {
    ChooseScheme(QStringLiteral("FHWA"));
    QTest::mouseClick(page->copyButton, Qt::LeftButton);
    ASSERT_EQ(page->scheme->currentText(), QStringLiteral("FHWA Copy (*)"));
  }
  // The rules tab in front, where the user types into the tree and the details.
  void ShowRulesTab() { page->tabs->setCurrentWidget(page->rules); }
  void Type(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
  }
  void SelectRow(QTreeWidgetItem* item) { tree()->setCurrentItem(item); }
  RuleIndex RuleOf(QTreeWidgetItem* item) { return item->data(0, Qt::UserRole + 1).toInt(); }
  // The tree is built anew by rule commands and measure changes: items are found by their rule.
  QTreeWidgetItem* ItemOf(RuleIndex rule) {
    for (QTreeWidgetItemIterator it(tree()); *it != nullptr; ++it) {
      if (RuleOf(*it) == rule) return *it;
    }
    ADD_FAILURE() << "rule " << rule << " not in the tree";
    return nullptr;
  }
  const RULE_DATA& Rule(QTreeWidgetItem* item) { return editor().scheme().rule(RuleOf(item)); }

  TSchemeEditorPage* page = nullptr;
};

TEST_F(SchemeEditorPageTest, ChoosingASchemeShowsItsClassesAndRules) {
  ASSERT_TRUE(Panel("ClassificationRulesPanel")->isVisible());
  ASSERT_GE(page->scheme->findText(QStringLiteral("FHWA")), 0);
  ChooseScheme(QStringLiteral("FHWA"));
  const ClassificationScheme& s = editor().scheme();
  ASSERT_GT(s.classCount, 0);
  EXPECT_EQ(page->classCount->text(), QString::number(s.classCount));
  ASSERT_EQ(page->classes->rowCount(), s.classCount);
  for (int i = 0; i < s.classCount; ++i) {
    EXPECT_EQ(page->classes->item(i, 0)->text(), QString::number(i + 1));
    EXPECT_EQ(page->classes->item(i, 2)->text().toStdString(), s.classes[static_cast<std::size_t>(i)].description.str());
    EXPECT_EQ(page->classes->item(i, 1)->checkState() == Qt::Checked, s.classes[static_cast<std::size_t>(i)].truckClass != 0);
  }
  // The tree holds every rule once, each under its parent, with the rule's text.
  const std::vector<RuleIndex> top = editor().RuleChildren(kNoRule);
  ASSERT_EQ(tree()->topLevelItemCount(), static_cast<int>(top.size()));
  int nodes = 0;
  for (QTreeWidgetItemIterator it(tree()); *it != nullptr; ++it, ++nodes) {
    const RuleIndex r = RuleOf(*it);
    EXPECT_EQ((*it)->text(0).toStdString(), editor().RuleText(r));
    const RuleIndex parent = (*it)->parent() != nullptr ? RuleOf((*it)->parent()) : kNoRule;
    EXPECT_EQ(editor().scheme().rule(r).parent, parent);
  }
  EXPECT_EQ(nodes, static_cast<int>(editor().scheme().RuleCount()));
  // The delivered scheme's spacings in inches.
  EXPECT_EQ(page->rules->maxAxleSpacing->text(), QString::number(editor().ShownSpacing(s.maxAxleSpacing)));
  EXPECT_EQ(page->rules->maxAxleSpacingUnit->text(), "in");
}

TEST_F(SchemeEditorPageTest, RuleCommandsUpdateTheTreeAndTheSelection) {
  ChooseFhwaCopy();
  ShowRulesTab();
  const int before = tree()->topLevelItemCount();
  ASSERT_GE(before, 2);
  QTreeWidgetItem* first = tree()->topLevelItem(0);
  const RULE_DATA firstRule = Rule(first);
  SelectRow(first);

  QTest::mouseClick(page->rules->newRule, Qt::LeftButton);
  ASSERT_EQ(tree()->topLevelItemCount(), before + 1);
  QTreeWidgetItem* added = tree()->currentItem();
  ASSERT_EQ(added, tree()->topLevelItem(1)) << "the new rule follows the selected one";
  EXPECT_EQ(Rule(added).testType, firstRule.testType);
  EXPECT_EQ(Rule(added).resultType, firstRule.resultType);
  EXPECT_EQ(added->text(0).toStdString(), editor().RuleText(RuleOf(added)));

  QTest::mouseClick(page->rules->newSubRule, Qt::LeftButton);
  QTreeWidgetItem* sub = tree()->currentItem();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->parent(), tree()->topLevelItem(1));

  // Left takes the sub-rule out to follow its parent; Up puts it before.
  QTest::mouseClick(page->rules->moveLeft, Qt::LeftButton);
  ASSERT_EQ(tree()->topLevelItemCount(), before + 2);
  EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(2));
  QTest::mouseClick(page->rules->moveUp, Qt::LeftButton);
  EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(1));

  QTest::mouseClick(page->rules->deleteRule, Qt::LeftButton);
  QTest::mouseClick(page->rules->deleteRule, Qt::LeftButton);
  EXPECT_EQ(tree()->topLevelItemCount(), before);
  EXPECT_EQ(tree()->topLevelItem(0)->text(0).toStdString(), DescribeRule(firstRule, Measure::kInches));

  // With nothing selected the commands do nothing, and New Rule appends at the end.
  tree()->setCurrentItem(nullptr);
  QTest::mouseClick(page->rules->deleteRule, Qt::LeftButton);
  QTest::mouseClick(page->rules->moveDown, Qt::LeftButton);
  EXPECT_EQ(tree()->topLevelItemCount(), before);
  QTest::mouseClick(page->rules->newRule, Qt::LeftButton);
  ASSERT_EQ(tree()->topLevelItemCount(), before + 1);
  EXPECT_EQ(tree()->currentItem(), tree()->topLevelItem(before));
}

TEST_F(SchemeEditorPageTest, DetailsChangeTheRuleAndItsTextAtOnce) {
  ChooseFhwaCopy();
  ShowRulesTab();
  tree()->setCurrentItem(nullptr);
  QTest::mouseClick(page->rules->newRule, Qt::LeftButton);
  QTreeWidgetItem* item = tree()->currentItem();
  ASSERT_NE(item, nullptr);
  SchemeRulesTab& r = *page->rules;

  r.testType->setCurrentIndex(kTestAxleSpacing);
  r.testType->activated(kTestAxleSpacing);
  EXPECT_FALSE(r.target->isHidden());
  EXPECT_FALSE(r.minUnit->isHidden());
  EXPECT_FALSE(r.resultValue->isHidden());  // Classify shows its class

  // Whole inches typed are shown again unchanged; centimetres are stored.
  struct Case {
    const char* typed;
    std::uint32_t storedCm;
  };
  for (const Case& c : {Case{"100", 254}, Case{"39", 99}}) {
    SCOPED_TRACE(c.typed);
    Type(r.maxValue, QStringLiteral("400"));
    Type(r.minValue, QString::fromLatin1(c.typed));
    EXPECT_EQ(Rule(item).minValue, c.storedCm);
    EXPECT_EQ(r.minValue->text(), QString::fromLatin1(c.typed));
    EXPECT_EQ(item->text(0).toStdString(), editor().RuleText(RuleOf(item)));
    EXPECT_NE(item->text(0).indexOf(QString::fromLatin1(c.typed)), -1) << item->text(0);
  }
  // Min above Max pulls Max up.
  Type(r.minValue, QStringLiteral("500"));
  EXPECT_EQ(r.maxValue->text(), QStringLiteral("500"));

  Type(r.target, QStringLiteral("2"));
  r.invert->click();
  EXPECT_EQ(Rule(item).testIndex, 2u);
  EXPECT_EQ(Rule(item).invert, 1);
  EXPECT_NE(item->text(0).indexOf(QStringLiteral("Axle Spacing #2 is not")), -1) << item->text(0);

  // In centimetres the same rule reads its stored values; "Always" shows no values.
  const RuleIndex rule = RuleOf(item);
  page->measure->setCurrentIndex(1);
  page->measure->activated(1);
  item = ItemOf(rule);
  ASSERT_EQ(tree()->currentItem(), item);
  EXPECT_EQ(r.minValue->text(), QStringLiteral("1270"));
  EXPECT_EQ(r.minUnit->text(), QStringLiteral("cm"));
  r.testType->setCurrentIndex(kTestAlways);
  r.testType->activated(kTestAlways);
  for (QWidget* w : {static_cast<QWidget*>(r.target), static_cast<QWidget*>(r.minValue), static_cast<QWidget*>(r.maxValue)}) {
    EXPECT_TRUE(w->isHidden());
  }
  r.resultType->setCurrentIndex(kResultNotAVehicle);
  r.resultType->activated(kResultNotAVehicle);
  EXPECT_TRUE(r.resultValue->isHidden());
  EXPECT_EQ(item->text(0).toStdString(), editor().RuleText(RuleOf(item)));
}

TEST_F(SchemeEditorPageTest, DeleteAndRenameOnlyForTheUsersSchemes) {
  ChooseScheme(QStringLiteral("FHWA"));
  EXPECT_FALSE(page->deleteButton->isEnabled());
  EXPECT_FALSE(page->renameButton->isEnabled());
  ChooseFhwaCopy();
  EXPECT_TRUE(page->deleteButton->isEnabled());
  EXPECT_TRUE(page->renameButton->isEnabled());

  // Rename: the name field in place of the list, "Done" to finish.
  QTest::mouseClick(page->renameButton, Qt::LeftButton);
  EXPECT_EQ(page->renameButton->text(), QStringLiteral("Done"));
  EXPECT_FALSE(page->name->isHidden());
  EXPECT_EQ(page->name->text(), QStringLiteral("FHWA Copy"));
  EXPECT_FALSE(page->deleteButton->isEnabled());
  page->name->setText(QStringLiteral("Trucks / Buses"));
  QTest::mouseClick(page->renameButton, Qt::LeftButton);
  EXPECT_EQ(page->renameButton->text(), QStringLiteral("Rename"));
  EXPECT_TRUE(page->name->isHidden());
  EXPECT_EQ(page->scheme->currentText(), QStringLiteral("Trucks - Buses (*)"));
  EXPECT_TRUE(std::filesystem::exists(app->folders().schemes + "Trucks - Buses.owz"));
  EXPECT_FALSE(std::filesystem::exists(app->folders().schemes + "FHWA Copy.owz"));
}

TEST_F(SchemeEditorPageTest, DeletingAsksFirstThroughTheWindowsDialogs) {
  ChooseFhwaCopy();
  const std::string file = app->folders().schemes + "FHWA Copy.owz";
  ASSERT_TRUE(std::filesystem::exists(file));

  dialogs.answers = {PromptAnswer::No};
  QTest::mouseClick(page->deleteButton, Qt::LeftButton);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "Delete scheme?");
  EXPECT_EQ(dialogs.asked[0].text,
            "You are about to delete a classificaiton scheme.\r\n\r\nYou will not be able to recover this scheme after "
            "you delete it.  You can only attempt to re-create it from scratch.\r\n\r\nAre you sure you want to delete "
            "this scheme?");
  EXPECT_EQ(dialogs.asked[0].buttons, PromptButtons::YesNo);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(page->scheme->currentText(), QStringLiteral("FHWA Copy (*)"));

  dialogs.answers = {PromptAnswer::Yes};
  QTest::mouseClick(page->deleteButton, Qt::LeftButton);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(page->scheme->findText(QStringLiteral("FHWA Copy (*)")), -1);
  EXPECT_EQ(page->scheme->currentIndex(), 0);
}

TEST_F(SchemeEditorPageTest, AFolderThatCannotBeWrittenEndsInAMessage) {
  ChooseFhwaCopy();
  page->classes->item(0, 2)->setText(QStringLiteral("Changed"));
  // A file where the user's scheme folder should be: nothing can be written below it, not even
  // by an administrator.
  std::string folder = app->folders().schemes;
  folder.pop_back();
  std::filesystem::remove_all(folder);
  WriteWholeFile(folder, "not a folder");
  QTest::mouseClick(page->saveButton, Qt::LeftButton);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].title, "Scheme not saved");
  EXPECT_NE(dialogs.asked[0].text.find("FHWA Copy.owz"), std::string::npos) << dialogs.asked[0].text;
  EXPECT_NE(dialogs.asked[0].text.find("try again"), std::string::npos) << dialogs.asked[0].text;
}

TEST_F(SchemeEditorPageTest, TheAccessCodeOpensTheAdvancedPage) {
  EXPECT_FALSE(page->tabs->isTabVisible(TSchemeEditorPage::kAdvancedTab));
  const QString code = QString::fromLatin1(kDefaultSchemeAccessCode);
  // A wrong character starts the code again.
  QTest::keyClicks(page->accessCode, code.left(code.size() - 1) + QStringLiteral("#"));
  EXPECT_FALSE(page->tabs->isTabVisible(TSchemeEditorPage::kAdvancedTab));
  EXPECT_TRUE(page->accessCode->text().isEmpty());
  QTest::keyClicks(page->accessCode, code);
  EXPECT_TRUE(page->tabs->isTabVisible(TSchemeEditorPage::kAdvancedTab));
  ChooseScheme(QStringLiteral("FHWA"));
  EXPECT_EQ(page->schemeId->text(), QString::number(editor().scheme().schemeId));
}

TEST_F(SchemeEditorPageTest, UnreachableRulesAreMarked) {
  QTest::mouseClick(page->newButton, Qt::LeftButton);
  ASSERT_EQ(page->scheme->currentText(), QStringLiteral("New Scheme (*)"));
  ASSERT_EQ(tree()->topLevelItemCount(), 0);
  ShowRulesTab();
  // A rule that classifies every cluster of its axle count, then one it shadows.
  tree()->setCurrentItem(nullptr);
  QTest::mouseClick(page->rules->newRule, Qt::LeftButton);
  const RuleIndex wide = RuleOf(tree()->currentItem());
  SchemeRulesTab& r = *page->rules;
  Type(r.maxValue, QStringLiteral("9"));
  Type(r.minValue, QStringLiteral("2"));
  QTest::mouseClick(page->rules->newRule, Qt::LeftButton);
  const RuleIndex narrow = RuleOf(tree()->currentItem());
  Type(r.maxValue, QStringLiteral("3"));
  Type(r.minValue, QStringLiteral("3"));
  ASSERT_TRUE(editor().UnreachableRuleFlags()[static_cast<std::size_t>(narrow)]);
  EXPECT_TRUE(ItemOf(narrow)->font(0).italic());
  EXPECT_FALSE(ItemOf(narrow)->toolTip(0).isEmpty());
  EXPECT_FALSE(ItemOf(wide)->font(0).italic());
  // Narrowing the first rule frees the second at once.
  SelectRow(ItemOf(wide));
  Type(r.maxValue, QStringLiteral("2"));
  EXPECT_FALSE(ItemOf(narrow)->font(0).italic());
  EXPECT_TRUE(ItemOf(narrow)->toolTip(0).isEmpty());
}

class SchemeTrialTest : public SchemeEditorPageTest {};

TEST_F(SchemeTrialTest, TestOnStudyShowsTheCountsBeforeAndAfter) {
  EXPECT_FALSE(page->testButton->isEnabled()) << "no study is open";
  const std::string path = home.File("sample.owb");
  std::filesystem::copy_file(OWB_SAMPLE_STUDY, path);
  window->OpenStudyFile(path);
  ASSERT_NE(app->fileStudy.processed, 0);
  ChooseScheme(QStringLiteral("FHWA"));
  ASSERT_TRUE(page->testButton->isEnabled());

  // The study's own scheme changes nothing.
  QTest::mouseClick(page->testButton, Qt::LeftButton);
  SchemeTrialView* view = page->trial;
  ASSERT_TRUE(view->isVisible());
  const int rows = view->counts->rowCount();
  ASSERT_GE(rows, editor().scheme().classCount + 1);
  std::uint64_t total = 0;
  for (int i = 0; i < rows; ++i) {
    EXPECT_EQ(view->counts->item(i, 2)->text(), view->counts->item(i, 3)->text()) << "row " << i;
    total += view->counts->item(i, 2)->text().toULongLong();
  }
  EXPECT_GT(total, 40000u);
  EXPECT_EQ(view->changed->rowCount(), 0);

  // Every rule that classifies as a car now says class 1: class 1 gains the cars.
  std::vector<QTreeWidgetItem*> cars;
  for (QTreeWidgetItemIterator it(tree()); *it != nullptr; ++it) {
    if (Rule(*it).resultType == kResultClassify && Rule(*it).resultValue == 2) cars.push_back(*it);
  }
  ASSERT_FALSE(cars.empty());
  ShowRulesTab();
  for (QTreeWidgetItem* item : cars) {
    SelectRow(item);
    Type(page->rules->resultValue, QStringLiteral("1"));
  }
  QTest::mouseClick(page->testButton, Qt::LeftButton);
  ASSERT_EQ(view->counts->item(1, 0)->text(), QStringLiteral("1"));
  const std::uint64_t before1 = view->counts->item(1, 2)->text().toULongLong();
  const std::uint64_t after1 = view->counts->item(1, 3)->text().toULongLong();
  EXPECT_GT(after1, before1);
  EXPECT_GT(view->changed->rowCount(), 0);
  for (int i = 0; i < view->changed->rowCount(); ++i) {
    EXPECT_EQ(view->changed->item(i, 3)->text(), QStringLiteral("2"));
    EXPECT_EQ(view->changed->item(i, 4)->text(), QStringLiteral("1"));
  }
  // Nothing was saved: the delivered scheme and the study are as they were.
  EXPECT_TRUE(std::filesystem::is_empty(app->folders().schemes) ||
              !std::filesystem::exists(app->folders().schemes + "FHWA.owz"));
  EXPECT_TRUE(editor().changed());
}

TEST_F(SchemeTrialTest, SavingTheOpenStudysSchemeTellsTheWindow) {
  const std::string path = home.File("sample.owb");
  std::filesystem::copy_file(OWB_SAMPLE_STUDY, path);
  window->OpenStudyFile(path);
  ChooseScheme(QStringLiteral("FHWA"));
  page->classes->item(0, 2)->setText(QStringLiteral("Motorcycles and mopeds"));
  QTest::mouseClick(page->saveButton, Qt::LeftButton);
  EXPECT_TRUE(dialogs.asked.empty());
  EXPECT_EQ(Status(), QStringLiteral("The open study's scheme was saved. Press \"Data Settings\" and \"Continue\" to "
                                     "process the study with it."));
  // The delivered scheme was saved as the user's, with a new identity, and the window's list
  // offers it.
  EXPECT_TRUE(std::filesystem::exists(app->folders().schemes + "FHWA.owz"));
  EXPECT_GE(app->schemeList.IndexOfId(editor().scheme().schemeId), 0);
  EXPECT_EQ(editor().scheme().copiedFromId, 1);
}

}  // namespace
}  // namespace owb::test
