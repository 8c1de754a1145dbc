/*
 * Tests the study file code from both ends: saving and loading through real paths, and writing and
 * reading in-memory images. Helpers fill every block of a DeviceData from patterned bytes, compare
 * two studies block by block through their serialized bytes, and count directory entries to show
 * that no temporary file is left behind. Most tests write a study, read it back and compare.
 * Failures are checked through named result codes, and through StudyFileProblem for the text shown
 * to a user.
 */
#include "study/study_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "golden_bytes.h"
#include "study/layout_presets.h"
#include "study/legacy_settings.h"
#include "study_test_schemes.h"
#include "support/resource_limits.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

const SaveStamp kStamp{{1, 0, 0, 1}, QVDateTime::FromParts(2026, 12, 14, 15, 30, 0)};

// Byte i is seed + 7*i + i/251, truncated to 8 bits, so the sequence does not simply repeat every
// 256 bytes; for seed 11, byte 0 is 11, byte 1 is 18, and byte 251 is (11 + 1757 + 1) mod 256 =
// 233.
std::vector<std::uint8_t> Pattern(std::size_t n, std::uint8_t seed) {
  std::vector<std::uint8_t> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>(seed + i * 7 + i / 251);
  return v;
}

// Fills a block from patterned bytes, so every field, reserved ones included, holds a value.
template <typename Block>
void FillBlock(Block& block, std::size_t size, std::uint8_t seed) {
  const std::vector<std::uint8_t> bytes = Pattern(size, seed);
  ByteReader in(bytes.data(), bytes.size());
  block.Read(in);
  // The reader runs out only if size is smaller than what Read consumes; the ASSERT ends only this
  // helper, and gtest then stops the calling test once it checks for fatal failures.
  ASSERT_TRUE(in.ok());
}

// Serializing lets blocks be compared byte for byte, reserved fields included, without relying on
// an equality operator for each block type.
template <typename Block>
std::vector<std::uint8_t> BytesOf(const Block& block) {
  ByteWriter out;
  block.Write(out);
  return out.Release();
}

// Each block gets its own seed, so a reader that swapped or shifted two blocks would produce
// different bytes.
void FillStudy(DeviceData& study, std::size_t memoryBytes) {
  FillBlock(study.identity, DeviceIdentity::kSize, 11);
  FillBlock(study.status, DeviceStatus::kSize, 23);
  FillBlock(study.settings, GenericDeviceSettings::kSize, 37);
  FillBlock(study.processing, ProcessingSettings::kSize, 41);
  FillBlock(study.layout, LAYOUT_DATA::kSize, 53);
  const ClassificationScheme scheme = test::SampleScheme(1234567);
  study.AttachScheme(&scheme, "FHWA (*)");
  // A fixed seed gives the same memory bytes on each run; the cast keeps only the low byte of each
  // 32-bit draw.
  std::mt19937 random(7);
  study.rawMemory.resize(memoryBytes);
  for (std::uint8_t& b : study.rawMemory) b = static_cast<std::uint8_t>(random());
  // Set here so tests can see a successful save clear it and a failed or exported save leave it
  // alone.
  study.modified = 1;
}

// Compares only what the file stores; fileName, filePath and modified are left to the individual
// tests.
void ExpectSamePersistentRecord(const DeviceData& a, const DeviceData& b) {
  EXPECT_EQ(BytesOf(a.identity), BytesOf(b.identity));
  EXPECT_EQ(BytesOf(a.status), BytesOf(b.status));
  EXPECT_EQ(BytesOf(a.settings), BytesOf(b.settings));
  EXPECT_EQ(BytesOf(a.processing), BytesOf(b.processing));
  EXPECT_EQ(BytesOf(a.layout), BytesOf(b.layout));
  EXPECT_EQ(a.schemeName, b.schemeName);
  EXPECT_EQ(a.rawMemory, b.rawMemory);
  // Both studies must have a scheme or both lack one; when neither has one, nothing more is
  // compared.
  ASSERT_EQ(a.studyScheme == nullptr, b.studyScheme == nullptr);
  if (a.studyScheme == nullptr) return;
  const ClassificationScheme& sa = *a.studyScheme;
  const ClassificationScheme& sb = *b.studyScheme;
  EXPECT_EQ(sa.checksum, sb.checksum);
  // The loaded scheme's stored checksum must also match one recomputed from its contents.
  EXPECT_EQ(SchemeChecksum(sb), sb.checksum);
  EXPECT_TRUE(SameGeneralSettings(sa, sb));
  EXPECT_TRUE(SameUnclassifiedHandling(sa, sb));
  EXPECT_TRUE(SameClasses(sa, sb));
  EXPECT_TRUE(SameRules(sa, sb));
  // Ties the check to the scheme FillStudy attaches, which is expected to hold four rules.
  EXPECT_EQ(sb.RuleCount(), 4u);
  EXPECT_EQ(sa.schemeId, sb.schemeId);
  EXPECT_EQ(sa.copiedFromId, sb.copiedFromId);
  EXPECT_EQ(sa.generalChanged, sb.generalChanged);
  EXPECT_EQ(sa.rulesChanged, sb.rulesChanged);
}

// Counts every entry, directories included, so a leftover temporary file from a save raises the
// count.
std::size_t FilesIn(const std::string& dir) {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

TEST(StudyFile, Version4RoundTripKeepsEveryPersistentField) {
  test::TempDir dir;
  DeviceData saved;
  FillStudy(saved, 100000);
  ASSERT_EQ(SaveStudy(saved, dir.File("full.owb"), kStamp), kStudyFileOk);
  EXPECT_EQ(saved.modified, 0);
  EXPECT_EQ(saved.fileName, "full.owb");
  EXPECT_EQ(saved.filePath, dir.File("full.owb"));
  EXPECT_EQ(FilesIn(dir.path()), 1u);  // no temporary file left behind

  DeviceData loaded;
  // Set beforehand so that the load resetting it to 0 can be observed.
  loaded.modified = 1;
  ASSERT_EQ(LoadStudy(loaded, dir.File("full.owb"), test::NoSchemes()), kStudyFileOk);
  ExpectSamePersistentRecord(saved, loaded);
  // The scheme name comes back as the stored name even though NoSchemes offers no scheme to match
  // it against.
  EXPECT_EQ(loaded.storedSchemeName, "FHWA (*)");
  EXPECT_EQ(loaded.modified, 0);
  EXPECT_EQ(loaded.fileName, "full.owb");
}

TEST(StudyFile, Version4ImageHasItsBlocksAtTheirOffsets) {
  DeviceData study;
  study.identity.deviceKind = 5;
  study.status.channelCount = 4;
  study.status.studyStart = DATE_TIME_DATA{1, 2, 3, 4, 5, 2026};
  study.settings.location = "Bridge";
  study.processing.postedSpeed = 80;
  study.layout = LayoutPresetByName("median-dual")->Build(4);
  // With no scheme and no memory, the image is the 107-byte header followed by the fixed-size
  // blocks and a zero memory length.
  const std::vector<std::uint8_t> image = WriteStudyImage(study, 4, kStamp);

  // No scheme and no memory: the file ends with the 4-byte length 0.
  ASSERT_EQ(image.size(), 107u + 60 + 70 + 517 + 293 + 10516 + 7 + 4);
  // Worked offsets: the 21-byte magic, then the version at 21, a name string at 29, the program
  // version at 79, the save time at 95 and the flags at 103 make a 107-byte header; identity
  // starts at 107, status at 107+60=167, settings at 237, processing at 754, layout at 1047, and
  // the 7-byte study start at 1047+10516=11563.
  EXPECT_EQ(std::string(image.begin(), image.begin() + 21), "OrlentaWorkbench.Data");
  EXPECT_EQ(image[21], 4);
  EXPECT_EQ(image[25], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[29])), "Orlenta Workbench");
  EXPECT_EQ(image[79], 1);   // version 1.0.0.1
  EXPECT_EQ(image[91], 1);
  EXPECT_EQ(ByteReader(&image[95], 8).U64(), kStamp.savedAt.value());
  EXPECT_EQ(ByteReader(&image[103], 4).U32(), 0x03u);  // raw memory and settings, no scheme
  EXPECT_EQ(image[107], 5);
  EXPECT_EQ(image[167 + 20], 4);  // status block: channel count
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[237])), "Bridge");
  EXPECT_EQ(image[754], 80);
  EXPECT_EQ(ByteReader(&image[1047 + 4], 4).I32(), 4);  // hose records
  EXPECT_EQ(ByteReader(&image[1047 + 12], 4).I32(), 4);  // hose count of the layout
  EXPECT_EQ(image[11563 + 5], 2026 & 0xFF);               // study start: year
  EXPECT_EQ(ByteReader(&image[image.size() - 4], 4).I32(), 0);

  DeviceData back;
  ASSERT_EQ(ReadStudyImage(back, image), kStudyFileOk);
  EXPECT_EQ(back.studyScheme, nullptr);
  EXPECT_TRUE(back.rawMemory.empty());
  // The layout is compared as a value, and must survive the round trip unchanged.
  EXPECT_EQ(back.layout, study.layout);
}

TEST(StudyFile, OldFormatRebuildsLayoutAndProcessingFromTheLegacyArea) {
  test::TempDir dir;
  DeviceData study;
  FillStudy(study, 300);
  study.identity.deviceKind = 3;
  study.settings.metric = 1;
  LegacySettings stored;
  stored.postedSpeed = 70;
  stored.dwellA = 0.04;
  stored.dwellB = 0.05;
  stored.layoutFlags = legacy::kShortLongHoses;
  stored.axleFactors.fill(2.0f);
  stored.SetLaneName(1, "N");
  // The old format keeps these legacy bytes; on load, processing and layout are rebuilt from them
  // rather than read as blocks.
  study.legacySettings = WriteLegacySettings(stored);
  study.modified = 1;

  ASSERT_EQ(SaveStudyOldFormat(study, dir.File("old.owb"), kStamp), kStudyFileOk);
  EXPECT_EQ(study.modified, 1);  // the old format is an export: the study is still unsaved

  DeviceData back;
  ASSERT_EQ(LoadStudy(back, dir.File("old.owb"), test::NoSchemes()), kStudyFileOk);
  EXPECT_EQ(back.legacySettings, study.legacySettings);
  // These values match the legacy settings rather than the study's own patterned blocks, which
  // shows they were rebuilt on load.
  EXPECT_EQ(back.status.channelCount, 2);
  EXPECT_EQ(back.processing.postedSpeed, 70);
  EXPECT_EQ(back.processing.dwellA, 0.04);
  EXPECT_EQ(back.processing.dwellB, 0.05);
  EXPECT_TRUE(back.layout.IsShortLong());
  EXPECT_EQ(back.layout.lanes[0].name, "N");
  // Settings and memory, by contrast, are carried over unchanged.
  EXPECT_EQ(BytesOf(back.settings), BytesOf(study.settings));
  EXPECT_EQ(back.rawMemory, study.rawMemory);
  // A scheme still comes back, although NoSchemes supplies none to match.
  EXPECT_NE(back.studyScheme, nullptr);

  // The old-format export accepts only the .owb extension; the refusal writes nothing, so only
  // old.owb remains.
  EXPECT_EQ(SaveStudyOldFormat(study, dir.File("old.oxd"), kStamp), kStudyFileBadExtension);
  EXPECT_EQ(FilesIn(dir.path()), 1u);
}

TEST(StudyFile, SaveRefusesOtherExtensionsWithoutTouchingAnything) {
  test::TempDir dir;
  test::WriteWholeFile(dir.File("keep.oxd"), "legacy bytes");
  DeviceData study;
  study.modified = 1;
  EXPECT_EQ(SaveStudy(study, dir.File("notes.txt"), kStamp), kStudyFileBadExtension);
  EXPECT_EQ(SaveStudy(study, dir.File("keep.oxd"), kStamp), kStudyFileBadExtension);
  EXPECT_EQ(SaveStudy(study, dir.File("noextension"), kStamp), kStudyFileBadExtension);
  // A refused save must not touch an existing file of the refused extension.
  EXPECT_EQ(test::ReadWholeFile(dir.File("keep.oxd")), "legacy bytes");
  EXPECT_EQ(FilesIn(dir.path()), 1u);
  EXPECT_EQ(study.modified, 1);

  EXPECT_EQ(SaveStudy(study, dir.File("missing/folder.owb"), kStamp), kStudyFileCannotOpen);
  // The extension check ignores case.
  EXPECT_EQ(SaveStudy(study, dir.File("UPPER.OWB"), kStamp), kStudyFileOk);
}

TEST(StudyFile, SaveReplacesAnExistingStudy) {
  test::TempDir dir;
  const std::string path = dir.File("site.owb");
  // The old content is 50000 bytes, longer than the new image, so any leftover tail would show in
  // the comparison below.
  test::WriteWholeFile(path, std::string(50000, 'x'));
  DeviceData study;
  FillStudy(study, 10);
  ASSERT_EQ(SaveStudy(study, path, kStamp), kStudyFileOk);
  // SaveStudy writes exactly the version 4 image, with no more bytes and no fewer.
  const std::vector<std::uint8_t> expected = WriteStudyImage(study, 4, kStamp);
  EXPECT_EQ(test::ReadWholeFile(path), std::string(expected.begin(), expected.end()));
  EXPECT_EQ(FilesIn(dir.path()), 1u);
}

// A save that fails part-way (here: the file-size limit is reached while writing) leaves the
// previous study as it was.
TEST(StudyFile, SaveThatFailsPartWayKeepsTheOldFile) {
  test::TempDir dir;
  const std::string path = dir.File("site.owb");
  DeviceData old;
  FillStudy(old, 1000);
  ASSERT_EQ(SaveStudy(old, path, kStamp), kStudyFileOk);
  const std::string before = test::ReadWholeFile(path);

  DeviceData bigger;
  // 200000 bytes of memory is far above the 64 KiB limit set below, so writing stops part-way.
  FillStudy(bigger, 200000);
  bigger.fileName = "other.owb";

  std::int32_t result = kStudyFileOk;
  test::WithFileSizeLimit(64 * 1024, [&] { result = SaveStudy(bigger, path, kStamp); });

  // A write that fails part-way is reported with the same code as a file that cannot be opened.
  EXPECT_EQ(result, kStudyFileCannotOpen);
  int error = 0;
  // The optional out-parameter receives the system error, and StudyFileProblem turns it into the
  // system's message.
  EXPECT_EQ(SaveStudy(bigger, dir.File("missing/site.owb"), kStamp, &error), kStudyFileCannotOpen);
  EXPECT_EQ(StudyFileProblem(kStudyFileCannotOpen, error), "No such file or directory");
  EXPECT_EQ(test::ReadWholeFile(path), before);
  EXPECT_EQ(FilesIn(dir.path()), 1u);
  // A failed save changes neither the modified flag nor the file name.
  EXPECT_EQ(bigger.modified, 1);
  EXPECT_EQ(bigger.fileName, "other.owb");
}

TEST(StudyFile, SaveOverSomethingThatCannotBeReplaced) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.File("folder.owb"));
  DeviceData study;
  // A directory at the target path is refused, and the directory itself is left in place.
  EXPECT_EQ(SaveStudy(study, dir.File("folder.owb"), kStamp), kStudyFileCannotOpen);
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder.owb")));
  EXPECT_EQ(FilesIn(dir.path()), 1u);
}

// A study of a few megabytes reads its blocks from a first piece of the file and its memory
// straight from the file; what it reads, and how a damaged file fails, is what reading the whole
// file gives.
TEST(StudyFile, ALargeStudyReadsTheSameAsItsWholeImage) {
  test::TempDir dir;
  DeviceData saved;
  // Three MiB of memory, enough to take the path that reads the memory straight from the file.
  FillStudy(saved, 3u << 20);
  const std::string path = dir.File("large.owb");
  ASSERT_EQ(SaveStudy(saved, path, kStamp), kStudyFileOk);
  DeviceData loaded;
  ASSERT_EQ(LoadStudy(loaded, path, test::NoSchemes()), kStudyFileOk);
  ExpectSamePersistentRecord(saved, loaded);

  const std::vector<std::uint8_t> image = WriteStudyImage(saved, 4, kStamp);
  // Overwrites the study file with the given bytes, then requires loading from the path and
  // reading the same bytes from memory to agree on both the result and the memory.
  const auto loadDamaged = [&](const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    DeviceData fromFile;
    DeviceData fromImage;
    const std::int32_t result = LoadStudy(fromFile, path, test::NoSchemes());
    EXPECT_EQ(result, ReadStudyImage(fromImage, bytes));
    EXPECT_EQ(fromFile.rawMemory, fromImage.rawMemory);
    return result;
  };
  // The memory cut short by one byte, and a memory length beyond any file.
  EXPECT_EQ(loadDamaged(std::vector<std::uint8_t>(image.begin(), image.end() - 1)), kStudyFileDamaged);
  std::vector<std::uint8_t> longMemory = image;
  // The 4-byte memory length sits just before the memory; raising its top byte to 0x7F makes the
  // length at least 0x7F000000, close to 2 GiB, which is far past the end of the file.
  const std::size_t lengthAt = image.size() - saved.rawMemory.size() - 4;
  longMemory[lengthAt + 3] = 0x7F;
  EXPECT_EQ(loadDamaged(longMemory), kStudyFileDamaged);
  // A file of a newer program fails on its first piece, and again on the whole file.
  std::vector<std::uint8_t> newer = image;
  // The version is the int32 right after the magic.
  newer[kStudyFileMagicSize] = 5;
  EXPECT_EQ(loadDamaged(newer), kStudyFileNewerVersion);
  // Trailing bytes after the memory are ignored.
  std::vector<std::uint8_t> trailing = image;
  trailing.insert(trailing.end(), 100, 0xAA);
  EXPECT_EQ(loadDamaged(trailing), kStudyFileOk);
}

TEST(StudyFile, LoadChoosesTheReaderByExtension) {
  test::TempDir dir;
  DeviceData study;
  // Extensions .EC0 through .EC9 are recognized as another program's files, are reported as
  // foreign, and leave the study unnamed.
  for (int i = 0; i <= 9; ++i) {
    EXPECT_EQ(LoadStudy(study, dir.File("count.EC" + std::to_string(i)), test::NoSchemes()),
              kStudyFileForeign);
  }
  EXPECT_TRUE(study.fileName.empty());
  EXPECT_EQ(LoadStudy(study, dir.File("count.ec"), test::NoSchemes()), kStudyFileBadExtension);
  EXPECT_EQ(LoadStudy(study, dir.File("count.ecx"), test::NoSchemes()), kStudyFileBadExtension);
  EXPECT_EQ(LoadStudy(study, dir.File("notes.txt"), test::NoSchemes()), kStudyFileBadExtension);
  // Only the last path component's extension counts; a dot in a directory name does not.
  EXPECT_EQ(LoadStudy(study, dir.File("dotted.owb/plain"), test::NoSchemes()),
            kStudyFileBadExtension);
  EXPECT_EQ(LoadStudy(study, dir.File("missing.owb"), test::NoSchemes()), kStudyFileCannotOpen);
  EXPECT_EQ(LoadStudy(study, dir.File("missing.oxd"), test::NoSchemes()), kStudyFileCannotOpen);
  std::filesystem::create_directory(dir.File("folder.owb"));
  // An existing directory with a study extension is refused as not regular, not as a file that
  // cannot be opened.
  EXPECT_EQ(LoadStudy(study, dir.File("folder.owb"), test::NoSchemes()), kStudyFileNotRegular);
}

// What is not a study file is refused before it is read: a pipe (which would block), a device
// (which never ends), a file larger than any study, and a large file whose head is no study's.
TEST(StudyFile, LoadRefusesWhatIsNoStudyBeforeReadingIt) {
  test::TempDir dir;
  ASSERT_EQ(mkfifo(dir.File("pipe.owb").c_str(), 0600), 0);
  // Symlinks to a device are followed, and the device is then refused as not regular.
  std::filesystem::create_symlink("/dev/zero", dir.File("zero.owb"));
  std::filesystem::create_symlink("/dev/zero", dir.File("zero.oxd"));
  const std::string huge = dir.File("huge.owb");
  test::WriteWholeFile(huge, "");
  // A sparse 3 GiB file is refused by its size alone, without being read.
  std::filesystem::resize_file(huge, std::uint64_t{3} << 30);
  // Zeros up to just below the limit: read whole, this would take gigabytes.
  const std::string sparse = dir.File("sparse.owb");
  test::WriteWholeFile(sparse, "");
  // This size passes the size check, but its head of zeros holds no magic, so it fails as damaged
  // without the rest being read.
  std::filesystem::resize_file(sparse, (std::uint64_t{2} << 30) + 1000);
  const std::string hugeLegacy = dir.File("huge.oxd");
  test::WriteWholeFile(hugeLegacy, "");
  std::filesystem::resize_file(hugeLegacy, kLargestLegacyStudyFile + 1);

  const struct {
    std::string path;
    std::int32_t result;
  } cases[] = {
      {dir.File("pipe.owb"), kStudyFileNotRegular}, {dir.File("zero.owb"), kStudyFileNotRegular},
      {dir.File("zero.oxd"), kStudyFileNotRegular}, {huge, kStudyFileTooLarge},
      {sparse, kStudyFileDamaged},                  {hugeLegacy, kStudyFileTooLarge},
  };
  for (const auto& c : cases) {
    DeviceData study;
    int error = -1;
    EXPECT_EQ(LoadStudy(study, c.path, test::NoSchemes(), &error), c.result) << c.path;
    // These refusals come from checks on the file rather than from a failed system call, so the
    // error is set to 0.
    EXPECT_EQ(error, 0) << c.path;
    EXPECT_TRUE(study.rawMemory.empty());
  }
  EXPECT_EQ(StudyFileProblem(kStudyFileNotRegular, 0), "not a regular file");
  EXPECT_EQ(StudyFileProblem(kStudyFileTooLarge, 0), "larger than any study file can be");
  int error = 0;
  DeviceData study;
  EXPECT_EQ(LoadStudy(study, dir.File("missing.owb"), test::NoSchemes(), &error),
            kStudyFileCannotOpen);
  EXPECT_EQ(StudyFileProblem(kStudyFileCannotOpen, error), "No such file or directory");
}

TEST(StudyFile, HeadOfANewerFileIsEnough) {
  test::TempDir dir;
  test::GoldenBytes g;
  // Only the magic and a version of 5 are written; no further bytes are needed to report a newer
  // version.
  g.chars("OrlentaWorkbench.Data").i32(5);
  const std::vector<std::uint8_t> head = g.bytes();
  test::WriteWholeFile(dir.File("newer.owb"), std::string(head.begin(), head.end()));
  DeviceData study;
  EXPECT_EQ(LoadStudy(study, dir.File("newer.owb"), test::NoSchemes()), kStudyFileNewerVersion);
}

TEST(StudyFile, EveryCutShortFileFailsCleanly) {
  DeviceData study;
  FillStudy(study, 40);
  study.identity.deviceKind = 3;
  // Every prefix of both a version 4 and a version 3 image must give one of the listed failure
  // codes, and never success or a crash.
  for (std::int32_t version : {4, 3}) {
    const std::vector<std::uint8_t> image = WriteStudyImage(study, version, kStamp);
    for (std::size_t n = 0; n < image.size(); ++n) {
      DeviceData back;
      const std::int32_t result = ReadStudyImage(back, std::span(image.data(), n));
      // Fewer than 21 bytes are no magic: they are read as a first-generation version number.
      const bool newer = n < 21 && result == kStudyFileNewerVersion;
      ASSERT_TRUE(newer || result == kStudyFileDamaged || result == kStudyFileProcessingShort ||
                  result == kStudyFileBadLayout)
          << "version " << version << " cut at " << n << " gave " << result;
    }
    DeviceData whole;
    EXPECT_EQ(ReadStudyImage(whole, image), kStudyFileOk);
  }
}

TEST(StudyFile, ImpossibleMemoryLengthsAllocateNothing) {
  DeviceData study;
  std::vector<std::uint8_t> image = WriteStudyImage(study, 4, kStamp);
  // Each length is larger than the zero bytes that follow it; even 1 fails because no memory byte
  // follows.
  for (std::uint32_t length : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 1u}) {
    for (int i = 0; i < 4; ++i) {
      // The length is written little-endian, low byte first, into the last four bytes.
      image[image.size() - 4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    }
    DeviceData back;
    // Preset memory shows that a failed read empties it rather than leaving old bytes.
    back.rawMemory.assign(3, 9);
    EXPECT_EQ(ReadStudyImage(back, image), kStudyFileDamaged) << length;
    EXPECT_TRUE(back.rawMemory.empty());
  }
  image.push_back(0);  // trailing bytes after the memory are ignored
  // After the loop the length bytes are 01 00 00 00; with one byte appended, the length field
  // starts at size-5, and zeroing that byte makes the length 0 followed by one trailing byte.
  image[image.size() - 5] = 0;
  DeviceData extra;
  EXPECT_EQ(ReadStudyImage(extra, std::span(image.data(), image.size())), kStudyFileOk);
}

TEST(StudyFile, VersionsBelowOneAreDamaged) {
  test::GoldenBytes g;
  // The correct magic followed by version 0 is damaged, not old; an empty input is damaged too.
  g.chars("OrlentaWorkbench.Data").i32(0).zeros(200);
  DeviceData study;
  EXPECT_EQ(ReadStudyImage(study, g.bytes()), kStudyFileDamaged);
  DeviceData empty;
  EXPECT_EQ(ReadStudyImage(empty, {}), kStudyFileDamaged);
}

TEST(StudyFile, SaveStampFromTheVersionText) {
  FixedWallClock clock({2026, 12, 14, 9, 5, 7, 0});
  // The version text is split on dots into four integers, and the time is taken from the clock.
  const SaveStamp stamp = MakeSaveStamp("2.10.3.417", clock);
  EXPECT_EQ(stamp.programVersion, (std::array<std::int32_t, 4>{2, 10, 3, 417}));
  EXPECT_EQ(stamp.savedAt, QVDateTime::FromParts(2026, 12, 14, 9, 5, 7));
  // Parts missing from the text become 0.
  EXPECT_EQ(MakeSaveStamp("3.1", clock).programVersion, (std::array<std::int32_t, 4>{3, 1, 0, 0}));
}

}  // namespace
}  // namespace owb
