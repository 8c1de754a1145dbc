// Every model's row pinned to what the counters are documented to have: family and memory,
// the unit's features by firmware version, its reply layouts and its boot loader.

#include "study/model_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace owb {
namespace {

// Short aliases keep each case row on one line; they name the same enumerators and FromVersion
// values that the table rows are compared against.
constexpr MemoryEncoding kNone = MemoryEncoding::kNone;
constexpr MemoryEncoding kTurning = MemoryEncoding::kTurningMovements;
constexpr MemoryEncoding kNibble = MemoryEncoding::kNibble;
constexpr MemoryEncoding kEight = MemoryEncoding::kEightByte;
constexpr MemoryEncoding kCarry = MemoryEncoding::kFourByteCarry;
constexpr DwellEncoding kHalf = DwellEncoding::kHalfStepsDown;
constexpr DwellEncoding kMs = DwellEncoding::kMilliseconds;
constexpr FromVersion kAny = kEveryVersion;
constexpr FromVersion kNo = kNoVersion;
// From(v) wraps FromVersionOn; the FromVersion test below pins it as false below v and true from v
// upward, so From(200015).At(200014) is false and At(200015) is true.
constexpr FromVersion From(std::uint32_t v) { return FromVersionOn(v); }

// The rows under test; "" stands for a model code the program does not know.
const ModelInfo& RowOf(const std::string& code) {
  // The empty code goes straight to UnknownModel without a lookup.
  if (code.empty()) return UnknownModel();
  const ModelInfo* row = FindModel(code);
  // A code that should exist but is missing is reported with its name. The fallback row is still
  // returned, so the other expectations run against a real row instead of a null reference.
  EXPECT_NE(row, nullptr) << code;
  return row != nullptr ? *row : UnknownModel();
}

// Each case pins one row's family and memory fields. The empty code checks the fallback row: kind
// 0, storage 0, no memory encoding and 0 ticks, yet it still removes dwells, uses high resolution
// and has two channels.
TEST(ModelTable, FamilyAndMemory) {
  struct Case {
    const char* code;
    std::int32_t kind, storage;
    const char* name;
    MemoryEncoding encoding;
    double ticks;
    bool removeDwells, highResolution;
    int channels;
  };
  const Case cases[] = {
      {"NEMOTICKER", 1, 5, "NEMOTICKER", kTurning, 0, false, false, 2},
      {"QZ1", 2, 5, "Ambrel", kNibble, 4096, true, false, 2},
      {"KD2100", 3, 5, "Kadence 2100", kNibble, 32768, true, true, 2},
      {"KD2100XE", 3, 5, "Kadence 2100", kNibble, 32768, true, true, 2},
      {"KD2102", 8, 5, "Kadence 2102", kEight, 32768, true, true, 2},
      {"KD4100", 5, 5, "Kadence 4100", kNibble, 32768, true, true, 4},
      {"WT1", 3, 5, "Kadence 2100", kNibble, 32768, true, true, 2},
      {"HS Simulator 8", 6, 5, "Hose Signal Simulator 8", kNone, 0, true, true, 2},
      {"GX2", 7, 5, "Gadabout II", kNone, 0, true, true, 2},
      {"PATHRACERX", 4, 4, "Pathracer", kNibble, 4096, true, false, 2},
      {"JV50", 301, 3, "JV5500", kCarry, 1200, true, true, 2},
      {"JV55", 302, 3, "JV5600", kCarry, 1200, true, true, 2},
      {"", 0, 0, "", kNone, 0, true, true, 2},
  };
  for (const Case& c : cases) {
    const ModelInfo& m = RowOf(c.code);
    EXPECT_EQ(m.deviceKind, c.kind) << c.code;
    EXPECT_EQ(m.storageKind, c.storage) << c.code;
    EXPECT_STREQ(m.displayName, c.name) << c.code;
    EXPECT_EQ(m.memoryEncoding, c.encoding) << c.code;
    // TicksPerSecond is derived rather than stored and is compared exactly. Rows without paged
    // memory, and the fallback row, give 0.
    EXPECT_EQ(m.TicksPerSecond(), c.ticks) << c.code;
    EXPECT_EQ(m.removeDwells, c.removeDwells) << c.code;
    EXPECT_EQ(m.highResolution, c.highResolution) << c.code;
    EXPECT_EQ(m.channelCount, c.channels) << c.code;
  }
  // The case list holds one entry per table row plus the unknown-model case. Subtracting one makes
  // a row added to ModelTable without a matching case here fail.
  EXPECT_EQ(ModelTable().size(), std::size(cases) - 1) << "a row without a case";
}

// Each FromVersion column gives the firmware version from which a feature applies: kAny for every
// version, kNo for none, From(v) from v upward. KD2100XE and JV50 have no case here, so their
// features are checked only through RowsOfOneKindAgree.
TEST(ModelTable, UnitFeaturesByFirmwareVersion) {
  struct Case {
    const char* code;
    DwellEncoding dwell;
    std::uint32_t batchMinimum;
    FromVersion voltage, voltageStateCommand, passwords, unitDwell, optionByte, firmwareCheck, variant;
  };
  const Case cases[] = {
      {"NEMOTICKER", kHalf, 0, kNo, kAny, kNo, kNo, kNo, kNo, From(300004)},
      {"QZ1", kHalf, 0, kNo, kAny, kNo, kNo, kNo, kNo, kNo},
      {"KD2100", kHalf, 200025, From(200009), From(200015), From(200015), From(200016), From(200015),
       From(200009), kNo},
      {"WT1", kHalf, 200025, From(200009), From(200015), From(200015), From(200016), From(200015), From(200009),
       kNo},
      {"KD2102", kMs, 0, kAny, kAny, kAny, kAny, kAny, kAny, kNo},
      {"KD4100", kHalf, 200025, kAny, kAny, kAny, kNo, From(200015), kAny, kNo},
      {"HS Simulator 8", kHalf, 0, kNo, kAny, kNo, kNo, kNo, kNo, kNo},
      {"GX2", kHalf, 0, kNo, kAny, kNo, kNo, kNo, kNo, kNo},
      {"PATHRACERX", kHalf, 0, kNo, kAny, kNo, kNo, kNo, kNo, kNo},
      {"JV55", kHalf, 0, kNo, kAny, kNo, kNo, kNo, kNo, kNo},
      {"", kHalf, 0, kNo, kAny, kNo, kNo, kNo, kNo, kNo},
  };
  for (const Case& c : cases) {
    const ModelInfo& m = RowOf(c.code);
    const UnitFeatures& f = m.features;
    EXPECT_EQ(m.dwellEncoding, c.dwell) << c.code;
    EXPECT_EQ(m.batchMinimumVersion, c.batchMinimum) << c.code;
    // Every listed row, the unknown one included, must report the same fastest download speed.
    EXPECT_EQ(m.fastestDownloadSpeed, 921600u) << c.code;
    EXPECT_EQ(f.voltage, c.voltage) << c.code;
    EXPECT_EQ(f.voltageStateCommand, c.voltageStateCommand) << c.code;
    EXPECT_EQ(f.passwords, c.passwords) << c.code;
    EXPECT_EQ(f.unitDwell, c.unitDwell) << c.code;
    EXPECT_EQ(f.optionByte, c.optionByte) << c.code;
    EXPECT_EQ(f.firmwareCheck, c.firmwareCheck) << c.code;
    EXPECT_EQ(f.memoryVariant, c.variant) << c.code;
  }
}

// Among these rows only QZ1 and PATHRACERX set olderLive, and only PATHRACERX has a nonzero
// wrong-size-code version (200000). JV50 and the fallback row have zero-sized reply blocks.
TEST(ModelTable, ReplyLayouts) {
  struct Case {
    const char* code;
    int olderBlock, statusBytes;
    bool olderLive;
    std::uint32_t wrongSizeCode;
  };
  const Case cases[] = {
      {"NEMOTICKER", 60, 16, false, 0}, {"QZ1", 67, 17, true, 0},       {"KD2100", 67, 17, false, 0},
      {"KD2102", 67, 17, false, 0},     {"KD4100", 67, 17, false, 0},   {"HS Simulator 8", 2, 10, false, 0},
      {"GX2", 2, 10, false, 0},         {"PATHRACERX", 67, 17, true, 200000}, {"JV50", 0, 0, false, 0},
      {"", 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    const UnitReplies& r = RowOf(c.code).replies;
    EXPECT_EQ(r.olderModelBlock, c.olderBlock) << c.code;
    EXPECT_EQ(r.statusBytes, c.statusBytes) << c.code;
    EXPECT_EQ(r.olderLive, c.olderLive) << c.code;
    EXPECT_EQ(r.wrongSizeCodeVersion, c.wrongSizeCode) << c.code;
  }
}

// The braced values follow FirmwareUpdateParameters member order: boot identity, block size,
// maximum address, reset-after, reestablish. In every case here exactly one of the last two flags
// is set.
TEST(ModelTable, FirmwareUpdateParameters) {
  struct Case {
    const char* code;
    FirmwareUpdateParameters update;
  };
  const Case cases[] = {
      {"NEMOTICKER", {16, 64, 8192, true, false}},  {"QZ1", {16, 64, 8192, true, false}},
      {"PATHRACERX", {2, 64, 8192, true, false}},   {"GX2", {12, 64, 8192, false, true}},
      {"KD2100", {25, 256, 65536, false, true}},    {"KD4100", {25, 256, 65536, false, true}},
      {"HS Simulator 8", {25, 256, 65536, false, true}}, {"KD2102", {25, 256, 65536, false, true}},
      {"JV50", {0, 64, 8192, true, false}},         {"", {0, 64, 8192, true, false}},
  };
  for (const Case& c : cases) {
    const FirmwareUpdateParameters& p = RowOf(c.code).update;
    EXPECT_EQ(p.bootIdentity, c.update.bootIdentity) << c.code;
    EXPECT_EQ(p.blockSize, c.update.blockSize) << c.code;
    EXPECT_EQ(p.maximumAddress, c.update.maximumAddress) << c.code;
    EXPECT_EQ(p.resetAfter, c.update.resetAfter) << c.code;
    EXPECT_EQ(p.reestablish, c.update.reestablish) << c.code;
  }
}

// A study file carries only the device kind, so every row of a kind must say the same.
TEST(ModelTable, RowsOfOneKindAgree) {
  // ModelOfKind returns the first row of a kind. Every field compared here must match that row, so
  // a later row of the same kind, such as KD2100XE or WT1 beside KD2100, may differ only in fields
  // left out of this list, like its code and display name.
  for (const ModelInfo& m : ModelTable()) {
    const ModelInfo& first = ModelOfKind(m.deviceKind);
    EXPECT_EQ(first.storageKind, m.storageKind) << m.modelCode;
    EXPECT_EQ(first.memoryEncoding, m.memoryEncoding) << m.modelCode;
    EXPECT_EQ(first.removeDwells, m.removeDwells) << m.modelCode;
    EXPECT_EQ(first.highResolution, m.highResolution) << m.modelCode;
    EXPECT_EQ(first.channelCount, m.channelCount) << m.modelCode;
    EXPECT_EQ(first.dwellEncoding, m.dwellEncoding) << m.modelCode;
    EXPECT_EQ(first.batchMinimumVersion, m.batchMinimumVersion) << m.modelCode;
    EXPECT_EQ(first.features, m.features) << m.modelCode;
    EXPECT_EQ(first.replies, m.replies) << m.modelCode;
    EXPECT_EQ(first.update, m.update) << m.modelCode;
  }
  // Kind 0 and the unlisted kind 9 both fall back to a row of kind 0. Kind 302 must resolve to the
  // very object FindModel returns for JV55: addresses are compared, not contents.
  EXPECT_EQ(ModelOfKind(0).deviceKind, 0);
  EXPECT_EQ(ModelOfKind(9).deviceKind, 0);
  EXPECT_EQ(&ModelOfKind(302), FindModel("JV55"));
}

// At is inclusive at the starting version. kNo answers false even at the largest 32-bit version,
// and Ever tells whether any version enables the feature at all.
TEST(ModelTable, FromVersion) {
  EXPECT_FALSE(From(200015).At(200014));
  EXPECT_TRUE(From(200015).At(200015));
  EXPECT_TRUE(kAny.At(0));
  EXPECT_FALSE(kNo.At(0));
  EXPECT_FALSE(kNo.At(0xFFFFFFFF));
  EXPECT_FALSE(kNo.Ever());
  EXPECT_TRUE(From(300004).Ever());
}

// MemoryEncodingOf checks the storage kind first. Storage 3 gives four-byte carry for any device
// kind. Storage 4 and 5 take the encoding from the kind, with unknown or memoryless kinds giving
// kNone. Other storage values give no answer (nullopt), which differs from kNone.
TEST(ModelTable, MemoryEncodingOfAStudy) {
  struct Case {
    std::int32_t storage, device;
    std::optional<MemoryEncoding> encoding;
  };
  const Case cases[] = {
      {3, 301, kCarry},  {3, 0, kCarry},    {3, 8, kCarry},     // interval-count memory whatever the kind
      {5, 1, kTurning},  {5, 2, kNibble},   {4, 3, kNibble},    {5, 4, kNibble},  {5, 5, kNibble},
      {5, 8, kEight},    {5, 6, kNone},     {5, 7, kNone},      {5, 0, kNone},
      {5, 301, kNone},   // a kind without paged memory has no records in it
      {0, 3, std::nullopt}, {2, 3, std::nullopt}, {6, 3, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MemoryEncodingOf(c.storage, c.device), c.encoding) << c.storage << "/" << c.device;
  }
}

TEST(ModelTable, FindModelTrimsButKeepsCase) {
  // Lookup strips surrounding spaces and line endings, but it matches case exactly and only on the
  // whole code, so a lowercase code or a prefix finds nothing.
  EXPECT_EQ(FindModel(" KD2100\r\n"), FindModel("KD2100"));
  EXPECT_EQ(FindModel("kd2100"), nullptr);
  EXPECT_EQ(FindModel(""), nullptr);
  EXPECT_EQ(FindModel("KD21"), nullptr);
}

}  // namespace
}  // namespace owb
