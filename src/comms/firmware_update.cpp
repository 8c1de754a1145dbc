#include "comms/firmware_update.h"

#include <array>
#include <cstdio>

#include "comms/hex_file.h"
#include "comms/result_codes.h"
#include "study/model_table.h"

namespace owb {
namespace {

constexpr int kMaxFailures = 1000;   // consecutive failures to reach the unit before giving up
constexpr int kBootLoaderPings = 15;
constexpr int kBlockAttempts = 4;
constexpr int kRunAttempts = 10;
constexpr int kResetRounds = 10;     // after the update: rounds of pinging before the reset
constexpr int kResetPings = 3;
constexpr int kResetAttempts = 10;
constexpr int kContactRounds = 10;   // after the update: rounds of pings, each ended by a wake burst
constexpr int kContactPings = 10;

constexpr char kNoFirmwareMessage[] = "No firmware is available for this device.";

// The next block at or after i that holds data; blocks.size() when none does.
std::size_t NextBlockWithData(const std::vector<HexBlock>& blocks, std::size_t i) {
  while (i < blocks.size() && blocks[i].fill == 0) ++i;
  return i;
}

class Update {
 public:
  Update(CommandContext& context, BootstrapProtocol& bootLoader, const FirmwareUpdateParameters& model)
      : c_(context), boot_(bootLoader), model_(model) {}

  void Message(const std::string& text) {
    c_.message = text;
    c_.Log(text);
    c_.Notify([&](CommEvents& e) { e.FirmwareMessage(text); });
  }

  int Run(const HexFile& image) {
    progress_.blocks = static_cast<std::uint32_t>(image.blocksUsed());
    progress_.totalBytes = image.length();
    c_.Notify([](CommEvents& e) { e.FirmwareStarted(); });
    if (int result = WriteBlocks(image); result != 0) return result;
    return StartNewFirmware();
  }

 private:
  void Progress() {
    c_.Notify([&](CommEvents& e) { e.FirmwareProgressed(progress_); });
  }

  // The boot loader answers its ping within 15 tries, or the unit is taken as gone.
  int WaitForBootLoader() {
    for (int attempt = 0; attempt < kBootLoaderPings; ++attempt) {
      if (c_.Terminating()) return firmware::kTerminatedInBootWait;
      if (boot_.Ping() == comm::kSuccess) return 0;
    }
    Message("Device not connected, update aborted!");
    return firmware::kBootLoaderSilent;
  }

  int WriteBlocks(const HexFile& image) {
    const std::vector<HexBlock>& blocks = image.blocks();
    std::size_t i = NextBlockWithData(blocks, 0);
    int failures = 0;
    int blockFailures = 0;
    // Every update starts in the unit's application; once the boot loader runs, each block is
    // preceded by a check that it still does.
    bool inBootLoader = false;
    while (i < blocks.size()) {
      if (c_.Terminating()) return firmware::kTerminatedInBlocks;
      if (failures > kMaxFailures) {
        Message("Error: Device no longer connected, upgrade aborted!");
        return firmware::kUnitLost;
      }
      if (inBootLoader) {
        std::array<std::uint8_t, 4> identity{};
        if (boot_.Identify(identity) != comm::kSuccess ||
            !BootstrapProtocol::InBootLoader(identity, model_.bootIdentity)) {
          ++failures;
          continue;
        }
      } else {
        if (c_.protocol->Ping() != comm::kSuccess || c_.protocol->StartBootLoader() != comm::kSuccess) {
          ++failures;
          continue;
        }
        inBootLoader = true;
      }
      if (int result = WaitForBootLoader(); result != 0) return result;
      failures = 0;

      const HexBlock& block = blocks[i];
      progress_.block = static_cast<std::uint32_t>(i);
      const int result = boot_.WriteBlock(block.start, block.bytes);
      if (result == comm::kSuccess) {
        progress_.bytesSent += block.fill;
        progress_.retries = static_cast<std::uint32_t>(blockFailures);
        Progress();
        blockFailures = 0;
        i = NextBlockWithData(blocks, i + 1);
        continue;
      }
      progress_.retries = static_cast<std::uint32_t>(++blockFailures);
      Progress();
      if (blockFailures >= kBlockAttempts) {
        char text[128];
        std::snprintf(text, sizeof text, "Fatal error: Writing block %i failed! (error: %i)  Update aborted.",
                      static_cast<int>(i), result);
        Message(text);
        return firmware::kBlockFailed;
      }
    }
    return 0;
  }

  bool PingUnit(int attempts) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
      if (c_.protocol->Ping() == comm::kSuccess) return true;
    }
    return false;
  }

  // Models that start with their memory in an unknown state are cleared once they answer.
  void ResetUnit() {
    for (int round = 0; round < kResetRounds; ++round) {
      if (PingUnit(kResetPings)) break;
      if (c_.protocol->kind() == ProtocolKind::Older) c_.protocol->Wake();
    }
    for (int attempt = 0; attempt < kResetAttempts; ++attempt) {
      if (c_.protocol->ResetUnit() == comm::kSuccess) break;
    }
  }

  bool ReachUnitAgain() {
    for (int round = 0; round < kContactRounds; ++round) {
      if (PingUnit(kContactPings)) return true;
      c_.protocol->SendWakeBurst();
    }
    return false;
  }

  void Complete() {
    c_.Notify([](CommEvents& e) { e.FirmwareComplete(); });
  }

  int StartNewFirmware() {
    bool ran = false;
    for (int attempt = 0; attempt < kRunAttempts && !ran; ++attempt) {
      if (c_.Terminating()) return firmware::kTerminatedInRunWait;
      ran = boot_.Run() == comm::kSuccess;
    }
    if (ran && model_.resetAfter) ResetUnit();
    if (!model_.reestablish) {
      if (ran) {
        Complete();
      } else {
        Message(model_.resetAfter ? "Upgrade complete.  Unit needs to be reset before!" : "Upgrade complete.");
      }
      return 0;
    }
    Message("Attempting to re-establish communications after update...");
    if (!ReachUnitAgain()) {
      Message("Unable to communicate!  Contact Brenmoor!");
      return firmware::kNoContactAfterUpdate;
    }
    Complete();
    return 0;
  }

  CommandContext& c_;
  BootstrapProtocol& boot_;
  const FirmwareUpdateParameters& model_;
  FirmwareProgressInfo progress_;
};

}  // namespace

int UpdateFirmware(CommandContext& context, BootstrapProtocol& bootLoader, const FirmwareSources& sources,
                   const std::string& imagePath) {
  if (context.protocol == nullptr || context.unit == nullptr) return firmware::kNoProtocol;
  const DeviceData& unit = *context.unit;
  const FirmwareUpdateParameters& model = ModelOfKind(unit.identity.deviceKind).update;
  Update update(context, bootLoader, model);
  if (unit.versionB != 0) {
    update.Message(kNoFirmwareMessage);
    return firmware::kVersionB;
  }
  // A boot loader whose identity nothing matches could be started but never confirmed between
  // blocks: the unit would be left in it with a part of an image.
  if (model.bootIdentity == 0) {
    update.Message(kNoFirmwareMessage);
    return firmware::kNoImage;
  }
  std::string path = imagePath;
  if (path.empty()) {
    const FirmwareChoice choice = ChooseFirmware(unit, sources);
    if (choice.origin == FirmwareOrigin::None) {
      update.Message(kNoFirmwareMessage);
      return firmware::kNoImage;
    }
    path = choice.path;
  }
  HexFile image;
  // An image that cannot be read, holds no data or reaches beyond the model's memory is never
  // started: the unit would leave its application for nothing.
  if (image.Load(path, model.maximumAddress, model.blockSize) != 0 || image.blocksUsed() == 0) {
    update.Message("Error: Firmware image could not be read, update aborted!");
    return firmware::kImageUnusable;
  }
  return update.Run(image);
}

}  // namespace owb
