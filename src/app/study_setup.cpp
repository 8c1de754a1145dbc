/*
 * Backs the study setup page. Open copies a unit, layout, device settings and processing settings
 * into working members and turns stored numbers into texts. view derives enabling, labels and
 * hints from them, and Apply writes the texts back. Texts reach stored values through the
 * posted-speed, spacing and dwell "Left" handlers, which SetMeasure, CalculateDwell, ChangeLayout
 * and Apply also run. spacingLocked_ and spacingUnknown together decide which fields apply, so
 * ApplyLayoutRules must run before SetSpacingUnknown reads the lock.
 */
#include "app/study_setup.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace owb {
namespace {

constexpr double kMilesPerKm = 0.621371192;
constexpr double kKmPerMile = 1.609344;
constexpr double kInchesPerCm = 0.39370078740157479763;
constexpr std::int32_t kDefaultMinimumDwellMs = 30;
constexpr std::int32_t kCountOnlyDwellMs = 80;
constexpr std::int32_t kClassificationDwellMs = 55;
constexpr float kDefaultAxleFactor = 2.0f;

std::string Trim(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  return std::string(text.substr(b, e - b));
}

// "#0.###": up to three decimals, no trailing zeros.
std::string AxleFactorText(float value) {
  // Fixed three decimals, then trailing zeros and a bare point are dropped: 2.0 gives "2.000" and
  // then "2", 1.25 gives "1.25", and 0 ends as "0" because the loop stops at the point.
  std::string s = fmt::format("{:.3f}", value);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::int32_t DwellFieldMs(double seconds) { return static_cast<std::int32_t>(std::trunc(seconds * 1000.0 + 0.5)); }

// The opposite of one of the four direction names; empty for any other name.
std::string OppositeDirection(std::string_view name) {
  if (name == "Northbound") return "Southbound";
  if (name == "Southbound") return "Northbound";
  if (name == "Eastbound") return "Westbound";
  if (name == "Westbound") return "Eastbound";
  return {};
}

// Speed at which two axles `cm` apart pass within one dwell, as the hint writes it.
std::string DwellSpeedText(double cm, double dwellSeconds, bool metric) {
  std::int64_t v = 0;
  if (dwellSeconds > 0.0) {
    // cm/s times 0.036 is km/h, and half is taken off before truncating: 300 cm in 0.055 s is
    // about 5454.5 cm/s, or 196.4 km/h, shown as 195.
    const double raw = std::trunc((cm / dwellSeconds) * 0.036 - 0.5);
    if (std::isfinite(raw) && std::fabs(raw) < 1e15) v = static_cast<std::int64_t>(raw);
  }
  // So 300 km/h would show as 44; the MPH text converts the masked value, 195 becoming 121.
  v &= 0xFF;  // the screen keeps the speed in a byte
  if (metric) return fmt::format("{} KPH", v);
  return fmt::format("{} MPH", SpeedShown(static_cast<double>(v), false));
}

std::string SpacingText(double cm, bool metric) {
  if (metric) return fmt::format("{}cm", static_cast<std::int64_t>(std::trunc(cm)));
  // Inches are rounded half up and centimetres truncated: 300 cm shows as "300cm" or "118in".
  return fmt::format("{}in", static_cast<std::int64_t>(std::trunc(cm * kInchesPerCm + 0.5)));
}

}  // namespace

// Stored speeds are km/h; the MPH figure rounds half up, so 100 km/h shows as 62, while the metric
// figure only truncates.
std::int32_t SpeedShown(double kmh, bool metric) {
  if (metric) return static_cast<std::int32_t>(std::trunc(kmh));
  return static_cast<std::int32_t>(std::trunc(kmh * kMilesPerKm + 0.5));
}

// The whole trimmed text must parse: " 7.5 " gives 7.5, while "12abc", an empty text or an
// infinite result give 0.
double DecimalOrZero(std::string_view text) {
  const std::string t = Trim(text);
  if (t.empty()) return 0.0;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end == nullptr || *end != '\0' || !std::isfinite(v)) return 0.0;
  return v;
}

std::uint8_t PostedSpeedFromText(std::string_view text, bool metric) {
  const double typed = DecimalOrZero(text);
  // Miles per hour are converted before truncating, so 55 MPH is 88.51 km/h and is stored as 88;
  // only the low byte is kept, so 300 km/h stores 44.
  const double kmh = metric ? std::trunc(typed) : std::trunc(typed * kKmPerMile);
  if (std::fabs(kmh) > 1e15) return 0;
  return static_cast<std::uint8_t>(static_cast<std::int64_t>(kmh) & 0xFF);
}

// Device kind 8 always uses the unit's own dwell; kind 3 uses it only above version 200015 and
// when nonzero; every other case takes 30 ms.
std::int32_t DwellMinimumMs(const SetupUnit& unit) {
  if (unit.deviceKind == 8) return unit.unitDwell;
  if (unit.deviceKind == 3 && unit.versionNumber > 200015 && unit.unitDwell != 0) return unit.unitDwell;
  return kDefaultMinimumDwellMs;
}

// Speed lines for the dwell spacing and for 1.5 times it, truncated (300 cm also gives 450 cm).
// The milliseconds line shows the typed field, while the speeds use dwellSeconds.
std::string DwellHint(std::int32_t minimumMs, std::int32_t fieldMs, double dwellSeconds,
                      std::int32_t dwellCalcSpacingCm, bool metric) {
  const double spacing = dwellCalcSpacingCm;
  const double longer = std::trunc(dwellCalcSpacingCm * 1.5);
  std::string hint = fmt::format("Minimum dwell: {}ms\r\n", minimumMs);
  hint += fmt::format("With your dwell set at {}ms...\r\n", fieldMs);
  hint += fmt::format("The maximum speed for a vehicle with axles spaced {} apart will be {} before the second axle "
                      "is filtered out.\r\n",
                      SpacingText(spacing, metric), DwellSpeedText(spacing, dwellSeconds, metric));
  hint += fmt::format("The maximum speed for a vehicle with axles spaced {} apart will be {} before the second axle "
                      "is filtered out.",
                      SpacingText(longer, metric), DwellSpeedText(longer, dwellSeconds, metric));
  return hint;
}

std::int32_t CalculatedDwellMs(std::uint8_t postedKmh, std::int32_t dwellCalcSpacingCm, bool countOnly) {
  if (postedKmh == 0) return countOnly ? kCountOnlyDwellMs : kClassificationDwellMs;
  // Posted km/h as cm per second: 100 km/h is about 2777.8 cm/s, so a 300 cm spacing gives 1000 ×
  // 300 / 2777.8, truncated to 108 ms.
  const double cmPerSecond = postedKmh * 100000.0 / 3600.0;
  return static_cast<std::int32_t>(std::trunc(1000.0 * dwellCalcSpacingCm / cmPerSecond));
}

// Layouts with one hose, with median lanes on at most two hoses, or short-long have no spacing to
// type; ApplyLayoutRules locks the spacing for them.
bool LayoutHasNoSpacing(const LAYOUT_DATA& layout) {
  const int hoses = layout.EnabledHoseCount();
  return hoses == 1 || (hoses <= 2 && layout.medianLanes > 0) || layout.IsShortLong();
}

// Two enabled lanes on the same hose pair, outside count-only layouts, cannot be told apart; Apply
// then saves them as one lane and view shows a note.
bool SavedAsSingleLane(const LAYOUT_DATA& layout) {
  return !layout.IsCountOnly() && layout.EnabledLaneCount() == 2 && layout.lanes[0].hoseA == layout.lanes[1].hoseA &&
         layout.lanes[0].hoseB == layout.lanes[1].hoseB;
}

bool TravelsLeftToRight(const LANE_DATA& lane) { return lane.hoseA >= lane.hoseB; }

char ChannelLetter(std::int32_t channel) {
  return channel >= 1 && channel <= 4 ? static_cast<char>('A' + channel - 1) : '?';
}

// The copies come first because every later step reads them. SetSpacingUnknown then zeroes all
// spacings when locked or unknown, or else stores the shown spacing text back into the layout.
// DwellsLeft raises dwells below the unit's minimum.
void StudySetup::Open(const SetupUnit& u, const LAYOUT_DATA& l, std::string_view storedSchemeName,
                      const ClassificationScheme* storedScheme, std::int32_t listIndex,
                      std::int32_t dwellCalcSpacing, const GenericDeviceSettings& s, const ProcessingSettings& p,
                      const ClassificationSchemeList& schemes) {
  // 1. The copies.
  unit = u;
  layout = l;
  processing = p;
  settings = s;
  dwellCalcSpacingCm = dwellCalcSpacing;
  const bool metric = settings.metric != 0;
  // 2. Site and posted speed.
  location = std::string(settings.location.view());
  comments = std::string(settings.comments.view());
  postedSpeedText = processing.postedSpeed == 0 ? std::string()
                                                 : std::to_string(SpeedShown(processing.postedSpeed, metric));
  // 4. Spacing, or the box saying there is none.
  const std::int32_t spacing = layout.LaneSpacing(1, metric);
  // A zero spacing in the shown unit ticks the unknown box and leaves the field empty.
  spacingUnknown = spacing == 0;
  spacingText = spacing == 0 ? std::string() : fmt::format("{}", static_cast<std::uint32_t>(spacing));
  // 5. Directional volume.
  directional = processing.countHitPairs != 0;
  // 6. Schemes: the usable entries, and the stored scheme when no entry is the same scheme.
  schemeItems.clear();
  int storedItem = -1;
  int fromFileItem = -1;
  // The list entry carrying the stored scheme's identity, -1 when there is none.
  const int matched = storedScheme != nullptr ? schemes.IndexOfId(storedScheme->schemeId) : -1;
  for (int i = 0; i < schemes.count(); ++i) {
    const ClassificationSchemeExtended* e = schemes.Entry(i);
    if (e->kind != kSchemeUsable) continue;
    if (i == matched) {
      const ClassificationScheme& m = e->scheme;
      // The entry counts as the stored scheme only when it is usable and all four change times
      // match; otherwise a "FROM FILE: " item with list index -1 is added at the end.
      if (m.generalChanged == storedScheme->generalChanged &&
          m.unclassifiedChanged == storedScheme->unclassifiedChanged &&
          m.rulesChanged == storedScheme->rulesChanged && m.classesChanged == storedScheme->classesChanged) {
        storedItem = static_cast<int>(schemeItems.size());
      }
    }
    schemeItems.push_back({schemes.DisplayName(i), i});
  }
  if (storedScheme != nullptr && storedItem < 0) {
    fromFileItem = static_cast<int>(schemeItems.size());
    schemeItems.push_back({std::string(kFromFilePrefix) + std::string(storedSchemeName), -1});
  }
  schemeSelected = 0;
  // A negative list index means the study uses its stored scheme. Otherwise the item with that
  // list index is chosen, and with no such item the first stays chosen.
  if (listIndex < 0) {
    // The stored scheme: the "FROM FILE: " item, or the entry that is the same scheme.
    if (fromFileItem >= 0) schemeSelected = fromFileItem;
    else if (storedItem >= 0) schemeSelected = storedItem;
  } else {
    for (std::size_t k = 0; k < schemeItems.size(); ++k) {
      if (schemeItems[k].listIndex == listIndex) schemeSelected = static_cast<int>(k);
    }
  }
  schemeChoice = schemeItems.empty() ? -1 : schemeItems[static_cast<std::size_t>(schemeSelected)].listIndex;
  // 7. Dwells and axle factors.
  dwellText[0] = std::to_string(DwellFieldMs(processing.dwellA));
  dwellText[1] = std::to_string(DwellFieldMs(processing.dwellB));
  for (std::size_t d = 0; d < 7; ++d) axleFactorText[d] = AxleFactorText(processing.axleFactors[d]);
  // Remembered so ChangeLayout can tell when median lanes first appear.
  secondDwellShown_ = layout.medianLanes > 0;
  // 8., 9. Enabling and the dwell minimums.
  ApplyLayoutRules();
  SetSpacingUnknown(spacingUnknown);
  DwellsLeft();
  // 10. Lane names.
  for (std::size_t n = 0; n < 4; ++n) {
    const std::string name = Trim(layout.lanes[n].name.view());
    // A name that is blank after trimming becomes "Northbound"; any other name is kept untrimmed.
    laneNames[n] = name.empty() ? std::string("Northbound") : std::string(layout.lanes[n].name.view());
  }
}

void StudySetup::Open(const DeviceData& study, std::int32_t dwellCalcSpacing, const ClassificationSchemeList& schemes) {
  SetupUnit u;
  u.deviceKind = study.identity.deviceKind;
  u.versionNumber = study.identity.versionNumber;
  u.unitDwell = study.status.unitDwell;
  u.channelCount = study.status.channelCount != 0 ? study.status.channelCount : study.layout.hoseCount;
  Open(u, study.layout, study.schemeName.view(), study.studyScheme.get(), study.schemeListIndex, dwellCalcSpacing,
       study.settings, study.processing, schemes);
}

void StudySetup::ApplyLayoutRules() {
  spacingLocked_ = LayoutHasNoSpacing(layout);
  if (spacingLocked_) directional = false;
}

StudySetup::View StudySetup::view() const {
  View v;
  v.needsLayout = layout.EnabledHoseCount() == 0;
  v.metric = settings.metric != 0;
  v.speedUnit = v.metric ? "KPH" : "MPH";
  v.spacingUnit = v.metric ? "centimeters" : "inches";
  // A locked or unknown spacing disables the spacing and scheme fields and enables axle editing;
  // directional volume is offered only when the spacing is unknown but not locked.
  const bool noSpacing = spacingLocked_ || spacingUnknown;
  v.spacingEnabled = !noSpacing;
  v.schemeEnabled = !noSpacing;
  v.spacingUnknownEnabled = !spacingLocked_;
  v.editAxlesEnabled = noSpacing;
  v.directionalEnabled = noSpacing && !spacingLocked_;
  v.travelListsVisible = !(layout.IsCountOnly() && !directional);
  v.singleLaneNote = SavedAsSingleLane(layout);
  v.secondDwellVisible = layout.medianLanes > 0;
  if (v.secondDwellVisible) {
    const char a = ChannelLetter(layout.ChannelOfHose(1));
    const char b = ChannelLetter(layout.ChannelOfHose(2));
    // With two hoses each dwell belongs to one channel; otherwise hoses 1 and 2 share the first
    // dwell and hoses 3 and 4 the second, as in "A&B Dwell".
    if (layout.EnabledHoseCount() == 2) {
      v.dwellLabel1 = fmt::format("{} Dwell", a);
      v.dwellLabel2 = fmt::format("{} Dwell", b);
    } else {
      v.dwellLabel1 = fmt::format("{}&{} Dwell", a, b);
      v.dwellLabel2 = fmt::format("{}&{} Dwell", ChannelLetter(layout.ChannelOfHose(3)),
                                  ChannelLetter(layout.ChannelOfHose(4)));
    }
  }
  const std::int32_t minimum = DwellMinimumMs(unit);
  v.dwellHint1 = DwellHint(minimum, static_cast<std::int32_t>(DecimalOrZero(dwellText[0])), processing.dwellA,
                           dwellCalcSpacingCm, v.metric);
  v.dwellHint2 = DwellHint(minimum, static_cast<std::int32_t>(DecimalOrZero(dwellText[1])), processing.dwellB,
                           dwellCalcSpacingCm, v.metric);
  v.laneCount = layout.LaneSlots();
  for (std::size_t n = 0; n < 4; ++n) v.leftToRight[n] = TravelsLeftToRight(layout.lanes[n]);
  return v;
}

void StudySetup::SetMeasure(bool metric) {
  // What was typed in the old unit is taken first.
  if (!spacingUnknown && !spacingLocked_) StoreSpacing();
  PostedSpeedLeft();
  // Both texts were read in the old unit before this; the stored values are then reshown, so 55
  // typed as MPH becomes 88 km/h and shows as 88.
  settings.metric = metric ? 1 : 0;
  const std::int32_t spacing = layout.LaneSpacing(1, metric);
  spacingText = spacing == 0 ? std::string() : fmt::format("{}", static_cast<std::uint32_t>(spacing));
  if (processing.postedSpeed != 0) postedSpeedText = std::to_string(SpeedShown(processing.postedSpeed, metric));
}

void StudySetup::PostedSpeedLeft() {
  processing.postedSpeed = PostedSpeedFromText(postedSpeedText, settings.metric != 0);
}

void StudySetup::StoreSpacing() {
  const double typed = DecimalOrZero(spacingText);
  // Clamped to the int32 range so the cast stays in range; SetAllSpacings is told the unit the
  // value was typed in.
  const double clamped = std::clamp(typed, -2147483647.0, 2147483647.0);
  layout.SetAllSpacings(settings.metric != 0, static_cast<std::int32_t>(clamped));
}

void StudySetup::SpacingLeft() {
  if (!spacingUnknown && !spacingLocked_) StoreSpacing();
}

void StudySetup::SetSpacingUnknown(bool checked) {
  spacingUnknown = checked;
  if (checked || spacingLocked_) {
    layout.SetAllSpacings(true, 0);
  } else {
    StoreSpacing();
  }
}

void StudySetup::SetDirectional(bool checked) {
  if (!view().directionalEnabled) return;
  directional = checked;
}

void StudySetup::DwellsLeft() {
  const std::int32_t minimum = DwellMinimumMs(unit);
  const bool second = layout.medianLanes > 0;
  for (std::size_t d = 0; d < 2; ++d) {
    if (d == 1 && !second) continue;
    const double typed = DecimalOrZero(dwellText[d]);
    // An empty or unparsable field reads as 0, so it is raised too: typed 20 with a 30 ms minimum
    // becomes "30".
    if (typed < minimum) dwellText[d] = std::to_string(minimum);
  }
  processing.dwellA = DecimalOrZero(dwellText[0]) * 0.001;
  processing.dwellB = second ? DecimalOrZero(dwellText[1]) * 0.001 : processing.dwellA;
}

void StudySetup::CalculateDwell() {
  // A speed typed but not yet left is taken first; both dwell fields then get the result, and
  // DwellsLeft raises it if it falls below the minimum.
  PostedSpeedLeft();
  const std::int32_t ms = CalculatedDwellMs(processing.postedSpeed, dwellCalcSpacingCm, layout.IsCountOnly());
  dwellText[0] = dwellText[1] = std::to_string(ms);
  DwellsLeft();
}

// Any of the four direction names renames every lane. Lanes whose hoses run the same way as the
// changed lane get the name, and the rest get its opposite. With lane 1 on hoses 1→2 set to
// "Eastbound", a lane on 2→1 becomes "Westbound". Other names touch only their own lane.
void StudySetup::LaneNameChanged(int lane, const std::string& name) {
  if (lane < 1 || lane > 4) return;
  const auto changed = static_cast<std::size_t>(lane - 1);
  laneNames[changed] = name;
  const std::string opposite = OppositeDirection(name);
  if (opposite.empty()) return;
  const LANE_DATA& c = layout.lanes[changed];
  const bool aBelowB = c.hoseA < c.hoseB;
  for (int n = 1; n <= layout.LaneSlots(); ++n) {
    const LANE_DATA& l = layout.lanes[static_cast<std::size_t>(n - 1)];
    if (l.hoseB == 0 && n != lane) continue;
    const bool same = (l.hoseA < l.hoseB) == aBelowB;
    laneNames[static_cast<std::size_t>(n - 1)] = same ? name : opposite;
  }
}

void StudySetup::SetTravelDirection(int lane, bool leftToRight) {
  if (lane < 1 || lane > 4) return;
  LANE_DATA& l = layout.lanes[static_cast<std::size_t>(lane - 1)];
  const std::int32_t low = std::min(l.hoseA, l.hoseB);
  const std::int32_t high = std::max(l.hoseA, l.hoseB);
  l.hoseA = leftToRight ? high : low;
  l.hoseB = leftToRight ? low : high;
}

std::vector<ChannelMenuEntry> StudySetup::ChannelMenu(int hose) const {
  std::vector<ChannelMenuEntry> menu;
  if (hose < 1 || hose > 4) return menu;
  const std::int32_t own = layout.ChannelOfHose(hose);
  const std::int32_t channels = std::clamp(unit.channelCount, 1, 4);
  for (std::int32_t c = 1; c <= channels; ++c) {
    if (c == own) continue;
    menu.push_back({fmt::format("Set as Channel &{}", ChannelLetter(c)), false, c});
  }
  // Swaps exchange the channels of laid hoses: the first n channels for n enabled hoses.
  const int enabled = layout.hoses[static_cast<std::size_t>(hose - 1)].enabled != 0 ? layout.EnabledHoseCount() : 0;
  // A disabled hose gets no swap entries; with three enabled hoses, a hose on A is offered swaps
  // with B and C.
  for (std::int32_t c = 1; c <= std::min(enabled, 4); ++c) {
    if (c == own) continue;
    menu.push_back({fmt::format("Swap {} && {}", ChannelLetter(own), ChannelLetter(c)), true, c});
  }
  return menu;
}

void StudySetup::ChooseChannel(int hose, const ChannelMenuEntry& entry) {
  if (hose < 1 || hose > 4 || entry.channel < 1 || entry.channel > 4) return;
  const auto h = static_cast<std::size_t>(hose - 1);
  if (!entry.swap) {
    layout.hoses[h].enabled = 1;
    layout.channelMap[h] = entry.channel;
    return;
  }
  const std::int32_t own = layout.channelMap[h];
  // Swap: the first other hose on the chosen channel takes this hose's old channel.
  for (std::size_t other = 0; other < 4; ++other) {
    if (other != h && layout.channelMap[other] == entry.channel) {
      layout.channelMap[other] = own;
      break;
    }
  }
  layout.channelMap[h] = entry.channel;
}

void StudySetup::ChangeLayout(const LAYOUT_DATA& preset) {
  // The channel map, the lane-1 spacing in the shown unit and the hose count are read before the
  // preset replaces the layout, and put back; a preset hose count of zero keeps the old one.
  const std::array<std::int32_t, 4> channels = layout.channelMap;
  const bool metric = settings.metric != 0;
  const std::int32_t spacing = layout.LaneSpacing(1, metric);
  const std::int32_t hoseCount = layout.hoseCount;
  layout = preset;
  layout.channelMap = channels;
  if (layout.hoseCount == 0) layout.hoseCount = hoseCount;
  layout.SetAllSpacings(metric, spacing);
  // When median lanes first appear, the second dwell starts as a copy of the first.
  if (!secondDwellShown_ && layout.medianLanes > 0) dwellText[1] = dwellText[0];
  secondDwellShown_ = layout.medianLanes > 0;
  ApplyLayoutRules();
  // A locked layout keeps its unknown flag; otherwise the flag is set only for a count-only layout
  // whose spacing was zero.
  if (!spacingLocked_) spacingUnknown = layout.IsCountOnly() && spacing == 0;
  SetSpacingUnknown(spacingUnknown);
  DwellsLeft();
}

void StudySetup::Apply() {
  // Texts not yet left are taken first, so values typed just before applying count.
  PostedSpeedLeft();
  SpacingLeft();
  DwellsLeft();
  // 1. Site texts (the fields hold at most 127 characters).
  settings.location = std::string_view(location).substr(0, 127);
  settings.comments = std::string_view(comments).substr(0, 127);
  // 2. Scheme.
  schemeChoice = schemeSelected >= 0 && static_cast<std::size_t>(schemeSelected) < schemeItems.size()
                     ? schemeItems[static_cast<std::size_t>(schemeSelected)].listIndex
                     : -1;
  // 3. Directional volume belongs to count-only layouts.
  if (layout.IsCountOnly()) processing.countHitPairs = directional ? 1 : 0;
  // 4. Axle factors; an empty or zero field counts two axles per vehicle.
  for (std::size_t d = 0; d < 7; ++d) {
    const double f = DecimalOrZero(axleFactorText[d]);
    processing.axleFactors[d] = f == 0.0 ? kDefaultAxleFactor : static_cast<float>(f);
  }
  // 5. Lane names; lanes of the same name are told apart by their channels.
  const int lanes = layout.LaneSlots();
  for (int n = 0; n < lanes; ++n) layout.lanes[static_cast<std::size_t>(n)].name = laneNames[static_cast<std::size_t>(n)];
  // The check reads laneNames, so every lane sharing a name gets a suffix: two "Northbound" lanes
  // on A-B and C-D become "Northbound(A-B)" and "Northbound(C-D)"; a lane without hoseB gets just
  // "(A)".
  for (int n = 0; n < lanes; ++n) {
    bool shared = false;
    for (int m = 0; m < lanes; ++m) {
      if (m != n && laneNames[static_cast<std::size_t>(m)] == laneNames[static_cast<std::size_t>(n)]) shared = true;
    }
    if (!shared) continue;
    LANE_DATA& l = layout.lanes[static_cast<std::size_t>(n)];
    std::string name = laneNames[static_cast<std::size_t>(n)] + "(" + ChannelLetter(layout.ChannelOfHose(l.hoseA));
    if (l.hoseB != 0) name += std::string("-") + ChannelLetter(layout.ChannelOfHose(l.hoseB));
    name += ")";
    l.name = std::string_view(name).substr(0, 255);
  }
  // 6. Two lanes that cannot be told apart are one lane.
  if (SavedAsSingleLane(layout)) {
    // The first two hoses then both cover lane 1 only.
    layout.laneCount = 1;
    for (std::size_t h = 0; h < 2; ++h) {
      layout.hoses[h].firstLane = 1;
      layout.hoses[h].lastLane = 1;
    }
  }
}

}  // namespace owb
