#pragma once
// The scheme editor's model: the scheme list, the chosen scheme edited in a working copy beside
// an untouched copy taken when it was chosen (so that saving knows which parts changed), the
// display measure, the rule commands, the class count with its editing buffer, the unclassified
// handling fields, the file commands (save, new, copy, rename, delete, export to CSV) and the
// advanced mode. The window's page shows this model and calls it; it holds no widgets.
//
// Spacings and lengths go in and out in the shown measure ("Shown…"/"Set…" take and give shown
// units); the scheme itself always holds centimetres.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/wall_clock.h"
#include "platform/user_prompt.h"
#include "schemes/classification_scheme.h"
#include "schemes/describe_rule.h"
#include "schemes/scheme_list.h"
#include "settings/scheme_editor_settings.h"

namespace owb {

enum class RuleMove { Up, Down, Left, Right };

// Which rule detail fields the page shows for a rule.
struct RuleFieldVisibility {
  bool target = false;
  bool min = false;
  bool max = false;
  bool unit = false;         // the spacing unit label beside Min and Max
  bool resultValue = false;  // the class number (or the rule number of a jump)
  bool operator==(const RuleFieldVisibility&) const = default;
};

// What a file command did. A command that had nothing to do is ok without a path.
struct SchemeFileResult {
  bool ok = true;
  bool written = false;         // a file was written, renamed or deleted
  std::string path;             // the file concerned
  std::string reason;           // why it failed, for the page to show
  std::int32_t schemeId = 0;    // the identity of the scheme saved (the window compares it with
                                // the open study's scheme)
};

class SchemeEditor {
 public:
  struct Setup {
    std::string userFolder;       // the user's "schemes" folder
    std::string deliveredFolder;  // the delivered "default" folder
    std::string exportFolder;     // where "Export Scheme to CSV" writes
    const WallClock* clock = nullptr;  // change times; null: the system clock
    RandomSource random;          // new identities; empty: DefaultRandomSource()
    std::string accessCode = kDefaultSchemeAccessCode;  // typed on the page to open the advanced mode
  };

  explicit SchemeEditor(Setup setup);

  // Loads the list and chooses the first offered scheme (if any).
  void Open();
  // The display names offered: usable entries, or every entry in advanced mode.
  const std::vector<std::string>& choices() const { return choices_; }
  // Makes choice i current (a new working and untouched copy); false when i is out of range.
  bool Choose(int i);
  // The current choice, -1 when nothing is chosen (an empty list).
  int chosen() const { return chosen_; }
  bool hasScheme() const { return chosen_ >= 0; }
  // Chooses the entry whose scheme has this identity; false when none is offered.
  bool ChooseById(std::int32_t schemeId);

  // The chosen scheme as edited (empty scheme when nothing is chosen) and as it was chosen.
  ClassificationScheme& scheme() { return scheme_; }
  const ClassificationScheme& scheme() const { return scheme_; }
  const ClassificationScheme& untouched() const { return untouched_; }
  // The current file name without extension; the name shown in the choice.
  const std::string& fileName() const { return fileName_; }
  std::string shownName() const;
  // Delete and Rename are offered for schemes with a user file only.
  bool canDelete() const;
  bool canRename() const;
  // The chosen scheme failed to load (changed outside or unreadable): it shows no rules.
  bool loadFailed() const;
  // The kind of the chosen entry (SchemeKind), for the advanced page.
  std::uint8_t entryKind() const;
  const ClassificationSchemeList& list() const { return list_; }
  // True when some part differs from the untouched copy.
  bool changed() const;

  // --- measure ---
  void SetMeasure(Measure measure) { measure_ = measure; }
  Measure measure() const { return measure_; }
  std::uint32_t ShownSpacing(std::uint32_t cm) const;
  std::uint32_t StoredSpacing(double shown) const;
  const char* UnitLabel() const;  // "in" or "cm"
  // The clustering spacings, in shown units.
  void SetMaxAxleSpacing(double shown);
  void SetGroupAxleSpacing(double shown);

  // --- rules ---
  // The node text: DescribeRule in the shown measure.
  std::string RuleText(RuleIndex rule) const;
  // The sub-rules of parent in order; kNoRule gives the top-level rules.
  std::vector<RuleIndex> RuleChildren(RuleIndex parent) const;
  // Rule commands: each returns the rule to select afterwards. With no selection (kNoRule) or
  // while another command runs they do nothing and return `selected` (New Rule with no
  // selection appends at the end of the top level).
  RuleIndex NewRule(RuleIndex selected);
  RuleIndex NewSubRule(RuleIndex selected);
  RuleIndex DeleteRule(RuleIndex selected);  // returns the rule that takes its place, or kNoRule
  RuleIndex MoveRule(RuleIndex selected, RuleMove move);
  RuleIndex DuplicateRule(RuleIndex selected, bool subRulesToo);
  bool busy() const { return busy_; }
  // Rule details (no effect for kNoRule or a rule outside the tree).
  void SetTestType(RuleIndex rule, std::uint32_t testType);
  void SetTarget(RuleIndex rule, std::uint32_t testIndex);
  // Min and Max in shown units for the spacing tests; Min above Max pulls Max up.
  void SetMin(RuleIndex rule, double shown);
  void SetMax(RuleIndex rule, double shown);
  std::uint32_t ShownMin(RuleIndex rule) const;
  std::uint32_t ShownMax(RuleIndex rule) const;
  void SetInvert(RuleIndex rule, bool on);
  void SetElse(RuleIndex rule, bool on);
  void SetResultType(RuleIndex rule, std::uint32_t resultType);
  void SetResultValue(RuleIndex rule, std::uint32_t value);
  RuleFieldVisibility VisibleRuleFields(RuleIndex rule) const;
  // Rules that can never be reached, one flag per element of scheme().rules.
  std::vector<bool> UnreachableRuleFlags() const;

  // --- classes ---
  // Clamps to 1..255 and remakes the class and table arrays from the editing buffer; returns the
  // count stored.
  int SetClassCount(int count);
  // Class index i from 0; descriptions are cut to 255 characters.
  void SetClassDescription(int i, std::string_view text);
  void SetTruck(int i, bool truck);

  // --- unclassified handling ---
  void SetHandling(std::uint8_t handling);               // 0..4
  void SetReclusterTest(std::uint8_t bit, bool on);      // kReclusterTest… bits
  void SetReclusterMinAxles(int n);                      // 0..255
  void SetReclusterMinGroups(int n);                     // 0..255
  void SetReclusterMinLength(double shown);
  std::uint32_t ShownReclusterMinLength() const;
  void SetReclusterAllAxles(bool on);
  void SetReclusterOtherwise(std::uint8_t further);      // 0..3
  void SetReclusterFailed(std::uint8_t further);         // 0..3
  // "Otherwise" applies only when some re-cluster condition is ticked.
  bool reclusterOtherwiseEnabled() const;
  void SetAlwaysClass(int classIndex);                   // from 0
  void SetAlwaysCount(int count);                        // 0..255
  void SetDivideBy(float axlesPerVehicle);
  void SetDivideClass(int classIndex);                   // from 0
  void SetCarryRemainder(bool on);
  void SetTableTestAxles(bool on);
  void SetTableTestLength(bool on);
  // The percentage table of class index i: empty percent (nullopt) is stored as -1.
  void SetTablePercent(int i, std::optional<int> percent);
  std::optional<int> TablePercent(int i) const;
  void SetTableAxles(int i, int minAxles, int maxAxles);
  void SetTableLengths(int i, double shownMin, double shownMax);

  // --- files ---
  // Saves the edited scheme when some part changed (or its stored checksum is stale): change
  // times of the changed parts set to now, a delivered scheme gets a new identity (the old kept
  // as copiedFromId), written into the user folder as fileName() + ".owz", the list reloaded
  // and the scheme chosen again by identity. Nothing to save: ok, not written.
  SchemeFileResult Save();
  // A new empty scheme "New Scheme" ("New Scheme(1)"… when taken), saved and chosen.
  SchemeFileResult New();
  // The current scheme saved as "<name> Copy" (counter when taken) with a new identity.
  SchemeFileResult Copy();
  // Renames the current scheme (made safe and unique); a delivered scheme is saved under the new
  // name with a new identity instead. The same name does nothing.
  SchemeFileResult Rename(std::string_view newName);
  // Asks "Delete scheme?"; on Yes deletes the user file, reloads and chooses the first scheme.
  SchemeFileResult Delete(UserPrompt& prompt);
  // Writes the scheme's rule table into the export folder; the path written.
  SchemeFileResult ExportCsv();

  // --- advanced mode ---
  // Feeds one typed character; true once the whole code has been typed (advanced mode is then
  // on and every entry is listed). A wrong character starts the code again.
  bool TypeAccessCodeChar(char c);
  bool advanced() const { return advanced_; }
  void SetAdvanced(bool on);

 private:
  void FillChoices();
  void TakeEntry(int listIndex);
  double Now() const;
  bool RuleInTree(RuleIndex rule) const;
  std::uint32_t StoredForTest(const RULE_DATA& rule, double shown) const;
  std::uint32_t ShownForTest(const RULE_DATA& rule, std::uint32_t stored) const;
  std::string UniqueUserName(std::string_view base) const;
  SchemeFileResult SaveAs(ClassificationScheme& scheme, const std::string& name);
  void Reselect(std::int32_t schemeId);
  void KeepEdits();

  Setup setup_;
  ClassificationSchemeList list_;
  std::vector<std::string> choices_;
  std::vector<int> choiceEntries_;  // list index of each choice
  int chosen_ = -1;
  ClassificationScheme scheme_;
  ClassificationScheme untouched_;
  std::string fileName_;
  Measure measure_ = Measure::kInches;
  bool busy_ = false;
  std::array<CLASS_DATA, 256> classBuffer_{};
  std::array<CLASS_TABLE_DATA, 256> tableBuffer_{};
  bool advanced_ = false;
  std::size_t codeTyped_ = 0;
};

// Names of the choices the page offers, in code order.
const std::vector<std::string>& TestTypeNames();        // "Num Axles" … "Always"
const std::vector<std::string>& ResultTypeNames();      // "Classify" … "Stop This Rule"
const std::vector<std::string>& HandlingChoiceNames();  // the five unclassified handlings
const std::vector<std::string>& FurtherHandlingNames(); // the four further handlings
// "Class 1" … "Class n" for the always-classify and divide class lists.
std::vector<std::string> ClassChoiceNames(int classCount);
// The divisor as "#0.###" shows it: at least one integer digit, up to three decimals, no
// trailing zeros ("2", "0.5", "1.333").
std::string FormatDivisor(float value);
// A scheme name made safe and unique in the user folder: "name", else "name(1)", "name(2)"…
std::string UniqueSchemeName(const std::string& userFolder, std::string_view name);

// The text of the delete question (three paragraphs, CR LF line ends) and its title.
inline constexpr char kDeleteSchemeTitle[] = "Delete scheme?";
extern const char kDeleteSchemeText[];

}  // namespace owb
