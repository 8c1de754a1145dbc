#pragma once
// The totals of a processing run: 1010 signed 32-bit slots, numbered from 0, and two date-time
// values that processing does not touch. Runs add to the slots; the study-level run clears them
// before the segments of a study are processed.

#include <array>
#include <cstdint>

#include "core/qv_date_time.h"

namespace owb {

struct COUNTER_DATA {
  static constexpr int kSlotCount = 1010;

  std::array<std::int32_t, kSlotCount> slots{};
  QVDateTime time1;
  QVDateTime time2;

  void Clear() { *this = COUNTER_DATA(); }
  std::int32_t& operator[](int slot) { return slots[static_cast<std::size_t>(slot)]; }
  std::int32_t operator[](int slot) const { return slots[static_cast<std::size_t>(slot)]; }
};

}  // namespace owb
