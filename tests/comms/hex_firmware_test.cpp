/*
 * Tests the Intel HEX loader and the firmware catalogue built on it. HexFile::Parse takes the
 * text, a maximum address and a block size, and packs data records into blocks of that size. It
 * returns 0 on success, 1 for each damaged case here and 111 for empty input; Load reads the file
 * first and gives -1 when it is missing. FirmwareList::Build scans one folder per model, takes
 * each image's version from its file name, and caches the checksum and length in the registry
 * store, where later builds read them back.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "comms/firmware_list.h"
#include "comms/hex_file.h"
#include "platform/folders.h"
#include "platform/memory_registry_store.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One Intel HEX record with its checksum.
std::string Record(std::uint8_t type, std::uint16_t address, const Bytes& data) {
  // The sum covers the count, both address bytes, the type and every data byte.
  std::uint8_t sum = static_cast<std::uint8_t>(data.size() + (address >> 8) + (address & 0xFF) + type);
  char buf[16];
  std::snprintf(buf, sizeof buf, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address, type);
  std::string line = buf;
  for (std::uint8_t b : data) {
    std::snprintf(buf, sizeof buf, "%02X", b);
    line += buf;
    sum = static_cast<std::uint8_t>(sum + b);
  }
  // The two's complement makes the whole record sum to zero: the end record's 0x01 gives 0xFF. A
  // sum of 0 gives 0x100, which the cast turns into 00.
  std::snprintf(buf, sizeof buf, "%02X\r\n", static_cast<std::uint8_t>(0x100 - sum) & 0xFF);
  return line + buf;
}

const std::string kEnd = ":00000001FF\r\n";

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Bytes first, first + 1 and so on, wrapping past 255, so contents and sums are easy to predict.
Bytes Counting(std::size_t n, std::uint8_t first) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(first + i);
  return b;
}

TEST(HexFile, ConsecutiveRecordsShareABlock) {
  HexFile hex;
  ASSERT_EQ(hex.Parse(Text(Record(0, 0x0000, Counting(16, 0)) + Record(0, 0x0010, Counting(16, 16)) + kEnd), 8192, 64), 0);
  // 8192 bytes in blocks of 64 gives 128 blocks. The second record starts where the first ends, so
  // both fill one block.
  EXPECT_EQ(hex.blockCount(), 128u);
  EXPECT_EQ(hex.blocksUsed(), 1u);
  const HexBlock& b = hex.blocks()[0];
  EXPECT_EQ(b.start, 0u);
  EXPECT_EQ(b.fill, 32u);
  EXPECT_EQ(Bytes(b.bytes.begin(), b.bytes.begin() + 32), Counting(32, 0));
  EXPECT_EQ(b.bytes[32], 0xFF);  // the rest of the block stays erased
  EXPECT_EQ(hex.length(), 32u);
  // The checksum is the plain sum of the data bytes: 0 + 1 + ... + 31 = 496.
  EXPECT_EQ(hex.checksum(), 31u * 32u / 2u);
}

TEST(HexFile, PackingAcrossBlocks) {
  // A full block hands over to the next empty one; a record that continues an earlier block
  // goes back to it; one that continues nothing starts a new block.
  std::string text = Record(0, 0x0100, Counting(16, 1)) + Record(0, 0x0110, Counting(16, 1)) +
                     Record(0, 0x0120, Counting(16, 1)) + Record(0, 0x0130, Counting(20, 1)) +
                     Record(0, 0x0800, Counting(4, 9)) + Record(0, 0x0144, Counting(4, 7)) + kEnd;
  HexFile hex;
  ASSERT_EQ(hex.Parse(Text(text), 8192, 64), 0);
  // The first three records fill 48 bytes from 0x100. Sixteen bytes of the 20-byte record complete
  // that block at 0x13F, and the other four open a block at 0x140. The record at 0x800 opens a
  // third block, and 0x144 returns to the block at 0x140, raising its fill to 8.
  ASSERT_EQ(hex.blocksUsed(), 3u);
  EXPECT_EQ(hex.blocks()[0].start, 0x100u);
  EXPECT_EQ(hex.blocks()[0].fill, 64u);
  EXPECT_EQ(hex.blocks()[1].start, 0x140u);
  EXPECT_EQ(hex.blocks()[1].fill, 8u);
  EXPECT_EQ(hex.blocks()[2].start, 0x800u);
  EXPECT_EQ(hex.blocks()[2].fill, 4u);
  EXPECT_EQ(hex.length(), 16u * 3 + 20 + 4 + 4);
}

TEST(HexFile, RejectsDamagedImages) {
  struct Case {
    const char* name;
    std::string text;
    std::uint32_t maximum;
    int expected;
  };
  std::string badSum = Record(0, 0, Counting(8, 0));
  // Size - 3 is the last checksum digit, just before CRLF; swapping '0' and '1' always changes the
  // value.
  badSum[badSum.size() - 3] = badSum[badSum.size() - 3] == '0' ? '1' : '0';
  std::string cut = Record(0, 0, Counting(8, 0));
  // Dropping six characters removes CRLF, the checksum and the last data byte, so the record is
  // shorter than its count says.
  cut.resize(cut.size() - 6);
  std::string notHex = Record(0, 0, Counting(8, 0));
  // Index 12 lies among the data digits, past the colon, count, address and type.
  notHex[12] = 'G';
  const Case cases[] = {
      {"wrong checksum byte", badSum + kEnd, 8192, 1},
      {"record past the end of the file", cut, 8192, 1},
      {"not hexadecimal", notHex, 8192, 1},
      {"address above the maximum", Record(0, 0x2100, Counting(4, 0)), 8192, 1},
      {"data running past the maximum", Record(0, 0x1FFE, Counting(4, 0)), 8192, 1},
      {"more blocks than the device holds", Record(0, 0x0000, Counting(4, 0)) + Record(0, 0x0100, Counting(4, 0)), 128, 1},
      {"empty", "", 8192, 111},
  };
  for (const Case& c : cases) {
    HexFile hex;
    EXPECT_EQ(hex.Parse(Text(c.text), c.maximum, 64), c.expected) << c.name;
  }
}

TEST(HexFile, ToleratesLowerCaseAndForeignLines) {
  std::string text = "; a comment\n" + Record(4, 0, {0, 0}) + Record(0, 0x10, Counting(3, 0xAA));
  for (char& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  HexFile hex;
  // Zero for the maximum and block size picks the defaults checked below. Lower-case digits, a
  // line without a colon and an extended linear address record are all accepted, and no end record
  // is needed.
  ASSERT_EQ(hex.Parse(Text(text), 0, 0), 0);
  EXPECT_EQ(hex.blockSize(), 1024u);
  EXPECT_EQ(hex.maximumAddress(), 2u * 1024u * 1024u);
  EXPECT_EQ(hex.length(), 3u);
  // 0xAA + 0xAB + 0xAC = 513.
  EXPECT_EQ(hex.checksum(), 0xAAu + 0xABu + 0xACu);
}

TEST(HexFile, LoadReportsMissingAndEmptyFiles) {
  test::TempDir dir;
  HexFile hex;
  // A missing file gives -1, and an empty one gives 111, the same value Parse returns for empty
  // text.
  EXPECT_EQ(hex.Load(dir.File("missing.hex"), 0, 0), -1);
  test::WriteWholeFile(dir.File("empty.hex"), "");
  EXPECT_EQ(hex.Load(dir.File("empty.hex"), 0, 0), 111);
  test::WriteWholeFile(dir.File("ok.hex"), Record(0, 0, {1, 2}) + kEnd);
  EXPECT_EQ(hex.Load(dir.File("ok.hex"), 0, 0), 0);
}

class FirmwareListTest : public ::testing::Test {
 protected:
  // Each image is one data record at address 0 plus the end record, so its checksum and length are
  // just the sum and count of its data.
  void Image(const std::string& folder, const std::string& name, const Bytes& data) {
    CreateDirectories(dir.File("firmware/" + folder));
    test::WriteWholeFile(dir.File("firmware/" + folder + "/" + name), Record(0, 0, data) + kEnd);
  }
  void Build() { list.Build(dir.File("firmware"), registry, "\\SOFTWARE\\OrlentaWorkbench"); }

  test::TempDir dir;
  MemoryRegistryStore registry;
  FirmwareList list;
};

TEST_F(FirmwareListTest, FileNamesGiveVersions) {
  // The three digits after the underscore give major x 100000 plus minor. No underscore, a
  // non-digit or another extension gives no version, and the extension's case does not matter.
  EXPECT_EQ(FirmwareList::VersionFromFileName("x_215.hex"), 200015u);
  EXPECT_EQ(FirmwareList::VersionFromFileName("kd2100_300.HEX"), 300000u);
  EXPECT_EQ(FirmwareList::VersionFromFileName("x215.hex"), std::nullopt);
  EXPECT_EQ(FirmwareList::VersionFromFileName("x_2a5.hex"), std::nullopt);
  EXPECT_EQ(FirmwareList::VersionFromFileName("x_215.bin"), std::nullopt);
  EXPECT_EQ(FirmwareList::FolderName("Kadence 4100"), "kadence_4100");
}

TEST_F(FirmwareListTest, NewestAndExactImages) {
  Image("kadence_2100", "kd_215.hex", {1, 2, 3});
  Image("kadence_2100", "kd_221.hex", {4, 5});
  Image("kadence_2100", "kd_309.hex", {6});
  Image("kadence_2100", "kd221.hex", {7});  // not a catalogue name
  Image("kadence_2100", "notes.txt", {8});
  Image("kadence_4100", "k4_220.hex", {9});
  Build();
  // Folders come back sorted, and kd221.hex and notes.txt are left out of the images.
  EXPECT_EQ(list.folders(), (std::vector<std::string>{"kadence_2100", "kadence_4100"}));
  ASSERT_EQ(list.Images(2, 0).size(), 2u);
  EXPECT_EQ(list.Images(2, 0)[0].version, 200021u);
  // Paths are relative to the catalogue folder, and the first entry here is the newest, 2.21.
  EXPECT_EQ(list.Images(2, 0)[0].path, "kadence_2100/kd_221.hex");

  // FindNewest keeps to the major of the version given: 200009 gets 2.21 and 300001 gets 3.09.
  // Major 1, or a model without a folder, gives null. Checksum 9 = 4 + 5 and length 2 belong to
  // kd_221.
  const FirmwareData* newest = list.FindNewest("Kadence 2100", 200009);
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->version, 200021u);
  EXPECT_EQ(newest->checksum, 9);
  EXPECT_EQ(newest->length, 2);
  EXPECT_EQ(list.FindNewest("Kadence 2100", 300001)->version, 300009u);
  EXPECT_EQ(list.FindNewest("Kadence 2100", 100000), nullptr);
  EXPECT_EQ(list.FindNewest("Kadence 2102", 200000), nullptr);
  // FindExact needs the exact version; kd_215 sums to 1 + 2 + 3 = 6.
  EXPECT_EQ(list.FindExact("Kadence 2100", 200015)->checksum, 6);
  EXPECT_EQ(list.FindExact("Kadence 2100", 200016), nullptr);
  EXPECT_EQ(list.FindExact("Kadence 4100", 200020)->length, 1);
}

TEST_F(FirmwareListTest, ChecksumCache) {
  Image("kadence_2100", "kd_215.hex", {1, 2, 3});
  test::WriteWholeFile(dir.File("firmware/kadence_2100/kd_216.hex"), ":0300000001020305\r\n");  // bad checksum
  Build();
  const std::string key = "\\SOFTWARE\\OrlentaWorkbench\\firmware\\kadence_2100";
  EXPECT_EQ(registry.ReadInt(key, "200015.CheckSum").value, 6);
  EXPECT_EQ(registry.ReadInt(key, "200015.Length").value, 3);
  EXPECT_FALSE(registry.ReadInt(key, "200016.CheckSum").ok());  // unreadable images are not cached
  // The damaged image stays listed, with checksum 0.
  EXPECT_EQ(list.FindExact("Kadence 2100", 200016)->checksum, 0);

  // The cache wins over the file as long as both values are there.
  registry.WriteInt(key, "200015.CheckSum", 0x1234);
  // With both cached values present, the planted 0x1234 is used. Once Length is deleted, the file
  // is summed again and 6 returns.
  Build();
  EXPECT_EQ(list.FindExact("Kadence 2100", 200015)->checksum, 0x1234);
  registry.DeleteValue(key, "200015.Length");
  Build();
  EXPECT_EQ(list.FindExact("Kadence 2100", 200015)->checksum, 6);

  // Building from a missing folder clears everything the earlier build found.
  list.Build(dir.File("no-such-folder"), registry, "\\SOFTWARE\\OrlentaWorkbench");
  EXPECT_TRUE(list.folders().empty());
  EXPECT_EQ(list.FindNewest("Kadence 2100", 200009), nullptr);
}

}  // namespace
}  // namespace owb
