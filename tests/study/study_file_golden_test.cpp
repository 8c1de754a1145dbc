// Data files built byte by byte from their documented layouts, read by the program's readers.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "golden_bytes.h"
#include "study/layout_presets.h"
#include "study/legacy_study_file.h"
#include "study/study_file.h"
#include "study_test_schemes.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

using test::GoldenBytes;

// Header flag words. The file with an embedded scheme uses 0x13, the others 0x03.
constexpr std::uint32_t kRawAndSettings = 0x03;
constexpr std::uint32_t kRawSettingsScheme = 0x13;

// Header: optional magic text, version, a constant 1, the program name in 50 bytes, four words, a
// 64-bit stamp and the flags.
void AppendHeader(GoldenBytes& g, std::int32_t version, bool magic, std::uint32_t flags) {
  if (magic) g.chars("OrlentaWorkbench.Data");
  g.i32(version).i32(1).text("Orlenta Workbench", 50);
  g.i32(9).i32(8).i32(7).i32(6);
  g.u64(1765000000000000ULL);
  g.u32(flags);
}

void AppendIdentity(GoldenBytes& g) {
  // Storage kind 4 is written on purpose: ExpectIdentity shows the reader replacing it with 5 for
  // kind 3. The serial takes 11 bytes and the unit id 33.
  g.i32(3).u32(200015).i32('B').i32(4).text("A1234", 11).text("NORTH-ST-7", 33);
}

void ExpectIdentity(const DeviceIdentity& id) {
  EXPECT_EQ(id.deviceKind, 3);
  EXPECT_EQ(id.versionNumber, 200015u);
  EXPECT_EQ(id.versionLetter, 'B');
  EXPECT_EQ(id.storageKind, 5);  // forced for this family
  EXPECT_EQ(id.serialNumber, "A1234");
  EXPECT_EQ(id.unitId, "NORTH-ST-7");
}

// Written in the order ExpectStatus checks. The channel byte is 4, yet versions 1 to 3 come back
// with 2 channels.
void AppendStatus(GoldenBytes& g) {
  g.u8(0xA1).u8(0xA2).f64(45000.5);
  g.u8(1).u8(2).u8(3).u8(4);
  g.u32(0x01020304).u16(0x0506).u8(4).u8(9).i32(1);
  g.u16(528).u16(8192).u16(3).u16(100);
  g.u16(2048).u16(64).u16(1024).u16(5).u16(6).u16(7);
  g.u8(1).u8(0x5A);
  g.u8(10).u8(20).u8(8).u8(14).u8(12).u16(2026);  // unit clock
  g.u8(1);
  g.u8(0).u8(0).u8(9).u8(1).u8(12).u16(2026);  // study start
  for (std::uint8_t b = 0x71; b <= 0x77; ++b) g.u8(b);
}

void ExpectStatus(const DeviceStatus& s, int channelCount) {
  EXPECT_EQ(s.reserved, (std::array<std::uint8_t, 2>{0xA1, 0xA2}));
  EXPECT_EQ(s.readTime, 45000.5);
  EXPECT_EQ(s.serialExtra, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(s.unitWord, 0x01020304u);
  EXPECT_EQ(s.unitSetting, 0x0506);
  EXPECT_EQ(s.channelCount, channelCount);
  EXPECT_EQ(s.unitDwell, 9);
  EXPECT_EQ(s.memoryType, 1);
  EXPECT_EQ(s.pageSize, 528);
  EXPECT_EQ(s.pageCount, 8192);
  EXPECT_EQ(s.currentPage, 3);
  EXPECT_EQ(s.pageOffset, 100);
  EXPECT_EQ(s.nandPageSize, 2048);
  EXPECT_EQ(s.pagesPerBlock, 64);
  EXPECT_EQ(s.blockCount, 1024);
  EXPECT_EQ(s.nandCurrentPage, 5);
  EXPECT_EQ(s.nandCurrentBlock, 6);
  EXPECT_EQ(s.nandPageOffset, 7);
  EXPECT_EQ(s.clockValid, 1);
  EXPECT_EQ(s.reserved2, 0x5A);
  EXPECT_EQ(s.unitClock, (DATE_TIME_DATA{10, 20, 8, 14, 12, 2026}));
  EXPECT_EQ(s.startValid, 1);
  EXPECT_EQ(s.trailerBytes,
            (std::array<std::uint8_t, 7>{0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77}));
}

// The study start that follows the settings; it replaces the copy inside the status block.
void AppendStudyStart(GoldenBytes& g) { g.u8(0).u8(30).u8(9).u8(1).u8(12).u16(2026); }
// The loaded status must hold this start, not the copy written inside the status block.
const DATE_TIME_DATA kStudyStart{0, 30, 9, 1, 12, 2026};

// Location and comments take 128 bytes each, then a word, the metric flag and a 256-byte site
// text. Version 1 files end this block before the site text.
void AppendSiteSettings(GoldenBytes& g, std::uint8_t metric) {
  g.text("Main St at 5th", 128).text("Tubes at pole 12", 128).i32(77).u8(metric);
  g.text("Site 42", 256);
}

// With siteText false an empty string is expected, which also shows that the load clears text left
// in the study beforehand.
void ExpectSiteSettings(const GenericDeviceSettings& s, std::uint8_t metric, bool siteText) {
  EXPECT_EQ(s.location, "Main St at 5th");
  EXPECT_EQ(s.comments, "Tubes at pole 12");
  EXPECT_EQ(s.legacyValue, 77);
  EXPECT_EQ(s.metric, metric);
  EXPECT_EQ(s.siteText, siteText ? "Site 42" : "");
}

// A one-class scheme in its stream form, without rules.
void AppendScheme(GoldenBytes& g) {
  // The scheme is a format version 1, then a 1136-byte head whose offsets 64, 68 and 72 hold the
  // maximum axle spacing, the group spacing and the class count. Each class is a 256-byte
  // description and 100 more bytes. A class-table entry follows whose first byte reads back as
  // percent -1 and whose last word, 600, as the maximum length.
  g.u32(1);
  g.zeros(64).u32(1200).u32(300).u8(1).zeros(1136 - 73);
  g.text("Cars", 256).u8(0).zeros(99);
  g.u8(0xFF).u8(2).u8(2).u8(0).u32(0).u32(600);
}

// Raw memory is a 32-bit length followed by that many bytes.
void AppendRawMemory(GoldenBytes& g) { g.i32(5).u8(0xD1).u8(0xD2).u8(0xD3).u8(0xD4).u8(0xD5); }
const std::vector<std::uint8_t> kRawMemory{0xD1, 0xD2, 0xD3, 0xD4, 0xD5};

struct LaneSpec {
  std::uint8_t enabled;
  const char* name;
  std::int32_t a, b, spacing, c, d;
};

// The current lane form, 1577 bytes, with the offsets checked in the road layout test.
void AppendLane(GoldenBytes& g, const LaneSpec& l) {
  g.u8(l.enabled).text(l.name, 256).text("", 256).i32(0).i32(0).zeros(512);
  g.i32(l.a).i32(l.b).i32(l.spacing).i32(l.c).i32(l.d).i32(0).i32(0).i32(0).zeros(512);
}

// The earlier lane form has one reserved word instead of two and no gap before the hoses; its 1024
// spare bytes come at the end, making 1573 bytes in all.
void AppendLaneEarlierForm(GoldenBytes& g, const LaneSpec& l) {
  g.u8(l.enabled).text(l.name, 256).text("", 256).i32(0);
  g.i32(l.a).i32(l.b).i32(l.spacing).i32(l.c).i32(l.d).i32(0).i32(0).i32(0);
  g.zeros(512).zeros(512);
}

// A hose record is 529 bytes: an enabled byte, two zero words, the first and last lane, and 512
// reserved bytes.
void AppendHose(GoldenBytes& g, std::uint8_t enabled, std::int32_t first, std::int32_t last) {
  g.u8(enabled).i32(0).i32(0).i32(first).i32(last).zeros(512);
}

// A single-lane hose pair, 183 cm apart, in the current form of the layout block.
void AppendLayoutBlock(GoldenBytes& g) {
  // Block format 0, then four hose and four lane records. The layout header follows: hose count 2,
  // lane count 1, median 0, reserved 4.
  g.i32(0).i32(4).i32(4);
  g.i32(2).i32(1).i32(0).i32(4);
  AppendHose(g, 1, 1, 1);
  AppendHose(g, 1, 1, 1);
  // Unused hose and lane slots are zero bytes and read back as disabled records.
  g.zeros(2 * 529);
  AppendLane(g, {1, "Northbound", 1, 2, 183, 0, 0});
  g.zeros(3 * 1577);
  g.i32(1).i32(2).i32(3).i32(4);
  g.zeros(2048);
}

LAYOUT_DATA ExpectedPairLayout() {
  // Built through the preset so that equality checks every compared field, not only the two set
  // here.
  LAYOUT_DATA l = LayoutPresetByName("dual")->Build(2);
  l.lanes[0].name = "Northbound";
  l.lanes[0].spacingCm = 183;
  return l;
}

struct LegacyAreaSpec {
  std::uint8_t posted;
  std::int32_t swap;
  std::int32_t flags;
  std::int32_t spacing;
  const char* names[3];
};

// The settings area of files before version 4; version 1 files end it before the axle factors.
void AppendLegacyArea(GoldenBytes& g, const LegacyAreaSpec& a, bool version1) {
  // The first byte is kept and reappears as legacySettings[0]. Then come the posted speed in mph,
  // a zero byte, dwell A and B, three 32-byte lane names, the hose swap, two zero words, the flags
  // and the spacing in inches: 135 bytes in all.
  g.u8(0x11).u8(a.posted).u8(0).f64(0.06).f64(0.07);
  for (const char* name : a.names) g.text(name, 32);
  g.i32(a.swap).i32(0).i32(0).i32(a.flags).i32(a.spacing);
  if (version1) return;
  // Seven axle factors and 256 filler bytes bring the area to 419 bytes. The stored 0.0 for the
  // second factor reads back as 2.0.
  g.f32(2.5f).f32(0.0f).f32(2.2f).f32(2.2f).f32(2.2f).f32(2.2f).f32(3.0f);
  g.fill(256, 0xCC);
}

// The bytes are written to a real file in a fresh temporary directory, so the load also fills in
// the file name and path.
std::int32_t Load(DeviceData& study, const GoldenBytes& g, const std::string& name,
                  const ClassificationSchemeList& schemes = test::NoSchemes()) {
  test::TempDir dir;
  test::WriteWholeFile(dir.File(name), g.str());
  return LoadStudy(study, dir.File(name), schemes);
}

// The blocks appear in order: header, identity, status, site settings, processing, layout, study
// start, scheme name, scheme, raw memory. The callback lets a failure test swap in a broken scheme
// while every other block stays valid.
GoldenBytes Version4File(void (*appendScheme)(GoldenBytes&)) {
  GoldenBytes g;
  AppendHeader(g, 4, true, kRawSettingsScheme);
  AppendIdentity(g);
  AppendStatus(g);
  AppendSiteSettings(g, 1);
  // The processing block is 293 bytes: posted speed, dwell A, seven axle factors, dwell B stored
  // as 0, count-hit-pairs 1, two zero bytes and 245 reserved bytes.
  g.u8(50).f64(0.06);
  for (int day = 0; day < 7; ++day) g.f32(2.5f);
  g.f64(0.0).u8(1).u8(0).u8(0).zeros(245);
  AppendLayoutBlock(g);
  AppendStudyStart(g);
  g.text("FHWA", 256);
  appendScheme(g);
  AppendRawMemory(g);
  return g;
}

TEST(StudyFileGolden, Version4) {
  const GoldenBytes g = Version4File(AppendScheme);
  DeviceData study;
  // Set beforehand, so that the successful load is seen to clear it.
  study.modified = 1;
  ASSERT_EQ(Load(study, g, "site.owb"), kStudyFileOk);
  ExpectIdentity(study.identity);
  // The status block sits right after the identity block in every version.
  ExpectStatus(study.status, 4);
  EXPECT_EQ(study.status.studyStart, kStudyStart);
  ExpectSiteSettings(study.settings, 1, true);
  EXPECT_EQ(study.processing.postedSpeed, 50);
  EXPECT_EQ(study.processing.dwellA, 0.06);
  EXPECT_EQ(study.processing.dwellB, 0.06);  // a stored 0 follows dwell A
  EXPECT_EQ(study.processing.axleFactors[3], 2.5f);
  EXPECT_EQ(study.processing.countHitPairs, 1);
  EXPECT_EQ(study.layout, ExpectedPairLayout());
  EXPECT_EQ(study.layout.reserved, 4);
  ASSERT_NE(study.studyScheme, nullptr);
  EXPECT_EQ(study.studyScheme->maxAxleSpacing, 1200u);
  EXPECT_EQ(study.studyScheme->groupAxleSpacing, 300u);
  ASSERT_EQ(study.studyScheme->classCount, 1);
  EXPECT_EQ(study.studyScheme->classes[0].description, "Cars");
  EXPECT_EQ(study.studyScheme->classTable[0].percent, -1);
  EXPECT_EQ(study.studyScheme->classTable[0].maxLength, 600u);
  EXPECT_FALSE(study.studyScheme->hasRules());
  EXPECT_EQ(study.schemeName, "FHWA");
  EXPECT_EQ(study.storedSchemeName, "FHWA");
  EXPECT_EQ(study.rawMemory, kRawMemory);
  EXPECT_EQ(study.modified, 0);
  EXPECT_EQ(study.fileName, "site.owb");
  EXPECT_NE(study.filePath.find("/site.owb"), std::string::npos);
  EXPECT_EQ(study.DisplayName(), "Kadence 2100");  // no model code on file: named by its kind
}

TEST(StudyFileGolden, Version4EmbeddedSchemeFailures) {
  // A scheme of a newer program makes the file one of a newer program.
  DeviceData newer;
  // Scheme format 2 is beyond what the reader knows, and the whole load reports a newer version.
  EXPECT_EQ(Load(newer, Version4File([](GoldenBytes& g) { g.u32(2).zeros(1136); }), "s.owb"),
            kStudyFileNewerVersion);

  // Classes promised but missing: the rest of the file cannot be found.
  DeviceData cut;
  EXPECT_EQ(Load(cut, Version4File([](GoldenBytes& g) { g.u32(1).zeros(72).u8(200).zeros(1063); }),
                 "s.owb"),
            kStudyFileDamaged);

  // A broken rule tree (the first rule claims a previous sibling): the damaged scheme is still
  // attached, for the scheme reconciliation to notice by its checksum.
  DeviceData broken;
  // Rules follow the head as 88-byte records, ended by a zeroed closing record. Here the one rule
  // sets the word at its offset 80.
  const GoldenBytes g = Version4File([](GoldenBytes& s) {
    s.u32(1).zeros(72).u8(0).zeros(15).u32(12345);  // no classes; a checksum
    s.zeros(1132 - 92).u32(1);                       // rules present
    s.zeros(80).u32(1).u32(0);                          // previous-sibling marker set
    s.zeros(88);                                        // closing record
  });
  ASSERT_EQ(Load(broken, g, "s.owb"), kStudyFileOk);
  ASSERT_NE(broken.studyScheme, nullptr);
  // The stored checksum 12345 is kept as read, so it disagrees with the recomputed one.
  EXPECT_NE(SchemeChecksum(*broken.studyScheme), broken.studyScheme->checksum);
  // The memory after the damaged scheme is still read.
  EXPECT_EQ(broken.rawMemory, kRawMemory);
}

TEST(StudyFileGolden, Version4SchemeWithoutItsClosingRecord) {
  DeviceData study;
  const GoldenBytes g = Version4File([](GoldenBytes& s) {
    s.u32(1).zeros(72).u8(0).zeros(1132 - 73).u32(1);
    s.zeros(88);  // one rule, and then the memory length where the closing record belongs
  });
  EXPECT_EQ(Load(study, g, "s.owb"), kStudyFileDamaged);
}

TEST(StudyFileGolden, Version4WithTheEarlierLayoutForm) {
  // The earlier layout form keeps the block header but has per-file record counts, lanes in the
  // earlier form, and one channel-map word per hose record.
  auto build = [](std::int32_t hoseRecords, std::int32_t laneRecords) {
    GoldenBytes g;
    AppendHeader(g, 4, true, kRawAndSettings);
    AppendIdentity(g);
    AppendStatus(g);
    AppendSiteSettings(g, 0);
    g.u8(0).f64(0.055);
    for (int day = 0; day < 7; ++day) g.f32(2.0f);
    g.f64(0.055).zeros(3 + 245);
    g.i32(0).i32(hoseRecords).i32(laneRecords);
    g.i32(7).i32(9).i32(6);  // hose count, lane count and median lanes beyond the four slots
    for (std::int32_t h = 0; h < hoseRecords; ++h) AppendHose(g, 1, 1, 2);
    for (std::int32_t l = 0; l < laneRecords; ++l) {
      AppendLaneEarlierForm(g, {1, l == 0 ? "East" : "West", l + 1, 2 - l, 150, 0, 0});
    }
    for (std::int32_t h = 0; h < hoseRecords; ++h) g.i32(2 - h);
    AppendStudyStart(g);
    AppendRawMemory(g);
    return g;
  };

  DeviceData study;
  ASSERT_EQ(Load(study, build(2, 2), "early.owb"), kStudyFileOk);
  const LAYOUT_DATA& l = study.layout;
  // Counts beyond the four slots are clamped to 4, while a median count beyond them becomes 0.
  EXPECT_EQ(l.hoseCount, 4);
  EXPECT_EQ(l.laneCount, 4);
  EXPECT_EQ(l.medianLanes, 0);
  EXPECT_EQ(l.hoses[1].enabled, 1);
  EXPECT_EQ(l.hoses[1].lastLane, 2);
  // Slots with no record in the file stay disabled.
  EXPECT_EQ(l.hoses[2].enabled, 0);
  EXPECT_EQ(l.lanes[0].name, "East");
  EXPECT_EQ(l.lanes[1].name, "West");
  EXPECT_EQ(l.lanes[1].hoseA, 2);
  EXPECT_EQ(l.lanes[1].hoseB, 1);
  EXPECT_EQ(l.lanes[1].spacingCm, 150);
  EXPECT_EQ(l.lanes[2].enabled, 0);
  // Only the two stored map words appear. The remaining entries stay 0 rather than being filled
  // with free channels.
  EXPECT_EQ(l.channelMap, (std::array<std::int32_t, 4>{2, 1, 0, 0}));
  EXPECT_EQ(study.rawMemory, kRawMemory);

  DeviceData three;
  EXPECT_EQ(Load(three, build(3, 1), "early.owb"), kStudyFileOk);
  EXPECT_EQ(three.layout.hoses[2].enabled, 1);
  EXPECT_EQ(three.layout.lanes[1].enabled, 0);

  DeviceData four;
  // Two hose records with two lanes and three with one load, but four hose records with three
  // lanes are refused as a bad layout.
  EXPECT_EQ(Load(four, build(4, 3), "early.owb"), kStudyFileBadLayout);
}

TEST(StudyFileGolden, Version4LayoutBlockFailures) {
  // A valid version 4 file up to the layout block, with a zeroed 293-byte processing block. The
  // block's format byte is then overwritten and cut bytes are dropped from its end.
  auto build = [](std::int32_t format, std::size_t cut) {
    GoldenBytes g;
    AppendHeader(g, 4, true, kRawAndSettings);
    AppendIdentity(g);
    AppendStatus(g);
    AppendSiteSettings(g, 0);
    g.zeros(293);
    GoldenBytes layout;
    AppendLayoutBlock(layout);
    std::vector<std::uint8_t> block = layout.bytes();
    block[0] = static_cast<std::uint8_t>(format);
    block.resize(block.size() - cut);
    return g.append(block);
  };
  DeviceData a;
  // Format 1 is refused, and a block one byte short is also reported as a bad layout rather than
  // as damage.
  EXPECT_EQ(Load(a, build(1, 0), "f.owb"), kStudyFileBadLayout);
  DeviceData b;
  EXPECT_EQ(Load(b, build(0, 1), "f.owb"), kStudyFileBadLayout);
  DeviceData c;
  GoldenBytes shortProcessing;
  AppendHeader(shortProcessing, 4, true, kRawAndSettings);
  AppendIdentity(shortProcessing);
  AppendStatus(shortProcessing);
  AppendSiteSettings(shortProcessing, 0);
  // One byte short of the 293-byte processing block, with nothing after it.
  shortProcessing.zeros(292);
  EXPECT_EQ(Load(c, shortProcessing, "f.owb"), kStudyFileProcessingShort);
}

// Versions 2 and 3 have no layout block. The legacy area is read in its place, and a two-lane
// layout is rebuilt from its names, swap flag and spacing.
TEST(StudyFileGolden, Versions2And3RebuildTheLayoutFromTheLegacyArea) {
  for (std::int32_t version : {2, 3}) {
    SCOPED_TRACE(version);
    GoldenBytes g;
    AppendHeader(g, version, true, kRawAndSettings);
    AppendIdentity(g);
    AppendStatus(g);
    AppendSiteSettings(g, 0);
    // Two lanes travelled in opposite directions over one pair 72 in apart, hoses swapped.
    AppendLegacyArea(g, {55, 1, 0x10, 72, {"Northbound", "Southbound", ""}}, false);
    AppendStudyStart(g);
    AppendRawMemory(g);

    DeviceData study;
    ASSERT_EQ(Load(study, g, "old.OWB"), kStudyFileOk);
    ExpectIdentity(study.identity);
    ExpectStatus(study.status, 2);  // old files are from two-channel counters
    EXPECT_EQ(study.status.studyStart, kStudyStart);
    ExpectSiteSettings(study.settings, 0, true);
    EXPECT_EQ(study.legacySettings[0], 0x11);
    EXPECT_EQ(study.legacySettings[418], 0xCC);

    EXPECT_EQ(study.processing.postedSpeed, 88);  // 55 mph
    EXPECT_EQ(study.processing.dwellA, 0.06);
    EXPECT_EQ(study.processing.dwellB, 0.07);
    EXPECT_EQ(study.processing.axleFactors,
              (std::array<float, 7>{2.5f, 2.0f, 2.2f, 2.2f, 2.2f, 2.2f, 3.0f}));

    const LAYOUT_DATA& l = study.layout;
    EXPECT_EQ(l.hoseCount, 2);
    EXPECT_EQ(l.laneCount, 2);
    // Swap flag 1 exchanges the channels of hoses 1 and 2.
    EXPECT_EQ(l.channelMap, (std::array<std::int32_t, 4>{2, 1, 3, 4}));
    // Lane 1 takes the second stored name with hoses A and B reversed, and lane 2 takes the first
    // name.
    EXPECT_EQ(l.lanes[0].name, "Southbound");
    EXPECT_EQ(l.lanes[0].hoseA, 2);
    EXPECT_EQ(l.lanes[0].hoseB, 1);
    EXPECT_EQ(l.lanes[1].name, "Northbound");
    EXPECT_EQ(l.lanes[1].hoseA, 1);
    EXPECT_EQ(l.lanes[1].hoseB, 2);
    // The 72 in spacing becomes 183 cm in every lane, lane 4 included.
    EXPECT_EQ(l.LaneSpacing(1, true), 183);
    EXPECT_EQ(l.LaneSpacing(4, true), 183);
    EXPECT_EQ(l.hoses[1].lastLane, 2);
    EXPECT_FALSE(l.IsCountOnly());
    // Files before version 4 carry no scheme.
    EXPECT_EQ(study.studyScheme, nullptr);
    EXPECT_EQ(study.rawMemory, kRawMemory);
  }
}

TEST(StudyFileGolden, Version1OfTheFirstGenerationHasNoMagic) {
  GoldenBytes g;
  AppendHeader(g, 1, false, kRawAndSettings);
  AppendIdentity(g);
  AppendStatus(g);
  g.text("Main St at 5th", 128).text("Tubes at pole 12", 128).i32(77).u8(1);
  // One hose over two differently named lanes: the count is their total.
  AppendLegacyArea(g, {60, 0, 0x11, 0, {"East", "West", ""}}, true);
  AppendStudyStart(g);
  AppendRawMemory(g);

  DeviceData study;
  // Set beforehand, to show that a version 1 load clears it.
  study.settings.siteText = "left over";
  ASSERT_EQ(Load(study, g, "first.owb"), kStudyFileOk);
  ExpectIdentity(study.identity);
  ExpectStatus(study.status, 2);
  ExpectSiteSettings(study.settings, 1, false);
  EXPECT_EQ(study.processing.postedSpeed, 60);
  // Version 1 has no factors, so they default to 2.0, and the defaults are also written into
  // legacySettings.
  EXPECT_EQ(study.processing.axleFactors[0], 2.0f);
  EXPECT_EQ(study.legacySettings[162], 0x40);  // the high byte of the last factor 2.0
  EXPECT_EQ(study.legacySettings[163], 0);
  EXPECT_EQ(study.legacySettings[418], 0);
  EXPECT_EQ(study.layout.EnabledHoseCount(), 1);
  EXPECT_EQ(study.layout.laneCount, 1);
  EXPECT_EQ(study.layout.lanes[0].name, "Total");
  EXPECT_EQ(study.rawMemory, kRawMemory);
}

TEST(StudyFileGolden, NewerVersionsAreRefusedBeforeAnyBlock) {
  // Only a header is written. The reader rejects the version before the identity, leaving the
  // study untouched.
  GoldenBytes g;
  AppendHeader(g, 5, true, kRawAndSettings);
  DeviceData study;
  EXPECT_EQ(Load(study, g, "new.owb"), kStudyFileNewerVersion);
  EXPECT_EQ(study.identity.deviceKind, 0);
  EXPECT_TRUE(study.fileName.empty());
}

// ---- ".oxd" files ----

struct OxdSpec {
  // The defaults make a valid single-study KD2100 file at firmware V2.0, with current page 0,
  // offset 20 and exactly 20 memory bytes.
  const char* model = "KD2100";
  const char* version = "V2.0";
  std::uint8_t geometry = 1;
  std::uint16_t currentPage = 0;
  std::uint16_t pageOffset = 20;
  std::uint8_t formatCode = 0;
  std::int32_t several = 0;
  std::uint8_t selector = 1;
  std::size_t memoryBytes = 20;
};

GoldenBytes BuildOxd(const OxdSpec& s) {
  GoldenBytes g;
  // The head is 94 bytes: model (17), version text (8), serial (11) and unit id (33), a byte kept
  // as reserved2, unit clock and study start as six bytes each with a two-digit year, then current
  // page, page offset, geometry and seven trailer bytes.
  g.text(s.model, 17).text(s.version, 8).text("A77", 11).text("UNIT 9", 33).u8(0x3C);
  g.u8(5).u8(10).u8(15).u8(20).u8(11).u8(26);
  g.u8(0).u8(0).u8(7).u8(18).u8(11).u8(26);
  g.u16(s.currentPage).u16(s.pageOffset).u8(s.geometry);
  g.u8(0x61).u8(0x62).u8(0x63).u8(s.formatCode).u8(0x65).u8(0x66).u8(0x67);
  EXPECT_EQ(g.size(), 94u);
  g.text("Route 9", 128).text("North", 32).text("South", 32).text("", 32).text("comment", 128);
  // The several-studies word and 15 zeros come next. Then a byte kept as legacySettings[0], a
  // zero, the posted speed in mph, the scheme selector and a zero. Dwell A and B follow, then the
  // same swap, flags and spacing words as the legacy area, ending at 506.
  g.i32(s.several).zeros(15).u8(0x2B).u8(0).u8(45).u8(s.selector).u8(0);
  g.f64(0.05).f64(0.07).i32(1).i32(0).i32(0).i32(0x10).i32(72);
  EXPECT_EQ(g.size(), 506u);
  // Memory has no length word: it is whatever follows offset 506, numbered 0, 1, 2 and so on so
  // the last byte can be checked.
  for (std::size_t i = 0; i < s.memoryBytes; ++i) g.u8(static_cast<std::uint8_t>(i));
  return g;
}

TEST(StudyFileGolden, OxdFileOfTheEarlierGeneration) {
  // The scheme attached comes from the list passed in, not from the file.
  test::SchemeListFixture schemes({{"AustRoads", 2}, {"FHWA", 1}});
  DeviceData study;
  ASSERT_EQ(Load(study, BuildOxd({}), "legacy.OXD", schemes.list()), kStudyFileOk);
  EXPECT_EQ(study.modelCode, "KD2100");
  EXPECT_EQ(study.identity.deviceKind, 3);
  EXPECT_EQ(study.identity.storageKind, 5);
  // The firmware text V2.0 yields version 200000.
  EXPECT_EQ(study.identity.versionNumber, 200000u);
  EXPECT_EQ(study.identity.versionLetter, 2);
  EXPECT_EQ(study.identity.serialNumber, "A77");
  EXPECT_EQ(study.identity.unitId, "UNIT 9");

  const DeviceStatus& s = study.status;
  EXPECT_EQ(s.memoryType, 1);
  EXPECT_EQ(s.pageSize, 528);  // firmware 2.0 always had the large memory
  EXPECT_EQ(s.pageCount, 8192);
  EXPECT_EQ(s.currentPage, 0);
  EXPECT_EQ(s.pageOffset, 20);
  // An .oxd file stores no read time, so it stays 0.
  EXPECT_EQ(s.readTime, 0.0);
  EXPECT_EQ(s.clockValid, 1);
  EXPECT_EQ(s.reserved2, 0x3C);
  EXPECT_EQ(s.unitClock, (DATE_TIME_DATA{5, 10, 15, 20, 11, 2026}));
  EXPECT_EQ(s.startValid, 1);
  EXPECT_EQ(s.studyStart, (DATE_TIME_DATA{0, 0, 7, 18, 11, 2026}));
  EXPECT_EQ(s.trailerBytes, (std::array<std::uint8_t, 7>{0x61, 0x62, 0x63, 0, 0x65, 0x66, 0x67}));

  EXPECT_EQ(study.settings.location, "Route 9");
  EXPECT_EQ(study.settings.comments, "comment");
  EXPECT_EQ(study.settings.metric, 0);
  EXPECT_EQ(study.legacySettings[0], 0x2B);
  EXPECT_EQ(study.processing.postedSpeed, 72);  // 45 mph
  EXPECT_EQ(study.processing.dwellA, 0.05);
  EXPECT_EQ(study.processing.dwellB, 0.07);
  EXPECT_EQ(study.layout.laneCount, 2);
  EXPECT_EQ(study.layout.channelMap, (std::array<std::int32_t, 4>{2, 1, 3, 4}));
  EXPECT_EQ(study.layout.lanes[1].name, "North");
  EXPECT_EQ(study.layout.lanes[0].name, "South");
  EXPECT_EQ(study.layout.lanes[0].spacingCm, 183);

  ASSERT_EQ(study.rawMemory.size(), 20u);
  EXPECT_EQ(study.rawMemory[19], 19);
  ASSERT_NE(study.studyScheme, nullptr);
  EXPECT_EQ(study.studyScheme->classes[0].description, "AustRoads");
  EXPECT_EQ(study.studyScheme->schemeId, 2);
  EXPECT_EQ(study.schemeName, "AustRoads");
  EXPECT_EQ(study.fileName, "legacy.OXD");
}

TEST(StudyFileGolden, OxdSchemeSelectorLooksTheSchemeUpInTheList) {
  // "Swedish" is in the list but unusable: a delivered scheme needs an identity below 1000.
  test::SchemeListFixture schemes({{"FHWA", 1}, {"Swedish", 5000}});
  struct Case {
    std::uint8_t selector;
    const char* attached;  // null: no scheme
    std::int32_t id;
  } cases[] = {
      {0, "FHWA", 1}, {1, nullptr, 0}, {2, nullptr, 0}, {3, nullptr, 0}, {255, nullptr, 0}};
  // Only selector 0 finds a scheme in this list. Every other selector attaches none and leaves the
  // scheme name empty.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.selector));
    OxdSpec spec;
    spec.selector = c.selector;
    DeviceData study;
    ASSERT_EQ(Load(study, BuildOxd(spec), "x.oxd", schemes.list()), kStudyFileOk);
    if (c.attached == nullptr) {
      EXPECT_EQ(study.studyScheme, nullptr);
      EXPECT_TRUE(study.schemeName.empty());
    } else {
      ASSERT_NE(study.studyScheme, nullptr);
      EXPECT_EQ(study.studyScheme->schemeId, c.id);
      EXPECT_EQ(study.schemeName, c.attached);
    }
  }
}

// The several-studies flag has its own result. The settings and memory are still read and the file
// name is still set.
TEST(StudyFileGolden, OxdMarkedAsHoldingSeveralStudies) {
  OxdSpec several;
  several.several = 1;
  DeviceData study;
  EXPECT_EQ(Load(study, BuildOxd(several), "x.oxd"), kStudyFileSeveralStudies);
  EXPECT_EQ(study.settings.legacyValue, 1);
  EXPECT_EQ(study.rawMemory.size(), 20u);
  EXPECT_EQ(study.fileName, "x.oxd");
}

// For V2.1 the geometry byte chooses page size and count: 1 gives 264×2048, 4 gives 528×4096, 8
// gives 528×8192, 16 gives 1056×8192, and the unknown 99 behaves like 1. V2.0 ignores the byte.
// PATHRACERX format code 7 is refused with result 50, while 4 and 10 read normally.
TEST(StudyFileGolden, OxdGeometryAndPathracerFormats) {
  struct Case {
    const char* model;
    const char* version;
    std::uint8_t geometry;
    std::uint8_t format;
    std::int32_t result;
    std::uint16_t pageSize, pageCount;
  } cases[] = {
      {"KD2100", "V2.1", 1, 0, 0, 264, 2048},   {"KD2100", "V2.1", 4, 0, 0, 528, 4096},
      {"KD2100", "V2.1", 8, 0, 0, 528, 8192},   {"KD2100", "V2.1", 16, 0, 0, 1056, 8192},
      {"KD2100", "V2.1", 99, 0, 0, 264, 2048},  {"KD2100", "V2.0", 16, 0, 0, 528, 8192},
      {"PATHRACERX", "V1.5", 1, 7, 50, 0, 0},   {"PATHRACERX", "V1.5", 1, 4, 0, 264, 2048},
      {"PATHRACERX", "V1.5", 1, 10, 0, 264, 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.model) + " " + c.version + " " + std::to_string(c.geometry));
    OxdSpec spec;
    spec.model = c.model;
    spec.version = c.version;
    spec.geometry = c.geometry;
    spec.formatCode = c.format;
    // With current page 1 and offset 4, the study keeps pageSize + 4 of the 1060 bytes provided,
    // so the memory kept follows the geometry.
    spec.currentPage = 1;
    spec.pageOffset = 4;
    spec.memoryBytes = 1056 + 4;
    DeviceData study;
    EXPECT_EQ(Load(study, BuildOxd(spec), "g.oxd"), c.result);
    EXPECT_EQ(study.status.pageSize, c.pageSize);
    EXPECT_EQ(study.status.pageCount, c.pageCount);
    if (c.result == 0) {
      EXPECT_EQ(study.rawMemory.size(), c.pageSize + 4u);
    } else {
      EXPECT_TRUE(study.rawMemory.empty());  // refused before the memory
      EXPECT_TRUE(study.fileName.empty());
    }
  }
}

TEST(StudyFileGolden, OxdCutShort) {
  // The default file needs all 20 memory bytes, so one byte less is damaged. Cutting into the
  // 506-byte settings part is damaged too.
  OxdSpec spec;
  DeviceData memoryCut;
  GoldenBytes g = BuildOxd(spec);
  std::vector<std::uint8_t> bytes = g.bytes();
  bytes.pop_back();
  EXPECT_EQ(LoadLegacyStudy(memoryCut, bytes, test::NoSchemes()), kStudyFileDamaged);
  bytes.resize(505);
  DeviceData settingsCut;
  EXPECT_EQ(LoadLegacyStudy(settingsCut, bytes, test::NoSchemes()), kStudyFileDamaged);
}

}  // namespace
}  // namespace owb

namespace owb {
namespace {

// An .oxd study saved as .owb and loaded again must write every block to the same bytes and keep
// identical raw memory.
TEST(StudyFileGolden, OxdStudySavedAsOwbReadsBackTheSame) {
  test::TempDir dir;
  test::WriteWholeFile(dir.File("old.oxd"), BuildOxd({}).str());
  DeviceData legacyStudy;
  ASSERT_EQ(LoadStudy(legacyStudy, dir.File("old.oxd"), test::NoSchemes()), kStudyFileOk);
  ASSERT_EQ(SaveStudy(legacyStudy, dir.File("new.owb"), SaveStamp{}), kStudyFileOk);
  DeviceData back;
  ASSERT_EQ(LoadStudy(back, dir.File("new.owb"), test::NoSchemes()), kStudyFileOk);

  // Blocks are compared by their written bytes, so fields that equality ignores are covered too.
  auto bytes = [](const auto& block) {
    ByteWriter out;
    block.Write(out);
    return out.Release();
  };
  EXPECT_EQ(bytes(back.identity), bytes(legacyStudy.identity));
  EXPECT_EQ(bytes(back.status), bytes(legacyStudy.status));
  EXPECT_EQ(bytes(back.settings), bytes(legacyStudy.settings));
  EXPECT_EQ(bytes(back.processing), bytes(legacyStudy.processing));
  EXPECT_EQ(bytes(back.layout), bytes(legacyStudy.layout));
  EXPECT_EQ(back.rawMemory, legacyStudy.rawMemory);
}

}  // namespace
}  // namespace owb
