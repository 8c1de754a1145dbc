/*
 * Writes the ground-truth CSV: one row per vehicle, then one per fault, with columns as in
 * kTruthHeader and empty cells where a record has no value. Rows accumulate in a memory buffer
 * that is written out whenever it passes 1 MiB, and once more at the end. A failed write does not
 * stop the output; the failure is carried along and reported by the return value.
 */
#include "traffic-gen/truth_csv.h"

#include <cmath>
#include <fmt/format.h>
#include <string_view>

namespace owb::trafficgen {
namespace {

// Quotes a cell only when it holds a comma, quote, CR or LF, doubling inner quotes: he"y becomes
// "he""y".
void Field(fmt::memory_buffer& out, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(text);
    return;
  }
  out.push_back('"');
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
}

// Fills the time and seconds columns, each ending in a comma. The seconds are rounded to whole
// microseconds and added to the start, so 1.5 s after a whole-second start prints ".500000" and
// "1.500000".
void Time(fmt::memory_buffer& out, const QVDateTime& start, double seconds) {
  const auto micros = static_cast<std::uint64_t>(std::llround(seconds * 1e6));
  const QVDateTime t(start.value() + micros);
  std::uint16_t y = 0;
  std::uint8_t mo = 0, d = 0, h = 0, mi = 0, s = 0;
  t.Decode(&y, &mo, &d, &h, &mi, &s);
  fmt::format_to(std::back_inserter(out), "{:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:06},{:.6f},", y, mo, d, h, mi, s,
                 t.value() % QVDateTime::kSecond, seconds);
}

// Channel 0 is 'A', 1 is 'B', and so on.
char ChannelLetter(int channel) { return static_cast<char>('A' + channel); }

// The buffer is cleared even when the write fails, so the same bytes are not written twice.
bool Flush(std::FILE* out, fmt::memory_buffer& buffer) {
  const bool ok = std::fwrite(buffer.data(), 1, buffer.size(), out) == buffer.size();
  buffer.clear();
  return ok;
}

}  // namespace

bool WriteTruth(std::FILE* out, const Scenario& scenario, const LAYOUT_DATA& layout,
                const std::vector<Vehicle>& vehicles, const std::vector<Fault>& faults) {
  fmt::memory_buffer buf;
  bool ok = true;
  buf.append(std::string_view(kTruthHeader));
  const auto& models = VehicleModels();
  for (const Vehicle& v : vehicles) {
    buf.append(std::string_view("vehicle,"));
    Time(buf, scenario.start, v.seconds);
    fmt::format_to(std::back_inserter(buf), "{},", v.lane);
    // Lane numbers start at 1, so lane 1 names itself from layout entry 0.
    Field(buf, layout.lanes[v.lane - 1].name.view());
    fmt::format_to(std::back_inserter(buf), ",{},{},{:.1f},", v.vehicleClass, v.axles, v.speedKmh);
    // One spacing fewer than axles, joined by semicolons: three axles give something like
    // "244;300".
    for (int s = 0; s + 1 < v.axles; ++s) {
      fmt::format_to(std::back_inserter(buf), "{}{}", s ? ";" : "", v.spacingsCm[s]);
    }
    // The wheelbase fills length_cm; channel stays empty and the model description, marked when
    // following, goes to detail.
    fmt::format_to(std::back_inserter(buf), ",{},,{}{}\n", v.wheelbaseCm, models[v.modelIndex].description,
                   v.following ? "; following" : "");
    // Flush is evaluated before ok, so it still runs after an earlier failure.
    if (buf.size() > (1u << 20)) ok = Flush(out, buf) && ok;
  }
  for (const Fault& f : faults) {
    fmt::format_to(std::back_inserter(buf), "{},", FaultName(f.kind));
    // A corrupt byte has no time or vehicle: ten commas skip from time through channel to the
    // detail column.
    if (f.kind == FaultKind::Corrupt) {
      fmt::format_to(std::back_inserter(buf), ",,,,,,,,,,offset {}: 0x{:02X} -> 0x{:02X}\n", f.offset, f.before,
                     f.after);
      continue;
    }
    Time(buf, scenario.start, f.seconds);
    // With no usable vehicle index, seven empty cells cover lane through length_cm; with one,
    // spacings and length are left empty.
    if (f.vehicle != kNoVehicle && f.vehicle < vehicles.size()) {
      const Vehicle& v = vehicles[f.vehicle];
      fmt::format_to(std::back_inserter(buf), "{},", v.lane);
      Field(buf, layout.lanes[v.lane - 1].name.view());
      fmt::format_to(std::back_inserter(buf), ",{},{},{:.1f},,,", v.vehicleClass, v.axles, v.speedKmh);
    } else {
      buf.append(std::string_view(",,,,,,,"));
    }
    fmt::format_to(std::back_inserter(buf), "{},", ChannelLetter(f.channel));
    if (f.axle > 0) fmt::format_to(std::back_inserter(buf), "axle {}", f.axle);
    buf.push_back('\n');
    if (buf.size() > (1u << 20)) ok = Flush(out, buf) && ok;
  }
  ok = Flush(out, buf) && ok;
  return ok;
}

}  // namespace owb::trafficgen
