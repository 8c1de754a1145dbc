#pragma once
// The lines of the vehicle and hose hit lists. Both lists come from a processing run and are
// written segment by segment as the run goes, so a study of millions of vehicles is exported
// without holding its text or its vehicles in memory.

#include <fmt/format.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/qv_date_time.h"
#include "exports/export_file.h"
#include "settings/range_selection.h"
#include "study/device_data.h"

namespace owb {

// "Days", "DateTime" or "Seconds": 1, 2, anything else.
std::string_view TimestampFormatName(std::int32_t format);

// The time stamp of a vehicle or hit: the day number (days since 30 December 1899 with the
// fraction of the day, six decimals), the date and time in double quotes, or the seconds since
// the range start (six decimals).
class TimestampText {
 public:
  TimestampText(std::int32_t format, QVDateTime studyStart, QVDateTime rangeStart, bool dayFirst);
  // The moment `seconds` after the study start; at is that moment as a date-time.
  void Append(fmt::memory_buffer& out, QVDateTime at, double seconds);

 private:
  std::int32_t format_;
  double rangeOffset_;  // seconds from the range start to the study start
  bool dayFirst_;
  std::uint64_t day_ = ~std::uint64_t{0};  // the day whose date text is kept
  std::string date_;
};

// One line per vehicle inside the range: time stamp, lane name, class, speed, axles and nine
// spacing fields (cm for metric studies, else whole inches; empty beyond the vehicle's
// spacings), fourteen fields in all.
class VehicleLines {
 public:
  VehicleLines(const DeviceData& study, const RangeSelection& range);
  void Write(ExportFile& file, const VehicleList& vehicles);

 private:
  QVDateTime studyStart_;
  QVDateTime rangeStart_;
  QVDateTime rangeEnd_;
  bool metric_;
  TimestampText time_;
  std::array<std::string, 5> laneNames_;  // quoted; index 0 for a lane outside 1..4
};

// One line per hose hit inside the range: time stamp and hose letter, and for the counters
// that record them the hit's data type and amplitude.
class HoseHitLines {
 public:
  HoseHitLines(const DeviceData& study, const RangeSelection& range);
  void Write(ExportFile& file, const HitList& hits);
  // Whether the study's counter records a data type and an amplitude for each hit.
  static bool HitsHaveAmplitude(const DeviceData& study);

 private:
  QVDateTime studyStart_;
  QVDateTime rangeStart_;
  QVDateTime rangeEnd_;
  bool amplitude_;
  TimestampText time_;
};

}  // namespace owb
