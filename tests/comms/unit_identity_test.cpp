/*
 * Tests the unit-identity helpers through their public functions. A local Decode helper packs
 * model and version texts into the fixed 16- and 7-byte fields that DecodeIdentity takes.
 * Table-driven tests then compare the decoded version number, letter, device and storage kinds
 * with the texts that VersionDisplay and ModelDisplayName build from the same DeviceData. Serial,
 * byte-size and memory-use formatting are checked separately on literal inputs.
 */
#include "comms/unit_identity.h"

#include <gtest/gtest.h>

#include <cstring>

namespace owb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies at most 16 and 7 bytes. A shorter text leaves zero bytes after it, and a text that fills
// the field has no terminator, as with "V2.015B".
void Decode(DeviceData& unit, const char* model, const char* version) {
  std::uint8_t m[16] = {};
  std::uint8_t v[7] = {};
  std::memcpy(m, model, std::min<std::size_t>(16, std::strlen(model)));
  std::memcpy(v, version, std::min<std::size_t>(7, std::strlen(version)));
  DecodeIdentity(unit, m, v);
}

TEST(DecodeIdentity, VersionTexts) {
  struct Case {
    const char* model;
    const char* version;
    std::uint32_t number;
    std::int32_t letter;
    std::uint8_t versionB;
    const char* display;
  };
  // The expected numbers read as major times 100000 plus minor: "V2.15B" gives 2 × 100000 + 15 =
  // 200015 with letter 'B'. An unknown model such as "MYSTERY" decodes to 0 and shows "V0.00".
  const Case cases[] = {
      {"KD2100", "V2.09  ", 200009, 0, 0, "V2.09"},
      {"KD2100", "V2.15B ", 200015, 'B', 0, "V2.15"},
      {"KD2100", "V2.015B", 200015, 'B', 1, "V2.15"},
      {"KD2100", "V2.0", 200000, 0, 0, "V2.00"},
      {"NEMOTICKER", "V3.04", 300004, 0, 0, "V3.04"},
      {"PATHRACERX", "V2.05", 200005, 0, 0, "V2.05"},
      {"JV50", "ABCDEC5", 305300, 0, 0, "ABCDEC5"},   // letter at 6: major 3, minor 100 x '5'
      {"JV55", "ABCDE15", 4900, 0, 0, "ABCDE15"},     // digit at 6: major 0, minor 100 x code of "1"
      {"MYSTERY", "V2.15", 0, 0, 0, "V0.00"},
  };
  for (const Case& c : cases) {
    // A fresh DeviceData per case, so no decoded field carries over from the previous case.
    DeviceData unit;
    Decode(unit, c.model, c.version);
    EXPECT_EQ(unit.identity.versionNumber, c.number) << c.model << " " << c.version;
    EXPECT_EQ(unit.identity.versionLetter, c.letter) << c.version;
    EXPECT_EQ(unit.versionB, c.versionB) << c.version;
    EXPECT_EQ(VersionDisplay(unit), c.display) << c.version;
  }
}

TEST(DecodeIdentity, ModelsAndDisplayNames) {
  struct Case {
    const char* model;
    std::int32_t kind;
    std::int32_t storage;
    const char* name;
  };
  // "  WT1 " with its spaces maps like "KD2100XE", while lower-case "kd2100" gets kind 0 and keeps
  // its raw text as the name. The NEMOTICKER suffix follows memoryVariant, as the check after the
  // loop shows with 18.
  const Case cases[] = {
      {"KD2100XE", 3, 5, "Kadence 2100"}, {"  WT1 ", 3, 5, "Kadence 2100"}, {"KD2102", 8, 5, "Kadence 2102"},
      {"KD4100", 5, 5, "Kadence 4100"},   {"GX2", 7, 5, "Gadabout II"},     {"HS Simulator 8", 6, 5, "Hose Signal Simulator 8"},
      {"QZ1", 2, 5, "Ambrel"},            {"PATHRACERX", 4, 4, "Pathracer"}, {"JV55", 302, 3, "JV5600"},
      {"kd2100", 0, 0, "kd2100"},         {"NEMOTICKER", 1, 5, "NEMOTICKER-14"},
  };
  for (const Case& c : cases) {
    DeviceData unit;
    Decode(unit, c.model, "V1.00");
    EXPECT_EQ(unit.identity.deviceKind, c.kind) << c.model;
    EXPECT_EQ(unit.identity.storageKind, c.storage) << c.model;
    EXPECT_EQ(ModelDisplayName(unit), c.name) << c.model;
  }
  DeviceData unit;
  Decode(unit, "NEMOTICKER", "V3.04");
  unit.memoryVariant = 18;
  EXPECT_EQ(ModelDisplayName(unit), "NEMOTICKER-18");
}

// Printable bytes become text with trailing zeros dropped, and all zeros give "". A zero inside
// the text, a byte above 0x7F or a control byte instead gives "0x" followed by all ten bytes in
// upper-case hex.
TEST(SerialDisplay, TextOrHex) {
  const Bytes printable = {'K', 'D', '2', '1', '0', '0', '-', '0', '0', '7'};
  EXPECT_EQ(SerialDisplay(printable), "KD2100-007");
  EXPECT_EQ(SerialDisplay(Bytes{'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0}), "AB");
  EXPECT_EQ(SerialDisplay(Bytes(10, 0)), "");
  EXPECT_EQ(SerialDisplay(Bytes{0x41, 0, 0x42, 0, 0, 0, 0, 0, 0, 0}), "0x41004200000000000000");
  EXPECT_EQ(SerialDisplay(Bytes{'A', 0x9A, 0, 0, 0, 0, 0, 0, 0, 0}), "0x419A0000000000000000");
  EXPECT_EQ(SerialDisplay(Bytes{'A', 0x0D, 0, 0, 0, 0, 0, 0, 0, 0}), "0x410D0000000000000000");
}

// Below 1024 the count is printed in bytes. Above that, one decimal is shown and dropped when it
// is zero: 1536 / 1024 = 1.5KB, 4325376 / 1048576 = 4.125 gives 4.1MB, and 8.25 gives 8.3MB.
TEST(ByteSizeText, Units) {
  EXPECT_EQ(ByteSizeText(0), "0 Bytes");
  EXPECT_EQ(ByteSizeText(1023), "1023 Bytes");
  EXPECT_EQ(ByteSizeText(1024), "1KB");
  EXPECT_EQ(ByteSizeText(1536), "1.5KB");
  EXPECT_EQ(ByteSizeText(540672), "528KB");
  EXPECT_EQ(ByteSizeText(4325376), "4.1MB");
  EXPECT_EQ(ByteSizeText(8650752), "8.3MB");
  EXPECT_EQ(ByteSizeText(1ULL << 30), "1GB");
  EXPECT_EQ(ByteSizeText(2684354560ULL), "2.5GB");
}

TEST(MemoryUse, PercentRoundsUp) {
  DeviceStatus s;
  EXPECT_EQ(MemoryUsePercent(s), 100);  // no capacity
  s.memoryType = 1;
  // Page memory holds 264 × 2048 = 540672 bytes.
  s.pageSize = 264;
  s.pageCount = 2048;
  EXPECT_EQ(MemoryUsePercent(s), 0);
  // A single used byte already counts as 1%, so the percentage rounds up.
  s.pageOffset = 1;
  EXPECT_EQ(MemoryUsePercent(s), 1);
  s.currentPage = 1024;
  s.pageOffset = 0;
  EXPECT_EQ(MemoryUsePercent(s), 50);
  // Twice the page count gives 200: the result is not capped at 100.
  s.currentPage = 4096;
  EXPECT_EQ(MemoryUsePercent(s), 200);
  // Block memory holds 2048 × 64 × 10 bytes, and block 5 of 10 is half of it.
  s.memoryType = 2;
  s.nandPageSize = 2048;
  s.pagesPerBlock = 64;
  s.blockCount = 10;
  s.nandCurrentBlock = 5;
  EXPECT_EQ(MemoryCapacityBytes(s), 2048u * 64u * 10u);
  EXPECT_EQ(MemoryUsePercent(s), 50);
}

}  // namespace
}  // namespace owb
