#include "schemes/scheme_file.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/resource_limits.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------------------------------------
// A scheme file written out byte by byte at its documented offsets.

constexpr std::size_t kHeader = 27;    // the header's offset in a file with marker
constexpr std::size_t kClasses = 1163;
constexpr std::size_t kTable = kClasses + 2 * 356;
constexpr std::size_t kRules = kTable + 2 * 12;
constexpr std::size_t kFileSize = kRules + 5 * 88;  // four rules and the closing record

void Put8(Bytes& b, std::size_t at, std::uint8_t v) { b[at] = v; }
void Put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put64(Bytes& b, std::size_t at, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutText(Bytes& b, std::size_t at, const char* text) {
  std::memcpy(b.data() + at, text, std::strlen(text));
}

// Rule record: test fields and the four link markers (parent, sub-rules, previous, next).
void PutRule(Bytes& b, std::size_t at, std::uint8_t invert, std::uint8_t isElse,
             std::uint32_t testType, std::uint32_t testIndex, std::uint32_t minValue,
             std::uint32_t maxValue, std::uint32_t resultType, std::uint32_t resultValue,
             std::array<std::uint32_t, 4> markers) {
  Put8(b, at + 8, invert);
  Put8(b, at + 9, isElse);
  Put32(b, at + 12, testType);
  Put32(b, at + 16, testIndex);
  Put32(b, at + 20, minValue);
  Put32(b, at + 24, maxValue);
  Put32(b, at + 28, resultType);
  Put32(b, at + 32, resultValue);
  for (int i = 0; i < 4; ++i) Put32(b, at + 72 + 4 * i, markers[i]);
}

// The check value of the file below, worked out by hand from the bytes it covers:
// header: 0x11 + (0xF4 + 0x05) + 0xC0 + 2 + (0x40 + 0xE2 + 0x01) + 7 + (0xFB + 3 x 0xFF) = 1774;
// handling: 2 + 5 + 3 + (0x56 + 0x08) + 1 + 1 + 1 + 1 + 1 + (0x20 + 0x40) + 1 + 1 + 1 = 208;
// table: (60 + 2 + 2 + 0x58 + 0x02) + (0xFF + 3 + 9 + 0x58 + 0x02 + 0xC4 + 0x09) = 154 + 562;
// classes: "Car" 278 + "Truck" 521 + truck flag 1 = 800;
// rules: 8 + (2 + 1 + 0x90 + 0x01 + 1) + (1 + 2 + 1 + 0x91 + 0x01 + 0xE8 + 0x03 + 2) + 12 = 556.
constexpr std::uint32_t kGoldenChecksum = 4054;

Bytes GoldenFile() {
  Bytes b(kFileSize, 0);
  PutText(b, 0, "OrlentaWorkbench.Scheme");
  Put32(b, 23, 1);                               // version
  Put8(b, kHeader + 0, 0x11);                    // a reserved byte that saving keeps
  Put32(b, kHeader + 64, 1524);                  // maxAxleSpacing (50 ft)
  Put32(b, kHeader + 68, 192);                   // groupAxleSpacing
  Put8(b, kHeader + 72, 2);                      // classCount
  Put32(b, kHeader + 88, kGoldenChecksum);
  Put8(b, kHeader + 92, 2);                      // unclassifiedHandling: always classify
  Put8(b, kHeader + 96, 5);                      // reclusterTests: axles and length
  Put8(b, kHeader + 97, 3);                      // reclusterMinAxles
  Put32(b, kHeader + 100, 2134);                 // reclusterMinLength
  Put8(b, kHeader + 104, 1);                     // reclusterOtherwise
  Put8(b, kHeader + 169, 1);                     // reclusterAllAxles
  Put8(b, kHeader + 171, 1);                     // reclusterFailed
  Put8(b, kHeader + 204, 1);                     // alwaysClass (class 2)
  Put8(b, kHeader + 205, 1);                     // alwaysCount
  Put32(b, kHeader + 208, 0x40200000);           // divideBy 2.5
  Put8(b, kHeader + 212, 1);                     // divideClass
  Put8(b, kHeader + 213, 1);                     // carryRemainder
  Put8(b, kHeader + 216, 1);                     // tableTestAxles
  Put32(b, kHeader + 1080, 123456);              // schemeId
  Put32(b, kHeader + 1084, 7);                   // copiedFromId
  Put32(b, kHeader + 1088, static_cast<std::uint32_t>(-5));  // originalId
  Put64(b, kHeader + 1096, 0x40E676D000000000);  // generalChanged 46006.5
  Put64(b, kHeader + 1104, 0x40E6770000000000);  // unclassifiedChanged 46008.0
  Put64(b, kHeader + 1112, 0x40E6772000000000);  // rulesChanged 46009.0
  Put64(b, kHeader + 1120, 0x40E6774000000000);  // classesChanged 46010.0
  Put32(b, kHeader + 1132, 1);                   // rules present

  PutText(b, kClasses, "Car");
  PutText(b, kClasses + 356, "Truck");
  Put8(b, kClasses + 356 + 256, 1);              // truckClass

  Put8(b, kTable + 0, 60);                       // percent
  Put8(b, kTable + 1, 2);
  Put8(b, kTable + 2, 2);
  Put32(b, kTable + 8, 600);                     // maxLength
  Put8(b, kTable + 12, 0xFF);                    // percent not given
  Put8(b, kTable + 13, 3);
  Put8(b, kTable + 14, 9);
  Put32(b, kTable + 16, 600);
  Put32(b, kTable + 20, 2500);

  // if Num Axles is 2 then continue
  //   if Axle Spacing #1 is between 0 and 400 then Classify as 1
  //   otherwise if Axle Spacing #1 is between 401 and 1000 then Classify as 2
  // otherwise (inverted Always) Leave This Test
  PutRule(b, kRules + 0 * 88, 0, 0, 0, 2, 2, 2, 2, 0, {0, 1, 0, 1});
  PutRule(b, kRules + 1 * 88, 0, 0, 2, 1, 0, 400, 0, 1, {1, 0, 0, 1});
  PutRule(b, kRules + 2 * 88, 0, 1, 2, 1, 401, 1000, 0, 2, {1, 0, 1, 0});
  PutRule(b, kRules + 3 * 88, 1, 1, 7, 0, 0, 0, 3, 0, {0, 0, 1, 0});
  return b;
}

Bytes WithoutMarker(const Bytes& file) { return Bytes(file.begin() + 23, file.end()); }

int Read(ClassificationScheme& s, const Bytes& bytes) { return ReadSchemeBytes(s, bytes); }

void Write(const std::string& path, const Bytes& bytes) {
  test::WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
}

Bytes ReadBack(const std::string& path) {
  std::string s = test::ReadWholeFile(path);
  return Bytes(s.begin(), s.end());
}

TEST(SchemeFile, GoldenFileLoadsToTheExpectedScheme) {
  ClassificationScheme s;
  ASSERT_EQ(Read(s, GoldenFile()), 0);
  EXPECT_EQ(s.reserved0[0], 0x11);
  EXPECT_EQ(s.maxAxleSpacing, 1524u);
  EXPECT_EQ(s.groupAxleSpacing, 192u);
  EXPECT_EQ(s.classCount, 2);
  EXPECT_EQ(s.checksum, kGoldenChecksum);
  EXPECT_EQ(s.unclassifiedHandling, kHandlingAlwaysClassify);
  EXPECT_EQ(s.reclusterTests, kReclusterTestAxles | kReclusterTestLength);
  EXPECT_EQ(s.reclusterMinAxles, 3);
  EXPECT_EQ(s.reclusterMinLength, 2134u);
  EXPECT_EQ(s.reclusterOtherwise, kFurtherAlwaysClassify);
  EXPECT_EQ(s.reclusterAllAxles, 1);
  EXPECT_EQ(s.reclusterFailed, 1);
  EXPECT_EQ(s.alwaysClass, 1);
  EXPECT_EQ(s.alwaysCount, 1);
  EXPECT_EQ(s.divideBy, 2.5f);
  EXPECT_EQ(s.divideClass, 1);
  EXPECT_EQ(s.carryRemainder, 1);
  EXPECT_EQ(s.tableTestAxles, 1);
  EXPECT_EQ(s.tableTestLength, 0);
  EXPECT_EQ(s.schemeId, 123456);
  EXPECT_EQ(s.copiedFromId, 7);
  EXPECT_EQ(s.originalId, -5);
  EXPECT_EQ(s.generalChanged, 46006.5);
  EXPECT_EQ(s.unclassifiedChanged, 46008.0);
  EXPECT_EQ(s.rulesChanged, 46009.0);
  EXPECT_EQ(s.classesChanged, 46010.0);
  EXPECT_EQ(s.protectedId, 0);

  ASSERT_EQ(s.classes.size(), 2u);
  EXPECT_EQ(s.classes[0].description.str(), "Car");
  EXPECT_EQ(s.classes[0].truckClass, 0);
  EXPECT_EQ(s.classes[1].description.str(), "Truck");
  EXPECT_EQ(s.classes[1].truckClass, 1);
  ASSERT_EQ(s.classTable.size(), 2u);
  EXPECT_EQ(s.classTable[0], (CLASS_TABLE_DATA{60, 2, 2, 0, 0, 600}));
  EXPECT_EQ(s.classTable[1], (CLASS_TABLE_DATA{-1, 3, 9, 0, 600, 2500}));

  // The tree: two top-level rules, the first with two sub-rules.
  ASSERT_EQ(s.RuleCount(), 4u);
  RuleIndex top = s.firstRule;
  RuleIndex sub1 = s.rule(top).firstSubRule;
  ASSERT_NE(sub1, kNoRule);
  RuleIndex sub2 = s.rule(sub1).nextSibling;
  ASSERT_NE(sub2, kNoRule);
  RuleIndex top2 = s.rule(top).nextSibling;
  ASSERT_NE(top2, kNoRule);
  EXPECT_EQ(s.rule(sub1).parent, top);
  EXPECT_EQ(s.rule(sub2).parent, top);
  EXPECT_EQ(s.rule(sub2).prevSibling, sub1);
  EXPECT_EQ(s.rule(sub2).nextSibling, kNoRule);
  EXPECT_EQ(s.rule(top2).prevSibling, top);
  EXPECT_EQ(s.rule(top2).parent, kNoRule);
  EXPECT_EQ(s.rule(top2).nextSibling, kNoRule);
  EXPECT_EQ(s.rule(top).resultType, kResultContinueTesting);
  EXPECT_EQ(s.rule(sub1).maxValue, 400u);
  EXPECT_EQ(s.rule(sub2).isElse, 1);
  EXPECT_EQ(s.rule(sub2).resultValue, 2u);
  EXPECT_EQ(s.rule(top2).invert, 1);
  EXPECT_EQ(s.rule(top2).testType, kTestAlways);
  EXPECT_EQ(s.rule(top2).resultType, kResultStopThisRule);

  EXPECT_EQ(SchemeChecksum(s), kGoldenChecksum);
}

TEST(SchemeFile, SavingTheGoldenSchemeWritesTheSameBytes) {
  test::TempDir dir;
  ClassificationScheme s;
  ASSERT_EQ(Read(s, GoldenFile()), 0);
  ASSERT_EQ(SaveScheme(s, dir.File("golden.owz")), 0);
  EXPECT_EQ(ReadBack(dir.File("golden.owz")), GoldenFile());

  // The stream form is the same bytes without the marker.
  ByteWriter out;
  EXPECT_EQ(WriteSchemeData(s, out), 0);
  EXPECT_EQ(out.bytes(), WithoutMarker(GoldenFile()));
}

TEST(SchemeFile, ReadsTheStreamFormAtTheReadersPosition) {
  Bytes bytes{0xAA, 0xBB};
  Bytes stream = WithoutMarker(GoldenFile());
  bytes.insert(bytes.end(), stream.begin(), stream.end());
  bytes.push_back(0xCC);
  ByteReader in(bytes);
  in.Skip(2);
  ClassificationScheme s;
  ASSERT_EQ(ReadSchemeData(s, in), 0);
  EXPECT_EQ(s.schemeId, 123456);
  // The closing record is consumed; what follows the scheme is next.
  EXPECT_EQ(in.U8(), 0xCC);
}

TEST(SchemeFile, LoadsFilesWithoutTheMarker) {
  test::TempDir dir;
  Write(dir.File("old.owz"), WithoutMarker(GoldenFile()));
  ClassificationScheme s;
  ASSERT_EQ(LoadScheme(s, dir.File("old.owz")), 0);
  EXPECT_EQ(s.schemeId, 123456);
  EXPECT_EQ(s.RuleCount(), 4u);
}

TEST(SchemeFile, VersionZeroFilesHaveNoTable) {
  Bytes b = GoldenFile();
  Put32(b, 23, 0);
  b.erase(b.begin() + kTable, b.begin() + kRules);
  ClassificationScheme s;
  ASSERT_EQ(Read(s, b), 0);
  ASSERT_EQ(s.classTable.size(), 2u);
  for (const CLASS_TABLE_DATA& t : s.classTable) EXPECT_EQ(t, (CLASS_TABLE_DATA{-1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s.RuleCount(), 4u);
}

TEST(SchemeFile, NewerVersionRaisesItsErrorAfterClearingTheScheme) {
  Bytes b = GoldenFile();
  Put32(b, 23, 2);
  ClassificationScheme s;
  s.schemeId = 77;
  s.SetClassCount(3);
  try {
    Read(s, b);
    FAIL() << "no error raised";
  } catch (const SchemeVersionError& e) {
    EXPECT_STREQ(e.what(), "Scheme version newer than software supports!");
  }
  EXPECT_EQ(s.schemeId, 0);
  EXPECT_EQ(s.classCount, 0);
  EXPECT_TRUE(s.classes.empty());
}

TEST(SchemeFile, ShortPartsGiveTheirCodesAndAnEmptyScheme) {
  Bytes golden = GoldenFile();
  Bytes class255 = golden;
  Put8(class255, kHeader + 72, 255);  // 255 classes promised, two present
  Bytes tableShort(golden.begin(), golden.begin() + kTable + 12);
  struct Case {
    const char* what;
    Bytes bytes;
    int expected;
  };
  const std::vector<Case> cases = {
      {"empty", {}, -3},
      {"marker only", Bytes(golden.begin(), golden.begin() + 23), -3},
      {"version cut", Bytes(golden.begin(), golden.begin() + 25), -3},
      {"header cut", Bytes(golden.begin(), golden.begin() + kHeader + 1135), -4},
      {"class count 255", class255, -5},
      {"second class cut", Bytes(golden.begin(), golden.begin() + kTable - 1), -5},
      {"table cut", tableShort, -6},
  };
  for (const Case& c : cases) {
    ClassificationScheme s;
    s.schemeId = 99;
    EXPECT_EQ(Read(s, c.bytes), c.expected) << c.what;
    EXPECT_EQ(s.schemeId, 0) << c.what;
    EXPECT_EQ(s.classCount, 0) << c.what;
    EXPECT_TRUE(s.classes.empty()) << c.what;
    EXPECT_FALSE(s.hasRules()) << c.what;
  }
  ClassificationScheme s;
  test::TempDir dir;
  EXPECT_EQ(LoadScheme(s, dir.File("missing.owz")), -2);
}

// Rule lists: each case is a list of records (markers parent, sub-rules, previous, next) after
// the golden classes, with or without the closing record.
struct RuleListCase {
  const char* what;
  std::vector<std::array<std::uint32_t, 4>> records;
  bool closed;
  int expected;
  std::size_t rulesKept;
};

Bytes WithRuleRecords(const RuleListCase& c) {
  Bytes b = GoldenFile();
  b.resize(kRules);
  for (std::size_t i = 0; i < c.records.size(); ++i) {
    b.resize(b.size() + 88, 0);
    PutRule(b, kRules + i * 88, 0, 0, 0, 0, 0, 0, 0, static_cast<std::uint32_t>(i), c.records[i]);
  }
  if (c.closed) b.resize(b.size() + 88, 0);
  return b;
}

TEST(SchemeFile, BrokenAndUnfinishedRuleListsGiveTheirCodes) {
  const std::vector<RuleListCase> cases = {
      {"whole tree", {{0, 1, 0, 1}, {1, 0, 0, 0}, {0, 0, 1, 0}}, true, 0, 3},
      {"one rule without markers", {{0, 0, 0, 0}}, true, 0, 1},
      {"first rule claims a previous one", {{0, 0, 1, 0}, {0, 0, 0, 0}}, true, 3, 0},
      {"first sub-rule claims a previous one", {{0, 1, 0, 0}, {1, 0, 1, 0}}, true, 2, 1},
      {"rule nobody promised", {{0, 0, 0, 0}, {0, 0, 1, 0}}, true, 1, 1},
      {"list never closes", {{0, 1, 0, 1}, {1, 0, 0, 1}}, false, 6, 2},
      {"sub-rules promised below the top", {{0, 1, 0, 0}, {1, 1, 0, 0}}, false, 5, 2},
      {"sub-rules promised at the top", {{0, 1, 0, 0}}, false, 10, 1},
      {"next promised at the top", {{0, 1, 0, 1}, {1, 0, 0, 0}}, false, 11, 2},
      {"closed too early", {{0, 0, 0, 1}}, true, 11, 1},
  };
  for (const RuleListCase& c : cases) {
    ClassificationScheme s;
    EXPECT_EQ(Read(s, WithRuleRecords(c)), c.expected) << c.what;
    EXPECT_EQ(s.RuleCount(), c.rulesKept) << c.what;
    EXPECT_EQ(s.classCount, 2) << c.what;
    // Withdrawn promises leave no link to a missing rule.
    for (const RULE_DATA& r : s.rules) {
      if (r.firstSubRule != kNoRule) {
        EXPECT_LT(static_cast<std::size_t>(r.firstSubRule), s.rules.size());
      }
      if (r.nextSibling != kNoRule) {
        EXPECT_LT(static_cast<std::size_t>(r.nextSibling), s.rules.size());
      }
    }
  }
}

TEST(SchemeFile, RulesAreIgnoredWhenTheHeaderSaysNone) {
  Bytes b = GoldenFile();
  Put32(b, kHeader + 1132, 0);
  ClassificationScheme s;
  ASSERT_EQ(Read(s, b), 0);
  EXPECT_FALSE(s.hasRules());
}

// Runs fn on a thread with a small stack: code that recursed once per level of a rule tree would
// need at least 16 bytes a level, and the trees below are deeper than the stack holds of those.
constexpr std::size_t kSmallStackBytes = 256 * 1024;

template <typename Fn>
void OnSmallStack(Fn fn) {
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, kSmallStackBytes), 0);
  pthread_t thread;
  const int created = pthread_create(
      &thread, &attributes,
      [](void* f) -> void* {
        (*static_cast<Fn*>(f))();
        return nullptr;
      },
      &fn);
  pthread_attr_destroy(&attributes);
  ASSERT_EQ(created, 0);
  pthread_join(thread, nullptr);
}

TEST(SchemeFile, DeepRuleTreesLoadWalkAndSaveWithoutRecursion) {
  // 20000 rules, each the only sub-rule of the one before.
  constexpr std::size_t kDepth = 20000;
  static_assert(kDepth * 16 > kSmallStackBytes);
  Bytes b = GoldenFile();
  b.resize(kRules + (kDepth + 1) * 88, 0);
  for (std::size_t i = 0; i < kDepth; ++i) {
    PutRule(b, kRules + i * 88, 0, 0, 0, 0, 0, 0, 2, 0,
            {i == 0 ? 0u : 1u, i + 1 < kDepth ? 1u : 0u, 0, 0});
  }
  // The same chain without its end: every promise is withdrawn from the bottom up.
  Bytes cut(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(kRules + (kDepth - 1) * 88));
  Put32(cut, kRules + (kDepth - 2) * 88 + 76, 1);

  int read = -1, readCut = -1;
  std::size_t rules = 0, copied = 0, written = 0, cutRules = 0;
  OnSmallStack([&] {
    auto s = std::make_unique<ClassificationScheme>();
    read = Read(*s, b);
    rules = s->RuleCount();
    auto copy = std::make_unique<ClassificationScheme>(CopyScheme(*s));
    copied = copy->RuleCount();
    ByteWriter out;
    WriteSchemeData(*copy, out);
    written = out.size();
    readCut = Read(*s, cut);
    cutRules = s->RuleCount();
  });
  ASSERT_EQ(read, 0);
  EXPECT_EQ(rules, kDepth);
  EXPECT_EQ(copied, kDepth);
  EXPECT_EQ(written, b.size() - 23);
  EXPECT_EQ(readCut, 5);
  EXPECT_EQ(cutRules, kDepth - 1);
}

TEST(SchemeFile, EveryCutAndEveryFlippedByteEndsInAResultCode) {
  const Bytes golden = GoldenFile();
  const std::set<int> codes = {0, -3, -4, -5, -6, 1, 2, 3, 5, 6, 10, 11};
  for (std::size_t n = 0; n <= golden.size(); ++n) {
    ClassificationScheme s;
    try {
      int rc = Read(s, Bytes(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(n)));
      EXPECT_TRUE(codes.count(rc)) << "cut at " << n << " gave " << rc;
    } catch (const SchemeVersionError&) {
      // A cut marker is taken for the version of a file without marker.
      EXPECT_LT(n, 23u);
    }
  }
  for (std::size_t i = 0; i < golden.size(); ++i) {
    Bytes b = golden;
    b[i] ^= 0xFF;
    ClassificationScheme s;
    try {
      int rc = Read(s, b);
      EXPECT_TRUE(codes.count(rc)) << "flip at " << i << " gave " << rc;
    } catch (const SchemeVersionError&) {
      EXPECT_LT(i, 27u) << "flip at " << i;  // the marker or the version
    }
  }
}

TEST(SchemeFile, ChecksumMatchesAfterSavingAndNoticesEdits) {
  test::TempDir dir;
  ClassificationScheme s;
  ASSERT_EQ(Read(s, GoldenFile()), 0);
  // What saving clears is cleared in the scheme too, so the saved checksum holds on reloading.
  s.reserved11[3] = 9;
  s.classes[0].reserved[5] = 9;
  s.rule(s.firstRule).reserved3[0] = 9;
  s.rule(s.firstRule).editorHandle = 1234;
  ASSERT_EQ(SaveScheme(s, dir.File("a.owz")), 0);
  ClassificationScheme back;
  ASSERT_EQ(LoadScheme(back, dir.File("a.owz")), 0);
  EXPECT_EQ(SchemeChecksum(back), back.checksum);
  EXPECT_EQ(back.checksum, kGoldenChecksum);

  // Change times, the loader's flag and the stored checksum do not count; the rest does.
  ClassificationScheme changed = back;
  changed.rulesChanged += 1;
  changed.protectedId = 1;
  changed.checksum = 1;
  EXPECT_EQ(SchemeChecksum(changed), kGoldenChecksum);
  changed.classes[1].description = "Truck!";
  EXPECT_NE(SchemeChecksum(changed), kGoldenChecksum);
}

// The "rules present" field is written from the scheme, not from what a loaded header said.
TEST(SchemeFile, RulesPresentIsWrittenFromTheScheme) {
  test::TempDir dir;
  Bytes noRules = GoldenFile();
  noRules.resize(kRules);
  Put32(noRules, kHeader + 1132, 0);
  ClassificationScheme s;
  ASSERT_EQ(Read(s, noRules), 0);
  RULE_DATA r;
  r.testType = kTestAlways;
  r.resultValue = 1;
  s.AddRule(r);
  ASSERT_EQ(SaveScheme(s, dir.File("gained.owz")), 0);
  ClassificationScheme back;
  ASSERT_EQ(LoadScheme(back, dir.File("gained.owz")), 0);
  EXPECT_EQ(back.RuleCount(), 1u);
  EXPECT_EQ(SchemeChecksum(back), back.checksum);

  back.ClearRules();
  ByteWriter out;
  WriteSchemeData(back, out);
  // Without rules the field is 0 and nothing follows the table.
  ByteReader in(out.bytes());
  in.Skip(4 + 1132);
  EXPECT_EQ(in.U32(), 0u);
  EXPECT_EQ(out.size(), kRules - 23);
}

TEST(SchemeSave, SuccessReplacesTheFileAndLeavesNoOldCopy) {
  test::TempDir dir;
  const std::string path = dir.File("s.owz");
  test::WriteWholeFile(path, "previous");
  ClassificationScheme s;
  ASSERT_EQ(Read(s, GoldenFile()), 0);
  ASSERT_EQ(SaveScheme(s, path), 0);
  EXPECT_EQ(ReadBack(path), GoldenFile());
  EXPECT_FALSE(std::filesystem::exists(dir.File("s.old")));
}

TEST(SchemeSave, AFileThatCannotBeCreatedKeepsTheOldFile) {
  test::TempDir dir;
  const std::string path = dir.File("s.owz");
  test::WriteWholeFile(path, "previous");
  ClassificationScheme s;
  ASSERT_EQ(Read(s, GoldenFile()), 0);
  int rc = 0;
  // No file can be opened while the limit of open files is 0.
  test::WithLimit(RLIMIT_NOFILE, 0, [&] { rc = SaveScheme(s, path); });
  EXPECT_EQ(rc, -2);
  EXPECT_EQ(test::ReadWholeFile(path), "previous");
  EXPECT_FALSE(std::filesystem::exists(dir.File("s.old")));

  EXPECT_EQ(SaveScheme(s, dir.File("no-such-folder/s.owz")), -2);
}

TEST(SchemeSave, AFailedWriteKeepsTheOldFile) {
  test::TempDir dir;
  const std::string path = dir.File("s.owz");
  test::WriteWholeFile(path, "previous");
  ClassificationScheme s;
  ASSERT_EQ(Read(s, GoldenFile()), 0);
  int rc = 0;
  // Files may not grow past 500 bytes: the header cannot be written.
  test::WithFileSizeLimit(500, [&] { rc = SaveScheme(s, path); });
  EXPECT_EQ(rc, -4);
  EXPECT_EQ(test::ReadWholeFile(path), "previous");
  EXPECT_FALSE(std::filesystem::exists(dir.File("s.old")));

  // A failure among the rules keeps both files.
  test::WithFileSizeLimit(kRules + 100, [&] { rc = SaveScheme(s, path); });
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(test::ReadWholeFile(dir.File("s.old")), "previous");
  EXPECT_TRUE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace owb
