#pragma once
// Intel HEX text for tests: data records of a given length over a run of bytes, and the end
// record.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace owb::test {

// One record with its checksum, ended by CR LF.
inline std::string HexRecord(std::uint8_t type, std::uint16_t address, const std::vector<std::uint8_t>& data) {
  std::uint8_t sum = static_cast<std::uint8_t>(data.size() + (address >> 8) + (address & 0xFF) + type);
  char buf[16];
  std::snprintf(buf, sizeof buf, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address, type);
  std::string line = buf;
  for (std::uint8_t b : data) {
    std::snprintf(buf, sizeof buf, "%02X", b);
    line += buf;
    sum = static_cast<std::uint8_t>(sum + b);
  }
  std::snprintf(buf, sizeof buf, "%02X\r\n", static_cast<unsigned>(static_cast<std::uint8_t>(0x100 - sum)));
  return line + buf;
}

// The bytes as data records of up to 16 bytes from address on, then the end record.
inline std::string HexImage(std::uint16_t address, const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    const std::size_t n = bytes.size() - at < 16 ? bytes.size() - at : 16;
    text += HexRecord(0, static_cast<std::uint16_t>(address + at),
                      std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                                bytes.begin() + static_cast<std::ptrdiff_t>(at + n)));
  }
  return text + ":00000001FF\r\n";
}

}  // namespace owb::test
