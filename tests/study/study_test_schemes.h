/*
 * Builds classification schemes and scheme lists for the study file tests: an empty shared list, a
 * sample scheme with every field set and a four-rule tree, and a fixture that saves sample schemes
 * into a temporary default folder and loads the list from it. The fixture's members are built in
 * declaration order, so the temporary folder and its default and user subfolders exist before the
 * list is constructed. The schemes are saved and the list is loaded only afterwards, in the
 * constructor body.
 */
#pragma once
// Schemes and scheme lists for the study file tests.

#include <string>
#include <utility>
#include <filesystem>
#include <vector>

#include "schemes/classification_scheme.h"
#include "schemes/scheme_file.h"
#include "schemes/scheme_list.h"
#include "support/temp_dir.h"

namespace owb::test {

// Built once on the first call, as a function-local static, and shared by every caller; no load
// call is ever made on it.
inline const ClassificationSchemeList& NoSchemes() {
  static const ClassificationSchemeList list([] { return 1u; });
  return list;
}

// A scheme with classes, a table and a small rule tree, every part of it set.
inline ClassificationScheme SampleScheme(std::int32_t id) {
  ClassificationScheme s;
  s.maxAxleSpacing = 1200;
  s.groupAxleSpacing = 250;
  s.SetClassCount(3);
  for (std::uint8_t i = 0; i < 3; ++i) {
    s.classes[i].description = "Class " + std::to_string(i + 1);
    // The three classes get percents 0, 10 and 20 and maximum lengths 600, 1200 and 1800.
    s.classTable[i].percent = static_cast<std::int8_t>(10 * i);
    s.classTable[i].maxLength = 600u * (i + 1);
  }
  s.classes[2].truckClass = 1;
  s.unclassifiedHandling = kHandlingDivide;
  s.divideBy = 2.5f;
  s.schemeId = id;
  s.copiedFromId = 7;
  s.generalChanged = 46000.25;
  s.rulesChanged = 46001.5;
  RULE_DATA axles;
  axles.testType = kTestNumAxles;
  axles.minValue = 2;
  axles.maxValue = 2;
  axles.resultType = kResultContinueTesting;
  // The axle-count rule is added without a parent; the two spacing rules are added below top, and
  // the always rule is added without a parent after them.
  const RuleIndex top = s.AddRule(axles);
  RULE_DATA spacing;
  spacing.testType = kTestAxleSpacing;
  spacing.testIndex = 1;
  spacing.maxValue = 300;
  spacing.resultValue = 1;
  s.AddRule(spacing, top);
  // A copy of the spacing rule, so the else rule differs only in isElse and its result value 2.
  RULE_DATA otherwise = spacing;
  otherwise.isElse = 1;
  otherwise.resultValue = 2;
  s.AddRule(otherwise, top);
  RULE_DATA always;
  always.testType = kTestAlways;
  always.resultValue = 3;
  s.AddRule(always);
  return s;
}

// A scheme list of delivered schemes saved into a fresh folder.
class SchemeListFixture {
 public:
  explicit SchemeListFixture(const std::vector<std::pair<std::string, std::int32_t>>& delivered)
      : list_([] { return 12345u; }) {
    for (const auto& [name, id] : delivered) {
      ClassificationScheme s = SampleScheme(id);
      // The first class description carries the name, so the schemes of one fixture differ in it
      // as well as in the id.
      s.classes[0].description = name;
      SaveScheme(s, dir_.File("default/" + name + ".owz"));
    }
    // Runs after every file is saved; the user folder is left empty.
    list_.LoadSchemeList(dir_.File("user"), dir_.File("default"));
  }
  const ClassificationSchemeList& list() const { return list_; }

 private:
  // Exists only so that both subfolders are created between dir_ and list_ in construction order.
  struct Folders {
    explicit Folders(const TempDir& dir) {
      std::filesystem::create_directories(dir.File("default"));
      std::filesystem::create_directories(dir.File("user"));
    }
  };
  TempDir dir_;
  Folders folders_{dir_};
  ClassificationSchemeList list_;
};

}  // namespace owb::test
