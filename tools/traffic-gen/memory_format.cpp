/*
 * Keeps one table row per memory format and looks a row up by enum value or by its command-line
 * name. MemoryFormats lists the rows in table order.
 */
#include "traffic-gen/memory_format.h"

#include <array>

namespace owb::trafficgen {
namespace {

constexpr std::array<FormatInfo, 4> kFormats = {{
    {MemoryFormat::NibbleHigh, "nibble-high", MemoryEncoding::kNibble, true, 32768.0, "KD2100", "KD4100", "V2.15", 4},
    {MemoryFormat::NibbleLow, "nibble-low", MemoryEncoding::kNibble, false, 4096.0, "QZ1", nullptr, "V1.20", 2},
    {MemoryFormat::EightByte, "eight-byte", MemoryEncoding::kEightByte, true, 32768.0, "KD2102", nullptr, "V4.02",
     2},
    // Storage kind 3 parses the sixth character as a letter (A = 1) and the seventh as minor.
    {MemoryFormat::Carry, "carry", MemoryEncoding::kFourByteCarry, false, 1200.0, "JV50", nullptr, "JV550A1", 2},
}};

}  // namespace

std::span<const FormatInfo> MemoryFormats() { return kFormats; }

const FormatInfo& InfoOf(MemoryFormat format) {
  for (const FormatInfo& f : kFormats) {
    if (f.format == format) return f;
  }
  // A value with no row falls back to the first row, the nibble-high one, so callers always get a
  // reference.
  return kFormats[0];
}

std::optional<MemoryFormat> FormatByName(std::string_view name) {
  for (const FormatInfo& f : kFormats) {
    // Exact, case-sensitive match. Unknown names give nullopt, which SetOption reports as a bad
    // value.
    if (name == f.name) return f.format;
  }
  return std::nullopt;
}

}  // namespace owb::trafficgen
