#pragma once
// The counter itself, without any transport: its state and its answer to each request of the
// newer, older and boot-loader protocols. The pseudo-terminal simulator feeds it requests and
// sends its answers.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "comms/frame_codec.h"
#include "core/wall_clock.h"
#include "study/model_table.h"
#include "sim_config.h"

namespace owb::sim {

using Bytes = std::vector<std::uint8_t>;

// An answer, and for a command that goes on (the boot loader's block write) how many more
// bytes the unit then waits for.
struct Answer {
  Bytes reply;
  std::size_t moreBytes = 0;
};

class SimulatedUnit {
 public:
  enum class Mode { Application, BootLoader };

  SimulatedUnit(SimulatorConfig config, const WallClock& clock);

  Mode mode() const { return mode_; }
  SimProtocol protocol() const { return config_.protocol; }
  std::int32_t deviceKind() const { return model_->deviceKind; }

  Answer HandleNewer(const qvk::Request& request);
  // The older protocol and the boot loader: the letter after ">" and its argument bytes.
  Answer HandleOlder(std::uint8_t letter, const Bytes& args);
  Answer HandleBoot(std::uint8_t letter, const Bytes& args);
  // Argument bytes that follow a command letter; -1 for a letter the unit does not know.
  static int OlderArgumentBytes(std::uint8_t letter);
  static int BootArgumentBytes(std::uint8_t letter);

  // The older units stream live lines after ">T" until the next command arrives.
  bool liveStreaming() const { return liveStreaming_; }
  void StopLiveStream() { liveStreaming_ = false; }
  std::string NextLiveLine();

  // Boot-loader geometry of the model.
  std::size_t bootBlockSize() const;
  std::uint8_t bootIdentity() const;

  // State, for tests and the log.
  std::string siteId() const;
  std::uint8_t dwellRaw() const { return config_.dwellRaw; }
  bool locked() const { return config_.passwordsEnabled && !loggedIn_; }
  void Lock() { loggedIn_ = false; }
  const Bytes& memory() const { return config_.memoryImage; }
  const std::array<std::array<std::uint8_t, 32>, 16>& patternTable() const { return patternTable_; }
  const std::array<std::array<std::uint8_t, 11>, 40>& vehicleTable() const { return vehicleTable_; }
  const std::map<std::uint32_t, Bytes>& bootBlocks() const { return bootBlocks_; }
  // The flash refuses the next count block writes (the boot loader answers NAK).
  void RejectBlockWrites(int count) { config_.rejectedBlockWrites = count; }
  // Whether the boot loader has run an image written to it.
  bool firmwareUpdated() const { return firmwareUpdated_; }
  const std::string& versionText() const { return config_.versionText; }
  int bootLoaderStarts() const { return bootLoaderStarts_; }
  std::uint32_t lineSpeed() const { return lineSpeed_; }
  const SimulatorConfig& config() const { return config_; }
  DATE_TIME_DATA UnitClock() const;

 private:
  Bytes NewerUnitCommand(const qvk::Request& r, bool& handled);
  Bytes NewerDataCommand(const qvk::Request& r, bool& handled);
  Bytes OlderIdentity() const;
  Bytes FlashPage(std::uint16_t page) const;
  Bytes NandPage(std::uint8_t pageInBlock, std::uint16_t block, bool partial) const;
  Bytes MemoryInfo() const;
  Bytes StatusReply() const;
  void Reset(const DATE_TIME_DATA& clock, std::uint8_t subSecond);
  void NormaliseOlderGeometry();
  std::uint16_t CurrentPage() const;
  std::uint16_t PageOffset() const;
  // The firmware version as the program reads the unit's version text.
  std::uint32_t VersionNumber() const;
  // The unit's check of its own firmware: the 16-bit sum of its first `length` program bytes
  // (erased bytes read 0xFF).
  std::uint16_t ProgramSum(std::uint32_t length) const;

  SimulatorConfig config_;
  const WallClock& wallClock_;
  const ModelInfo* model_ = nullptr;  // the unknown model's row when the code is not in the table
  Mode mode_ = Mode::Application;
  std::array<std::uint8_t, 256> configMemory_{};
  QVDateTime clockBase_;
  std::chrono::steady_clock::time_point clockSetAt_;
  bool loggedIn_ = false;
  bool liveStreaming_ = false;
  std::array<std::int16_t, 8> liveCounts_{};
  std::array<std::array<std::uint8_t, 32>, 16> patternTable_{};
  std::array<std::array<std::uint8_t, 11>, 40> vehicleTable_{};
  std::uint32_t pendingBlockAddress_ = 0;
  std::map<std::uint32_t, Bytes> bootBlocks_;  // program memory written by the boot loader
  int blocksSinceBootStart_ = 0;
  bool firmwareUpdated_ = false;
  int bootLoaderStarts_ = 0;
  std::uint32_t lineSpeed_ = 115200;
};

}  // namespace owb::sim
