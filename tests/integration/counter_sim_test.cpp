/*
 * Checks protocol detection, the device information of every device kind, and byte-for-byte memory
 * reads against the simulated counter. Config builds each unit with the same serial number and
 * site ID, which the information checks expect back. ReadFlashImage and ReadNandImage rebuild a
 * memory the way a download does, whole pages first and the partial buffer last, and each result
 * is compared with the simulator's memory image. Memory images come from generated page data, from
 * a saved study file, and from a generated traffic scenario.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "comms/device_info.h"
#include "comms/firmware_list.h"
#include "comms/result_codes.h"
#include "comms/unit_checks.h"
#include "comms/unit_identity.h"
#include "platform/folders.h"
#include "platform/memory_registry_store.h"
#include "study/study_file.h"
#include "sim_fixture.h"
#include "support/temp_dir.h"

namespace owb::test {
namespace {

using sim::SimMemory;
using sim::SimProtocol;
using sim::SimulatorConfig;

// Page geometry stays at the simulator's defaults unless a test overrides it; memory defaults to
// 5000 bytes.
SimulatorConfig Config(const char* model, const char* version, SimProtocol protocol, std::size_t memoryBytes = 5000) {
  SimulatorConfig c;
  c.modelCode = model;
  c.versionText = version;
  c.protocol = protocol;
  c.memoryImage = sim::GeneratePageData(memoryBytes, 7);
  c.serialNumber = "SN-4711";
  c.siteId = "Elm Street";
  return c;
}

TEST_F(SimulatorTest, DetectsTheNewerProtocol) {
  Connect(Config("KD2100", "V2.16", SimProtocol::Newer));
  ASSERT_TRUE(Detect());
  EXPECT_EQ(protocols().currentKind(), ProtocolKind::Newer);
  // Exactly one newer 'C' frame under lead 0x5D shows that detection succeeded on its first try.
  EXPECT_EQ(Seen('C', "newer", 0x5D), 1u);
}

// The older 'C' count goes up by exactly one per detection, because the protocol found last is
// tried first.
TEST_F(SimulatorTest, DetectsTheOlderProtocolAfterWakingTheUnit) {
  Connect(Config("QZ1", "V1.20", SimProtocol::Older));
  ASSERT_TRUE(Detect());
  EXPECT_EQ(protocols().currentKind(), ProtocolKind::Older);
  EXPECT_EQ(Seen('C', "older"), 1u);
  ASSERT_TRUE(Detect());  // tried first next time
  EXPECT_EQ(Seen('C', "older"), 2u);
}

// ClearFrames comes before the faults, so the frame count covers this detection only; the time
// bound is 10 * (100 + 1) + 1000 = 2010 ms.
TEST_F(SimulatorTest, SilentUnitFailsDetectionAndKeepsTheProtocol) {
  SerialTimeouts quick;
  quick.readInterval = 100;
  quick.readTotalConstant = 100;
  Connect(Config("QZ1", "V1.20", SimProtocol::Older), quick);
  ASSERT_TRUE(Detect());
  simulator->ClearFrames();
  simulator->InjectFault(sim::Fault::Silence, 5);
  // The older unit ignores the newer pings, so it is heard five times and silent five times.
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Detect());
  EXPECT_LT(MillisSince(start), 10 * (100 + 1) + 1000);
  // A failed detection leaves the protocol found before in place.
  EXPECT_EQ(protocols().currentKind(), ProtocolKind::Older);
  EXPECT_EQ(Seen('C', "older"), 5u);
  EXPECT_EQ(simulator->Frames().size(), 5u);
}

// Device kind, memory type and clock flag that ReadDeviceInfo must report for one model.
struct ModelCase {
  const char* model;
  const char* version;
  SimProtocol protocol;
  std::int32_t kind;
  std::int32_t memoryType;
  std::uint8_t clockValid;
};

TEST_F(SimulatorTest, ReadDeviceInfoForEveryDeviceKind) {
  const ModelCase cases[] = {
      {"NEMOTICKER", "V3.04", SimProtocol::Older, 1, 1, 1},
      {"QZ1", "V1.20", SimProtocol::Older, 2, 1, 1},
      {"KD2100", "V2.16", SimProtocol::Newer, 3, 1, 1},
      {"PATHRACERX", "V2.05", SimProtocol::Older, 4, 1, 1},
      {"KD4100", "V2.20", SimProtocol::Newer, 5, 2, 1},
      {"HS Simulator 8", "V1.00", SimProtocol::Newer, 6, 1, 0},
      {"GX2", "V1.10", SimProtocol::Older, 7, 0, 0},
      {"KD2102", "V1.02", SimProtocol::Newer, 8, 2, 1},
      {"JV50", "JV50AC5", SimProtocol::Older, 301, 0, 0},
      {"JV55", "JV55AC5", SimProtocol::Newer, 302, 1, 0},
      {"ZX81", "V1.00", SimProtocol::Older, 0, 0, 0},
  };
  // A catalogue with a single firmware file is built first, so that ReadDeviceInfo has one to
  // match against; the ASSERT stops the test if the lookup finds none.
  TempDir dir;
  MemoryRegistryStore registry;
  CreateDirectories(dir.File("firmware/kadence_2100"));
  WriteWholeFile(dir.File("firmware/kadence_2100/kd_216.hex"), ":0400000001020304F2\r\n:00000001FF\r\n");
  FirmwareList catalogue;
  catalogue.Build(dir.File("firmware"), registry, "\\SOFTWARE\\OrlentaWorkbench");
  ASSERT_NE(catalogue.FindExact("Kadence 2100", 200016), nullptr);

  for (const ModelCase& c : cases) {
    SCOPED_TRACE(c.model);
    // Each unit holds 70000 bytes; memory type 2 is served as NAND, and the used bytes must read 0
    // when the reported memory type is 0.
    SimulatorConfig config = Config(c.model, c.version, c.protocol, 70000);
    if (c.memoryType == 2) config.memory = SimMemory::Nand;
    config.firmwareCheckValue = 10;
    Connect(config);
    Assume(c.protocol == SimProtocol::Newer ? ProtocolKind::Newer : ProtocolKind::Older);
    ASSERT_EQ(ReadDeviceInfo(protocols().current(), unit, &catalogue), 0);
    EXPECT_EQ(unit.identity.deviceKind, c.kind);
    EXPECT_EQ(unit.modelCode.view(), c.model);
    EXPECT_EQ(unit.identity.serialNumber.view(), "SN-4711");
    EXPECT_EQ(unit.identity.unitId.view(), "Elm Street");
    EXPECT_EQ(unit.status.memoryType, c.memoryType);
    EXPECT_EQ(unit.status.clockValid, c.clockValid);
    EXPECT_EQ(unit.status.UsedMemoryBytes(), c.memoryType == 0 ? 0u : 70000u);
    // Units outside the table answer the status request with nothing the program reads.
    if (c.kind != 302) {
      EXPECT_NE(unit.status.readTime, 0.0);
    }
    if (c.clockValid) {
      EXPECT_EQ(CheckUnitClock(unit.status).date.colour, CheckColour::None);
    }
    // Only kind 3 is checked for the firmware check value set in the config, a single 'H'
    // exchange, dwell and voltage.
    if (c.kind == 3) {
      EXPECT_EQ(unit.power.firmwareCheckSupported, 1);
      EXPECT_EQ(unit.power.firmwareCheckValue, 10u);
      EXPECT_EQ(Seen('H', "newer", 0x5D), 1u);
      EXPECT_EQ(unit.status.unitDwell, 30);
      EXPECT_EQ(unit.power.voltage, 300u);
    }
    if (c.kind == 5) {
      EXPECT_EQ(unit.status.channelCount, 4);
    }
    if (c.kind == 1) {
      EXPECT_EQ(ModelDisplayName(unit), "NEMOTICKER-14");
    }
    auto lines = DeviceInfoLogLines(unit, false);
    EXPECT_NE(lines[0].find("S/N: [SN-4711] ID: [Elm Street]"), std::string::npos) << lines[0];
  }
}

// Reads a flash memory the way a download does: every whole page, then the partial buffer.
std::vector<std::uint8_t> ReadFlashImage(CommProtocol& protocol, const DeviceStatus& s) {
  // The image size is whole pages plus the offset: 300 * 264 + 100 gives 79300 bytes. Each page is
  // read straight into its own slice, and any failure returns an empty image, so the comparison
  // fails too.
  std::vector<std::uint8_t> image(std::size_t{s.currentPage} * s.pageSize + s.pageOffset);
  std::vector<std::uint8_t> scratch(s.pageSize);
  for (std::uint16_t page = 0; page < s.currentPage; ++page) {
    int result = protocol.ReadFlashPage(page, std::span(image).subspan(std::size_t{page} * s.pageSize, s.pageSize));
    EXPECT_EQ(result, comm::kSuccess) << "page " << page;
    if (result != comm::kSuccess) return {};
  }
  // The partial buffer is read whole into scratch, but only its first pageOffset bytes are copied
  // to the end of the image.
  if (s.pageOffset != 0) {
    EXPECT_EQ(protocol.ReadFlashPage(kPartialBuffer, scratch), comm::kSuccess);
    std::copy_n(scratch.begin(), s.pageOffset, image.end() - s.pageOffset);
  }
  return image;
}

std::vector<std::uint8_t> ReadNandImage(CommProtocol& protocol, const DeviceStatus& s) {
  const std::size_t page = s.nandPageSize;
  // The size is full blocks, then the pages of the current block, then the offset: 3 * 8 * 512 + 5
  // * 512 + 77 gives 14925 bytes.
  std::vector<std::uint8_t> image(std::size_t{s.nandCurrentBlock} * s.pagesPerBlock * page +
                                  std::size_t{s.nandCurrentPage} * page + s.nandPageOffset);
  for (std::uint16_t b = 0; b <= s.nandCurrentBlock; ++b) {
    // The loop includes the current block but reads only nandCurrentPage pages of it; with
    // nandCurrentBlock 0 only those pages are read.
    const std::uint16_t pages = b == s.nandCurrentBlock ? s.nandCurrentPage : s.pagesPerBlock;
    for (std::uint16_t p = 0; p < pages; ++p) {
      auto at = std::span(image).subspan(page * (p + std::size_t{s.pagesPerBlock} * b), page);
      int result = protocol.ReadNandPage(p, b, at);
      EXPECT_EQ(result, comm::kSuccess) << "block " << b << " page " << p;
      if (result != comm::kSuccess) return {};
    }
  }
  if (s.nandPageOffset != 0) {
    std::vector<std::uint8_t> scratch(s.nandPageOffset);
    // Page and block are both kPartialBuffer, and scratch holds exactly the offset, so the whole
    // of it goes to the end of the image.
    EXPECT_EQ(protocol.ReadNandPage(kPartialBuffer, kPartialBuffer, scratch), comm::kSuccess);
    std::copy(scratch.begin(), scratch.end(), image.end() - s.nandPageOffset);
  }
  return image;
}

TEST_F(SimulatorTest, EveryFlashPageOfMoreThan256ReadsByteIdentical) {
  SimulatorConfig config = Config("KD2100", "V2.16", SimProtocol::Newer, 300 * 264 + 100);
  config.pageSize = 264;
  config.pageCount = 2048;
  Connect(config);
  ASSERT_TRUE(Detect());
  ASSERT_EQ(ReadDeviceInfo(protocols().current(), unit, nullptr), 0);
  ASSERT_EQ(unit.status.currentPage, 300);
  ASSERT_EQ(unit.status.pageOffset, 100);
  EXPECT_EQ(ReadFlashImage(*protocols().current(), unit.status), config.memoryImage);
  // Pages above 255 travel as 16-bit numbers, and the partial buffer as 0xFFFF.
  std::vector<std::uint8_t> lastPage = {0x2B, 0x01};
  std::vector<std::uint8_t> partial = {0xFF, 0xFF};
  bool sawLast = false;
  bool sawPartial = false;
  for (const sim::SeenFrame& f : simulator->Frames()) {
    // Only 'R' frames with lead 0x40 are compared with the two payloads.
    if (f.letter != 'R' || f.lead != 0x40) continue;
    sawLast |= f.payload == lastPage;
    sawPartial |= f.payload == partial;
  }
  EXPECT_TRUE(sawLast);
  EXPECT_TRUE(sawPartial);
}

TEST_F(SimulatorTest, EveryNandPageReadsByteIdentical) {
  SimulatorConfig config = Config("KD4100", "V2.20", SimProtocol::Newer, 3 * 8 * 512 + 5 * 512 + 77);
  config.memory = SimMemory::Nand;
  config.nandPageSize = 512;
  config.pagesPerBlock = 8;
  config.blockCount = 64;
  Connect(config);
  ASSERT_TRUE(Detect());
  ASSERT_EQ(ReadDeviceInfo(protocols().current(), unit, nullptr), 0);
  ASSERT_EQ(unit.status.nandCurrentBlock, 3);
  ASSERT_EQ(unit.status.nandCurrentPage, 5);
  ASSERT_EQ(unit.status.nandPageOffset, 77);
  EXPECT_EQ(ReadNandImage(*protocols().current(), unit.status), config.memoryImage);
  // 24 pages from three full blocks, 5 from the current block, and one partial buffer read make 30
  // requests.
  EXPECT_EQ(Seen('R', "newer", 0x40), 3u * 8u + 5u + 1u);
}

TEST_F(SimulatorTest, EveryOlderFlashPageReadsByteIdentical) {
  SimulatorConfig config = Config("QZ1", "V1.20", SimProtocol::Older, 40 * 528 + 3);
  Connect(config);
  Assume(ProtocolKind::Older);
  ASSERT_EQ(ReadDeviceInfo(protocols().current(), unit, nullptr), 0);
  // No page size is set in the config, yet the unit reports 528, which sets the layout
  // ReadFlashImage uses.
  ASSERT_EQ(unit.status.pageSize, 528);
  ASSERT_EQ(unit.status.currentPage, 40);
  EXPECT_EQ(ReadFlashImage(*protocols().current(), unit.status), config.memoryImage);
}

// The study holds 2 * 4 * 256 + 300 = 2348 bytes of NAND memory; LoadStudyMemory turns device kind
// 8 into model code KD2102, and serial number and version survive the round trip.
TEST_F(SimulatorTest, MemoryFromAStudyFile) {
  TempDir dir;
  DeviceData study;
  study.identity.deviceKind = 8;
  study.identity.versionNumber = 100002;
  study.identity.serialNumber.Set("ST-1");
  study.status.memoryType = 2;
  study.status.nandPageSize = 256;
  study.status.pagesPerBlock = 4;
  study.status.blockCount = 100;
  study.rawMemory = sim::GeneratePageData(2 * 4 * 256 + 300, 3);
  ASSERT_EQ(SaveStudy(study, dir.File("site.owb"), SaveStamp{}), 0);

  SimulatorConfig config;
  ASSERT_EQ(sim::LoadStudyMemory(dir.File("site.owb"), config), 0);
  EXPECT_EQ(config.modelCode, "KD2102");
  Connect(config);
  ASSERT_TRUE(Detect());
  ASSERT_EQ(ReadDeviceInfo(protocols().current(), unit, nullptr), 0);
  EXPECT_EQ(unit.identity.serialNumber.view(), "ST-1");
  EXPECT_EQ(unit.identity.versionNumber, 100002u);
  EXPECT_EQ(ReadNandImage(*protocols().current(), unit.status), study.rawMemory);
}

TEST_F(SimulatorTest, EveryPageOfTrafficGeneratorMemoryReadsByteIdentical) {
  for (const char* format : {"nibble-high", "eight-byte", "carry"}) {
    SCOPED_TRACE(format);
    SimulatorConfig config;
    const std::string scenario = std::string("format = ") + format + "\ndays = 1\nvolume = 300\nseed = 11\n";
    // An empty string from LoadGeneratedTraffic means the scenario was read; the memory must
    // exceed one 528-byte page so that at least one whole page is read.
    ASSERT_EQ(sim::LoadGeneratedTraffic(scenario, config), "");
    ASSERT_GT(config.memoryImage.size(), 528u);
    Connect(config);
    ASSERT_TRUE(Detect());
    ASSERT_EQ(ReadDeviceInfo(protocols().current(), unit, nullptr), 0);
    EXPECT_EQ(unit.identity.unitId.view(), "TRAFFICGEN");
    ASSERT_EQ(unit.status.memoryType, 1);
    EXPECT_EQ(ReadFlashImage(*protocols().current(), unit.status), config.memoryImage);
  }
}

}  // namespace
}  // namespace owb::test
