/*
 * Implements the road layout records: byte transfer of hose, lane and layout records through their
 * shared Transfer field lists, slot-limited counts, the hose-to-channel map, lane spacings, layout
 * classification, preset building and a one-line summary. Spacings are held only in centimetres,
 * with conversion to and from inches at each get and set. ApplyPreset rewrites the channel map,
 * lane count, median split, hose flags and ranges, and lane hose numbers. Describe reads these
 * back through EnabledHoseCount, IsShortLong and LaneSpacing.
 */
#include "study/road_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

namespace owb {
namespace {

// 1 / 2.54, used when reading a spacing out in inches.
constexpr double kInchesPerCm = 0.39370078740157479763;
constexpr double kCmPerInch = 2.54;

// Truncates toward zero, holding values beyond the 32-bit range at its ends.
std::int32_t TruncateToInt32(double v) {
  // Clamping before the cast matters: casting a double outside the int32 range is undefined
  // behaviour. For example, 3e9 yields INT32_MAX and NaN yields 0.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  return static_cast<std::int32_t>(v);
}

int ClampSlots(std::int32_t n) {
  // For example, a file count of 7 gives 4 and -1 gives 0, so loops over hoses[] and lanes[] stay
  // inside the arrays.
  return std::clamp(n, 0, 4);
}

}  // namespace

// ---- HOSE_DATA ----

void HOSE_DATA::Read(ByteReader& in) {
  ReadRecord(in, *this);
}
void HOSE_DATA::Write(ByteWriter& out) const {
  WriteRecord(out, *this);
}

bool HOSE_DATA::operator==(const HOSE_DATA& other) const {
  return enabled == other.enabled && reserved == other.reserved && firstLane == other.firstLane &&
         lastLane == other.lastLane;
}

// ---- LANE_DATA ----

void LANE_DATA::Read(ByteReader& in) {
  ReadRecord(in, *this);
}
void LANE_DATA::Write(ByteWriter& out) const {
  WriteRecord(out, *this);
}

void LANE_DATA::ReadEarlierForm(ByteReader& in) {
  FieldReader io(in);
  // The field order here is the earlier form. reserved[1] is not read and keeps whatever the
  // record held before.
  io(enabled, name, reservedText, reserved[0], hoseA, hoseB, spacingCm, hoseC, hoseD, reservedTail,
     reservedBytes, reservedTailBytes);
}

bool LANE_DATA::operator==(const LANE_DATA& other) const {
  return enabled == other.enabled && name.view() == other.name.view() &&
         reservedText.view() == other.reservedText.view() && reserved[0] == other.reserved[0] &&
         spacingCm == other.spacingCm && hoseA == other.hoseA && hoseB == other.hoseB &&
         hoseC == other.hoseC && hoseD == other.hoseD && reservedTail == other.reservedTail;
}

// ---- LAYOUT_DATA ----

void LAYOUT_DATA::Read(ByteReader& in) {
  ReadRecord(in, *this);
}
void LAYOUT_DATA::Write(ByteWriter& out) const {
  WriteRecord(out, *this);
}

int LAYOUT_DATA::HoseSlots() const {
  return ClampSlots(hoseCount);
}
int LAYOUT_DATA::LaneSlots() const {
  return ClampSlots(laneCount);
}

int LAYOUT_DATA::EnabledHoseCount() const {
  int n = 0;
  // Only hoses within the clamped hoseCount are counted, so an enabled flag in a slot beyond it is
  // ignored.
  for (int i = 0; i < HoseSlots(); ++i) n += hoses[i].enabled != 0 ? 1 : 0;
  return n;
}

int LAYOUT_DATA::EnabledLaneCount() const {
  int n = 0;
  for (int i = 0; i < LaneSlots(); ++i) n += lanes[i].enabled != 0 ? 1 : 0;
  return n;
}

std::int32_t LAYOUT_DATA::ChannelOfHose(std::int32_t hose) const {
  // Hose numbers are 1-based, so hose 1 reads channelMap[0].
  if (hose < 1 || hose > 4) return 0;
  return channelMap[hose - 1];
}

const HOSE_DATA* LAYOUT_DATA::HoseOnChannel(std::int32_t channel) const {
  // For example, with map {2,1,3,4}, channel 1 finds hoses[1]. Channel 0 is accepted and matches
  // only if a file put a 0 in the map.
  if (channel < 0 || channel > 4) return nullptr;
  for (int i = 0; i < 4; ++i) {
    if (channelMap[i] == channel) return &hoses[i];
  }
  return &hoses[3];
}

HOSE_DATA* LAYOUT_DATA::HoseOnChannel(std::int32_t channel) {
  // Both overloads share one lookup. The non-const this already permits modification.
  return const_cast<HOSE_DATA*>(std::as_const(*this).HoseOnChannel(channel));
}

void LAYOUT_DATA::SetChannelMap(std::int32_t c1, std::int32_t c2, std::int32_t c3,
                                std::int32_t c4) {
  channelMap = {c1, c2, c3, c4};
  // First pass: out-of-range channels become 0, leaving them free to be refilled.
  for (std::int32_t& c : channelMap) {
    if (c < 1 || c > 4) c = 0;
  }
  // Second pass, in entry order. For example, (2,2,9,0) becomes {2,2,0,0}, then {2,2,1,0}, then
  // {2,2,1,3}. Duplicates given by the caller are kept.
  for (std::int32_t& c : channelMap) {
    if (c != 0) continue;
    for (std::int32_t candidate = 1; candidate <= 4; ++candidate) {
      if (std::find(channelMap.begin(), channelMap.end(), candidate) == channelMap.end()) {
        c = candidate;
        break;
      }
    }
  }
}

std::int32_t LAYOUT_DATA::LaneSpacing(int lane, bool metric) const {
  if (lane < 1 || lane > 4) return 0;
  std::int32_t cm = lanes[lane - 1].spacingCm;
  if (metric) return cm;
  // Adding 0.5 rounds to the nearest inch: 183 cm × 0.3937 = 72.05, plus 0.5 is 72.55, truncated
  // to 72.
  return TruncateToInt32(cm * kInchesPerCm + 0.5);
}

void LAYOUT_DATA::SetLaneSpacing(int lane, bool metric, std::int32_t value) {
  if (lane < 1 || lane > 4) return;
  // 72 in × 2.54 = 182.88, plus 0.5 is 183.38, stored as 183 cm.
  lanes[lane - 1].spacingCm = metric ? value : TruncateToInt32(value * kCmPerInch + 0.5);
}

void LAYOUT_DATA::SetAllSpacings(bool metric, std::int32_t value) {
  for (int lane = 1; lane <= 4; ++lane) SetLaneSpacing(lane, metric, value);
}

bool LAYOUT_DATA::IsCountOnly() const {
  for (int i = 0; i < LaneSlots(); ++i) {
    const LANE_DATA& l = lanes[i];
    // One incomplete lane is enough to make the whole layout count-only. With no lane slots the
    // result is false.
    if (l.hoseA == 0 || l.hoseB == 0 || l.spacingCm == 0) return true;
  }
  return false;
}

bool LAYOUT_DATA::IsShortLong() const {
  auto subtracts = [](const LANE_DATA& l) { return l.hoseB == 0 && l.hoseC != 0; };
  // Lane 2 is tested whatever laneCount says. Lane 1 is tested only when there are several lanes.
  return (laneCount > 1 && subtracts(lanes[0])) || subtracts(lanes[1]);
}

void LAYOUT_DATA::ApplyPreset(std::int32_t type, std::int32_t laneTotal, std::int32_t hoseTotal,
                              bool median) {
  // The channel map returns to the identity. hoseCount is not touched.
  channelMap = {1, 2, 3, 4};
  laneCount = laneTotal;
  for (int h = 1; h <= 4; ++h) hoses[h - 1].enabled = h <= hoseTotal ? 1 : 0;
  // The first direction group takes the odd lane: 3 lanes give 2, and 4 lanes give 2.
  medianLanes = median ? (laneTotal + 1) / 2 : 0;

  auto cross = [this](int hose, std::int32_t first, std::int32_t last) {
    hoses[hose - 1].firstLane = first;
    hoses[hose - 1].lastLane = last;
  };
  const int hosesInUse = std::clamp(hoseTotal, 0, 4);
  if (median) {
    // Likewise for hoses: 4 hoses give hoses 1–2 over lanes 1..medianLanes and hoses 3–4 over the
    // rest.
    const int firstGroup = (hoseTotal + 1) / 2;
    for (int h = 1; h <= hosesInUse; ++h) {
      if (h <= firstGroup) {
        cross(h, 1, medianLanes);
      } else {
        cross(h, medianLanes + 1, laneTotal);
      }
    }
  } else {
    for (int h = 1; h <= hosesInUse; ++h) cross(h, 1, laneTotal);
  }

  // Names and spacings survive a change of preset; the hose assignments start afresh.
  for (int l = 1; l <= std::clamp(laneTotal, 0, 4); ++l) {
    LANE_DATA& lane = lanes[l - 1];
    lane.enabled = 1;
    lane.hoseA = lane.hoseB = lane.hoseC = lane.hoseD = 0;
    lane.reservedTail = {};
  }

  auto assign = [this](int lane, std::int32_t a, std::int32_t b, std::int32_t c = -1,
                       std::int32_t d = -1) {
    LANE_DATA& l = lanes[lane - 1];
    if (a >= 0) l.hoseA = a;
    if (b >= 0) l.hoseB = b;
    if (c >= 0) l.hoseC = c;
    if (d >= 0) l.hoseD = d;
  };
  constexpr std::int32_t keep = -1;

  switch (type) {
    // Only lanes 1 and 2 get a hose, whatever laneTotal is.
    case kOneHosePerLane:
      assign(1, 1, keep);
      assign(2, 2, keep);
      break;
    case kHosePairs:
      if (median) {
        if (laneTotal == 2) {
          // One pair per direction: each direction is struck by its inner hose first.
          assign(1, 2, 1);
          assign(2, 3, 4);
        } else if (laneTotal == 4) {
          assign(1, 2, 1);
          assign(2, 1, 2);
          assign(3, 4, 3);
          assign(4, 3, 4);
        }
      } else if (hoseTotal == 2) {
        if (laneTotal == 1) {
          assign(1, 1, 2);
        } else {
          // Two directions over one pair.
          assign(1, 2, 1);
          assign(2, 1, 2);
        }
      } else {
        // This case covers hose pairs without a median and with other than two hoses, e.g. four.
        // Hoses 1–2 cross lane 1 only, and lane 2 runs on hoses 4/3 while subtracting 1 and 2.
        cross(1, 1, 1);
        cross(2, 1, 1);
        assign(1, 1, 2);
        assign(2, 4, 3, 1, 2);
      }
      break;
    case kShortLong:
      if (laneTotal == 2) {
        // Hose 1 is the short hose over lane 1, and lane 2 counts hose 2 minus hose 1. With 3
        // lanes, lane 3 is hose 3 minus hose 2.
        cross(1, 1, 1);
        assign(1, 1, keep);
        assign(2, 2, keep, 1);
      } else if (laneTotal == 3) {
        cross(1, 1, 1);
        cross(2, 1, 2);
        assign(1, 1, keep);
        assign(2, 2, keep, 1);
        assign(3, 3, keep, 2);
      } else if (laneTotal == 4 && median) {
        // The short hoses lie on the median side of each direction group.
        cross(1, 2, 2);
        cross(3, 3, 3);
        assign(1, 2, keep, 1);
        assign(2, 1, keep);
        assign(3, 3, keep);
        assign(4, 4, keep, 3);
      } else if (laneTotal == 4) {
        cross(1, 1, 1);
        cross(2, 1, 2);
        cross(3, 1, 3);
        assign(1, 1, keep);
        assign(2, 2, keep, 1);
        assign(3, 3, keep, 2);
        assign(4, 4, keep, 3);
      }
      break;
    default:
      // An unknown type still applies the counts, ranges and cleared lanes, so enabled lanes are
      // left without hoses.
      break;
  }
}

std::string LAYOUT_DATA::Describe(bool metric) const {
  static constexpr const char* kWords[] = {"No", "One", "Two", "Three", "Four"};
  const int enabledHoses = EnabledHoseCount();
  // The index stays in range because EnabledHoseCount is limited to 0..4 by the slot clamp.
  std::string text = kWords[enabledHoses];
  text += " hose";
  if (enabledHoses != 1) text += "s";
  // The result has no comma, e.g. "Two hoses no lanes".
  if (laneCount <= 0) return text + " no lanes";

  if (IsShortLong()) {
    text += ", short/long";
  } else if ((enabledHoses == 2 && medianLanes > 0) || lanes[0].spacingCm == 0) {
    text += ", volume only";
  } else if (enabledHoses > 1) {
    char spacing[32];
    // For example, 183 cm shown in imperial units gives ", 72in".
    std::snprintf(spacing, sizeof spacing, ", %u%s", static_cast<unsigned>(LaneSpacing(1, metric)),
                  metric ? "cm" : "in");
    text += spacing;
  }
  // Any laneCount other than 1, including file values above 4, reads as multi-lane.
  text += laneCount == 1 ? ", single lane" : ", multi-lane";
  if (medianLanes > 0) text += ", median";
  return text;
}

bool LAYOUT_DATA::operator==(const LAYOUT_DATA& other) const {
  // reserved and reservedBytes do not take part.
  return hoseCount == other.hoseCount && laneCount == other.laneCount &&
         medianLanes == other.medianLanes && hoses == other.hoses && lanes == other.lanes &&
         channelMap == other.channelMap;
}

}  // namespace owb
