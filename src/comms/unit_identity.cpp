/*
 * Turns the fields of a unit's identity reply into DeviceData, and formats what the window shows
 * about a unit: serial bytes, byte sizes, memory capacity and memory use. Capacity is derived from
 * the page and block geometry in DeviceStatus, and the use percentage divides the used bytes by
 * it.
 */
#include "comms/unit_identity.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace owb {

// Each buffer is one byte longer than the copy and starts zeroed, so the text ends with a NUL even
// when every byte is used. The caller must pass 16 and 7 readable bytes.
void DecodeIdentity(DeviceData& unit, const std::uint8_t* modelIdentifier, const std::uint8_t* versionText) {
  char model[17] = {};
  char version[8] = {};
  std::memcpy(model, modelIdentifier, 16);
  std::memcpy(version, versionText, 7);
  unit.SetModel(model);
  unit.SetVersion(version);
}

std::string ModelDisplayName(const DeviceData& unit) { return unit.DisplayName(); }

std::string VersionDisplay(const DeviceData& unit) { return unit.VersionDisplay(); }

// A NUL is allowed only as trailing padding: {'A','B',0,0} gives "AB", but {'A',0,'B'} gives
// "0x410042". An empty span gives "".
std::string SerialDisplay(std::span<const std::uint8_t> bytes) {
  auto printable = [](std::uint8_t b) { return b >= 0x20 && b <= 0x7E; };
  std::string text;
  bool sawNul = false;
  bool plain = true;
  for (std::uint8_t b : bytes) {
    if (b == 0) {
      sawNul = true;
    } else if (!printable(b) || sawNul) {
      plain = false;
      break;
    } else {
      text.push_back(static_cast<char>(b));
    }
  }
  if (plain) return text;
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex = "0x";
  // The hex form covers every byte, padding NULs included.
  for (std::uint8_t b : bytes) {
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 0x0F]);
  }
  return hex;
}

// Steps are powers of 1024. 4300000 bytes is 4.10 MB, so tenths is 41 and the text is "4.1MB".
// 540672 bytes gives 5280 tenths, so "528KB". Only the byte form has a space before its unit.
std::string ByteSizeText(std::uint64_t bytes) {
  if (bytes < 1024) return std::to_string(bytes) + " Bytes";
  double value;
  const char* unitName;
  if (bytes < (1ULL << 20)) {
    value = static_cast<double>(bytes) / 1024.0;
    unitName = "KB";
  } else if (bytes < (1ULL << 30)) {
    value = static_cast<double>(bytes) / static_cast<double>(1ULL << 20);
    unitName = "MB";
  } else {
    value = static_cast<double>(bytes) / static_cast<double>(1ULL << 30);
    unitName = "GB";
  }
  // At most one decimal, none when it would be zero.
  long long tenths = std::llround(value * 10.0);
  char buf[64];
  if (tenths % 10 == 0) {
    std::snprintf(buf, sizeof buf, "%lld%s", tenths / 10, unitName);
  } else {
    std::snprintf(buf, sizeof buf, "%lld.%lld%s", tenths / 10, tenths % 10, unitName);
  }
  return buf;
}

// The first factor is widened to 64 bits before multiplying, so the product cannot overflow 32
// bits. Any memory type other than 1 or 2 gives 0.
std::uint64_t MemoryCapacityBytes(const DeviceStatus& status) {
  if (status.memoryType == 1) return std::uint64_t{status.pageSize} * status.pageCount;
  if (status.memoryType == 2) return std::uint64_t{status.pagesPerBlock} * status.nandPageSize * status.blockCount;
  return 0;
}

// Rounds up: 1 used byte of 1000 gives (100 + 999) / 1000 = 1. A capacity of 0 yields 100 rather
// than a division by zero. More used than capacity gives over 100, which CheckMemoryUse turns red.
std::int64_t MemoryUsePercent(const DeviceStatus& status) {
  const std::uint64_t capacity = MemoryCapacityBytes(status);
  if (capacity == 0) return 100;
  const std::uint64_t used = status.UsedMemoryBytes() * 100;
  return static_cast<std::int64_t>((used + capacity - 1) / capacity);
}

}  // namespace owb
