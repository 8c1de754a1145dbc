#pragma once
// A classification scheme: the numbered classes, the two spacings that drive clustering, the
// rule tree that maps one axle cluster to a class, and the handling of clusters that no rule
// classifies. Every user-visible aspect of classification is data here; the engine has no
// built-in classes. Held by value: copying copies the whole scheme, rule tree included.
//
// All spacings and lengths are whole centimetres. Reserved bytes are kept as read, because the
// scheme's checksum covers most of them.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/fixed_text.h"

namespace owb {

// Test types of a rule.
enum RuleTest : std::uint32_t {
  kTestNumAxles = 0,
  kTestNumGroups = 1,
  kTestAxleSpacing = 2,
  kTestGroupSpacing = 3,
  kTestNumAxlesInGroup = 4,
  kTestTotalAxleSpacing = 5,
  kTestSpacingFromFirst = 6,
  kTestAlways = 7,
};

// Clusters of more than 255 axles are never classified, so no rule can measure beyond the 255th
// axle or group: a larger testIndex can only come from damage, and reads 0 like any index the
// cluster lacks.
inline constexpr std::uint32_t kMaxRuleTestIndex = 255;

// Whether a rule's test reads an array at its testIndex.
inline bool IsIndexedTest(std::uint32_t testType) {
  return testType == kTestAxleSpacing || testType == kTestGroupSpacing ||
         testType == kTestNumAxlesInGroup || testType == kTestSpacingFromFirst;
}

// What a rule does when its test passes.
enum RuleResult : std::uint32_t {
  kResultClassify = 0,
  kResultNotAVehicle = 1,
  kResultContinueTesting = 2,
  kResultStopThisRule = 3,
  kResultJumpToRule = 4,  // never offered by the editor; evaluated like "Stop This Rule"
};

// Unclassified handling (unclassifiedHandling).
enum UnclassifiedHandling : std::uint8_t {
  kHandlingNothing = 0,
  kHandlingRecluster = 1,
  kHandlingAlwaysClassify = 2,
  kHandlingDivide = 3,
  kHandlingTable = 4,
};

// Further handling codes (reclusterOtherwise, reclusterFailed).
enum FurtherHandling : std::uint8_t {
  kFurtherNothing = 0,
  kFurtherAlwaysClassify = 1,
  kFurtherDivide = 2,
  kFurtherTable = 3,
};

// Bits of reclusterTests.
inline constexpr std::uint8_t kReclusterTestAxles = 1;
inline constexpr std::uint8_t kReclusterTestGroups = 2;
inline constexpr std::uint8_t kReclusterTestLength = 4;

// Rules are nodes of one contiguous array; links are indexes into it, kNoRule for none.
using RuleIndex = std::int32_t;
inline constexpr RuleIndex kNoRule = -1;

// One rule, a node of the rule tree.
struct RULE_DATA {
  std::int32_t reserved0 = 0;
  std::uint32_t reserved1 = 0;
  std::uint8_t invert = 0;             // "Invert Test"
  std::uint8_t isElse = 0;             // "ELSE"
  std::array<std::uint8_t, 2> reserved2{};
  std::uint32_t testType = 0;          // RuleTest
  std::uint32_t testIndex = 0;         // 1-based spacing, group or axle number the test measures
  std::uint32_t minValue = 0;
  std::uint32_t maxValue = 0;
  std::uint32_t resultType = 0;        // RuleResult
  std::uint32_t resultValue = 0;       // class number (Classify) or rule number (Jump to rule)
  std::uint32_t editorHandle = 0;      // zero whenever a rule is copied or stored
  std::array<std::uint8_t, 32> reserved3{};
  RuleIndex parent = kNoRule;
  RuleIndex firstSubRule = kNoRule;
  RuleIndex prevSibling = kNoRule;
  RuleIndex nextSibling = kNoRule;

  // True when everything but the links and the editor handle is equal.
  bool SameContent(const RULE_DATA& other) const;
};

// One class.
struct CLASS_DATA {
  FixedText<255> description;          // 256 bytes on file
  std::uint8_t truckClass = 0;         // counts in truck statistics
  std::array<std::uint8_t, 99> reserved{};

  bool operator==(const CLASS_DATA&) const = default;
};

// One class's entry of the percentage table.
struct CLASS_TABLE_DATA {
  std::int8_t percent = -1;            // 0..100; negative when not given
  std::uint8_t minAxles = 0;
  std::uint8_t maxAxles = 0;
  std::uint8_t reserved = 0;
  std::uint32_t minLength = 0;         // cm
  std::uint32_t maxLength = 0;         // cm

  bool operator==(const CLASS_TABLE_DATA&) const = default;
};

class ClassificationScheme {
 public:
  std::array<std::uint8_t, 64> reserved0{};
  std::uint32_t maxAxleSpacing = 0;    // "Max Axle Spacing": a longer spacing ends the vehicle
  std::uint32_t groupAxleSpacing = 0;  // "Group Axle Spacing": closer axles form one group
  std::uint8_t classCount = 0;         // classes are numbered 1..classCount
  std::array<std::uint8_t, 7> reserved1{};
  std::uint8_t protectedId = 0;        // loaded from the delivered folder
  std::array<std::uint8_t, 3> reserved2{};
  std::uint32_t generalValue = 0;
  std::uint32_t checksum = 0;
  std::uint8_t unclassifiedHandling = 0;
  std::array<std::uint8_t, 3> reserved3{};
  std::uint8_t reclusterTests = 0;
  std::uint8_t reclusterMinAxles = 0;
  std::uint8_t reclusterMinGroups = 0;
  std::uint8_t reserved4 = 0;
  std::uint32_t reclusterMinLength = 0;
  std::uint8_t reclusterOtherwise = 0;
  std::array<std::uint8_t, 64> reserved5{};
  std::uint8_t reclusterAllAxles = 0;
  std::uint8_t reserved6 = 0;
  std::uint8_t reclusterFailed = 0;
  std::array<std::uint8_t, 32> reserved7{};
  std::uint8_t alwaysClass = 0;        // class index from 0
  std::uint8_t alwaysCount = 0;        // vehicles per cluster
  std::array<std::uint8_t, 2> reserved8{};
  float divideBy = 0.0f;               // axles per vehicle
  std::uint8_t divideClass = 0;        // class index from 0
  std::uint8_t carryRemainder = 0;
  std::array<std::uint8_t, 2> reserved9{};
  std::uint8_t tableTestAxles = 0;
  std::uint8_t tableTestLength = 0;
  std::array<std::uint8_t, 2> reserved10{};
  std::vector<CLASS_TABLE_DATA> classTable;   // classCount entries
  std::array<std::uint8_t, 856> reserved11{};
  std::int32_t schemeId = 0;
  std::int32_t copiedFromId = 0;
  std::int32_t originalId = 0;
  std::array<std::uint8_t, 4> reserved12{};
  // When each part last changed: the platform's day count since 1899-12-30.
  double generalChanged = 0.0;
  double unclassifiedChanged = 0.0;
  double rulesChanged = 0.0;
  double classesChanged = 0.0;
  std::vector<CLASS_DATA> classes;     // classCount classes
  std::vector<RULE_DATA> rules;        // the nodes of the rule tree
  RuleIndex firstRule = kNoRule;       // the first top-level rule

  // Sets classCount and sizes the classes and the table to it (new table entries: percent -1).
  void SetClassCount(std::uint8_t count);
  // The class record and table entry of class index i (from 0); defaults past the arrays.
  const CLASS_DATA& ClassAt(std::size_t i) const;
  const CLASS_TABLE_DATA& TableAt(std::size_t i) const;

  bool hasRules() const { return firstRule != kNoRule; }
  const RULE_DATA& rule(RuleIndex r) const { return rules[static_cast<std::size_t>(r)]; }
  RULE_DATA& rule(RuleIndex r) { return rules[static_cast<std::size_t>(r)]; }
  // Adds a rule as the last sub-rule of parent, or as the last top-level rule when parent is
  // kNoRule; returns its index. The links of `fields` are ignored.
  RuleIndex AddRule(const RULE_DATA& fields, RuleIndex parent = kNoRule);
  // Adds a rule as the first sub-rule of parent (which must have none yet).
  RuleIndex AddFirstSubRule(const RULE_DATA& fields, RuleIndex parent);
  // Adds a rule right after prev, at prev's level (prev must be the last of its level).
  RuleIndex AddNextSibling(const RULE_DATA& fields, RuleIndex prev);
  void ClearRules();
  // Number of rules reachable from firstRule.
  std::size_t RuleCount() const;
  // Clears the whole scheme to zero (no classes, no rules).
  void Clear();
};

// The next rule of the pre-order walk: the first sub-rule, else the next sibling, else the next
// sibling of the nearest ancestor that has one; kNoRule at the end. Every whole-tree walk uses
// this order.
RuleIndex NextRuleInOrder(const ClassificationScheme& scheme, RuleIndex r);

// Calls fn(index) for every rule in pre-order. The walk visits at most rules.size() nodes, so a
// damaged link can never make it endless.
void ForEachRuleInOrder(const ClassificationScheme& scheme,
                        const std::function<void(RuleIndex)>& fn);

// An independent deep copy with the rules stored in pre-order and every editor handle cleared.
ClassificationScheme CopyScheme(const ClassificationScheme& scheme);

// A source of uniformly distributed 32-bit values (injected so that tests can fix it).
using RandomSource = std::function<std::uint32_t()>;
// A process-wide generator seeded from the clock.
RandomSource DefaultRandomSource();

// A new identity for a user scheme: uniform over -2147483647..2147483646 without 0..999, which
// belong to the delivered schemes.
std::int32_t NewSchemeId(const RandomSource& random);

// An empty scheme: all zero, a new identity, every change time set to `now` (a day count).
ClassificationScheme MakeEmptyScheme(const RandomSource& random, double now);

// Change detection, one part at a time: true when the part is equal.
// General settings: the two spacings, the class count and the general value.
bool SameGeneralSettings(const ClassificationScheme& a, const ClassificationScheme& b);
// Unclassified handling: the handling fields and the classCount table entries.
bool SameUnclassifiedHandling(const ClassificationScheme& a, const ClassificationScheme& b);
// Rules: node by node in pre-order (content and which links each node has), ending together.
bool SameRules(const ClassificationScheme& a, const ClassificationScheme& b);
// Classes: the classCount class records, byte for byte.
bool SameClasses(const ClassificationScheme& a, const ClassificationScheme& b);

}  // namespace owb
