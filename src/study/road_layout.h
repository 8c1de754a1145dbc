#pragma once
// How the hoses lie across the road: up to four hoses with the lanes they cross and the counter
// channel each is plugged into, and up to four lanes with their hose pair, spacing, subtracted
// hoses and median split.
//
// Records read from a file may hold any numbers; every operation here clamps counts to the four
// slots and ignores hose, lane and channel numbers outside their range.

#include <array>
#include <cstdint>
#include <string>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/fixed_text.h"
#include "core/record_transfer.h"

namespace owb {

struct HOSE_DATA {
  std::uint8_t enabled = 0;  // the hose is laid
  std::array<std::int32_t, 2> reserved{};
  // The lanes crossed, 1-based: a contiguous range from the kerb side of its direction group.
  std::int32_t firstLane = 0;
  std::int32_t lastLane = 0;
  std::array<std::uint8_t, 512> reservedBytes{};

  static constexpr std::size_t kSize = 529;
  void Read(ByteReader& in);
  void Write(ByteWriter& out) const;
  // enabled and the four 32-bit values; the reserved bytes do not take part.
  bool operator==(const HOSE_DATA& other) const;
};

template <class Io>
void Transfer(Io& io, RecordRef<Io, HOSE_DATA> h) {
  io(h.enabled, h.reserved, h.firstLane, h.lastLane, h.reservedBytes);
}

struct LANE_DATA {
  std::uint8_t enabled = 0;
  FixedText<255> name;  // shown in reports and exports ("Northbound")
  FixedText<255> reservedText;
  std::array<std::int32_t, 2> reserved{};  // offsets 513 and 517
  std::array<std::uint8_t, 512> reservedBytes{};
  // A vehicle travelling in the lane's direction strikes hose A first and hose B second;
  // exchanging them reverses the direction.
  std::int32_t hoseA = 0;
  std::int32_t hoseB = 0;
  std::int32_t spacingCm = 0;  // between hose A and hose B; 0 = unknown
  // Hoses subtracted for this lane: on short/long layouts the shorter hoses that end before it.
  std::int32_t hoseC = 0;
  std::int32_t hoseD = 0;
  std::array<std::int32_t, 3> reservedTail{};
  std::array<std::uint8_t, 512> reservedTailBytes{};

  static constexpr std::size_t kSize = 1577;
  void Read(ByteReader& in);
  void Write(ByteWriter& out) const;
  // The lane as the earlier layout form of the data file stores it (1573 bytes, without the
  // value at offset 517, and with both 512-byte areas at the end); nothing writes that form.
  void ReadEarlierForm(ByteReader& in);
  // enabled, both texts, the value after the texts, the spacing, the hose numbers and the three
  // further values; the value at offset 517 and the 512-byte areas do not take part.
  bool operator==(const LANE_DATA& other) const;
};

template <class Io>
void Transfer(Io& io, RecordRef<Io, LANE_DATA> l) {
  io(l.enabled, l.name, l.reservedText, l.reserved, l.reservedBytes);
  io(l.hoseA, l.hoseB, l.spacingCm, l.hoseC, l.hoseD, l.reservedTail, l.reservedTailBytes);
}

// Preset types of ApplyPreset.
enum LayoutPresetType : std::int32_t {
  kOneHosePerLane = 1,  // count only
  kHosePairs = 2,       // classification and speed
  kShortLong = 3,       // count only, inner lanes by subtraction
};

struct LAYOUT_DATA {
  std::int32_t hoseCount = 0;    // hose slots in use: the counter's channel count
  std::int32_t laneCount = 0;    // 0..4
  std::int32_t medianLanes = 0;  // lanes before the median (the first direction group); 0 = none
  std::int32_t reserved = 0;     // carried and copied
  std::array<HOSE_DATA, 4> hoses{};
  std::array<LANE_DATA, 4> lanes{};
  std::array<std::int32_t, 4> channelMap{1, 2, 3, 4};  // channel (1 = A .. 4 = D) of hoses 1..4
  std::array<std::uint8_t, 2048> reservedBytes{};

  static constexpr std::size_t kSize = 10504;

  void Clear() { *this = LAYOUT_DATA(); }

  // The record byte for byte as the data file holds it.
  void Read(ByteReader& in);
  void Write(ByteWriter& out) const;

  // hoseCount and laneCount limited to the four slots (a file may hold anything).
  int HoseSlots() const;
  int LaneSlots() const;

  int EnabledHoseCount() const;
  int EnabledLaneCount() const;
  void SetHoseCount(std::int32_t n) { hoseCount = n; }
  std::int32_t HoseCount() const { return hoseCount; }

  // The channel hose 1..4 is plugged into; 0 for any other hose number.
  std::int32_t ChannelOfHose(std::int32_t hose) const;
  // The hose record whose channel is the given one, hose 4's record when none is; null for a
  // channel outside 0..4 (callers report kInvalidChannelText).
  HOSE_DATA* HoseOnChannel(std::int32_t channel);
  const HOSE_DATA* HoseOnChannel(std::int32_t channel) const;
  // Stores the four channels; any outside 1..4 becomes 0 and each 0, in order, then takes the
  // lowest channel that no entry uses yet.
  void SetChannelMap(std::int32_t c1, std::int32_t c2, std::int32_t c3, std::int32_t c4);

  // Spacing of lane 1..4 in centimetres (metric) or whole inches; 0 for other lane numbers.
  std::int32_t LaneSpacing(int lane, bool metric) const;
  // Stores a spacing given in centimetres (metric) or inches; other lane numbers are ignored.
  void SetLaneSpacing(int lane, bool metric, std::int32_t value);
  void SetAllSpacings(bool metric, std::int32_t value);

  // Some lane lacks hose A, hose B or a spacing: volumes come from axle counts.
  bool IsCountOnly() const;
  // Lane 1 (of several) or lane 2 counts by subtracting a shorter hose.
  bool IsShortLong() const;

  // Builds one of the preset layouts over the current record (names, spacings and hoseCount
  // stay).
  void ApplyPreset(std::int32_t type, std::int32_t lanes, std::int32_t hoses, bool median);

  // One line for the study's summary, e.g. "Two hoses, 183cm, single lane".
  std::string Describe(bool metric) const;

  // hoseCount, laneCount, medianLanes, the hose and lane records and the channel map.
  bool operator==(const LAYOUT_DATA& other) const;
};

template <class Io>
void Transfer(Io& io, RecordRef<Io, LAYOUT_DATA> l) {
  io(l.hoseCount, l.laneCount, l.medianLanes, l.reserved, l.hoses, l.lanes, l.channelMap,
     l.reservedBytes);
}

inline constexpr const char kInvalidChannelText[] = "Invalid channel!";

}  // namespace owb
