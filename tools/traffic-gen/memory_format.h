#pragma once
// The counter memory formats the generator writes, each with the counter model that stores it.

#include <optional>
#include <span>
#include <string_view>

#include "study/model_table.h"

namespace owb::trafficgen {

enum class MemoryFormat {
  NibbleHigh,  // nibble encoding, 32768 ticks per second (Kadence 2100 / 4100)
  NibbleLow,   // nibble encoding, 4096 ticks per second (Ambrel)
  EightByte,   // eight-byte records with attributes and status records (Kadence 2102)
  Carry,       // four-byte carry encoding, 1200 ticks per second, channels A and B (JV5500)
};

struct FormatInfo {
  MemoryFormat format;
  const char* name;             // as given on the command line
  MemoryEncoding encoding;      // as the program's model table names it
  bool highResolution;          // nibble records of six count bytes
  double tickRate;              // ticks per second
  const char* modelCode;        // the model that stores it with two channels
  const char* modelCode4;       // with four channels, or null when no such model exists
  const char* versionText;      // firmware version text the unit reports
  int maxChannels;
};

std::span<const FormatInfo> MemoryFormats();
const FormatInfo& InfoOf(MemoryFormat format);
std::optional<MemoryFormat> FormatByName(std::string_view name);

}  // namespace owb::trafficgen
