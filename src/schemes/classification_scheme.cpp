/*
 * Keeps the rule tree as nodes in one vector, linked by index, and the three Add methods keep each
 * node's parent, first sub-rule and sibling links consistent as they append. NextRuleInOrder
 * defines the pre-order walk. ForEachRuleInOrder, RuleCount, CopyScheme and SameRules all walk in
 * that order, each bounded by the vector's size so that broken links cannot loop forever.
 * CopyScheme rebuilds the nodes in walk order into a fresh vector. The file also draws new scheme
 * identities from an injected random source and compares two schemes one change-tracked part at a
 * time.
 */
#include "schemes/classification_scheme.h"

#include <chrono>
#include <cstring>
#include <mutex>
#include <random>

namespace owb {
namespace {

// Returned by ClassAt and TableAt for indexes past the arrays; the table default has percent -1,
// so a missing entry reads as "not given".
const CLASS_DATA kDefaultClass{};
const CLASS_TABLE_DATA kDefaultTableEntry{};

// SameUnclassifiedHandling compares divideBy by its bits, so a NaN with equal bits counts as equal
// while 0.0f and -0.0f differ; memcpy reads the bits without type punning.
std::uint32_t FloatBits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

}  // namespace

// Links and editorHandle are left out, so a rule that CopyScheme moved to another index still
// compares equal.
bool RULE_DATA::SameContent(const RULE_DATA& o) const {
  return reserved0 == o.reserved0 && reserved1 == o.reserved1 && invert == o.invert &&
         isElse == o.isElse && reserved2 == o.reserved2 && testType == o.testType &&
         testIndex == o.testIndex && minValue == o.minValue && maxValue == o.maxValue &&
         resultType == o.resultType && resultValue == o.resultValue && reserved3 == o.reserved3;
}

// resize keeps the existing entries and default-constructs the new ones; shrinking drops the
// classes past count.
void ClassificationScheme::SetClassCount(std::uint8_t count) {
  classCount = count;
  classes.resize(count);
  classTable.resize(count);
}

const CLASS_DATA& ClassificationScheme::ClassAt(std::size_t i) const {
  return i < classes.size() ? classes[i] : kDefaultClass;
}

const CLASS_TABLE_DATA& ClassificationScheme::TableAt(std::size_t i) const {
  return i < classTable.size() ? classTable[i] : kDefaultTableEntry;
}

// Finds the last rule at the chosen level by following nextSibling, e.g. children 4 then 7 of
// parent: last goes 4 to 7 and the new node becomes 7's next sibling. An empty level gets its
// first sub-rule from AddFirstSubRule, or an unlinked node that becomes firstRule.
RuleIndex ClassificationScheme::AddRule(const RULE_DATA& fields, RuleIndex parent) {
  RuleIndex last = parent == kNoRule ? firstRule : rule(parent).firstSubRule;
  if (last == kNoRule) {
    if (parent != kNoRule) return AddFirstSubRule(fields, parent);
    RULE_DATA node = fields;
    // Clears all four links, because the caller's fields may still carry links from another tree.
    node.parent = node.firstSubRule = node.prevSibling = node.nextSibling = kNoRule;
    rules.push_back(node);
    firstRule = static_cast<RuleIndex>(rules.size() - 1);
    return firstRule;
  }
  while (rule(last).nextSibling != kNoRule) last = rule(last).nextSibling;
  return AddNextSibling(fields, last);
}

RuleIndex ClassificationScheme::AddFirstSubRule(const RULE_DATA& fields, RuleIndex parent) {
  RULE_DATA node = fields;
  node.parent = parent;
  node.firstSubRule = node.prevSibling = node.nextSibling = kNoRule;
  rules.push_back(node);
  RuleIndex index = static_cast<RuleIndex>(rules.size() - 1);
  // rule(parent) is looked up only after push_back; a reference taken before it could dangle after
  // reallocation.
  rule(parent).firstSubRule = index;
  return index;
}

RuleIndex ClassificationScheme::AddNextSibling(const RULE_DATA& fields, RuleIndex prev) {
  RULE_DATA node = fields;
  node.parent = rule(prev).parent;
  node.firstSubRule = node.nextSibling = kNoRule;
  node.prevSibling = prev;
  rules.push_back(node);
  RuleIndex index = static_cast<RuleIndex>(rules.size() - 1);
  // Overwrites prev's nextSibling, which is why prev has to be the last rule of its level.
  rule(prev).nextSibling = index;
  return index;
}

// Empties only the tree; classes and settings stay as they are.
void ClassificationScheme::ClearRules() {
  rules.clear();
  firstRule = kNoRule;
}

// Nodes left in rules but unreachable from firstRule are not counted.
std::size_t ClassificationScheme::RuleCount() const {
  std::size_t n = 0;
  ForEachRuleInOrder(*this, [&n](RuleIndex) { ++n; });
  return n;
}

// Zeroes every field, schemeId and change times included, unlike MakeEmptyScheme.
void ClassificationScheme::Clear() { *this = ClassificationScheme(); }

// Example: top-level A with sub-rules B and C, C with sub-rule D, then A's sibling E. From D there
// is no child and no sibling, and C has no next sibling, so the climb reaches A and returns E; the
// order is A B C D E.
RuleIndex NextRuleInOrder(const ClassificationScheme& scheme, RuleIndex r) {
  if (r == kNoRule) return kNoRule;
  const RULE_DATA& node = scheme.rule(r);
  if (node.firstSubRule != kNoRule) return node.firstSubRule;
  if (node.nextSibling != kNoRule) return node.nextSibling;
  // Climb until an ancestor has a next sibling; the bound guards against a damaged parent chain.
  RuleIndex up = node.parent;
  for (std::size_t steps = 0; up != kNoRule && steps < scheme.rules.size(); ++steps) {
    const RULE_DATA& ancestor = scheme.rule(up);
    if (ancestor.nextSibling != kNoRule) return ancestor.nextSibling;
    up = ancestor.parent;
  }
  return kNoRule;
}

void ForEachRuleInOrder(const ClassificationScheme& scheme,
                        const std::function<void(RuleIndex)>& fn) {
  std::size_t visited = 0;
  for (RuleIndex r = scheme.firstRule; r != kNoRule && visited < scheme.rules.size();
       r = NextRuleInOrder(scheme, r)) {
    fn(r);
    ++visited;
  }
}

ClassificationScheme CopyScheme(const ClassificationScheme& scheme) {
  // The copy-assignment also copies rules, which are cleared so the tree is rebuilt compactly in
  // walk order. SetClassCount sizes classes and the table to classCount.
  ClassificationScheme copy = scheme;
  copy.SetClassCount(scheme.classCount);
  copy.ClearRules();
  copy.rules.reserve(scheme.rules.size());
  // New index of each old node, filled as the walk reaches it; links of a pre-order copy always
  // point to nodes that were copied earlier (parent, previous sibling).
  std::vector<RuleIndex> newIndex(scheme.rules.size(), kNoRule);
  ForEachRuleInOrder(scheme, [&](RuleIndex r) {
    const RULE_DATA& old = scheme.rule(r);
    RULE_DATA fields = old;
    fields.editorHandle = 0;
    RuleIndex made;
    // A copied previous sibling comes first, then a copied parent, then the top level. A link to a
    // node not yet copied falls through to the next case.
    if (old.prevSibling != kNoRule && newIndex[static_cast<std::size_t>(old.prevSibling)] != kNoRule) {
      made = copy.AddNextSibling(fields, newIndex[static_cast<std::size_t>(old.prevSibling)]);
    } else if (old.parent != kNoRule && newIndex[static_cast<std::size_t>(old.parent)] != kNoRule) {
      made = copy.AddFirstSubRule(fields, newIndex[static_cast<std::size_t>(old.parent)]);
    } else {
      made = copy.AddRule(fields, kNoRule);
    }
    newIndex[static_cast<std::size_t>(r)] = made;
  });
  return copy;
}

RandomSource DefaultRandomSource() {
  // The statics are shared by every returned source, so all of them draw from one generator. It is
  // seeded once, on the first call, from two clocks XORed together, and the mutex serializes draws
  // from several threads.
  return [] {
    static std::mutex mutex;
    static std::mt19937 generator(static_cast<std::uint32_t>(
        std::chrono::system_clock::now().time_since_epoch().count() ^
        std::chrono::steady_clock::now().time_since_epoch().count()));
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<std::uint32_t>(generator());
  };
}

// Rejection sampling: the accepted values stay equally likely. The cast wraps values above
// INT32_MAX to negatives; e.g. 0x80000000 gives INT32_MIN and is drawn again, and so is 500.
std::int32_t NewSchemeId(const RandomSource& random) {
  for (;;) {
    std::int32_t id = static_cast<std::int32_t>(random());
    // The two ends of the 32-bit range are not drawn, nor the delivered identities.
    if (id == INT32_MIN || id == INT32_MAX) continue;
    if (id >= 0 && id <= 999) continue;
    return id;
  }
}

ClassificationScheme MakeEmptyScheme(const RandomSource& random, double now) {
  ClassificationScheme scheme;
  scheme.schemeId = NewSchemeId(random);
  // The rest stays zero: no classes, no rules, firstRule kNoRule.
  scheme.generalChanged = scheme.unclassifiedChanged = scheme.rulesChanged =
      scheme.classesChanged = now;
  return scheme;
}

bool SameGeneralSettings(const ClassificationScheme& a, const ClassificationScheme& b) {
  // Neither the class records nor the table entries are compared here.
  return a.maxAxleSpacing == b.maxAxleSpacing && a.groupAxleSpacing == b.groupAxleSpacing &&
         a.classCount == b.classCount && a.generalValue == b.generalValue;
}

bool SameUnclassifiedHandling(const ClassificationScheme& a, const ClassificationScheme& b) {
  if (a.unclassifiedHandling != b.unclassifiedHandling || a.reclusterTests != b.reclusterTests ||
      a.reclusterMinAxles != b.reclusterMinAxles || a.reclusterMinGroups != b.reclusterMinGroups ||
      a.reclusterMinLength != b.reclusterMinLength ||
      a.reclusterOtherwise != b.reclusterOtherwise || a.reclusterAllAxles != b.reclusterAllAxles ||
      a.reclusterFailed != b.reclusterFailed || a.alwaysClass != b.alwaysClass ||
      a.alwaysCount != b.alwaysCount || FloatBits(a.divideBy) != FloatBits(b.divideBy) ||
      a.divideClass != b.divideClass || a.carryRemainder != b.carryRemainder ||
      a.tableTestAxles != b.tableTestAxles || a.tableTestLength != b.tableTestLength) {
    return false;
  }
  // TableAt gives defaults past the array, so a table shorter than classCount equals one padded
  // with default entries.
  if (a.classCount != b.classCount) return false;
  for (std::size_t i = 0; i < a.classCount; ++i) {
    if (!(a.TableAt(i) == b.TableAt(i))) return false;
  }
  return true;
}

bool SameRules(const ClassificationScheme& a, const ClassificationScheme& b) {
  RuleIndex ra = a.firstRule;
  RuleIndex rb = b.firstRule;
  std::size_t steps = 0;
  const std::size_t limit = a.rules.size() + 1;
  // Walks both trees in step. The limit is a's size plus one, so damaged links in a cannot keep it
  // going; if the limit ends the walk, both indexes are still set and the result is false.
  while (ra != kNoRule && rb != kNoRule && steps++ < limit) {
    const RULE_DATA& x = a.rule(ra);
    const RULE_DATA& y = b.rule(rb);
    if (!x.SameContent(y)) return false;
    // The shape of the tree is part of the rules: moving a rule to another level is a change.
    if ((x.parent == kNoRule) != (y.parent == kNoRule) ||
        (x.firstSubRule == kNoRule) != (y.firstSubRule == kNoRule) ||
        (x.prevSibling == kNoRule) != (y.prevSibling == kNoRule) ||
        (x.nextSibling == kNoRule) != (y.nextSibling == kNoRule)) {
      return false;
    }
    ra = NextRuleInOrder(a, ra);
    rb = NextRuleInOrder(b, rb);
  }
  // Only true when both walks end together; a tree that is a strict prefix of the other differs.
  return ra == kNoRule && rb == kNoRule;
}

bool SameClasses(const ClassificationScheme& a, const ClassificationScheme& b) {
  if (a.classCount != b.classCount) return false;
  for (std::size_t i = 0; i < a.classCount; ++i) {
    // The defaulted == compares the description, truckClass and the reserved bytes.
    if (!(a.ClassAt(i) == b.ClassAt(i))) return false;
  }
  return true;
}

}  // namespace owb
