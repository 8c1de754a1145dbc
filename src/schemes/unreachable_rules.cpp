#include "schemes/unreachable_rules.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "schemes/rule_evaluation.h"

namespace owb {
namespace {

// Values a test reads are unsigned 32-bit; intervals are inclusive and held wider so that the
// ends never overflow.
struct Interval {
  std::uint64_t lo;
  std::uint64_t hi;
};
using IntervalSet = std::vector<Interval>;
constexpr std::uint64_t kTop = 0xFFFFFFFFull;

// The values for which the rule's test passes. "Always" has no value; it is handled apart.
IntervalSet PassSet(const RULE_DATA& r) {
  const std::uint64_t lo = r.minValue;
  const std::uint64_t hi = r.maxValue;
  if (!r.invert) return lo <= hi ? IntervalSet{{lo, hi}} : IntervalSet{};
  if (lo > hi) return {{0, kTop}};
  IntervalSet outside;
  if (lo > 0) outside.push_back({0, lo - 1});
  if (hi < kTop) outside.push_back({hi + 1, kTop});
  return outside;
}

IntervalSet Merged(IntervalSet set) {
  std::sort(set.begin(), set.end(), [](const Interval& a, const Interval& b) { return a.lo < b.lo; });
  IntervalSet out;
  for (const Interval& i : set) {
    if (!out.empty() && i.lo <= out.back().hi + 1) {
      out.back().hi = std::max(out.back().hi, i.hi);
    } else {
      out.push_back(i);
    }
  }
  return out;
}

bool Covers(const IntervalSet& merged, const Interval& want) {
  for (const Interval& i : merged) {
    if (i.lo <= want.lo && want.hi <= i.hi) return true;
  }
  return false;
}

bool CoversAll(const IntervalSet& merged, const IntervalSet& wanted) {
  return std::all_of(wanted.begin(), wanted.end(),
                     [&](const Interval& w) { return Covers(merged, w); });
}

// Which value a test reads: rules with the same key read the same value of any cluster.
std::pair<std::uint32_t, std::uint32_t> MeasureKey(const RULE_DATA& r) {
  return {r.testType, IsIndexedTest(r.testType) ? r.testIndex : 0};
}

class Finder {
 public:
  explicit Finder(const ClassificationScheme& s) : s_(s), marks_(s.rules.size(), false) {}

  std::vector<bool> Run() {
    Level(s_.firstRule);
    return marks_;
  }

 private:
  void MarkSubtree(RuleIndex r) {
    for (; r != kNoRule && visits_ < s_.rules.size(); r = s_.rule(r).nextSibling) {
      ++visits_;
      marks_[static_cast<std::size_t>(r)] = true;
      MarkSubtree(s_.rule(r).firstSubRule);
    }
  }

  void MarkWithSubRules(RuleIndex r) {
    marks_[static_cast<std::size_t>(r)] = true;
    MarkSubtree(s_.rule(r).firstSubRule);
  }

  // One level, from its first rule. A rule after a non-ELSE rule that ends the level when it
  // passes (a class, not a vehicle, leave the level) is reached only when that rule failed:
  // evaluation enters a level at its first rule and climbing back into it lands on the first
  // non-ELSE rule after the one whose sub-rules ran, so nothing jumps over such a rule.
  void Level(RuleIndex first) {
    std::map<std::pair<std::uint32_t, std::uint32_t>, IntervalSet> cut;
    bool allCut = false;
    for (RuleIndex r = first; r != kNoRule && visits_ < s_.rules.size();
         r = s_.rule(r).nextSibling) {
      ++visits_;
      const RULE_DATA& rule = s_.rule(r);
      if (allCut) {
        MarkWithSubRules(r);
        continue;
      }
      const bool always = rule.testType == kTestAlways;
      const IntervalSet pass = always ? (rule.invert ? IntervalSet{} : IntervalSet{{0, kTop}})
                                      : PassSet(rule);
      const auto key = MeasureKey(rule);
      bool shadowed = false;
      if (!always && !pass.empty()) {
        auto found = cut.find(key);
        shadowed = found != cut.end() && CoversAll(found->second, pass);
      }
      if (shadowed) {
        MarkWithSubRules(r);
        continue;
      }
      if (rule.resultType == kResultContinueTesting && !pass.empty()) {
        Level(rule.firstSubRule);
      } else {
        // Sub-rules of a rule that never passes, or that ends evaluation when it passes, are
        // never tried.
        MarkSubtree(rule.firstSubRule);
      }
      const bool endsLevel = rule.resultType != kResultContinueTesting;
      if (!endsLevel || rule.isElse || pass.empty()) continue;
      if (always) {
        allCut = true;
        continue;
      }
      IntervalSet& set = cut[key];
      set.insert(set.end(), pass.begin(), pass.end());
      set = Merged(std::move(set));
      if (Covers(set, {0, kTop})) allCut = true;
    }
  }

  const ClassificationScheme& s_;
  std::vector<bool> marks_;
  std::size_t visits_ = 0;
};

}  // namespace

std::vector<bool> UnreachableRules(const ClassificationScheme& scheme) {
  std::vector<bool> flags(scheme.rules.size(), false);
  if (!scheme.hasRules()) return flags;
  // Processing evaluates the working copy, whose adjacent spacing ranges are joined; judge that
  // copy, whose rules stand in the same pre-order as the scheme's.
  std::unique_ptr<ClassificationScheme> working;
  RuleIndexMaxima maxima;
  PrepareWorkingScheme(&scheme, working, maxima);
  const std::vector<bool> marks = Finder(*working).Run();
  std::vector<RuleIndex> original;
  ForEachRuleInOrder(scheme, [&](RuleIndex r) { original.push_back(r); });
  std::size_t position = 0;
  ForEachRuleInOrder(*working, [&](RuleIndex w) {
    if (position < original.size()) {
      flags[static_cast<std::size_t>(original[position])] = marks[static_cast<std::size_t>(w)];
    }
    ++position;
  });
  return flags;
}

}  // namespace owb
