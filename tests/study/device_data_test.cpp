/*
 * Exercises the device record: its fresh defaults, and how SetModel and SetVersion turn model and
 * version texts into identity fields and processing switches. It also covers how the display name
 * and version text are derived back, how MoveIdentityFrom hands over device memory, and what Reset
 * and AttachScheme clear. Finally it checks that the identity, status, settings, power and
 * processing blocks write fixed sizes and read back equal.
 */
#include "study/device_data.h"

#include <gtest/gtest.h>

#include "study/model_table.h"

namespace owb {
namespace {

TEST(DeviceData, FreshRecordDefaults) {
  DeviceData d;
  EXPECT_TRUE(d.modelCode.empty());
  EXPECT_EQ(d.identity.deviceKind, 0);
  EXPECT_EQ(d.removeDwells, 1);
  EXPECT_EQ(d.highResolution, 1);
  EXPECT_EQ(d.processing.dwellA, 0.055);
  EXPECT_EQ(d.processing.dwellB, 0.055);
  EXPECT_EQ(d.processing.axleFactors[6], 2.0f);
  EXPECT_EQ(d.layout.channelMap, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
  // Each active pointer starts at the record's own member rather than at null.
  EXPECT_EQ(d.activeLayout, &d.layout);
  EXPECT_EQ(d.activeProcessing, &d.processing);
  EXPECT_EQ(d.activeSettings, &d.settings);
  EXPECT_EQ(d.studyScheme, nullptr);
}

// Rows give the code, the expected deviceKind, storageKind and display name. Surrounding spaces
// and a carriage return are trimmed, and a longer code such as KD2100XE can still map to a listed
// model. Matching is case-sensitive. An unknown code still returns 0, with kind 0 and the trimmed
// code as its name.
TEST(DeviceData, SetModelFollowsTheModelTable) {
  struct Case {
    const char* code;
    int kind, storage;
    const char* name;
  } cases[] = {
      {"KD2100", 3, 5, "Kadence 2100"}, {"KD2100XE", 3, 5, "Kadence 2100"},
      {"WT1", 3, 5, "Kadence 2100"},    {" KD4100\r", 5, 5, "Kadence 4100"},
      {"kd2100", 0, 0, "kd2100"},       {"PATHRACERX", 4, 4, "Pathracer"},
      {"JV55", 302, 3, "JV5600"},       {"HS Simulator 8", 6, 5, "Hose Signal Simulator 8"},
      {"NEMOTICKER", 1, 5, "NEMOTICKER-14"}, {"  Mystery  ", 0, 0, "Mystery"},
  };
  for (const auto& c : cases) {
    DeviceData d;
    EXPECT_EQ(d.SetModel(c.code), 0);
    EXPECT_EQ(d.identity.deviceKind, c.kind) << c.code;
    EXPECT_EQ(d.identity.storageKind, c.storage) << c.code;
    EXPECT_EQ(d.DisplayName(), c.name) << c.code;
  }
  // The turning-movement counter's name ends in memoryVariant, so setting that field to 18 changes
  // the suffix from 14 to 18.
  DeviceData n;
  n.SetModel("NEMOTICKER");
  n.memoryVariant = 18;
  EXPECT_EQ(n.DisplayName(), "NEMOTICKER-18");

  // A null code returns 1 and still clears the kind that was set before.
  DeviceData missing;
  missing.identity.deviceKind = 5;
  EXPECT_EQ(missing.SetModel(nullptr), 1);
  EXPECT_EQ(missing.identity.deviceKind, 0);
}

// Both switches start at 0 so the results show which ones SetModel turns on: removeDwells for
// every listed code, highResolution only for the KD models.
TEST(DeviceData, SetModelSetsTheProcessingSwitches) {
  struct Case {
    const char* code;
    int removeDwells, highResolution;
  } cases[] = {{"KD2100", 1, 1}, {"KD2102", 1, 1}, {"KD4100", 1, 1}, {"QZ1", 1, 0},
               {"PATHRACERX", 1, 0}, {"Mystery", 1, 0}};
  for (const auto& c : cases) {
    DeviceData d;
    d.removeDwells = 0;
    d.highResolution = 0;
    d.SetModel(c.code);
    EXPECT_EQ(d.removeDwells, c.removeDwells) << c.code;
    EXPECT_EQ(d.highResolution, c.highResolution) << c.code;
  }
  DeviceData tmc;
  tmc.removeDwells = 0;
  tmc.highResolution = 0;
  tmc.SetModel("NEMOTICKER");  // the turning-movement counter keeps its switches
  EXPECT_EQ(tmc.removeDwells, 0);
  EXPECT_EQ(tmc.highResolution, 0);
}

// Rows give the model, text, versionNumber, versionLetter, versionB and display text. For V-style
// texts the number is major × 100000 + minor, so V2.15B gives 200015 with letter B. V1.2 reads its
// minor as 2, and a three-digit minor such as 015 sets versionB. Trailing spaces are ignored, and
// the display pads the minor to two digits.
TEST(DeviceData, SetVersionByStorageKind) {
  struct Case {
    const char* model;
    const char* text;
    std::uint32_t number;
    int letter, versionB;
    const char* display;
  } cases[] = {
      {"KD2100", "V2.15B", 200015, 'B', 0, "V2.15"},
      {"KD2100", "V2.0", 200000, 0, 0, "V2.00"},
      {"KD2100", "V2.05", 200005, 0, 0, "V2.05"},
      {"KD2100", "V3.04", 300004, 0, 0, "V3.04"},
      {"KD2100", "V2.09  ", 200009, 0, 0, "V2.09"},
      {"KD2100", "V2.15B ", 200015, 'B', 0, "V2.15"},
      {"KD2100", "V2.015B", 200015, 'B', 1, "V2.15"},
      {"PATHRACERX", "V1.2", 100002, 0, 0, "V1.02"},
      {"JV50", "JV50 A1", 100000 + 100 * '1', 0, 0, "JV50 A1"},
      {"JV50", "JV50 31", 100 * '3', 0, 0, "JV50 31"},
      {"Mystery", "V9.99", 0, 0, 0, "V0.00"},
  };
  // A JV50 number is built from character codes, and the JV50 text is shown as given. An unlisted
  // model gives 0 and V0.00, yet SetVersion still returns 0.
  for (const auto& c : cases) {
    DeviceData d;
    d.SetModel(c.model);
    EXPECT_EQ(d.SetVersion(c.text), 0);
    EXPECT_EQ(d.identity.versionNumber, c.number) << c.text;
    EXPECT_EQ(d.identity.versionLetter, c.letter) << c.text;
    EXPECT_EQ(d.versionB, c.versionB) << c.text;
    EXPECT_EQ(d.VersionDisplay(), c.display) << c.text;
  }
  // A null text returns 1 and zeroes the earlier number.
  DeviceData d;
  d.identity.versionNumber = 5;
  EXPECT_EQ(d.SetVersion(nullptr), 1);
  EXPECT_EQ(d.identity.versionNumber, 0u);
}

// With no model code, the name comes from deviceKind alone; kind 0 gives an empty name.
TEST(DeviceData, DisplayNameOfALoadedStudyComesFromItsDeviceKind) {
  DeviceData d;  // a study file stores no model code
  d.identity.deviceKind = 3;
  EXPECT_EQ(d.DisplayName(), "Kadence 2100");
  d.identity.deviceKind = 8;
  EXPECT_EQ(d.DisplayName(), "Kadence 2102");
  d.identity.deviceKind = 0;
  EXPECT_EQ(d.DisplayName(), "");
}

// The identity, status, power and memoryVariant fields are copied, but rawMemory is moved, so the
// source is left with no memory.
TEST(DeviceData, MoveIdentityFromTakesTheMemoryOnce) {
  DeviceData from;
  from.SetModel("KD2100");
  from.SetVersion("V2.15");
  from.identity.serialNumber = "12345";
  from.status.channelCount = 2;
  from.power.voltage = 1234;
  from.memoryVariant = 7;
  from.rawMemory = {1, 2, 3, 4};
  DeviceData to;
  to.MoveIdentityFrom(&from);
  EXPECT_EQ(to.modelCode.str(), "KD2100");
  EXPECT_EQ(to.identity, from.identity);
  EXPECT_EQ(to.status.channelCount, 2);
  EXPECT_EQ(to.power.voltage, 1234u);
  EXPECT_EQ(to.memoryVariant, 7);
  EXPECT_EQ(to.rawMemory, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(from.rawMemorySize(), 0);

  // A second move from the emptied source brings no memory. Moving from itself or from null leaves
  // the four bytes in place.
  DeviceData again;
  again.MoveIdentityFrom(&from);
  EXPECT_EQ(again.rawMemorySize(), 0);
  to.MoveIdentityFrom(&to);
  to.MoveIdentityFrom(nullptr);
  EXPECT_EQ(to.rawMemorySize(), 4);
}

// Reset returns every field shown to its fresh value, including removeDwells back to 1. The layout
// is the exception: its lane count and names survive.
TEST(DeviceData, ResetKeepsTheLayoutButClearsTheRest) {
  DeviceData d;
  d.SetModel("KD2100");
  d.settings.location = "Main St";
  d.processing.postedSpeed = 50;
  d.processing.dwellA = 0.1;
  d.layout.laneCount = 2;
  d.layout.lanes[0].name = "Northbound";
  ClassificationScheme scheme;
  scheme.schemeId = 1;
  d.AttachScheme(&scheme, "FHWA");
  d.rawMemory = {9, 9};
  d.derived.chunks.push_back({});
  d.modified = 1;
  d.fileName = "a.owb";
  d.maxAxleSpacingIndex = 4;
  d.removeDwells = 0;

  d.Reset();
  EXPECT_TRUE(d.modelCode.empty());
  EXPECT_EQ(d.identity.deviceKind, 0);
  EXPECT_TRUE(d.settings.location.empty());
  EXPECT_EQ(d.processing, ProcessingSettings());
  EXPECT_EQ(d.studyScheme, nullptr);
  EXPECT_TRUE(d.schemeName.empty());
  EXPECT_TRUE(d.rawMemory.empty());
  EXPECT_TRUE(d.derived.chunks.empty());
  EXPECT_EQ(d.modified, 0);
  EXPECT_EQ(d.fileName, "");
  EXPECT_EQ(d.maxAxleSpacingIndex, 0);
  EXPECT_EQ(d.removeDwells, 1);
  EXPECT_EQ(d.layout.laneCount, 2);
  EXPECT_EQ(d.layout.lanes[0].name.str(), "Northbound");
}

// The record keeps its own copy of the scheme, cuts the name to 255 characters and drops the
// derived chunks. A null scheme detaches the old one but still stores the name.
TEST(DeviceData, AttachSchemeCopiesTheScheme) {
  DeviceData d;
  ClassificationScheme scheme;
  scheme.schemeId = 2;
  d.derived.chunks.push_back({});
  d.AttachScheme(&scheme, std::string(300, 'x'));
  ASSERT_NE(d.studyScheme, nullptr);
  EXPECT_NE(d.studyScheme.get(), &scheme);
  EXPECT_EQ(d.studyScheme->schemeId, 2);
  EXPECT_EQ(d.schemeName.length(), 255u);
  EXPECT_TRUE(d.derived.chunks.empty());
  d.AttachScheme(nullptr, "none");
  EXPECT_EQ(d.studyScheme, nullptr);
  EXPECT_EQ(d.schemeName.str(), "none");
}

TEST(DeviceData, BlocksHaveTheirFileSizesAndRoundTrip) {
  DeviceData d;
  d.identity.deviceKind = 3;
  d.identity.versionNumber = 200015;
  d.identity.serialNumber = "SN0001";
  d.identity.unitId = "SITE-7";
  d.status.readTime = 46000.5;
  d.status.memoryType = 1;
  d.status.pageSize = 528;
  d.status.currentPage = 10;
  d.status.pageOffset = 7;
  d.status.studyStart = {0, 30, 8, 14, 12, 2026};
  d.status.trailerBytes = {1, 2, 3, 4, 5, 6, 7};
  d.settings.location = "Main St";
  d.settings.metric = 1;
  d.processing.postedSpeed = 60;
  d.power.voltage = 655;

  ByteWriter w;
  d.identity.Write(w);
  // Each block writes a fixed size whatever it holds; the five blocks together come to 954 bytes.
  EXPECT_EQ(w.size(), DeviceIdentity::kSize);
  d.status.Write(w);
  EXPECT_EQ(w.size(), DeviceIdentity::kSize + DeviceStatus::kSize);
  d.settings.Write(w);
  d.power.Write(w);
  d.processing.Write(w);
  EXPECT_EQ(w.size(), 60u + 70 + 517 + 14 + 293);

  // Reads back in the order written, and the reader must still be ok after the last block.
  ByteReader r(w.bytes().data(), w.size());
  DeviceData back;
  back.identity.Read(r);
  back.status.Read(r);
  back.settings.Read(r);
  back.power.Read(r);
  back.processing.Read(r);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(back.identity, d.identity);
  EXPECT_EQ(back.status, d.status);
  EXPECT_EQ(back.settings, d.settings);
  EXPECT_EQ(back.power, d.power);
  EXPECT_EQ(back.processing, d.processing);
  // Used memory is currentPage × pageSize + pageOffset, so 10 × 528 + 7 = 5287 bytes.
  EXPECT_EQ(back.status.UsedMemoryBytes(), 10u * 528 + 7);
}

}  // namespace
}  // namespace owb
