/*
 * Backs the scheme editor page: it loads the scheme list, offers its entries as choices, keeps an
 * editable copy of the chosen scheme beside an untouched copy, and writes the edited scheme back
 * as a file in the user's folder. Outside advanced mode, only entries of kind kSchemeUsable are
 * offered, and choiceEntries_ maps each choice position to its list index. The rule tree lives in
 * one array linked by parent and sibling indexes, and the helpers in the anonymous namespace
 * relink nodes without moving them. Lengths are always stored in centimetres and converted to
 * inches only for display and input. Every save, new, copy, rename or delete refills the choices
 * and then either reselects an entry, dropping the unsaved edits, or keeps them through KeepEdits.
 */
#include "app/scheme_editor.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "core/qv_date_time.h"
#include "platform/file_io.h"
#include "platform/system_clock.h"
#include "schemes/scheme_csv.h"
#include "schemes/scheme_file.h"
#include "schemes/unreachable_rules.h"

namespace owb {
namespace {

namespace fs = std::filesystem;

// Joins the folder and the name as filesystem paths, so the platform's separator is used.
std::string InFolder(const std::string& folder, std::string_view name) {
  return (fs::path(folder) / fs::path(std::string(name))).string();
}

// Uses the error_code overload, so a check that fails counts as free instead of throwing.
bool PathTaken(const std::string& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// Tests whose minimum and maximum are spacings in centimetres, converted with the chosen measure;
// the other tests hold plain counts.
bool ShownAsLength(std::uint32_t testType) {
  return testType == kTestAxleSpacing || testType == kTestGroupSpacing ||
         testType == kTestTotalAxleSpacing || testType == kTestSpacingFromFirst;
}

// Clamps into one byte; for example, -3 becomes 0 and 300 becomes 255.
std::uint8_t ClampByte(int n) { return static_cast<std::uint8_t>(std::clamp(n, 0, 255)); }

// Cuts at the last dot only, so "a.b.c" gives "a.b"; a name with no dot is kept whole.
std::string WithoutExtension(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

// Why SaveScheme failed, in the user's words.
std::string SaveFailureReason(int result) {
  // Codes not listed here fall through to the default, which shows the number.
  switch (result) {
    case kSchemeCannotCreate: return "The file cannot be created.";
    case kSchemeVersionNotWritten:
    case kSchemeHeaderNotWritten: return "Writing the file failed; the previous file was kept.";
    case kSchemeClassesNotWritten:
    case kSchemeTableNotWritten:
    case kSchemeRuleNotWritten:
    case kSchemeClosingNotWritten:
      return "Writing the file failed part-way; the previous file was kept as \".old\".";
    default: return fmt::format("Saving failed (code {}).", result);
  }
}

// Links and unlinks of the rule tree held in one array.
void Unlink(ClassificationScheme& s, RuleIndex r) {
  // A node that is first among its siblings updates its parent's firstSubRule, or the scheme's
  // firstRule at top level. Its own firstSubRule is kept, so its sub-rules move with it.
  RULE_DATA& node = s.rule(r);
  if (node.prevSibling != kNoRule) {
    s.rule(node.prevSibling).nextSibling = node.nextSibling;
  } else if (node.parent != kNoRule) {
    s.rule(node.parent).firstSubRule = node.nextSibling;
  } else {
    s.firstRule = node.nextSibling;
  }
  if (node.nextSibling != kNoRule) s.rule(node.nextSibling).prevSibling = node.prevSibling;
  node.parent = node.prevSibling = node.nextSibling = kNoRule;
}

// The node takes prev's parent. It can never become a first child here, so no firstSubRule needs
// updating; prev must already be linked.
void InsertAfter(ClassificationScheme& s, RuleIndex r, RuleIndex prev) {
  const RuleIndex next = s.rule(prev).nextSibling;
  RULE_DATA& node = s.rule(r);
  node.parent = s.rule(prev).parent;
  node.prevSibling = prev;
  node.nextSibling = next;
  s.rule(prev).nextSibling = r;
  if (next != kNoRule) s.rule(next).prevSibling = r;
}

// When next has a previous sibling, this is the same as inserting after that sibling; otherwise r
// becomes the first child of next's parent, or the first top-level rule.
void InsertBefore(ClassificationScheme& s, RuleIndex r, RuleIndex next) {
  const RuleIndex prev = s.rule(next).prevSibling;
  if (prev != kNoRule) {
    InsertAfter(s, r, prev);
    return;
  }
  RULE_DATA& node = s.rule(r);
  node.parent = s.rule(next).parent;
  node.prevSibling = kNoRule;
  node.nextSibling = next;
  s.rule(next).prevSibling = r;
  if (node.parent != kNoRule) {
    s.rule(node.parent).firstSubRule = r;
  } else {
    s.firstRule = r;
  }
}

// Returns kNoRule when there are no children. The walk stops after rules.size() steps, so links
// that form a loop cannot hang it.
RuleIndex LastChild(const ClassificationScheme& s, RuleIndex parent) {
  RuleIndex r = parent == kNoRule ? s.firstRule : s.rule(parent).firstSubRule;
  if (r == kNoRule) return kNoRule;
  for (std::size_t steps = 0; s.rule(r).nextSibling != kNoRule && steps < s.rules.size(); ++steps) {
    r = s.rule(r).nextSibling;
  }
  return r;
}

// A parent of kNoRule appends at the top level.
void AppendChild(ClassificationScheme& s, RuleIndex r, RuleIndex parent) {
  const RuleIndex last = LastChild(s, parent);
  if (last != kNoRule) {
    InsertAfter(s, r, last);
    return;
  }
  RULE_DATA& node = s.rule(r);
  node.parent = parent;
  node.prevSibling = node.nextSibling = kNoRule;
  if (parent != kNoRule) {
    s.rule(parent).firstSubRule = r;
  } else {
    s.firstRule = r;
  }
}

// A new unlinked node holding the fields of `fields` (links cleared).
RuleIndex AddLoose(ClassificationScheme& s, RULE_DATA fields) {
  // The new node's index is the array size before push_back; editorHandle is cleared as well.
  fields.parent = fields.firstSubRule = fields.prevSibling = fields.nextSibling = kNoRule;
  fields.editorHandle = 0;
  s.rules.push_back(fields);
  return static_cast<RuleIndex>(s.rules.size() - 1);
}

// A copy of `from` (and its sub-rules when asked) as a new unlinked node.
RuleIndex CloneRule(ClassificationScheme& s, RuleIndex from, bool subRulesToo) {
  // AddLoose takes the fields by value, and no reference into rules is held across the recursive
  // calls, because push_back may move the array. Children are copied in their order through
  // AppendChild.
  const RuleIndex copy = AddLoose(s, s.rule(from));
  if (subRulesToo) {
    for (RuleIndex c = s.rule(from).firstSubRule; c != kNoRule; c = s.rule(c).nextSibling) {
      AppendChild(s, CloneRule(s, c, true), copy);
    }
  }
  return copy;
}

}  // namespace

// Paragraphs are separated by CR LF twice; Delete shows this with Yes and No buttons, No being the
// default.
const char kDeleteSchemeText[] =
    "You are about to delete a classificaiton scheme.\r\n\r\n"
    "You will not be able to recover this scheme after you delete it.  You can only attempt to "
    "re-create it from scratch.\r\n\r\n"
    "Are you sure you want to delete this scheme?";

// Built once on first use as a function-local static and returned by reference, so callers may
// keep the reference.
const std::vector<std::string>& TestTypeNames() {
  static const std::vector<std::string> names = {
      "Num Axles",          "Num Groups",         "Axle Spacing", "Group Spacing",
      "Num Axles In Group", "Total Axle Spacing", "Spacing From First", "Always"};
  return names;
}

const std::vector<std::string>& ResultTypeNames() {
  static const std::vector<std::string> names = {"Classify", "Not A Vehicle", "Continue Testing",
                                                 "Stop This Rule"};
  return names;
}

const std::vector<std::string>& HandlingChoiceNames() {
  static const std::vector<std::string> names = {
      "Do nothing.  Leave cluster unclassified/unhandled.",
      "Attempt to re-cluster...",
      "Always classify as...",
      "Divide unclassified axles by a specified value and put into a specified class...",
      "Use a table to decide classes using percentages..."};
  return names;
}

const std::vector<std::string>& FurtherHandlingNames() {
  static const std::vector<std::string> names = {
      "Do nothing, cluster is unclassified", "Always classify as...",
      "Divide unclassified axles by...", "Use table to decide..."};
  return names;
}

// Labels are 1-based; a count of 3 gives "Class 1" to "Class 3", and zero or less gives an empty
// list.
std::vector<std::string> ClassChoiceNames(int classCount) {
  std::vector<std::string> names;
  for (int c = 1; c <= classCount; ++c) names.push_back(fmt::format("Class {}", c));
  return names;
}

// Prints three decimals and trims trailing zeros and then the dot: 2.5 gives "2.500" and then
// "2.5", 3 gives "3". A tiny negative such as -0.0001 gives "-0.000", trimmed to "-0" and shown as
// "0". NaN and infinity also give "0".
std::string FormatDivisor(float value) {
  if (!std::isfinite(value)) return "0";
  std::string text = fmt::format("{:.3f}", static_cast<double>(value));
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

// Checks only the user folder. If "New Scheme" plus the extension exists, the name tries "New
// Scheme(1)", then "New Scheme(2)", and so on, each built on the safe name.
std::string UniqueSchemeName(const std::string& userFolder, std::string_view name) {
  const std::string safe = SafeSchemeFileName(name);
  std::string candidate = safe;
  for (int n = 1; PathTaken(InFolder(userFolder, candidate + kSchemeFileExtension)); ++n) {
    candidate = fmt::format("{}({})", safe, n);
  }
  return candidate;
}

SchemeEditor::SchemeEditor(Setup setup)
    : setup_(std::move(setup)),
      list_(setup_.random ? setup_.random : DefaultRandomSource()) {
  // Storing the default source means later NewSchemeId and MakeEmptyScheme calls get a source even
  // when none was given.
  if (!setup_.random) setup_.random = DefaultRandomSource();
}

// Reads both the user and the delivered folders, then takes the first choice; chosen_ stays -1
// when nothing is offered.
void SchemeEditor::Open() {
  list_.LoadSchemeList(setup_.userFolder, setup_.deliveredFolder);
  FillChoices();
  chosen_ = -1;
  if (!choices_.empty()) Choose(0);
}

// For example, list entries 0 (usable), 1 (not usable) and 2 (usable) give choiceEntries_ {0, 2}
// outside advanced mode and {0, 1, 2} in it.
void SchemeEditor::FillChoices() {
  choices_.clear();
  choiceEntries_.clear();
  for (int i = 0; i < list_.count(); ++i) {
    if (!advanced_ && list_.Entry(i)->kind != kSchemeUsable) continue;
    choices_.push_back(list_.DisplayName(i));
    choiceEntries_.push_back(i);
  }
}

// An index out of range leaves the current choice and its edits as they are. A valid one replaces
// any unsaved edits with the entry's stored scheme.
bool SchemeEditor::Choose(int i) {
  if (i < 0 || i >= static_cast<int>(choices_.size())) return false;
  chosen_ = i;
  TakeEntry(choiceEntries_[static_cast<std::size_t>(i)]);
  return true;
}

// scheme_ receives the edits, while untouched_ is what changed() and Save compare against.
// fileName_ comes from the delivered file name for protected schemes, so Save writes under that
// name in the user folder. The buffers are cleared and then refilled for the current class count.
void SchemeEditor::TakeEntry(int listIndex) {
  const ClassificationSchemeExtended* e = list_.Entry(listIndex);
  scheme_ = CopyScheme(e->scheme);
  untouched_ = CopyScheme(e->scheme);
  fileName_ = WithoutExtension(e->scheme.protectedId ? e->defaultFileName.view()
                                                     : e->userFileName.view());
  classBuffer_.fill(CLASS_DATA{});
  tableBuffer_.fill(CLASS_TABLE_DATA{});
  for (std::size_t c = 0; c < scheme_.classCount; ++c) {
    classBuffer_[c] = scheme_.ClassAt(c);
    tableBuffer_[c] = scheme_.TableAt(c);
  }
}

// Searches only the offered choices, so an entry hidden outside advanced mode is not found; the
// first match wins.
bool SchemeEditor::ChooseById(std::int32_t schemeId) {
  for (std::size_t i = 0; i < choiceEntries_.size(); ++i) {
    if (list_.Entry(choiceEntries_[i])->scheme.schemeId == schemeId) {
      return Choose(static_cast<int>(i));
    }
  }
  return false;
}

std::string SchemeEditor::shownName() const {
  return hasScheme() ? choices_[static_cast<std::size_t>(chosen_)] : std::string();
}

// Entries with no file name in the user folder can be neither deleted nor renamed.
bool SchemeEditor::canDelete() const {
  if (!hasScheme()) return false;
  return !list_.Entry(choiceEntries_[static_cast<std::size_t>(chosen_)])->userFileName.empty();
}

bool SchemeEditor::canRename() const { return canDelete(); }

std::uint8_t SchemeEditor::entryKind() const {
  if (!hasScheme()) return kSchemeUsable;
  return list_.Entry(choiceEntries_[static_cast<std::size_t>(chosen_)])->kind;
}

// When true, RuleChildren returns nothing, so the page shows no rules for the unreadable file.
bool SchemeEditor::loadFailed() const {
  // An unreadable file is listed as an all-zero scheme that fails its checksum check.
  return hasScheme() && entryKind() == kSchemeChangedOutside && untouched_.classCount == 0 &&
         !untouched_.hasRules();
}

// Unlike Save, this ignores the stored checksum, so a scheme whose checksum is stale but whose
// parts match does not count as changed.
bool SchemeEditor::changed() const {
  return !SameGeneralSettings(scheme_, untouched_) ||
         !SameUnclassifiedHandling(scheme_, untouched_) || !SameRules(scheme_, untouched_) ||
         !SameClasses(scheme_, untouched_) || scheme_.schemeId != untouched_.schemeId ||
         scheme_.copiedFromId != untouched_.copiedFromId ||
         scheme_.originalId != untouched_.originalId;
}

// Uses the injected clock when there is one, and returns the time as a date-time number used for
// the change stamps.
double SchemeEditor::Now() const {
  QVDateTime now;
  now.SetNow(setup_.clock != nullptr ? *setup_.clock : DefaultWallClock());
  return now.ToDateTime();
}

// --- measure ---

std::uint32_t SchemeEditor::ShownSpacing(std::uint32_t cm) const {
  // The stored value is always in centimetres; only the display is converted.
  return measure_ == Measure::kInches ? CentimetresToInches(cm) : cm;
}

// In centimetres, NaN or zero or less gives 0, values at or above the 32-bit maximum give
// UINT32_MAX, and fractions are truncated, so 12.9 gives 12.
std::uint32_t SchemeEditor::StoredSpacing(double shown) const {
  if (measure_ == Measure::kInches) return InchesToCentimetres(shown);
  if (!(shown > 0)) return 0;
  if (shown >= 4294967295.0) return UINT32_MAX;
  return static_cast<std::uint32_t>(shown);
}

const char* SchemeEditor::UnitLabel() const { return measure_ == Measure::kInches ? "in" : "cm"; }

void SchemeEditor::SetMaxAxleSpacing(double shown) { scheme_.maxAxleSpacing = StoredSpacing(shown); }

void SchemeEditor::SetGroupAxleSpacing(double shown) {
  scheme_.groupAxleSpacing = StoredSpacing(shown);
}

// --- rules ---

bool SchemeEditor::RuleInTree(RuleIndex rule) const {
  // Requires both a valid index and reachability through the links, so a deleted node, which stays
  // in the array, fails. Each call walks the whole tree.
  if (rule < 0 || static_cast<std::size_t>(rule) >= scheme_.rules.size()) return false;
  bool found = false;
  ForEachRuleInOrder(scheme_, [&](RuleIndex r) { found = found || r == rule; });
  return found;
}

// Counts are clamped and truncated like centimetres but are never unit-converted; 3.7 axles gives
// 3.
std::uint32_t SchemeEditor::StoredForTest(const RULE_DATA& rule, double shown) const {
  if (ShownAsLength(rule.testType)) return StoredSpacing(shown);
  if (!(shown > 0)) return 0;
  if (shown >= 4294967295.0) return UINT32_MAX;
  return static_cast<std::uint32_t>(shown);
}

std::uint32_t SchemeEditor::ShownForTest(const RULE_DATA& rule, std::uint32_t stored) const {
  return ShownAsLength(rule.testType) ? ShownSpacing(stored) : stored;
}

// Checks only the index, not whether the rule is still linked in the tree.
std::string SchemeEditor::RuleText(RuleIndex rule) const {
  if (rule < 0 || static_cast<std::size_t>(rule) >= scheme_.rules.size()) return {};
  return DescribeRule(scheme_.rule(rule), measure_);
}

// A parent of kNoRule lists the top-level rules. The count is bounded by the array size, so
// looping links cannot grow the list without end.
std::vector<RuleIndex> SchemeEditor::RuleChildren(RuleIndex parent) const {
  std::vector<RuleIndex> children;
  if (loadFailed()) return children;
  if (parent != kNoRule && !RuleInTree(parent)) return children;
  RuleIndex r = parent == kNoRule ? scheme_.firstRule : scheme_.rule(parent).firstSubRule;
  while (r != kNoRule && children.size() < scheme_.rules.size()) {
    children.push_back(r);
    r = scheme_.rule(r).nextSibling;
  }
  return children;
}

// busy_ makes a call nested inside another edit return its argument unchanged. The new rule takes
// the selected rule's test type, result type, invert and else flags, but not its values, and goes
// right after it; with no valid selection it is appended at the end of the top level.
RuleIndex SchemeEditor::NewRule(RuleIndex selected) {
  if (busy_) return selected;
  busy_ = true;
  RULE_DATA fields;
  const bool hasSelection = RuleInTree(selected);
  if (hasSelection) {
    const RULE_DATA& from = scheme_.rule(selected);
    fields.testType = from.testType;
    fields.resultType = from.resultType;
    fields.invert = from.invert;
    fields.isElse = from.isElse;
  }
  const RuleIndex added = AddLoose(scheme_, fields);
  if (hasSelection) {
    InsertAfter(scheme_, added, selected);
  } else {
    AppendChild(scheme_, added, kNoRule);
  }
  busy_ = false;
  return added;
}

// Appended as the last child of the selected rule, with default fields.
RuleIndex SchemeEditor::NewSubRule(RuleIndex selected) {
  if (busy_ || !RuleInTree(selected)) return selected;
  busy_ = true;
  const RuleIndex added = AddLoose(scheme_, RULE_DATA{});
  AppendChild(scheme_, added, selected);
  busy_ = false;
  return added;
}

// The returned rule is the one to select next: the next sibling, else the previous one, else the
// parent, which is kNoRule when the rule was alone at the top level.
RuleIndex SchemeEditor::DeleteRule(RuleIndex selected) {
  if (busy_ || !RuleInTree(selected)) return selected;
  busy_ = true;
  const RULE_DATA& node = scheme_.rule(selected);
  const RuleIndex next = node.nextSibling != kNoRule   ? node.nextSibling
                         : node.prevSibling != kNoRule ? node.prevSibling
                                                       : node.parent;
  // The node and its sub-rules stay in the array, out of the tree: indexes the page holds for
  // other rules stay valid, and every walk and save follows the links only.
  Unlink(scheme_, selected);
  busy_ = false;
  return next;
}

// Copied by value because Unlink clears the links read afterwards. Up puts the rule before its
// previous sibling and Down after its next one. Left makes it the sibling right after its former
// parent, and Right makes it the last child of its previous sibling. A move at an edge does
// nothing, and the same index is returned.
RuleIndex SchemeEditor::MoveRule(RuleIndex selected, RuleMove move) {
  if (busy_ || !RuleInTree(selected)) return selected;
  busy_ = true;
  const RULE_DATA node = scheme_.rule(selected);
  switch (move) {
    case RuleMove::Up:
      if (node.prevSibling != kNoRule) {
        Unlink(scheme_, selected);
        InsertBefore(scheme_, selected, node.prevSibling);
      }
      break;
    case RuleMove::Down:
      if (node.nextSibling != kNoRule) {
        Unlink(scheme_, selected);
        InsertAfter(scheme_, selected, node.nextSibling);
      }
      break;
    case RuleMove::Left:
      if (node.parent != kNoRule) {
        Unlink(scheme_, selected);
        InsertAfter(scheme_, selected, node.parent);
      }
      break;
    case RuleMove::Right:
      if (node.prevSibling != kNoRule) {
        Unlink(scheme_, selected);
        AppendChild(scheme_, selected, node.prevSibling);
      }
      break;
  }
  busy_ = false;
  return selected;
}

// The copy is placed right after the original; with subRulesToo, the whole subtree is copied in
// order.
RuleIndex SchemeEditor::DuplicateRule(RuleIndex selected, bool subRulesToo) {
  if (busy_ || !RuleInTree(selected)) return selected;
  busy_ = true;
  const RuleIndex copy = CloneRule(scheme_, selected, subRulesToo);
  InsertAfter(scheme_, copy, selected);
  busy_ = false;
  return copy;
}

// Values above kTestAlways are ignored.
void SchemeEditor::SetTestType(RuleIndex rule, std::uint32_t testType) {
  if (testType <= kTestAlways && RuleInTree(rule)) scheme_.rule(rule).testType = testType;
}

// Targets above kMaxRuleTestIndex are clamped to it.
void SchemeEditor::SetTarget(RuleIndex rule, std::uint32_t testIndex) {
  if (RuleInTree(rule)) scheme_.rule(rule).testIndex = std::min(testIndex, kMaxRuleTestIndex);
}

// Raising the minimum above the maximum raises the maximum with it; for example, min 10 with max 5
// leaves both at 10. SetMax does not adjust the minimum.
void SchemeEditor::SetMin(RuleIndex rule, double shown) {
  if (!RuleInTree(rule)) return;
  RULE_DATA& r = scheme_.rule(rule);
  r.minValue = StoredForTest(r, shown);
  if (r.minValue > r.maxValue) r.maxValue = r.minValue;
}

void SchemeEditor::SetMax(RuleIndex rule, double shown) {
  if (!RuleInTree(rule)) return;
  RULE_DATA& r = scheme_.rule(rule);
  r.maxValue = StoredForTest(r, shown);
}

// An index out of range shows 0; the value is converted only for length tests.
std::uint32_t SchemeEditor::ShownMin(RuleIndex rule) const {
  if (rule < 0 || static_cast<std::size_t>(rule) >= scheme_.rules.size()) return 0;
  return ShownForTest(scheme_.rule(rule), scheme_.rule(rule).minValue);
}

std::uint32_t SchemeEditor::ShownMax(RuleIndex rule) const {
  if (rule < 0 || static_cast<std::size_t>(rule) >= scheme_.rules.size()) return 0;
  return ShownForTest(scheme_.rule(rule), scheme_.rule(rule).maxValue);
}

void SchemeEditor::SetInvert(RuleIndex rule, bool on) {
  if (RuleInTree(rule)) scheme_.rule(rule).invert = on ? 1 : 0;
}

void SchemeEditor::SetElse(RuleIndex rule, bool on) {
  if (RuleInTree(rule)) scheme_.rule(rule).isElse = on ? 1 : 0;
}

// Values above kResultJumpToRule are ignored.
void SchemeEditor::SetResultType(RuleIndex rule, std::uint32_t resultType) {
  if (resultType <= kResultJumpToRule && RuleInTree(rule)) {
    scheme_.rule(rule).resultType = resultType;
  }
}

void SchemeEditor::SetResultValue(RuleIndex rule, std::uint32_t value) {
  if (RuleInTree(rule)) scheme_.rule(rule).resultValue = value;
}

// Count tests show min and max, and axles-in-group adds a target. Total spacing adds the unit. The
// other spacing tests show target, min, max and unit, while Always and unknown types show none of
// these. The result value is shown only for classify and jump results.
RuleFieldVisibility SchemeEditor::VisibleRuleFields(RuleIndex rule) const {
  RuleFieldVisibility v;
  if (rule < 0 || static_cast<std::size_t>(rule) >= scheme_.rules.size()) return v;
  const RULE_DATA& r = scheme_.rule(rule);
  switch (r.testType) {
    case kTestNumAxles:
    case kTestNumGroups: v.min = v.max = true; break;
    case kTestNumAxlesInGroup: v.target = v.min = v.max = true; break;
    case kTestTotalAxleSpacing: v.min = v.max = v.unit = true; break;
    case kTestAxleSpacing:
    case kTestGroupSpacing:
    case kTestSpacingFromFirst: v.target = v.min = v.max = v.unit = true; break;
    default: break;
  }
  v.resultValue = r.resultType == kResultClassify || r.resultType == kResultJumpToRule;
  return v;
}

std::vector<bool> SchemeEditor::UnreachableRuleFlags() const { return UnreachableRules(scheme_); }

// --- classes ---

int SchemeEditor::SetClassCount(int count) {
  // The current classes are copied into the buffers before resizing and copied back afterwards.
  // Going from 5 to 3 and back to 5 restores classes 4 and 5 as they were.
  const std::uint8_t n = static_cast<std::uint8_t>(std::clamp(count, 1, 255));
  for (std::size_t c = 0; c < scheme_.classCount; ++c) {
    classBuffer_[c] = scheme_.ClassAt(c);
    tableBuffer_[c] = scheme_.TableAt(c);
  }
  scheme_.SetClassCount(n);
  for (std::size_t c = 0; c < n; ++c) {
    scheme_.classes[c] = classBuffer_[c];
    scheme_.classTable[c] = tableBuffer_[c];
  }
  return n;
}

// The text is cut to 255 characters. The buffer is updated too, so the text survives a later
// change of class count.
void SchemeEditor::SetClassDescription(int i, std::string_view text) {
  if (i < 0 || i >= scheme_.classCount) return;
  const auto c = static_cast<std::size_t>(i);
  scheme_.classes[c].description.Set(text.substr(0, 255));
  classBuffer_[c].description = scheme_.classes[c].description;
}

void SchemeEditor::SetTruck(int i, bool truck) {
  if (i < 0 || i >= scheme_.classCount) return;
  const auto c = static_cast<std::size_t>(i);
  scheme_.classes[c].truckClass = truck ? 1 : 0;
  classBuffer_[c].truckClass = scheme_.classes[c].truckClass;
}

// --- unclassified handling ---

void SchemeEditor::SetHandling(std::uint8_t handling) {
  // Values above kHandlingTable are ignored.
  if (handling <= kHandlingTable) scheme_.unclassifiedHandling = handling;
}

// Only the three recluster test bits can be set or cleared; any other bits in the argument are
// dropped.
void SchemeEditor::SetReclusterTest(std::uint8_t bit, bool on) {
  bit &= kReclusterTestAxles | kReclusterTestGroups | kReclusterTestLength;
  scheme_.reclusterTests =
      static_cast<std::uint8_t>(on ? scheme_.reclusterTests | bit : scheme_.reclusterTests & ~bit);
}

void SchemeEditor::SetReclusterMinAxles(int n) { scheme_.reclusterMinAxles = ClampByte(n); }
void SchemeEditor::SetReclusterMinGroups(int n) { scheme_.reclusterMinGroups = ClampByte(n); }

// Takes the length in the shown measure and stores it in centimetres.
void SchemeEditor::SetReclusterMinLength(double shown) {
  scheme_.reclusterMinLength = StoredSpacing(shown);
}

std::uint32_t SchemeEditor::ShownReclusterMinLength() const {
  return ShownSpacing(scheme_.reclusterMinLength);
}

void SchemeEditor::SetReclusterAllAxles(bool on) { scheme_.reclusterAllAxles = on ? 1 : 0; }

void SchemeEditor::SetReclusterOtherwise(std::uint8_t further) {
  if (further <= kFurtherTable) scheme_.reclusterOtherwise = further;
}

void SchemeEditor::SetReclusterFailed(std::uint8_t further) {
  if (further <= kFurtherTable) scheme_.reclusterFailed = further;
}

// True only when at least one of the three recluster tests is on.
bool SchemeEditor::reclusterOtherwiseEnabled() const {
  return (scheme_.reclusterTests &
          (kReclusterTestAxles | kReclusterTestGroups | kReclusterTestLength)) != 0;
}

// Clamped to 0 to 254, the highest index among 255 classes.
void SchemeEditor::SetAlwaysClass(int classIndex) {
  scheme_.alwaysClass = static_cast<std::uint8_t>(std::clamp(classIndex, 0, 254));
}

void SchemeEditor::SetAlwaysCount(int count) { scheme_.alwaysCount = ClampByte(count); }

// NaN or infinity is stored as 0.
void SchemeEditor::SetDivideBy(float axlesPerVehicle) {
  scheme_.divideBy = std::isfinite(axlesPerVehicle) ? axlesPerVehicle : 0.0f;
}

void SchemeEditor::SetDivideClass(int classIndex) {
  scheme_.divideClass = static_cast<std::uint8_t>(std::clamp(classIndex, 0, 254));
}

void SchemeEditor::SetCarryRemainder(bool on) { scheme_.carryRemainder = on ? 1 : 0; }
void SchemeEditor::SetTableTestAxles(bool on) { scheme_.tableTestAxles = on ? 1 : 0; }
void SchemeEditor::SetTableTestLength(bool on) { scheme_.tableTestLength = on ? 1 : 0; }

// No percent is stored as -1, and given values are clamped to 0 to 100; TablePercent maps any
// negative back to no value.
void SchemeEditor::SetTablePercent(int i, std::optional<int> percent) {
  if (i < 0 || i >= scheme_.classCount) return;
  const auto c = static_cast<std::size_t>(i);
  scheme_.classTable[c].percent =
      percent ? static_cast<std::int8_t>(std::clamp(*percent, 0, 100)) : std::int8_t{-1};
  tableBuffer_[c] = scheme_.classTable[c];
}

std::optional<int> SchemeEditor::TablePercent(int i) const {
  if (i < 0 || i >= scheme_.classCount) return std::nullopt;
  const std::int8_t p = scheme_.TableAt(static_cast<std::size_t>(i)).percent;
  if (p < 0) return std::nullopt;
  return p;
}

// Each bound is clamped to a byte on its own; min is not checked against max.
void SchemeEditor::SetTableAxles(int i, int minAxles, int maxAxles) {
  if (i < 0 || i >= scheme_.classCount) return;
  const auto c = static_cast<std::size_t>(i);
  scheme_.classTable[c].minAxles = ClampByte(minAxles);
  scheme_.classTable[c].maxAxles = ClampByte(maxAxles);
  tableBuffer_[c] = scheme_.classTable[c];
}

void SchemeEditor::SetTableLengths(int i, double shownMin, double shownMax) {
  if (i < 0 || i >= scheme_.classCount) return;
  const auto c = static_cast<std::size_t>(i);
  scheme_.classTable[c].minLength = StoredSpacing(shownMin);
  scheme_.classTable[c].maxLength = StoredSpacing(shownMax);
  tableBuffer_[c] = scheme_.classTable[c];
}

// --- files ---

SchemeFileResult SchemeEditor::SaveAs(ClassificationScheme& scheme, const std::string& name) {
  // The result path is built here in the user folder, while the list writes by file name only. A
  // failure code becomes a readable reason.
  SchemeFileResult result;
  const std::string fileName = name + kSchemeFileExtension;
  result.path = InFolder(setup_.userFolder, fileName);
  const int code = list_.SaveSchemeAs(scheme, fileName);
  if (code != kSchemeWriteOk) {
    result.ok = false;
    result.reason = SaveFailureReason(code);
  } else {
    result.written = true;
    result.schemeId = scheme.schemeId;
  }
  return result;
}

// chosen_ stays -1 when the entry is no longer offered, while scheme_ and untouched_ keep what
// they held.
void SchemeEditor::KeepEdits() {
  // The list was loaded again and shows what is on disk; the scheme being edited stays as it
  // is, with its edits, on its entry when that is still listed.
  const std::int32_t id = untouched_.schemeId;
  FillChoices();
  chosen_ = -1;
  for (std::size_t i = 0; i < choiceEntries_.size(); ++i) {
    if (list_.Entry(choiceEntries_[i])->scheme.schemeId == id) chosen_ = static_cast<int>(i);
  }
}

// Retakes the entry from the list, so what was just saved replaces the edits; it falls back to the
// first choice when the id is not offered.
void SchemeEditor::Reselect(std::int32_t schemeId) {
  FillChoices();
  chosen_ = -1;
  if (!ChooseById(schemeId) && !choices_.empty()) Choose(0);
}

// Returns an empty result when no scheme is chosen.
SchemeFileResult SchemeEditor::Save() {
  if (!hasScheme()) return {};
  const bool general = !SameGeneralSettings(scheme_, untouched_);
  const bool unclassified = !SameUnclassifiedHandling(scheme_, untouched_);
  const bool rules = !SameRules(scheme_, untouched_);
  const bool classes = !SameClasses(scheme_, untouched_);
  const bool identities = scheme_.schemeId != untouched_.schemeId ||
                          scheme_.copiedFromId != untouched_.copiedFromId ||
                          scheme_.originalId != untouched_.originalId;
  const bool partChanged = general || unclassified || rules || classes;
  // Nothing is written when no part or identity differs and the stored checksum matches; a
  // checksum that does not match still leads to a save.
  if (!partChanged && !identities && scheme_.checksum == SchemeChecksum(scheme_)) return {};

  ClassificationScheme toSave = CopyScheme(scheme_);
  const double now = Now();
  if (general) toSave.generalChanged = now;
  if (unclassified) toSave.unclassifiedChanged = now;
  if (rules) toSave.rulesChanged = now;
  if (classes) toSave.classesChanged = now;
  // Each change stamp above moves only for the part that differs from the untouched copy.
  if (toSave.protectedId) {
    // A delivered scheme stays as delivered; the changed one is the user's, with its own
    // identity and a note of where it came from.
    toSave.copiedFromId = toSave.schemeId;
    toSave.schemeId = NewSchemeId(setup_.random);
    toSave.protectedId = 0;
  }
  SchemeFileResult result = SaveAs(toSave, fileName_);
  if (!result.ok) {
    KeepEdits();
    return result;
  }
  Reselect(toSave.schemeId);
  return result;
}

// On success, the unsaved edits of the scheme chosen before are replaced by the new empty scheme;
// on failure they are kept.
SchemeFileResult SchemeEditor::New() {
  ClassificationScheme scheme = MakeEmptyScheme(setup_.random, Now());
  const std::string name = UniqueSchemeName(setup_.userFolder, "New Scheme");
  SchemeFileResult result = SaveAs(scheme, name);
  if (result.ok) {
    Reselect(scheme.schemeId);
  } else {
    KeepEdits();
  }
  return result;
}

// Copies the edited state, unsaved edits included, under a new identity; "Trucks" becomes "Trucks
// Copy", or "Trucks Copy(1)" when that name is taken.
SchemeFileResult SchemeEditor::Copy() {
  if (!hasScheme()) return {};
  ClassificationScheme copy = CopyScheme(scheme_);
  copy.copiedFromId = scheme_.schemeId;
  copy.schemeId = NewSchemeId(setup_.random);
  copy.protectedId = 0;
  const std::string name = UniqueSchemeName(setup_.userFolder, fileName_ + " Copy");
  SchemeFileResult result = SaveAs(copy, name);
  if (result.ok) {
    Reselect(copy.schemeId);
  } else {
    KeepEdits();
  }
  return result;
}

// A name that is empty after being made safe, or equal to the current file name, does nothing.
SchemeFileResult SchemeEditor::Rename(std::string_view newName) {
  if (!hasScheme()) return {};
  const std::string safe = SafeSchemeFileName(newName);
  if (safe.empty() || safe == fileName_) return {};
  const std::string name = UniqueSchemeName(setup_.userFolder, safe);
  const ClassificationSchemeExtended* e =
      list_.Entry(choiceEntries_[static_cast<std::size_t>(chosen_)]);
  // An entry with no user file cannot be renamed on disk, so it is saved as a new copy under the
  // new name instead.
  if (e->userFileName.empty()) {
    ClassificationScheme copy = CopyScheme(scheme_);
    copy.copiedFromId = scheme_.schemeId;
    copy.schemeId = NewSchemeId(setup_.random);
    copy.protectedId = 0;
    SchemeFileResult result = SaveAs(copy, name);
    if (result.ok) {
      Reselect(copy.schemeId);
    } else {
      KeepEdits();
    }
    return result;
  }
  SchemeFileResult result;
  const std::string from = InFolder(setup_.userFolder, e->userFileName.view());
  result.path = InFolder(setup_.userFolder, name + kSchemeFileExtension);
  result.schemeId = untouched_.schemeId;
  std::error_code ec;
  fs::rename(from, result.path, ec);
  // The list is reloaded whether or not the rename worked, so it matches the disk either way.
  list_.Reload();
  if (ec) {
    result.ok = false;
    result.reason = ec.message();
    KeepEdits();
    return result;
  }
  result.written = true;
  // The file was renamed as it was on disk; the edits not yet saved stay in the editor.
  ClassificationScheme edited = std::move(scheme_);
  // Reselect refills scheme_ and the buffers, so the edits and buffers are held here and put back
  // only when the reselected entry has the same id.
  const auto buffers = std::make_pair(classBuffer_, tableBuffer_);
  Reselect(untouched_.schemeId);
  if (hasScheme() && untouched_.schemeId == edited.schemeId) {
    scheme_ = std::move(edited);
    classBuffer_ = buffers.first;
    tableBuffer_ = buffers.second;
  }
  return result;
}

// Any answer but Yes cancels.
SchemeFileResult SchemeEditor::Delete(UserPrompt& prompt) {
  if (!canDelete()) return {};
  if (prompt.Ask(kDeleteSchemeTitle, kDeleteSchemeText, PromptKind::Question,
                 PromptButtons::YesNo, PromptAnswer::No) != PromptAnswer::Yes) {
    return {};
  }
  const int listIndex = choiceEntries_[static_cast<std::size_t>(chosen_)];
  SchemeFileResult result;
  result.path = InFolder(setup_.userFolder, list_.Entry(listIndex)->userFileName.view());
  result.schemeId = untouched_.schemeId;
  // A nonzero result from DeleteScheme counts as failure.
  if (list_.DeleteScheme(listIndex) != 0) {
    result.ok = false;
    result.reason = "The file could not be deleted.";
  } else {
    result.written = true;
  }
  // Whatever the outcome, the choices are refilled and the first one is taken, which drops any
  // unsaved edits.
  FillChoices();
  chosen_ = -1;
  if (!choices_.empty()) Choose(0);
  return result;
}

// The file is named after the shown choice name and written to the export folder, with lengths in
// the current measure.
SchemeFileResult SchemeEditor::ExportCsv() {
  SchemeFileResult result;
  if (!hasScheme()) return result;
  const std::string name = SchemeCsvFileName(shownName());
  if (name.empty()) {
    result.ok = false;
    result.reason = "The scheme has no name to name the file after.";
    return result;
  }
  result.path = InFolder(setup_.exportFolder, name);
  result.schemeId = scheme_.schemeId;
  std::error_code ec;
  // A failure to create the folder is not reported here; it shows up when the write fails.
  fs::create_directories(setup_.exportFolder, ec);
  const std::string text = SchemeCsvText(scheme_, measure_);
  int osError = 0;
  const FileWriteResult written = WriteFileAtomically(
      result.path,
      std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                    text.size()),
      &osError);
  if (written != FileWriteResult::Ok) {
    result.ok = false;
    result.reason = osError != 0 ? OsErrorText(osError) : "The file cannot be written.";
  } else {
    result.written = true;
  }
  return result;
}

// --- advanced mode ---

bool SchemeEditor::TypeAccessCodeChar(char c) {
  // An empty code can never unlock advanced mode.
  const std::string& code = setup_.accessCode;
  if (code.empty()) return false;
  // A wrong character restarts the count, at 1 when it equals the code's first character. With the
  // code "xyz", typing x, x, y, z counts 1, 1, 2, 3, and then advanced mode is turned on and the
  // count reset.
  if (c == code[codeTyped_]) {
    ++codeTyped_;
  } else {
    codeTyped_ = c == code[0] ? 1 : 0;
  }
  if (codeTyped_ < code.size()) return false;
  codeTyped_ = 0;
  SetAdvanced(true);
  return true;
}

// Keeps the same list entry, with its edits, when it is still offered; otherwise the first choice
// is taken.
void SchemeEditor::SetAdvanced(bool on) {
  if (advanced_ == on) return;
  const int listIndex = hasScheme() ? choiceEntries_[static_cast<std::size_t>(chosen_)] : -1;
  advanced_ = on;
  FillChoices();
  const auto at = std::find(choiceEntries_.begin(), choiceEntries_.end(), listIndex);
  if (at != choiceEntries_.end()) {
    // The same entry stays chosen with its edits.
    chosen_ = static_cast<int>(at - choiceEntries_.begin());
  } else {
    chosen_ = -1;
    if (!choices_.empty()) Choose(0);
  }
}

}  // namespace owb
