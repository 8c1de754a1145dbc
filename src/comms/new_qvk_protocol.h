#pragma once
// The newer counter protocol: framed, checksummed requests and replies (frame_codec.h), with
// control bytes for refusal (NAK), cancel (CAN) and "locked, log in first" (ESC).

#include <optional>
#include <vector>

#include "comms/comm_protocol.h"
#include "comms/frame_channel.h"

namespace owb {

// Dwell as the unit stores it, in the model's encoding. -1 for a dwell the unit cannot take.
int EncodeDwell(DwellEncoding encoding, std::uint32_t dwell, std::uint8_t& raw);
// 0 and 255 mean no dwell set.
std::uint8_t DecodeDwell(DwellEncoding encoding, std::uint8_t raw);

// The speed code of the line-speed command: 1 for 230400, 2 for 460800, 3 for 921600, else 0.
std::uint8_t SpeedCode(std::uint32_t bitsPerSecond);

class NewQVKProtocol : public CommProtocol {
 public:
  explicit NewQVKProtocol(MonotonicClock* clock = nullptr, const WallClock* wallClock = nullptr)
      : CommProtocol(ProtocolKind::Newer, clock, wallClock) {}

  int WriteByte(std::uint16_t address, std::uint8_t value) override;
  int ReadByte(std::uint16_t address, std::uint8_t& value) override;
  int SetUnitSpeed(std::uint32_t bitsPerSecond) override;
  int Wake() override { return 0; }  // newer units need no wake-up
  int SendWakeBurst() override;
  int ReadUnitInfo() override;
  int ReadUnitStatus() override;
  int Ping() override;
  int ReadSiteId() override;
  int WriteSiteId() override;
  int WriteDwell() override;
  int ReadSerialNumber() override;
  int ReadUnitNumber() override;
  int ReadMemoryInfo() override;
  int ReadFirmwareCheck(std::uint16_t argument) override;
  int ResetUnit() override;
  int StartLive() override { return 0; }  // live data is simply polled
  int ReadLive() override;
  int StartBootLoader() override;
  int ReadTables() override;
  int WriteTables() override;
  int ReadNandPage(std::uint16_t pageInBlock, std::uint16_t block, std::span<std::uint8_t> destination) override;
  int ReadFlashPage(std::uint16_t page, std::span<std::uint8_t> destination) override;
  int ReadOptionByte() override;
  int IsLoginRequired(bool& locked) override;
  int CheckPassword(int level, std::string_view password) override;
  int SetPassword(int level, std::string_view password) override;
  int ArePasswordsEnabled(bool& enabled) override;

  // Exchanges used inside the compound operations.
  int Identify();
  int ReadDwell();
  int ReadVoltageState();
  int ReadVoltage();
  int ReadPatternRow(int row);
  int ReadVehicleRow(int row);
  int WritePatternRow(int row);
  int WriteVehicleRow(int row);

  static constexpr std::size_t kPasswordLength = 12;

 private:
  int Transact(std::uint8_t lead, std::uint8_t letter, std::span<const std::uint8_t> payload = {});
  // A status query (0x40 "S") answering one byte.
  int StatusByte(std::uint8_t selector, std::uint8_t& value);
  int SendPassword(std::uint8_t letter, int level, std::string_view password);

  qvk::FrameChannel channel_;
  std::vector<std::uint8_t> reply_;
  std::optional<std::uint64_t> lastPing_;
  std::optional<std::uint64_t> lastLive_;
};

}  // namespace owb
