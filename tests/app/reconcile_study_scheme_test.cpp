// The scheme a study file carries against the scheme list, with a scripted prompt: what is
// asked, what is stored, and which scheme the study ends up with.

#include "app/reconcile_study_scheme.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "schemes/scheme_file.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

using Buttons = std::array<std::string, 3>;

// Answers every scheme question with one scripted button and writes down what it was shown.
class ScriptedPrompt : public UserPrompt {
 public:
  struct Shown {
    std::string title;
    std::string text;
    Buttons buttons;  // empty for a message box
  };
  PromptAnswer Ask(std::string_view title, std::string_view text, PromptKind, PromptButtons,
                   PromptAnswer defaultAnswer) override {
    shown.push_back({std::string(title), std::string(text), {}});
    return defaultAnswer;
  }
  int Choose(std::string_view title, std::string_view text, const Buttons& buttons, int) override {
    shown.push_back({std::string(title), std::string(text), buttons});
    return answer;
  }
  int answer = kSchemeUseFiles;
  std::vector<Shown> shown;
};

constexpr double kDay = 45000.0;  // a change time, in days since 1899-12-30

// A scheme as this program saves it: its checksum matches.
ClassificationScheme Scheme(std::int32_t id, std::uint8_t classes = 3) {
  ClassificationScheme s;
  s.schemeId = id;
  s.SetClassCount(classes);
  s.generalChanged = s.classesChanged = s.unclassifiedChanged = s.rulesChanged = kDay;
  s.checksum = SchemeChecksum(s);
  return s;
}

ClassificationScheme Damaged(ClassificationScheme s) {
  s.checksum += 1;
  return s;
}

class ReconcileTest : public ::testing::Test {
 protected:
  ReconcileTest() {
    std::filesystem::create_directories(userFolder());
    std::filesystem::create_directories(defaultFolder());
  }
  std::string userFolder() const { return dir.File("schemes/"); }
  std::string defaultFolder() const { return dir.File("default/"); }

  void Deliver(const std::string& name, ClassificationScheme s) {
    ASSERT_EQ(SaveScheme(s, defaultFolder() + name + ".owz"), 0);
  }
  void Store(const std::string& name, ClassificationScheme s) {
    ASSERT_EQ(SaveScheme(s, userFolder() + name + ".owz"), 0);
  }
  ClassificationScheme Stored(const std::string& fileName) {
    ClassificationScheme s;
    EXPECT_EQ(LoadScheme(s, userFolder() + fileName), 0) << fileName;
    return s;
  }

  // Opens a study whose file carries this scheme under this name (or no scheme), as the study
  // file reader leaves it, and reconciles it.
  int Open(const ClassificationScheme* fileScheme, const std::string& storedName, int answer = kSchemeUseFiles) {
    schemes.LoadSchemeList(userFolder(), defaultFolder());
    study.Reset();
    study.storedSchemeName.Set(storedName);
    study.AttachScheme(fileScheme, storedName);
    prompt.answer = answer;
    prompt.shown.clear();
    return ReconcileStudyScheme(study, schemes, preferences, prompt);
  }

  // Opens as above and gives the plain name of the list entry the study was tied to.
  std::string OpenAt(const ClassificationScheme* fileScheme, const std::string& storedName,
                     int answer = kSchemeUseFiles) {
    const int index = Open(fileScheme, storedName, answer);
    EXPECT_EQ(index, study.schemeListIndex);
    return index < 0 ? "(none)" : schemes.PlainName(index);
  }

  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const auto& s : prompt.shown) titles.push_back(s.title);
    return titles;
  }
  std::string AttachedName() const { return std::string(study.schemeName.view()); }
  std::int32_t AttachedId() const { return study.studyScheme ? study.studyScheme->schemeId : -999; }

  test::TempDir dir;
  ClassificationSchemeList schemes;
  PreferencesData preferences;
  DeviceData study;
  ScriptedPrompt prompt;
};

TEST_F(ReconcileTest, TheSameSchemeAsksNothingAndTakesTheListEntry) {
  Deliver("FHWA", Scheme(1));
  Store("Mine", Scheme(40000));
  for (auto [id, name] : {std::pair{1, "FHWA"}, std::pair{40000, "Mine"}}) {
    // The file calls it otherwise: the list entry's plain name is what the study shows.
    const ClassificationScheme file = Scheme(id);
    const int index = Open(&file, "as saved");
    EXPECT_TRUE(prompt.shown.empty()) << name;
    EXPECT_EQ(index, schemes.IndexOfName(name));
    EXPECT_EQ(study.schemeListIndex, index);
    EXPECT_EQ(AttachedName(), name);
    EXPECT_EQ(AttachedId(), id);
  }
}

TEST_F(ReconcileTest, AUserSchemeTheListLacksIsOfferedForTheList) {
  Deliver("FHWA", Scheme(1));
  const std::string text =
      "The file you are loading uses a classification scheme in it that you have never used.\r\n\r\n"
      "Would you like to save this new scheme to your list of available schemes to choose from?";
  // Identity -5 counts as a user identity (above 999 taken unsigned).
  const ClassificationScheme file = Scheme(-5);

  EXPECT_EQ(Open(&file, "Visitor"), -1);
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].title, "New scheme detected");
  EXPECT_EQ(prompt.shown[0].text, text);
  EXPECT_EQ(prompt.shown[0].buttons, (Buttons{"No, don't add it", "", "Yes, update list"}));
  EXPECT_EQ(AttachedId(), -5);  // the file's own scheme
  EXPECT_EQ(AttachedName(), "Visitor");
  EXPECT_FALSE(std::filesystem::exists(userFolder() + "Visitor.owz"));

  // Closed without a button, or a hidden button: nothing changes either.
  for (int answer : {-1, 1, 7}) {
    EXPECT_EQ(Open(&file, "Visitor", answer), -1) << answer;
    EXPECT_EQ(AttachedId(), -5);
  }
}

TEST_F(ReconcileTest, StoringANewSchemeGivesItASafeUnusedFileName) {
  struct Case {
    std::int32_t id;
    const char* storedName;
    const char* fileName;
  };
  const Case cases[] = {
      {-5, "", "unknown.owz"},
      {-6, "", "unknown(1).owz"},  // "unknown" is taken by now
      {-7, "", "unknown(2).owz"},
      {5000, "Trucks", "Trucks.owz"},
      {5001, "../A/B:C*.", "..-A-B-C--.owz"},  // never outside the folder
  };
  for (const Case& c : cases) {
    const ClassificationScheme file = Scheme(c.id);
    const int index = Open(&file, c.storedName, kSchemeStoreFile);
    ASSERT_TRUE(std::filesystem::exists(userFolder() + c.fileName)) << c.fileName;
    EXPECT_EQ(Stored(c.fileName).schemeId, c.id);
    EXPECT_EQ(index, schemes.IndexOfUserFileName(c.fileName)) << c.fileName;
    ASSERT_GE(index, 0) << c.fileName;
    EXPECT_EQ(AttachedName(), schemes.PlainName(index));
    EXPECT_EQ(AttachedId(), c.id);
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("A")));
}

TEST_F(ReconcileTest, ChangeTimesDecideTheQuestion) {
  const std::string whatToDo = "\r\n\r\nWhat would you like to do?";
  const std::string mismatch =
      "The file you are loading has a classification scheme (Mine at site) that matches a scheme (Mine) in your "
      "stored schemes list, however the contents of the schemes are different." + whatToDo;
  const std::string newer =
      "The file you are loading uses a newer version of a classification scheme that you have stored." + whatToDo;
  const std::string older =
      "The file you are loading appears to have used an older classification scheme, you have a newer version of "
      "the same scheme stored." + whatToDo;
  struct Case {
    double rules, classes;  // change times of the file's scheme minus the list's
    std::uint8_t fileClasses;
    const char* title;
    std::string text;
    Buttons buttons;
  };
  const Case cases[] = {
      {+1, -1, 3, "Scheme mismatch", mismatch, {"Use file's scheme", "Use scheme from list", "Overwrite list"}},
      {+1, 0, 3, "Newer scheme used", newer, {"Use file's scheme", "Use scheme from list", "Update scheme list"}},
      {0, -2, 3, "Older scheme used", older, {"Use file's scheme", "Use scheme from list", "Copy old over list"}},
      // Same times, different contents.
      {0, 0, 5, "Scheme mismatch", mismatch, {"Use file's scheme", "Use scheme from list", "Overwrite list"}},
  };
  for (const Case& c : cases) {
    Store("Mine", Scheme(40000));
    ClassificationScheme file = Scheme(40000, c.fileClasses);
    file.rulesChanged += c.rules;
    file.classesChanged += c.classes;
    file.checksum = SchemeChecksum(file);

    // Keeping the file's scheme ties the study to no entry.
    EXPECT_EQ(Open(&file, "Mine at site", kSchemeUseFiles), -1);
    ASSERT_EQ(prompt.shown.size(), 1u) << c.title;
    EXPECT_EQ(prompt.shown[0].title, c.title);
    EXPECT_EQ(prompt.shown[0].text, c.text) << c.title;
    EXPECT_EQ(prompt.shown[0].buttons, c.buttons) << c.title;
    EXPECT_EQ(AttachedName(), "Mine at site");
    EXPECT_EQ(study.studyScheme->classCount, c.fileClasses);

    // The list's scheme.
    EXPECT_EQ(OpenAt(&file, "Mine at site", kSchemeUseList), "Mine");
    EXPECT_EQ(AttachedName(), "Mine");
    EXPECT_EQ(study.studyScheme->classCount, 3);

    // The third button writes the file's scheme over the list's file and uses it.
    EXPECT_EQ(OpenAt(&file, "Mine at site", kSchemeStoreFile), "Mine");
    EXPECT_EQ(Stored("Mine.owz").rulesChanged, file.rulesChanged) << c.title;
    EXPECT_EQ(Stored("Mine.owz").classCount, c.fileClasses) << c.title;
    EXPECT_EQ(AttachedName(), "Mine");
    EXPECT_EQ(study.studyScheme->classCount, c.fileClasses);
  }
}

TEST_F(ReconcileTest, ADeliveredSchemeIsUpdatedAsTheUsersOwnCopy) {
  Deliver("FHWA", Scheme(1));
  ClassificationScheme file = Scheme(1, 4);
  file.rulesChanged += 3;
  file.checksum = SchemeChecksum(file);
  const int index = Open(&file, "FHWA", kSchemeStoreFile);
  EXPECT_EQ(Titles(), std::vector<std::string>{"Newer scheme used"});
  // A delivered identity is not usable in the user folder: the copy gets its own.
  const ClassificationScheme copy = Stored("FHWA.owz");
  EXPECT_EQ(copy.copiedFromId, 1);
  EXPECT_GE(static_cast<std::uint32_t>(copy.schemeId), 1000u);
  EXPECT_EQ(copy.classCount, 4);
  ASSERT_GE(index, 0);
  EXPECT_EQ(schemes.DisplayName(index), "FHWA (*)");
  EXPECT_EQ(AttachedId(), copy.schemeId);
  EXPECT_EQ(AttachedName(), "FHWA");
}

TEST_F(ReconcileTest, ADeliveredIdentityTheListLacksIsLookedUpByName) {
  Deliver("FHWA", Scheme(1));
  // An identity of a delivered scheme that this installation does not deliver.
  const ClassificationScheme file = Scheme(7);
  EXPECT_EQ(OpenAt(&file, "FHWA", kSchemeUseList), "FHWA");
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].title, "Older scheme used");
  EXPECT_EQ(prompt.shown[0].buttons, (Buttons{"Use file's scheme", "Use scheme from list", ""}));
  EXPECT_EQ(AttachedId(), 1);

  // Under a name the list does not have, the file's scheme is kept without a question.
  EXPECT_EQ(Open(&file, "Old Scheme", kSchemeUseList), -1);
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_EQ(AttachedId(), 7);
}

TEST_F(ReconcileTest, WithoutASchemeTheDefaultIsTaken) {
  Store("Odd", Scheme(300));  // a user file with a delivered identity: listed, not usable
  Deliver("FHWA", Scheme(1));
  Deliver("AustRoads", Scheme(2));
  struct Case {
    std::int32_t defaultId;
    const char* defaultName;
    const char* expected;
  };
  const Case cases[] = {
      {2, "FHWA", "AustRoads"},      // by identity first
      {77, "FHWA", "FHWA"},          // then by name
      {77, "Nowhere", "AustRoads"},  // then the first usable entry (the list is sorted by file name)
  };
  for (const Case& c : cases) {
    preferences.defaultSchemeId = c.defaultId;
    preferences.defaultSchemeName = c.defaultName;
    const int index = Open(nullptr, "");
    EXPECT_EQ(index, schemes.IndexOfName(c.expected)) << c.expected;
    EXPECT_EQ(AttachedName(), c.expected);
    EXPECT_TRUE(prompt.shown.empty());
  }
}

TEST_F(ReconcileTest, ADamagedFileSchemeIsNeverUsed) {
  const std::string notListed =
      "The scheme in the file you are loading appears to be corrupt and it appears you don't have a version of that "
      "scheme in your scheme list.\r\n\r\n"
      "Since no scheme could be determined, please be sure to select a scheme for processing.";
  // Not in an empty list: the study is left without a scheme.
  const ClassificationScheme damaged = Damaged(Scheme(40000));
  EXPECT_EQ(Open(&damaged, "Mine"), -1);
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].title, "Scheme checksum failure!");
  EXPECT_EQ(prompt.shown[0].text, notListed);
  EXPECT_EQ(prompt.shown[0].buttons, Buttons{});  // a message box
  EXPECT_FALSE(study.studyScheme);
  EXPECT_EQ(AttachedName(), "");

  // With a list: the default scheme.
  Deliver("FHWA", Scheme(1));
  EXPECT_EQ(OpenAt(&damaged, "Mine"), "FHWA");
  EXPECT_EQ(AttachedName(), "FHWA");

  // In the list: the list's copy of the same scheme.
  Store("Mine", Scheme(40000));
  EXPECT_EQ(OpenAt(&damaged, "Mine", kSchemeUseFiles), "Mine");
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].title, "Scheme checksum failure!");
  EXPECT_EQ(prompt.shown[0].text,
            "The scheme in the file you are loading appears to be corrupt, the same scheme from your scheme list "
            "will be used instead.");
  EXPECT_EQ(AttachedName(), "Mine");
  EXPECT_EQ(AttachedId(), 40000);
}

TEST_F(ReconcileTest, AFailedStoreKeepsTheFilesScheme) {
  Store("Mine", Scheme(40000));
  ClassificationScheme file = Scheme(40000, 4);
  file.rulesChanged += 1;
  file.checksum = SchemeChecksum(file);
  // The list's file cannot be replaced: its safe copy has nowhere to go (a folder holding
  // something stands where the ".old" copy would be written).
  std::filesystem::create_directories(userFolder() + "Mine.old/in the way");
  const int index = Open(&file, "Mine", kSchemeStoreFile);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(AttachedId(), 40000);
  EXPECT_EQ(study.studyScheme->classCount, 4);
  EXPECT_EQ(Stored("Mine.owz").classCount, 3);
}

}  // namespace
}  // namespace owb
