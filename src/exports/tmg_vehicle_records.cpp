// The TMG individual vehicle records ("I"): one line per vehicle with its time to the hundredth
// of a second, speed in tenths of mph, class, axles and up to 24 spacings in tenths of feet.

#include <fmt/compile.h>
#include <fmt/format.h>

#include <algorithm>

#include "exports/tmg_export.h"

namespace owb {
namespace {

constexpr int kMaxSpacingFields = 24;
constexpr double kRecordInchesPerCm = 0.39370078740157477;

}  // namespace

TmgVehicleRecords::TmgVehicleRecords(const ExportFields& fields, QVDateTime studyStart,
                                     const RangeSelection& range)
    : fields_(fields), studyStart_(studyStart), rangeStart_(range.start), rangeEnd_(range.end) {}

std::uint32_t TmgVehicleRecords::SpacingTenthsOfFeet(std::int16_t centimetres) {
  const auto cm = static_cast<std::uint16_t>(centimetres);
  const auto inches = static_cast<std::uint32_t>(cm * kRecordInchesPerCm);
  return inches * 10 / 12;
}

std::int64_t TmgVehicleRecords::SpeedTenthsOfMph(double storedMph) {
  // The processing adds half a mile per hour so that truncating rounds; the record wants the
  // true speed truncated.
  const double tenths = (storedMph - 0.5) * 10.0;
  if (!(tenths > 0.0 && tenths < 1e12)) return 0;
  return static_cast<std::int64_t>(tenths);
}

void TmgVehicleRecords::Write(ExportFile& file, const VehicleList& vehicles) {
  for (const VEHICLE_DATA& v : vehicles) {
    const QVDateTime at = studyStart_.AddSeconds(v.firstHitA.seconds);
    if (at < rangeStart_) continue;
    // Vehicles come in time order: the rest of the segment lies after the range too.
    if (!(at < rangeEnd_)) break;
    const int lane = v.lane >= 1 && v.lane <= 4 ? v.lane : 1;
    const auto hundredths = static_cast<int>(at.value() % QVDateTime::kSecond / 10000);
    fmt::memory_buffer& out = file.line();
    fmt::format_to(
        fmt::appender(out),
        FMT_COMPILE("I|{}|{}|{}|{}|{:04}|{:02}|{:02}|{:02}|{:02}|{:02}|{:02}|C||{}|{}|{}|"),
        fields_.stateFipsCode, fields_.stationNumber, TmgDirection(fields_, lane),
        TmgLaneOfTravel(fields_, lane), at.Year(), at.Month(), at.Day(), at.Hour(), at.Minute(),
        at.Second(), hundredths, SpeedTenthsOfMph(v.speed), v.vehicleClass, v.axleCount);
    // The spacing after each axle but the last; a vehicle of the unclassified handling has none.
    const std::span<const std::int16_t> spacings = vehicles.Spacings(v);
    const int axleSpacings = v.axleCount > 0 ? v.axleCount - 1 : 0;
    const int written =
        std::min({axleSpacings, static_cast<int>(spacings.size()), kMaxSpacingFields});
    for (int i = 0; i < written; ++i) {
      fmt::format_to(fmt::appender(out), FMT_COMPILE("|{}"),
                     SpacingTenthsOfFeet(spacings[static_cast<std::size_t>(i)]));
    }
    file.EndLine();
  }
}

}  // namespace owb
