#pragma once
// The interface every counter protocol offers the communications thread, so that each command
// runs without knowing which protocol the unit speaks. Every operation blocks until the unit
// has answered or the link's time-outs expired, and returns a result code (result_codes.h).

#include <cstdint>
#include <span>
#include <string_view>

#include "comms/byte_stream.h"
#include "comms/monotonic_clock.h"
#include "core/wall_clock.h"
#include "study/device_data.h"
#include "study/model_table.h"

namespace owb {

enum class ProtocolKind : std::int32_t { None = 0, Newer = 1, Older = 2 };

// The protocol's name in the log: "Unknown", "QVv2", "QVv1".
const char* ProtocolName(ProtocolKind kind);

// Page number (and NAND block) asking for the bytes the unit has not yet written to a page.
inline constexpr std::uint16_t kPartialBuffer = 0xFFFF;

class CommProtocol {
 public:
  // clock: the processor clock (rate limits, reply collection); wallClock: local time sent to
  // the unit and stamped on readings. Null takes the machine's clocks.
  CommProtocol(ProtocolKind kind, MonotonicClock* clock, const WallClock* wallClock);
  virtual ~CommProtocol() = default;
  CommProtocol(const CommProtocol&) = delete;
  CommProtocol& operator=(const CommProtocol&) = delete;

  // unit: the record replies are written into; settings: the record write operations send from.
  void Bind(DeviceData* unit, DeviceData* settings, ByteStream* stream);

  ProtocolKind kind() const { return kind_; }
  DeviceData* unit() const { return unit_; }
  DeviceData* settings() const { return settings_; }
  ByteStream* stream() const { return stream_; }

  // One byte of the unit's configuration memory.
  virtual int WriteByte(std::uint16_t address, std::uint8_t value) = 0;
  virtual int ReadByte(std::uint16_t address, std::uint8_t& value) = 0;
  // Tells the unit to change its line speed; the caller switches the link right after.
  virtual int SetUnitSpeed(std::uint32_t bitsPerSecond) = 0;
  // Prepares a unit for the detection ping.
  virtual int Wake() = 0;
  virtual int SendWakeBurst() = 0;
  // Identity, memory, serial number and site identifier.
  virtual int ReadUnitInfo() = 0;
  // Clock, start time, voltage, passwords and dwell.
  virtual int ReadUnitStatus() = 0;
  virtual int Ping() = 0;
  virtual int ReadSiteId() = 0;
  // Sends the settings record's unitId.
  virtual int WriteSiteId() = 0;
  // Sends the settings record's unitDwell.
  virtual int WriteDwell() = 0;
  virtual int ReadSerialNumber() = 0;
  virtual int ReadUnitNumber() = 0;
  virtual int ReadMemoryInfo() = 0;
  // argument: the length of the catalogue's firmware image for this unit.
  virtual int ReadFirmwareCheck(std::uint16_t argument) = 0;
  // Clears the unit's data and sets its clock to the computer's local time.
  virtual int ResetUnit() = 0;
  virtual int StartLive() = 0;
  virtual int ReadLive() = 0;
  virtual int StartBootLoader() = 0;
  virtual int ReadTables() = 0;
  virtual int WriteTables() = 0;
  // One NAND page, or the partial buffer when both numbers are kPartialBuffer. The destination
  // must hold a page (the partial buffer's meaningful bytes for kPartialBuffer), else -1.
  virtual int ReadNandPage(std::uint16_t pageInBlock, std::uint16_t block, std::span<std::uint8_t> destination) = 0;
  virtual int ReadFlashPage(std::uint16_t page, std::span<std::uint8_t> destination) = 0;
  virtual int ReadOptionByte() = 0;
  virtual int IsLoginRequired(bool& locked) = 0;
  // level 0 the working password, 1 the administrator's.
  virtual int CheckPassword(int level, std::string_view password) = 0;
  virtual int SetPassword(int level, std::string_view password) = 0;
  virtual int ArePasswordsEnabled(bool& enabled) = 0;

 protected:
  MonotonicClock& clock() { return *clock_; }
  const WallClock& wallClock() const { return *wallClock_; }
  // Stamps the unit record with the computer's local date and time.
  void StampReadTime();
  // A protocol talks only once it has a unit record and a stream.
  bool bound() const { return unit_ != nullptr && stream_ != nullptr; }
  // The model table's row of the unit (identified by its device kind).
  const ModelInfo& model() const { return ModelOfKind(unit_->identity.deviceKind); }

  DeviceData* unit_ = nullptr;
  DeviceData* settings_ = nullptr;
  ByteStream* stream_ = nullptr;

 private:
  ProtocolKind kind_;
  MonotonicClock* clock_;
  const WallClock* wallClock_;
};

// Calls Ping up to 5 times until one succeeds; true when one did.
bool PingRepeatedly(CommProtocol& protocol);

}  // namespace owb
