#include "exports/csv_timestamp_lines.h"

#include <fmt/compile.h>

#include <algorithm>

#include "exports/csv_lines.h"
#include "reports/report_header.h"
#include "reports/report_text.h"
#include "study/model_table.h"

namespace owb {
namespace {

constexpr int kSpacingFields = 9;

void AppendUnsigned(fmt::memory_buffer& out, std::uint32_t n) {
  fmt::format_to(fmt::appender(out), FMT_COMPILE("{}"), n);
}

void AppendSixDecimals(fmt::memory_buffer& out, double value) {
  fmt::format_to(fmt::appender(out), FMT_COMPILE("{:.6f}"), value);
}

// The speed truncated toward zero; a speed that is not a number gives 0.
std::int64_t WholeSpeed(double speed) {
  if (!(speed > -1e15 && speed < 1e15)) return 0;
  return static_cast<std::int64_t>(speed);
}

}  // namespace

std::string_view TimestampFormatName(std::int32_t format) {
  switch (format) {
    case kTimestampDays: return "Days";
    case kTimestampReadable: return "DateTime";
    default: return "Seconds";
  }
}

TimestampText::TimestampText(std::int32_t format, QVDateTime studyStart, QVDateTime rangeStart,
                             bool dayFirst)
    : format_(format), rangeOffset_(studyStart.SecondsSince(rangeStart)), dayFirst_(dayFirst) {}

void TimestampText::Append(fmt::memory_buffer& out, QVDateTime at, double seconds) {
  switch (format_) {
    case kTimestampDays:
      AppendSixDecimals(out, at.ToDateTime());
      return;
    case kTimestampReadable: {
      // The date text changes once a day; the time of day is whole seconds.
      const std::uint64_t day = at.value() / QVDateTime::kDay;
      if (day != day_) {
        day_ = day;
        date_ = ReportDate(at, dayFirst_);
      }
      const std::uint64_t second = at.value() % QVDateTime::kDay / QVDateTime::kSecond;
      fmt::format_to(fmt::appender(out), FMT_COMPILE("\"{} {:02}:{:02}:{:02}\""), date_,
                     second / 3600, second / 60 % 60, second % 60);
      return;
    }
    default: {
      // A moment at the range start can come out a hair below zero.
      const double sinceStart = std::max(0.0, rangeOffset_ + seconds);
      AppendSixDecimals(out, sinceStart);
      return;
    }
  }
}

VehicleLines::VehicleLines(const DeviceData& study, const RangeSelection& range)
    : studyStart_(study.startTime),
      rangeStart_(range.start),
      rangeEnd_(range.end),
      metric_(ActiveSettings(study).metric != 0),
      time_(range.timestampFormat, study.startTime, range.start, metric_) {
  const LAYOUT_DATA& layout = ActiveLayout(study);
  for (std::size_t lane = 1; lane < laneNames_.size(); ++lane) {
    fmt::memory_buffer quoted;
    AppendQuoted(quoted, layout.lanes[lane - 1].name.view());
    laneNames_[lane] = fmt::to_string(quoted);
  }
  laneNames_[0] = "\"\"";
}

void VehicleLines::Write(ExportFile& file, const VehicleList& vehicles) {
  for (const VEHICLE_DATA& v : vehicles) {
    const QVDateTime at = studyStart_.AddSeconds(v.firstHitA.seconds);
    if (at < rangeStart_) continue;
    // Vehicles come in time order: the rest of the segment lies after the range too.
    if (!(at < rangeEnd_)) break;
    fmt::memory_buffer& out = file.line();
    time_.Append(out, at, v.firstHitA.seconds);
    out.push_back(',');
    out.append(laneNames_[v.lane <= 4 ? v.lane : 0]);
    fmt::format_to(fmt::appender(out), FMT_COMPILE(",{},{},{}"), v.vehicleClass,
                   WholeSpeed(v.speed), v.axleCount);
    // The spacing after each axle but the last; a vehicle of the unclassified handling has
    // none and leaves all nine fields empty.
    const std::span<const std::int16_t> spacings = vehicles.Spacings(v);
    const int axleSpacings = v.axleCount > 0 ? v.axleCount - 1 : 0;
    const int written = std::min({axleSpacings, static_cast<int>(spacings.size()), kSpacingFields});
    for (int i = 0; i < written; ++i) {
      out.push_back(',');
      const auto cm = static_cast<std::uint16_t>(spacings[static_cast<std::size_t>(i)]);
      // Whole inches: the centimetres divided by 2.54, truncated.
      AppendUnsigned(out, metric_ ? cm : static_cast<std::uint32_t>(cm / 2.54));
    }
    for (int i = written; i < kSpacingFields; ++i) out.push_back(',');
    file.EndLine();
  }
}

bool HoseHitLines::HitsHaveAmplitude(const DeviceData& study) {
  return ModelOfKind(study.identity.deviceKind).memoryEncoding == MemoryEncoding::kEightByte;
}

HoseHitLines::HoseHitLines(const DeviceData& study, const RangeSelection& range)
    : studyStart_(study.startTime),
      rangeStart_(range.start),
      rangeEnd_(range.end),
      amplitude_(HitsHaveAmplitude(study)),
      time_(range.timestampFormat, study.startTime, range.start,
            ActiveSettings(study).metric != 0) {}

void HoseHitLines::Write(ExportFile& file, const HitList& hits) {
  for (const TIMESTAMP_DATA& hit : hits) {
    const QVDateTime at = studyStart_.AddSeconds(hit.time.seconds);
    if (at < rangeStart_) continue;
    if (!(at < rangeEnd_)) break;
    fmt::memory_buffer& out = file.line();
    time_.Append(out, at, hit.time.seconds);
    out.append(std::string_view(",\""));
    out.push_back(static_cast<char>('A' + hit.channel));
    out.push_back('"');
    if (amplitude_) {
      // The merged hit keeps the record's data type in its first attribute and the amplitude
      // in the place of the stream offset.
      fmt::format_to(fmt::appender(out), FMT_COMPILE(",{},{}"), hit.attribute1,
                     static_cast<std::uint8_t>(hit.streamOffset));
    }
    file.EndLine();
  }
}

}  // namespace owb
