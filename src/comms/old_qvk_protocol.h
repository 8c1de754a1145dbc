#pragma once
// The older counter protocol: ">" and a command letter, raw binary arguments and replies, a
// 16-bit sum after multi-byte replies, ACK (0x06) for done.

#include <vector>

#include "comms/comm_protocol.h"

namespace owb {

class OldQVKProtocol : public CommProtocol {
 public:
  explicit OldQVKProtocol(MonotonicClock* clock = nullptr, const WallClock* wallClock = nullptr)
      : CommProtocol(ProtocolKind::Older, clock, wallClock) {}

  int WriteByte(std::uint16_t address, std::uint8_t value) override;
  int ReadByte(std::uint16_t address, std::uint8_t& value) override;
  int SetUnitSpeed(std::uint32_t) override { return 0; }
  int Wake() override { return SendWakeBurst(); }
  int SendWakeBurst() override;
  int ReadUnitInfo() override;
  int ReadUnitStatus() override;
  int Ping() override;
  int ReadSiteId() override;
  int WriteSiteId() override;
  int WriteDwell() override { return 0; }
  int ReadSerialNumber() override;
  int ReadUnitNumber() override { return 0; }
  int ReadMemoryInfo() override { return 0; }  // the geometry comes with the identity reply
  int ReadFirmwareCheck(std::uint16_t argument) override;
  int ResetUnit() override;
  int StartLive() override;
  int ReadLive() override;
  int StartBootLoader() override;
  int ReadTables() override;
  int WriteTables() override;
  int ReadNandPage(std::uint16_t, std::uint16_t, std::span<std::uint8_t>) override { return 0; }
  int ReadFlashPage(std::uint16_t page, std::span<std::uint8_t> destination) override;
  int ReadOptionByte() override;
  int IsLoginRequired(bool& locked) override;
  int CheckPassword(int level, std::string_view password) override;
  int SetPassword(int level, std::string_view password) override;
  int ArePasswordsEnabled(bool& enabled) override;

  // Configuration-memory addresses of the two texts.
  static constexpr std::uint16_t kSerialAddress = 0;
  static constexpr std::size_t kSerialLength = 10;
  static constexpr std::uint16_t kSiteIdAddress = 10;
  static constexpr std::size_t kSiteIdLength = 32;

 private:
  // Sends a command; false when not every byte went out.
  bool Send(std::initializer_list<std::uint8_t> bytes);
  bool Send(const std::vector<std::uint8_t>& bytes);
  // Reads a one-byte answer that must be ACK: 0, 101 other byte, 102 none.
  int ExpectAck();
  // Collects up to count bytes until they are all there or 100 ms have passed since the first
  // read began; the number collected.
  std::size_t Collect(std::uint8_t* buffer, std::size_t count);
  // Reads or writes a run of configuration memory a byte at a time, retrying each byte.
  int ReadConfigText(std::uint16_t address, std::size_t length, std::vector<std::uint8_t>& bytes);
  int WriteConfigText(std::uint16_t address, const std::uint8_t* bytes, std::size_t length);
  void DecodeModelBlock(const std::vector<std::uint8_t>& reply);
};

}  // namespace owb
