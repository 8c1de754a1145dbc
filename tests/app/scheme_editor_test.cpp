/*
 * Tests for the scheme editor against real scheme files in a temporary user folder, delivered
 * folder and export folder. Each test writes schemes with the fixture's helpers, opens a fresh
 * editor through `Open`, then drives it with commands and checks the in-memory scheme, the names
 * on offer and the files on disk. A fixed clock and a counting random source make change times and
 * new scheme identities repeatable. `Shape` renders the rule tree as text, so a tree change can be
 * checked in one comparison.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/scheme_editor.h"
#include "core/qv_date_time.h"
#include "platform/memory_registry_store.h"
#include "schemes/scheme_file.h"
#include "settings/scheme_editor_settings.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

namespace fs = std::filesystem;

// Builds a rule from only its test type, result value and result type. Without a third argument
// the rule classifies. Bounds and flags keep the defaults of `RULE_DATA`.
RULE_DATA Rule(std::uint32_t testType, std::uint32_t resultValue,
               std::uint32_t resultType = kResultClassify) {
  RULE_DATA r;
  r.testType = testType;
  r.resultType = resultType;
  r.resultValue = resultValue;
  return r;
}

// Every change time is set to 40000.0. A save that stamps a part with `Now()` therefore shows up
// as a different value, and a part left alone keeps 40000.0.
ClassificationScheme Scheme(std::int32_t id, std::uint8_t classes = 3) {
  ClassificationScheme s;
  s.schemeId = id;
  s.maxAxleSpacing = 1000;
  s.groupAxleSpacing = 200;
  s.SetClassCount(classes);
  // Descriptions count from 1, so class 0 reads "Class text 1". Tests that grow or shrink the
  // class count check these texts.
  for (std::uint8_t c = 0; c < classes; ++c) s.classes[c].description = "Class text " + std::to_string(c + 1);
  s.generalChanged = s.unclassifiedChanged = s.rulesChanged = s.classesChanged = 40000.0;
  return s;
}

// A user folder, a delivered folder and an export folder, with a fixed clock and identities.
class SchemeEditorTest : public ::testing::Test {
 protected:
  // The folders must exist before any scheme is saved into them. The export folder is not created
  // here.
  SchemeEditorTest() : clock_({2025, 6, 1, 12, 0, 0, 0}) {
    fs::create_directories(UserFolder());
    fs::create_directories(DeliveredFolder());
  }

  std::string UserFolder() const { return root_.File("schemes"); }
  std::string DeliveredFolder() const { return root_.File("default"); }
  std::string ExportFolder() const { return root_.File("export"); }

  void User(ClassificationScheme s, const std::string& name) {
    // The ASSERT leaves only this helper when the save fails. The calling test goes on running.
    ASSERT_EQ(SaveScheme(s, UserFolder() + "/" + name + ".owz"), 0);
  }
  void Delivered(ClassificationScheme s, const std::string& name) {
    ASSERT_EQ(SaveScheme(s, DeliveredFolder() + "/" + name + ".owz"), 0);
  }

  SchemeEditor& Open() {
    SchemeEditor::Setup setup;
    setup.userFolder = UserFolder();
    setup.deliveredFolder = DeliveredFolder();
    setup.exportFolder = ExportFolder();
    // The editor keeps a pointer to the fixture's clock. Moving the clock with `Set` later changes
    // the time every following save stamps.
    setup.clock = &clock_;
    // Each call returns the next counter value, starting from the seed. New identities therefore
    // come out the same on every run.
    setup.random = [this] { return nextRandom_++; };
    setup.accessCode = "xyz";
    // Replacing `editor_` destroys any editor opened earlier. A reference returned by an earlier
    // `Open` must not be used afterwards.
    editor_ = std::make_unique<SchemeEditor>(setup);
    editor_->Open();
    return *editor_;
  }

  // Turns the fixed clock into the same double date-time form the scheme's change times use, so
  // they can be compared exactly.
  double Now() const {
    QVDateTime t;
    t.SetNow(clock_);
    return t.ToDateTime();
  }

  test::TempDir root_;
  FixedWallClock clock_;
  std::uint32_t nextRandom_ = 0x12345678;
  std::unique_ptr<SchemeEditor> editor_;
};

// The tree as text: result values, sub-rules in parentheses.
std::string Shape(const SchemeEditor& e, RuleIndex parent = kNoRule) {
  // Recurses into each rule's children. A rule with sub-rules prints as value(sub,sub), so two
  // top-level rules, the first with children 2 and 3, read "1(2,3),4".
  std::string text;
  for (RuleIndex r : e.RuleChildren(parent)) {
    if (!text.empty()) text += ',';
    text += std::to_string(e.scheme().rule(r).resultValue);
    const std::string sub = Shape(e, r);
    if (!sub.empty()) text += "(" + sub + ")";
  }
  return text;
}

TEST_F(SchemeEditorTest, OpeningOffersUsableSchemesByDisplayName) {
  Delivered(Scheme(1), "FHWA");
  User(Scheme(5000), "Mine");
  User(Scheme(500), "Bad id");  // a user scheme with a delivered identity is not offered
  SchemeEditor& e = Open();
  // User schemes carry " (*)" and are listed before delivered ones. The first entry is chosen on
  // opening.
  EXPECT_EQ(e.choices(), (std::vector<std::string>{"Mine (*)", "FHWA"}));
  EXPECT_EQ(e.chosen(), 0);
  EXPECT_EQ(e.fileName(), "Mine");
  EXPECT_TRUE(e.canDelete());
  // Index 1 is the delivered scheme, which can be neither deleted nor renamed. Index 2 is past the
  // end, so `Choose` refuses it.
  ASSERT_TRUE(e.Choose(1));
  EXPECT_EQ(e.fileName(), "FHWA");
  EXPECT_FALSE(e.canDelete());
  EXPECT_FALSE(e.canRename());
  EXPECT_FALSE(e.Choose(2));
}

TEST_F(SchemeEditorTest, ClassCountIsClampedAndRemovedClassesComeBackWithTheirText) {
  User(Scheme(5000, 3), "Mine");
  SchemeEditor& e = Open();
  // Each pair is asked → stored. The count is kept between 1 and 255: 0 and -5 become 1, 300
  // becomes 255, and 7 stays.
  const std::vector<std::pair<int, int>> cases = {{0, 1}, {300, 255}, {-5, 1}, {7, 7}};
  for (const auto& [asked, stored] : cases) {
    EXPECT_EQ(e.SetClassCount(asked), stored) << asked;
    EXPECT_EQ(e.scheme().classCount, stored);
    EXPECT_EQ(e.scheme().classes.size(), static_cast<std::size_t>(stored));
    // The class list and the class table always resize together with the count.
    EXPECT_EQ(e.scheme().classTable.size(), static_cast<std::size_t>(stored));
  }
  e.SetClassCount(3);
  e.SetClassDescription(1, "Buses");
  e.SetTruck(1, true);
  e.SetTablePercent(1, 40);
  // Shrinking to one class and growing back to three restores class 1's text, truck flag and
  // percent. It also restores class 2's original text, so removed classes are held rather than
  // discarded.
  e.SetClassCount(1);
  e.SetClassCount(3);
  EXPECT_EQ(e.scheme().classes[1].description.view(), "Buses");
  EXPECT_EQ(e.scheme().classes[1].truckClass, 1);
  EXPECT_EQ(e.TablePercent(1), 40);
  EXPECT_EQ(e.scheme().classes[2].description.view(), "Class text 3");
  e.SetClassCount(5);
  EXPECT_EQ(e.TablePercent(4), std::nullopt);  // a new class has an empty percent
  // An empty percent is stored as -1 in the table.
  EXPECT_EQ(e.scheme().classTable[4].percent, -1);
  e.SetClassDescription(0, std::string(300, 'd'));
  // A description longer than 255 characters is cut to 255.
  EXPECT_EQ(e.scheme().classes[0].description.length(), 255u);
}

TEST_F(SchemeEditorTest, SpacingsInInchesStoreCentimetresThatShowTheSameInches) {
  ClassificationScheme s = Scheme(5000);
  RULE_DATA spacing = Rule(kTestAxleSpacing, 1);
  spacing.testIndex = 1;
  s.AddRule(spacing);
  s.AddRule(Rule(kTestNumAxles, 2));
  User(s, "Mine");
  SchemeEditor& e = Open();
  const RuleIndex r = e.RuleChildren(kNoRule)[0];
  const RuleIndex axles = e.RuleChildren(kNoRule)[1];
  e.SetMeasure(Measure::kInches);
  EXPECT_STREQ(e.UnitLabel(), "in");
  // Each pair is inches → stored centimetres. 100 in is 254 cm. 39 in is 99.06 cm, stored as 99,
  // and 99 cm still shows as 39 in. Zero stays zero.
  const std::vector<std::pair<double, std::uint32_t>> cases = {{100, 254}, {39, 99}, {0, 0}};
  for (const auto& [inches, cm] : cases) {
    e.SetMax(r, inches);
    EXPECT_EQ(e.scheme().rule(r).maxValue, cm) << inches;
    EXPECT_EQ(e.ShownMax(r), static_cast<std::uint32_t>(inches));
  }
  // Counts are never converted; Min above Max pulls Max up.
  e.SetMin(axles, 4);
  EXPECT_EQ(e.scheme().rule(axles).minValue, 4u);
  EXPECT_EQ(e.scheme().rule(axles).maxValue, 4u);
  e.SetMax(axles, 6);
  // `r`'s maximum is 0 from the last case. Setting its minimum to 39 in (99 cm) pulls the maximum
  // up to 99 cm as well.
  e.SetMin(r, 39);
  EXPECT_EQ(e.scheme().rule(r).maxValue, 99u);
  e.SetMeasure(Measure::kCentimetres);
  EXPECT_STREQ(e.UnitLabel(), "cm");
  // With minimum and maximum equal, the rule text reads "is 99" rather than a range. Spacings
  // print with their test index after "#".
  EXPECT_EQ(e.RuleText(r), "if Axle Spacing #1 is 99 then Classify as 1");
  e.SetMaxAxleSpacing(1200);
  EXPECT_EQ(e.scheme().maxAxleSpacing, 1200u);
}

TEST_F(SchemeEditorTest, VisibleFieldsFollowTheTestAndResult) {
  User(Scheme(5000), "Mine");
  SchemeEditor& e = Open();
  // A new top-level rule whose test and result are changed in turn below.
  const RuleIndex r = e.NewRule(kNoRule);
  struct Case {
    std::uint32_t test;
    std::uint32_t result;
    RuleFieldVisibility shown;
  };
  // Each `shown` lists the five visibility flags in the order of the `RuleFieldVisibility`
  // members. Only the test and result types decide them.
  const std::vector<Case> cases = {
      {kTestNumAxles, kResultClassify, {false, true, true, false, true}},
      {kTestNumGroups, kResultNotAVehicle, {false, true, true, false, false}},
      {kTestAxleSpacing, kResultContinueTesting, {true, true, true, true, false}},
      {kTestGroupSpacing, kResultStopThisRule, {true, true, true, true, false}},
      {kTestNumAxlesInGroup, kResultClassify, {true, true, true, false, true}},
      {kTestTotalAxleSpacing, kResultClassify, {false, true, true, true, true}},
      {kTestSpacingFromFirst, kResultJumpToRule, {true, true, true, true, true}},
      {kTestAlways, kResultClassify, {false, false, false, false, true}},
  };
  for (const Case& c : cases) {
    e.SetTestType(r, c.test);
    e.SetResultType(r, c.result);
    EXPECT_EQ(e.VisibleRuleFields(r), c.shown) << c.test << "/" << c.result;
  }
}

TEST_F(SchemeEditorTest, RuleCommandsReshapeTheTree) {
  ClassificationScheme s = Scheme(5000);
  // Rule 1 continues testing so it can hold sub-rules 2 and 3. Rule 4 sits beside it at the top
  // level.
  const RuleIndex one = s.AddRule(Rule(kTestNumAxles, 1, kResultContinueTesting));
  s.AddRule(Rule(kTestNumAxles, 2), one);
  s.AddRule(Rule(kTestNumAxles, 3), one);
  s.AddRule(Rule(kTestNumAxles, 4));
  User(s, "Mine");
  SchemeEditor& e = Open();
  ASSERT_EQ(Shape(e), "1(2,3),4");
  // Finds a rule by result value, returning the first match in storage order, or `kNoRule` when
  // none matches.
  auto find = [&](std::uint32_t value) {
    for (RuleIndex r = 0; r < static_cast<RuleIndex>(e.scheme().rules.size()); ++r) {
      if (e.scheme().rule(r).resultValue == value) return r;
    }
    return kNoRule;
  };

  // Up, Down, Left and Right, sub-rules moving with their rule; ends of a level do nothing.
  EXPECT_EQ(e.MoveRule(find(3), RuleMove::Up), find(3));
  EXPECT_EQ(Shape(e), "1(3,2),4");
  e.MoveRule(find(3), RuleMove::Up);
  EXPECT_EQ(Shape(e), "1(3,2),4");
  e.MoveRule(find(3), RuleMove::Down);
  EXPECT_EQ(Shape(e), "1(2,3),4");
  // Left lifts a rule out of its parent to just after that parent.
  e.MoveRule(find(3), RuleMove::Left);
  EXPECT_EQ(Shape(e), "1(2),3,4");
  // Right makes a rule the last child of its previous sibling. Rule 4 therefore goes under 3.
  e.MoveRule(find(4), RuleMove::Right);
  EXPECT_EQ(Shape(e), "1(2),3(4)");
  // Rule 1 takes its sub-rule 2 along when it moves.
  e.MoveRule(find(1), RuleMove::Down);
  EXPECT_EQ(Shape(e), "3(4),1(2)");
  e.MoveRule(find(1), RuleMove::Right);
  EXPECT_EQ(Shape(e), "3(4,1(2))");
  e.MoveRule(find(3), RuleMove::Left);  // top level: nothing
  EXPECT_EQ(Shape(e), "3(4,1(2))");

  // New Rule copies the selected rule's kind and goes after it; New Sub-Rule goes last below.
  e.SetElse(find(4), true);
  e.SetInvert(find(4), true);
  const RuleIndex added = e.NewRule(find(4));
  // The new rule keeps result value 0 and goes directly after the selected rule 4, at the same
  // level.
  EXPECT_EQ(Shape(e), "3(4,0,1(2))");
  EXPECT_EQ(e.scheme().rule(added).testType, kTestNumAxles);
  EXPECT_EQ(e.scheme().rule(added).isElse, 1);
  EXPECT_EQ(e.scheme().rule(added).invert, 1);
  e.SetResultValue(added, 5);
  const RuleIndex sub = e.NewSubRule(find(5));
  e.SetResultValue(sub, 6);
  EXPECT_EQ(Shape(e), "3(4,5(6),1(2))");
  const RuleIndex top = e.NewRule(kNoRule);
  e.SetResultValue(top, 7);
  EXPECT_EQ(Shape(e), "3(4,5(6),1(2)),7");

  // Duplicate with and without sub-rules.
  e.DuplicateRule(find(5), false);
  // Without sub-rules the duplicate is a bare 5 placed after the original.
  EXPECT_EQ(Shape(e), "3(4,5(6),5,1(2)),7");
  const RuleIndex copy = e.DuplicateRule(find(1), true);
  // With sub-rules, 1's child 2 is copied too. The copy is a new rule with its own index.
  EXPECT_EQ(Shape(e), "3(4,5(6),5,1(2),1(2)),7");
  EXPECT_NE(copy, find(1));

  // Delete takes the sub-rules along and selects the next rule, else the previous, else the
  // parent.
  EXPECT_EQ(e.DeleteRule(copy), find(1));
  EXPECT_EQ(Shape(e), "3(4,5(6),5,1(2)),7");
  // Rule 6 was 5's only child, so with no next or previous rule its parent 5 is selected.
  EXPECT_EQ(e.DeleteRule(find(6)), find(5));
  EXPECT_EQ(Shape(e), "3(4,5,5,1(2)),7");

  // No selection: nothing happens and the selection stays empty.
  EXPECT_EQ(e.DeleteRule(kNoRule), kNoRule);
  EXPECT_EQ(e.NewSubRule(kNoRule), kNoRule);
  EXPECT_EQ(e.MoveRule(kNoRule, RuleMove::Up), kNoRule);
  EXPECT_EQ(e.DuplicateRule(kNoRule, true), kNoRule);
  EXPECT_EQ(Shape(e), "3(4,5,5,1(2)),7");
  // The earlier edits still count as unsaved after the no-op commands.
  EXPECT_TRUE(e.changed());
}

TEST_F(SchemeEditorTest, SavingSetsTheChangeTimesOfTheChangedPartsOnly) {
  User(Scheme(5000), "Mine");
  SchemeEditor& e = Open();
  // Nothing changed: nothing written.
  SchemeFileResult none = e.Save();
  EXPECT_TRUE(none.ok);
  EXPECT_FALSE(none.written);

  // A new rule and a class text mark only the rules part and the classes part as changed.
  e.NewRule(kNoRule);
  e.SetClassDescription(0, "Cars");
  SchemeFileResult saved = e.Save();
  ASSERT_TRUE(saved.ok) << saved.reason;
  EXPECT_TRUE(saved.written);
  EXPECT_EQ(saved.schemeId, 5000);
  EXPECT_EQ(e.fileName(), "Mine");
  EXPECT_EQ(e.scheme().schemeId, 5000);
  EXPECT_EQ(e.scheme().rulesChanged, Now());
  EXPECT_EQ(e.scheme().classesChanged, Now());
  // Parts not touched keep the 40000.0 they were saved with.
  EXPECT_EQ(e.scheme().generalChanged, 40000.0);
  EXPECT_EQ(e.scheme().unclassifiedChanged, 40000.0);
  EXPECT_FALSE(e.changed());
  ClassificationScheme onDisk;
  ASSERT_EQ(LoadScheme(onDisk, UserFolder() + "/Mine.owz"), 0);
  EXPECT_EQ(onDisk.RuleCount(), 1u);
  EXPECT_EQ(onDisk.classes[0].description.view(), "Cars");

  // The clock moves forward so the second save's stamps can be told apart from the first.
  clock_.Set({2025, 6, 2, 8, 0, 0, 0});
  e.SetHandling(kHandlingAlwaysClassify);
  e.SetGroupAxleSpacing(100);
  ASSERT_TRUE(e.Save().written);
  EXPECT_EQ(e.scheme().unclassifiedChanged, Now());
  EXPECT_EQ(e.scheme().generalChanged, Now());
  // Rules were not changed again, so their earlier stamp stays below the new time.
  EXPECT_LT(e.scheme().rulesChanged, Now());
}

TEST_F(SchemeEditorTest, SavingAChangedDeliveredSchemeGivesItANewIdentity) {
  Delivered(Scheme(1), "FHWA");
  SchemeEditor& e = Open();
  ASSERT_EQ(e.fileName(), "FHWA");
  // A non-zero `protectedId` marks the opened scheme as delivered.
  ASSERT_EQ(e.scheme().protectedId, 1);
  e.SetClassDescription(2, "Trucks");
  SchemeFileResult saved = e.Save();
  ASSERT_TRUE(saved.ok) << saved.reason;
  // The edited scheme is written to the user folder under the delivered scheme's name.
  EXPECT_TRUE(fs::exists(UserFolder() + "/FHWA.owz"));
  EXPECT_NE(saved.schemeId, 1);
  // The new identity lies outside 0 to 999, the range the delivered scheme's identity 1 falls in.
  EXPECT_FALSE(saved.schemeId >= 0 && saved.schemeId <= 999);
  // The editor shows the saved scheme, which hides the delivered one.
  EXPECT_EQ(e.scheme().schemeId, saved.schemeId);
  EXPECT_EQ(e.scheme().copiedFromId, 1);
  EXPECT_EQ(e.shownName(), "FHWA (*)");
  EXPECT_EQ(e.scheme().protectedId, 0);
  // The user copy takes the same name and hides the delivered scheme from the choices.
  EXPECT_EQ(e.choices(), (std::vector<std::string>{"FHWA (*)"}));
  ClassificationScheme delivered;
  ASSERT_EQ(LoadScheme(delivered, DeliveredFolder() + "/FHWA.owz"), 0);
  // The delivered file keeps identity 1 on disk.
  EXPECT_EQ(delivered.schemeId, 1);
}

TEST_F(SchemeEditorTest, AFailedSaveSaysWhereAndWhyAndKeepsTheEdits) {
  User(Scheme(5000), "Mine");
  SchemeEditor& e = Open();
  e.SetClassDescription(0, "Cars");
  // The old file cannot be set aside: a folder holds the place of its safe copy.
  fs::create_directories(UserFolder() + "/Mine.old/inside");
  SchemeFileResult failed = e.Save();
  EXPECT_FALSE(failed.ok);
  EXPECT_FALSE(failed.written);
  // The failure names the file the editor meant to write.
  EXPECT_EQ(failed.path, UserFolder() + "/Mine.owz");
  EXPECT_FALSE(failed.reason.empty());
  EXPECT_EQ(e.scheme().classes[0].description.view(), "Cars");
  EXPECT_TRUE(e.changed());
  EXPECT_EQ(e.shownName(), "Mine (*)");
  ClassificationScheme onDisk;
  ASSERT_EQ(LoadScheme(onDisk, UserFolder() + "/Mine.owz"), 0);
  // The file on disk still holds the old text, while the editor keeps the unsaved edit.
  EXPECT_EQ(onDisk.classes[0].description.view(), "Class text 1");
  // Saved once the way is free.
  fs::remove_all(UserFolder() + "/Mine.old");
  EXPECT_TRUE(e.Save().written);
}

TEST_F(SchemeEditorTest, NewCopyAndRenameMakeUniqueSafeNames) {
  User(Scheme(5000), "New Scheme");
  User(Scheme(5001), "New Scheme(1)");
  SchemeEditor& e = Open();
  // "New Scheme" and "New Scheme(1)" are taken, so `New` counts on to "(2)" and writes that file
  // at once.
  SchemeFileResult made = e.New();
  ASSERT_TRUE(made.ok) << made.reason;
  EXPECT_EQ(made.path, UserFolder() + "/New Scheme(2).owz");
  EXPECT_EQ(e.fileName(), "New Scheme(2)");
  EXPECT_EQ(e.scheme().schemeId, made.schemeId);
  EXPECT_EQ(e.scheme().generalChanged, Now());

  const std::int32_t original = e.scheme().schemeId;
  SchemeFileResult copied = e.Copy();
  ASSERT_TRUE(copied.ok);
  // A copy appends " Copy" to the name and records the identity it came from.
  EXPECT_EQ(e.fileName(), "New Scheme(2) Copy");
  EXPECT_EQ(e.scheme().copiedFromId, original);
  EXPECT_NE(e.scheme().schemeId, original);
  ASSERT_TRUE(e.Copy().ok);  // the copy of the copy...
  ASSERT_TRUE(e.ChooseById(copied.schemeId));
  ASSERT_TRUE(e.Copy().ok);  // ...and a second copy under a taken name
  // The first copy's copy already took "New Scheme(2) Copy Copy", so the second one gets "(1)".
  EXPECT_EQ(e.fileName(), "New Scheme(2) Copy Copy(1)");

  ASSERT_TRUE(e.ChooseById(copied.schemeId));
  // The "/" and the trailing "." are each replaced by "-".
  SchemeFileResult renamed = e.Rename("Trucks / Buses.");
  ASSERT_TRUE(renamed.ok) << renamed.reason;
  EXPECT_EQ(e.fileName(), "Trucks - Buses-");
  EXPECT_EQ(e.scheme().schemeId, copied.schemeId);  // a user scheme keeps its identity
  EXPECT_FALSE(fs::exists(UserFolder() + "/New Scheme(2) Copy.owz"));
  // "New Scheme", "(1)" and "(2)" are all in use, so the rename lands on "(3)".
  SchemeFileResult taken = e.Rename("New Scheme");
  ASSERT_TRUE(taken.ok);
  EXPECT_EQ(e.fileName(), "New Scheme(3)");
  // Renaming to the current name writes nothing.
  EXPECT_FALSE(e.Rename("New Scheme(3)").written);  // the same name does nothing
}

TEST_F(SchemeEditorTest, RenamingADeliveredSchemeSavesAUserCopy) {
  Delivered(Scheme(1), "FHWA");
  SchemeEditor& e = Open();
  SchemeFileResult renamed = e.Rename("Local");
  ASSERT_TRUE(renamed.ok);
  EXPECT_EQ(e.fileName(), "Local");
  EXPECT_EQ(e.scheme().copiedFromId, 1);
  EXPECT_NE(e.scheme().schemeId, 1);
  EXPECT_TRUE(fs::exists(DeliveredFolder() + "/FHWA.owz"));
}

// Records each question through the base prompt, which fills `asked`, then gives the fixed answer
// in place of the default.
class AnsweringPrompt : public DefaultAnswerPrompt {
 public:
  explicit AnsweringPrompt(PromptAnswer answer) : answer_(answer) {}
  PromptAnswer Ask(std::string_view title, std::string_view text, PromptKind kind,
                   PromptButtons buttons, PromptAnswer defaultAnswer) override {
    DefaultAnswerPrompt::Ask(title, text, kind, buttons, defaultAnswer);
    return answer_;
  }

 private:
  PromptAnswer answer_;
};

TEST_F(SchemeEditorTest, DeleteAsksFirstAndRemovesOnlyOnYes) {
  Delivered(Scheme(1), "FHWA");
  User(Scheme(5000), "Mine");
  SchemeEditor& e = Open();
  ASSERT_EQ(e.fileName(), "Mine");
  AnsweringPrompt no(PromptAnswer::No);
  // Answering No leaves the file in place and writes nothing. The question is still recorded once.
  EXPECT_FALSE(e.Delete(no).written);
  ASSERT_EQ(no.asked.size(), 1u);
  EXPECT_EQ(no.asked[0].title, "Delete scheme?");
  EXPECT_EQ(no.asked[0].text,
            "You are about to delete a classificaiton scheme.\r\n\r\n"
            "You will not be able to recover this scheme after you delete it.  You can only "
            "attempt to re-create it from scratch.\r\n\r\n"
            "Are you sure you want to delete this scheme?");
  EXPECT_TRUE(fs::exists(UserFolder() + "/Mine.owz"));

  AnsweringPrompt yes(PromptAnswer::Yes);
  SchemeFileResult deleted = e.Delete(yes);
  EXPECT_TRUE(deleted.ok);
  EXPECT_TRUE(deleted.written);
  EXPECT_FALSE(fs::exists(UserFolder() + "/Mine.owz"));
  // Only the delivered scheme is left, and it becomes the choice.
  EXPECT_EQ(e.choices(), (std::vector<std::string>{"FHWA"}));
  EXPECT_EQ(e.chosen(), 0);
  // A delivered scheme cannot be deleted: no question at all.
  EXPECT_FALSE(e.Delete(yes).written);
  // The count stays at one, from the earlier Yes.
  EXPECT_EQ(yes.asked.size(), 1u);
}

TEST_F(SchemeEditorTest, ADeleteThatFailsSaysSo) {
  Delivered(Scheme(1), "FHWA");
  User(Scheme(5000), "Mine");
  SchemeEditor& e = Open();
  ASSERT_EQ(e.fileName(), "Mine");
  // The file turned into a folder that is not empty: it cannot be removed.
  fs::remove(UserFolder() + "/Mine.owz");
  fs::create_directories(UserFolder() + "/Mine.owz/inside");
  AnsweringPrompt yes(PromptAnswer::Yes);
  const SchemeFileResult deleted = e.Delete(yes);
  EXPECT_FALSE(deleted.ok);
  EXPECT_FALSE(deleted.written);
  // The failure carries a fixed reason text and the path that could not be removed.
  EXPECT_EQ(deleted.reason, "The file could not be deleted.");
  EXPECT_EQ(deleted.path, UserFolder() + "/Mine.owz");
}

TEST_F(SchemeEditorTest, ExportWritesTheRuleTableNamedAfterTheShownName) {
  ClassificationScheme s = Scheme(5000);
  RULE_DATA two = Rule(kTestNumAxles, 2);
  // Minimum and maximum of 2 axles give the single table row "2,2".
  two.minValue = two.maxValue = 2;
  s.AddRule(two);
  User(s, "Trucks - Buses");
  SchemeEditor& e = Open();
  ASSERT_EQ(e.shownName(), "Trucks - Buses (*)");
  SchemeFileResult written = e.ExportCsv();
  ASSERT_TRUE(written.ok) << written.reason;
  EXPECT_EQ(written.path, ExportFolder() + "/Trucks - Buses.csv");
  // Lines end with CRLF. The file name drops the " (*)" of the shown name.
  EXPECT_EQ(test::ReadWholeFile(written.path), "Class,# Axles\r\n2,2\r\n");
}

TEST_F(SchemeEditorTest, TheAccessCodeOpensTheAdvancedMode) {
  User(Scheme(5000), "Mine");
  User(Scheme(500), "Clash");
  SchemeEditor& e = Open();
  // The user scheme with identity 500 is hidden until advanced mode.
  ASSERT_EQ(e.choices().size(), 1u);
  // A wrong character starts again; a wrong one that begins the code counts as its start.
  for (char c : std::string("xyaxxy")) EXPECT_FALSE(e.TypeAccessCodeChar(c));
  EXPECT_FALSE(e.advanced());
  // Traced on the code "xyz": x, y match, 'a' resets, x starts again, and the second x is wrong
  // but is the code's first character, so the run is "x". Then y and this 'z' complete it.
  EXPECT_TRUE(e.TypeAccessCodeChar('z'));
  EXPECT_TRUE(e.advanced());
  // Advanced mode also offers the scheme with identity 500.
  EXPECT_EQ(e.choices().size(), 2u);
  EXPECT_EQ(e.fileName(), "Mine");  // the chosen scheme stays
}

TEST(SchemeAccessCode, IsASettingWithADefault) {
  MemoryRegistryStore store;
  // With nothing stored the default code is returned. After a write, the stored code is read back.
  EXPECT_EQ(LoadSchemeAccessCode(store, "Software/Orlenta"), kDefaultSchemeAccessCode);
  ASSERT_TRUE(kSchemeAccessCodeValue.Write(store, "Software/Orlenta", "site42"));
  EXPECT_EQ(LoadSchemeAccessCode(store, "Software/Orlenta"), "site42");
}

TEST(SchemeEditorTexts, DivisorAndChoiceTexts) {
  // Divisors print with at most three decimals and no trailing zeros, so 1.3333 gives "1.333" and
  // 2.0 gives "2".
  const std::vector<std::pair<float, std::string>> cases = {
      {2.0f, "2"}, {0.5f, "0.5"}, {1.3333f, "1.333"}, {0.0f, "0"}, {10.25f, "10.25"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatDivisor(value), text) << value;
  EXPECT_EQ(ClassChoiceNames(3), (std::vector<std::string>{"Class 1", "Class 2", "Class 3"}));
  EXPECT_EQ(TestTypeNames().size(), 8u);
  EXPECT_EQ(ResultTypeNames().back(), "Stop This Rule");
  EXPECT_EQ(HandlingChoiceNames()[0], "Do nothing.  Leave cluster unclassified/unhandled.");
}

}  // namespace
}  // namespace owb
