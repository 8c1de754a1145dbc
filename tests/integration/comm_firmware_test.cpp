// Firmware updates through the communications thread against a simulated counter: the image
// chosen for the unit, block sizes and what each model needs after the update, blocks the unit
// refuses, a unit that stops answering, and updates refused before the unit is touched.

#include <filesystem>
#include <map>

#include "comm_thread_fixture.h"
#include "comms/firmware_update.h"
#include "comms/hex_file.h"
#include "support/hex_image.h"
#include "support/temp_dir.h"

namespace owb::test {
namespace {

using sim::SimMemory;
using Bytes = std::vector<std::uint8_t>;
using Blocks = std::map<std::uint32_t, Bytes>;

constexpr char kReestablishing[] = "Attempting to re-establish communications after update...";

// A port whose cable can be pulled: afterwards the unit hears nothing and says nothing.
class PullablePort : public SerialPort {
 public:
  PullablePort(std::unique_ptr<SerialPort> inner, std::shared_ptr<std::atomic<bool>> pulled)
      : inner_(std::move(inner)), pulled_(std::move(pulled)) {}
  int SetLineSpeed(std::uint32_t bps) override { return inner_->SetLineSpeed(bps); }
  std::size_t Read(std::uint8_t* b, std::size_t n) override { return *pulled_ ? 0 : inner_->Read(b, n); }
  std::size_t Write(const std::uint8_t* d, std::size_t n) override { return *pulled_ ? n : inner_->Write(d, n); }
  void DiscardInput() override { inner_->DiscardInput(); }
  void ClearLineErrors() override { inner_->ClearLineErrors(); }

 private:
  std::unique_ptr<SerialPort> inner_;
  std::shared_ptr<std::atomic<bool>> pulled_;
};

// The blocks the boot loader is to receive for an image, by start address.
Blocks ImageBlocks(const std::string& path, const FirmwareUpdateParameters& model) {
  HexFile hex;
  EXPECT_EQ(hex.Load(path, model.maximumAddress, model.blockSize), 0) << path;
  Blocks blocks;
  for (const HexBlock& b : hex.blocks()) {
    if (b.fill > 0) blocks[b.start] = b.bytes;
  }
  return blocks;
}

class FirmwareUpdateTest : public CommThreadTest {
 protected:
  // An image in the catalogue, which the application reads before it connects.
  std::string Catalogue(const std::string& name, const Bytes& bytes, std::uint16_t address = 0) {
    const std::string path = dir.File("firmware/" + name);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteWholeFile(path, HexImage(address, bytes));
    prepare = [this](OWBBase& a) { a.firmwareList.Build(dir.File("firmware"), registry, "\\SOFTWARE\\OrlentaWorkbench"); };
    return path;
  }
  Blocks Written() {
    return simulator->WithUnit([](sim::SimulatedUnit& u) { return u.bootBlocks(); });
  }
  int BootLoaderStarts() {
    return simulator->WithUnit([](sim::SimulatedUnit& u) { return u.bootLoaderStarts(); });
  }
  std::vector<std::string> Messages() {
    std::lock_guard lock(listener.mutex);
    return listener.firmwareMessages;
  }
  std::vector<FirmwareProgressInfo> Progress() {
    std::lock_guard lock(listener.mutex);
    return listener.firmwareProgress;
  }

  TempDir dir;
  MemoryRegistryStore registry;
};

TEST_F(FirmwareUpdateTest, TwoHoseKadenceTakesTheNewestImageInBlocksOf256) {
  const std::string image = Catalogue("kadence_2100/kd_231.hex", sim::GeneratePageData(1000, 5));
  Catalogue("kadence_2100/kd_220.hex", sim::GeneratePageData(300, 6));
  sim::SimulatorConfig unit = Unit(SimMemory::Flash, 528 * 2);  // a KD2100 at V2.16
  unit.updatedVersionText = "V2.31";
  Start(unit);
  ASSERT_TRUE(WaitFor([&] { return listener.infoReady >= 1; }));
  const int shown = listener.infoReady;

  EXPECT_EQ(Run(cmd::kUpdateFirmware), 0);
  EXPECT_EQ(Written(), ImageBlocks(image, FindModel("KD2100")->update));
  EXPECT_EQ(Written().size(), 4u);
  // Started once: the boot loader is only confirmed between blocks.
  EXPECT_EQ(BootLoaderStarts(), 1);
  EXPECT_EQ(listener.firmwareStarts, 1);
  EXPECT_EQ(listener.firmwareCompletes, 1);
  EXPECT_EQ(Messages(), std::vector<std::string>{kReestablishing});
  const std::vector<FirmwareProgressInfo> progress = Progress();
  ASSERT_EQ(progress.size(), 4u);
  for (std::uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(progress[i].block, i);
    EXPECT_EQ(progress[i].blocks, 4u);
    EXPECT_EQ(progress[i].totalBytes, 1000u);
    EXPECT_EQ(progress[i].retries, 0u);
  }
  EXPECT_EQ(progress.back().bytesSent, 1000u);
  EXPECT_TRUE(Logged("Command: Update firmware successful."));

  // The thread reads the unit again: it runs the new firmware, whose checksum matches the
  // catalogue image of that version.
  ASSERT_TRUE(WaitFor([&] { return listener.infoReady > shown; }));
  ASSERT_EQ(app->ReadUnitInfo(), 0);
  EXPECT_EQ(app->unitInfo.identity.versionNumber, 200031u);
  EXPECT_EQ(app->unitInfo.power.firmwareCheckSupported, 1);
  EXPECT_EQ(app->FirmwareOfferFor(app->unitInfo).hint, "Firmware checksum passed.");
}

TEST_F(FirmwareUpdateTest, FirstGenerationUnitTakesBlocksOf64AndIsClearedAfter) {
  const std::string image = Catalogue("ambrel/qz_212.hex", sim::GeneratePageData(300, 7));
  sim::SimulatorConfig unit = Unit(SimMemory::Flash, 264 * 3);
  unit.modelCode = "QZ1";
  unit.versionText = "V2.10";
  unit.protocol = sim::SimProtocol::Older;
  unit.updatedVersionText = "V2.12";
  Start(unit);

  EXPECT_EQ(Run(cmd::kUpdateFirmware), 0);
  EXPECT_EQ(Written(), ImageBlocks(image, FindModel("QZ1")->update));
  EXPECT_EQ(Written().size(), 5u);
  EXPECT_EQ(listener.firmwareCompletes, 1);
  EXPECT_TRUE(Messages().empty());  // this model is not reached again, only reset
  EXPECT_TRUE(SimulatorMemory().empty());
  ASSERT_EQ(app->ReadUnitInfo(), 0);
  EXPECT_EQ(app->unitInfo.identity.versionNumber, 200012u);
}

TEST_F(FirmwareUpdateTest, ABlockIsTriedFourTimes) {
  struct Case {
    int refused;
    int result;
    std::vector<std::string> messages;
    std::size_t written;
  };
  const Case cases[] = {
      {3, 0, {kReestablishing}, 2},
      {4, firmware::kBlockFailed, {"Fatal error: Writing block 0 failed! (error: 3)  Update aborted."}, 0},
  };
  for (const Case& c : cases) {
    const std::string image = Catalogue("kadence_2100/kd_231.hex", sim::GeneratePageData(400, 8));
    Start(Unit(SimMemory::Flash, 528));
    simulator->WithUnit([&](sim::SimulatedUnit& u) { u.RejectBlockWrites(c.refused); });

    EXPECT_EQ(Run(cmd::kUpdateFirmware), c.result) << c.refused;
    EXPECT_EQ(Messages(), c.messages) << c.refused;
    EXPECT_EQ(Written().size(), c.written) << c.refused;
    if (c.result == 0) {
      EXPECT_EQ(Written(), ImageBlocks(image, FindModel("KD2100")->update));
    }
    // Every try of the first block is reported with the failures so far.
    const std::vector<FirmwareProgressInfo> progress = Progress();
    ASSERT_GE(progress.size(), 4u);
    for (std::uint32_t i = 0; i < 4; ++i) {
      const bool written = i == 3 && c.result == 0;
      EXPECT_EQ(progress[i].block, 0u) << c.refused;
      EXPECT_EQ(progress[i].retries, written ? 3u : i + 1) << c.refused;
      EXPECT_EQ(progress[i].bytesSent, written ? 256u : 0u) << c.refused;
    }
    EXPECT_EQ(listener.firmwareCompletes, c.result == 0 ? 1 : 0);
    EXPECT_TRUE(Logged(c.result == 0 ? "Command: Update firmware successful." : "Command: Update firmware failed."));
    TearDown();
    log.clear();
    listener.firmwareMessages.clear();
    listener.firmwareProgress.clear();
    listener.firmwareCompletes = 0;
  }
}

TEST_F(FirmwareUpdateTest, AUnitThatStopsAnsweringEndsTheUpdate) {
  Catalogue("kadence_2100/kd_231.hex", sim::GeneratePageData(1000, 9));
  auto pulled = std::make_shared<std::atomic<bool>>(false);
  auto catalogue = prepare;
  prepare = [&, catalogue](OWBBase& a) {
    catalogue(a);
    a.commOptions.link.opener = [pulled](const std::string& path, const SerialTimeouts& t) -> std::unique_ptr<SerialPort> {
      auto port = OpenPosixSerialPort(path, t);
      if (!port) return nullptr;
      return std::make_unique<PullablePort>(std::move(port), pulled);
    };
  };
  // The cable goes once the first block is in.
  listener.onFirmwareProgress = [pulled](const FirmwareProgressInfo& p) {
    if (p.bytesSent > 0) *pulled = true;
  };
  Start(Unit(SimMemory::Flash, 528));

  EXPECT_EQ(Run(cmd::kUpdateFirmware), firmware::kUnitLost);
  EXPECT_EQ(Messages(), std::vector<std::string>{"Error: Device no longer connected, upgrade aborted!"});
  EXPECT_EQ(Written().size(), 1u);
  EXPECT_EQ(listener.firmwareCompletes, 0);
  EXPECT_TRUE(Logged("Command: Update firmware failed."));
}

TEST_F(FirmwareUpdateTest, RefusedUpdatesLeaveTheUnitInItsApplication) {
  const std::string noFirmware = "No firmware is available for this device.";
  const std::string unreadable = "Error: Firmware image could not be read, update aborted!";
  struct Case {
    const char* model;
    const char* version;
    Bytes bytes;
    std::uint16_t address;  // of the image
    int result;
    std::string message;
  };
  const Case cases[] = {
      // "B" units take no update, whatever the image.
      {"KD2100", "V2.015B", Bytes(100, 1), 0, firmware::kVersionB, noFirmware},
      // A model whose boot loader this program cannot recognise.
      {"XR-9", "V2.10", Bytes(100, 1), 0, firmware::kNoImage, noFirmware},
      // Beyond the 8 KiB the first-generation unit holds.
      {"QZ1", "V2.10", Bytes(100, 1), 0x2000, firmware::kImageUnusable, unreadable},
      {"QZ1", "V2.10", Bytes{}, 0, firmware::kImageUnusable, unreadable},  // no data at all
  };
  // A catalogue image the "B" unit would otherwise be offered.
  Catalogue("kadence_2100/kd_231.hex", sim::GeneratePageData(300, 2));
  for (const Case& c : cases) {
    const std::string image = dir.File("image.hex");
    WriteWholeFile(image, HexImage(c.address, c.bytes));
    sim::SimulatorConfig unit = Unit(SimMemory::Flash, 528);
    unit.modelCode = c.model;
    unit.versionText = c.version;
    Start(unit);
    // Nothing is offered for such a unit either.
    ASSERT_EQ(app->ReadUnitInfo(), 0);
    EXPECT_EQ(app->FirmwareOfferFor(app->unitInfo).hint, noFirmware) << c.model << " " << c.version;
    EXPECT_EQ(app->UpdateFirmware(image), c.result) << c.model << " " << c.version;
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.model << " " << c.version;
    EXPECT_EQ(BootLoaderStarts(), 0) << c.model << " " << c.version;
    EXPECT_EQ(listener.firmwareStarts, 0);
    EXPECT_EQ(SimulatorMemory().size(), 528u);
    TearDown();
    listener.firmwareMessages.clear();
  }
}

// The product data beside the catalogue, as the build delivers it.
TEST_F(FirmwareUpdateTest, ListedAndLimitedReleaseUnitsTakeTheDeliveredImages) {
  const std::string delivered = std::string(OWB_TEST_BINARY_DIR) + "/share/orlenta-workbench/firmware-builtin/";
  struct Case {
    const char* model;
    const char* version;
    const char* serial;
    const char* image;
    const char* versionAfter;
  };
  const Case cases[] = {
      {"KD2100", "V2.16", "SIM0000221", "serial/kadence_2100_221.hex", "V2.21"},
      {"KD4100", "V2.20", "K4100-0001", "limited/kadence_4100_225.hex", "V2.25"},
  };
  for (const Case& c : cases) {
    prepare = [&](OWBBase& a) {
      a.builtInFirmware.Load(delivered);
      a.preferences.limitedReleaseFirmware = 1;
    };
    sim::SimulatorConfig unit = Unit(SimMemory::Flash, 528);
    unit.modelCode = c.model;
    unit.versionText = c.version;
    unit.serialNumber = c.serial;
    unit.updatedVersionText = c.versionAfter;
    Start(unit);
    ASSERT_TRUE(WaitFor([&] { return listener.infoReady >= 1; }));
    ASSERT_EQ(app->ReadUnitInfo(), 0);
    EXPECT_EQ(app->FirmwareOfferFor(app->unitInfo).question,
              std::string("Update to version ") + (c.versionAfter + 1) + "?");

    EXPECT_EQ(Run(cmd::kUpdateFirmware), 0) << c.image;
    EXPECT_EQ(Written(), ImageBlocks(delivered + c.image, FindModel(c.model)->update)) << c.image;
    TearDown();
    listener.infoReady = 0;
  }
}

}  // namespace
}  // namespace owb::test
