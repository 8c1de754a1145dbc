#pragma once
// The study settings screen without its widgets: what the technician states before a study is
// processed (site, posted speed, units, scheme, hose spacing, dwells, axle factors, layout,
// channels, lane names and travel directions) and every rule between those controls. The screen
// works on copies; Apply hands them over, and only then does the study change.
//
// The controls' texts live here as the user typed them; the events below are what the screen
// reports (a field left, a box ticked, a menu entry chosen), and View() says what it shows.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "schemes/scheme_list.h"
#include "study/device_data.h"

namespace owb {

// The counter a study came from, as far as the screen's rules ask.
struct SetupUnit {
  std::int32_t deviceKind = 0;
  std::uint32_t versionNumber = 0;
  std::uint8_t unitDwell = 0;  // ms
  std::int32_t channelCount = 2;
};

// One item of the scheme list: the text shown and the list index it stands for (-1: the scheme
// stored in the study file).
struct SchemeChoiceItem {
  std::string text;
  std::int32_t listIndex = -1;
};

// One entry of the menu of a hose's channel letter.
struct ChannelMenuEntry {
  std::string text;  // as the menu shows it (a single ampersand is written "&&")
  bool swap = false;
  std::int32_t channel = 0;  // 1..4: the channel to set, or the channel to swap with
};

inline constexpr const char* kLaneDirectionNames[] = {"Northbound", "Southbound", "Eastbound", "Westbound"};
inline constexpr char kLeftToRight[] = "Left-to-Right";
inline constexpr char kRightToLeft[] = "Right-to-Left";
inline constexpr char kFromFilePrefix[] = "FROM FILE: ";
inline constexpr char kSingleLaneNote[] =
    "This will be saved as a single lane.  One travel direction with hoses across both lanes gives no way to tell "
    "the lanes apart.";

// Speeds between the stored km/h and what the study's unit shows.
std::int32_t SpeedShown(double kmh, bool metric);  // km/h, or truncate(km/h x 0.621371192 + 0.5)
// A typed posted speed (decimal, invalid = 0) as stored: km/h, or truncate(mph x 1.609344) km/h,
// kept to its low 8 bits.
std::uint8_t PostedSpeedFromText(std::string_view text, bool metric);
// A typed decimal number; 0 when the text is not one.
double DecimalOrZero(std::string_view text);

// The smallest dwell the unit accepts, ms: the unit's own dwell for device kind 8 and for kind 3
// from V2.16 on (when it reports one), else 30.
std::int32_t DwellMinimumMs(const SetupUnit& unit);
// The hint of a dwell field: the minimum and the highest speeds the dwell lets through for axles
// spacing and 1.5 x spacing apart.
std::string DwellHint(std::int32_t minimumMs, std::int32_t fieldMs, double dwellSeconds,
                      std::int32_t dwellCalcSpacingCm, bool metric);
// "Calculate Dwell": the time the calculation spacing takes at the posted speed, or 80 ms on a
// count-only layout and 55 ms on any other without one.
std::int32_t CalculatedDwellMs(std::uint8_t postedKmh, std::int32_t dwellCalcSpacingCm, bool countOnly);

// One enabled hose, at most two enabled hoses with a median, or short/long: no spacing to state.
bool LayoutHasNoSpacing(const LAYOUT_DATA& layout);
// Two enabled lanes over the same hose A and hose B (not count-only): kept as one lane.
bool SavedAsSingleLane(const LAYOUT_DATA& layout);
// The lane's travel direction as the list shows it: "Left-to-Right" when hose A is not below
// hose B.
bool TravelsLeftToRight(const LANE_DATA& lane);
char ChannelLetter(std::int32_t channel);  // 'A'..'D', '?' for none

class StudySetup {
 public:
  // What the screen shows besides the texts.
  struct View {
    bool needsLayout = false;  // the layout-selection request replaces the screen
    bool metric = false;
    const char* speedUnit = "MPH";
    const char* spacingUnit = "inches";
    bool spacingEnabled = true;  // the spacing field and its labels
    bool schemeEnabled = true;
    bool spacingUnknownEnabled = true;
    bool editAxlesEnabled = false;
    bool directionalEnabled = false;
    bool travelListsVisible = true;
    bool singleLaneNote = false;
    bool secondDwellVisible = false;
    std::string dwellLabel1 = "Dwell Time";
    std::string dwellLabel2;
    std::string dwellHint1;
    std::string dwellHint2;
    int laneCount = 0;
    std::array<bool, 4> leftToRight{};
  };

  // Fills the screen. storedScheme: the scheme the study carries (may be null), listIndex: the
  // study's scheme list index.
  void Open(const SetupUnit& unit, const LAYOUT_DATA& layout, std::string_view storedSchemeName,
            const ClassificationScheme* storedScheme, std::int32_t listIndex, std::int32_t dwellCalcSpacingCm,
            const GenericDeviceSettings& settings, const ProcessingSettings& processing,
            const ClassificationSchemeList& schemes);
  // The same with the study's own members.
  void Open(const DeviceData& study, std::int32_t dwellCalcSpacingCm, const ClassificationSchemeList& schemes);

  View view() const;

  // Events of the controls.
  void SetMeasure(bool metric);
  void PostedSpeedLeft();
  void SpacingLeft();
  void SetSpacingUnknown(bool checked);
  void SetDirectional(bool checked);
  void DwellsLeft();
  void CalculateDwell();
  void LaneNameChanged(int lane, const std::string& name);
  void SetTravelDirection(int lane, bool leftToRight);
  std::vector<ChannelMenuEntry> ChannelMenu(int hose) const;
  void ChooseChannel(int hose, const ChannelMenuEntry& entry);
  // "Change Layout" confirmed: the preset replaces the layout, the channel map stays.
  void ChangeLayout(const LAYOUT_DATA& preset);
  // "Continue": the texts into the copies and the scheme choice.
  void Apply();

  // The copies and the choice.
  SetupUnit unit;
  GenericDeviceSettings settings;
  ProcessingSettings processing;
  LAYOUT_DATA layout;
  std::int32_t dwellCalcSpacingCm = 122;
  std::vector<SchemeChoiceItem> schemeItems;
  int schemeSelected = 0;  // item of schemeItems
  std::int32_t schemeChoice = -1;  // after Apply

  // The controls' texts and boxes.
  std::string location;
  std::string comments;
  std::string postedSpeedText;
  std::string spacingText;
  bool spacingUnknown = false;
  bool directional = false;
  std::array<std::string, 2> dwellText;
  std::array<std::string, 7> axleFactorText;
  std::array<std::string, 4> laneNames;

 private:
  // The enabling after filling and after a layout change.
  void ApplyLayoutRules();
  void StoreSpacing();
  bool secondDwellShown_ = false;
  bool spacingLocked_ = false;
};

}  // namespace owb
