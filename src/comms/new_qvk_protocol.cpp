/*
 * Implements the newer counter protocol on top of qvk::FrameChannel. Each request is a lead byte
 * (unit or data), a command letter and a little-endian payload, sent through Transact; each method
 * then checks the length of reply_ and decodes it into the bound unit record, or builds its
 * payload from the bound settings. Compound operations such as ReadUnitInfo and ReadUnitStatus
 * chain these exchanges in a fixed order, stop at the first failure and return the number of the
 * failing step. Ping and ReadLive keep the times of their last successful exchanges so that
 * repeated calls are throttled.
 */
#include "comms/new_qvk_protocol.h"

#include <algorithm>

#include "comms/frame_codec.h"
#include "comms/result_codes.h"
#include "comms/unit_identity.h"

namespace owb {
namespace {

using qvk::kLeadData;
using qvk::kLeadUnit;

// Ping answers from its last success for 100 ms; live reads are held to 33 a second, about one per
// 30.3 ms.
constexpr std::uint64_t kPingIntervalMs = 100;
constexpr std::uint64_t kLiveReadsPerSecond = 33;
// Configuration address of the voltage state on firmware without the status command for it.
constexpr std::uint16_t kVoltageStateAddress = 246;

// Status query selectors of 0x40 "S".
constexpr std::uint8_t kPasswordsEnabled = 2;
constexpr std::uint8_t kVoltageState = 3;
constexpr std::uint8_t kLoginRequired = 5;

// Row counts of the pattern and vehicle tables, numbered from 1 on the wire.
constexpr std::size_t kPatternRows = 16;
constexpr std::size_t kVehicleRows = 40;

std::uint8_t LowByte(std::uint16_t v) { return static_cast<std::uint8_t>(v & 0xFF); }
std::uint8_t HighByte(std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); }

// A 1- to 4-byte unsigned little-endian reply.
bool SmallNumber(const std::vector<std::uint8_t>& bytes, std::uint32_t& value) {
  if (bytes.empty() || bytes.size() > 4) return false;
  value = 0;
  // Bytes 34 12 give 0x1234; any one to four bytes fit in 32 bits.
  for (std::size_t i = 0; i < bytes.size(); ++i) value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
  return true;
}

// A little-endian word at at and at + 1; callers check the reply length first.
std::uint16_t Word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Seven bytes: second, minute, hour, day and month, then the full year as a little-endian word.
DATE_TIME_DATA LongDateTime(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  DATE_TIME_DATA t;
  t.second = bytes[at];
  t.minute = bytes[at + 1];
  t.hour = bytes[at + 2];
  t.day = bytes[at + 3];
  t.month = bytes[at + 4];
  t.year = Word(bytes, at + 5);
  return t;
}

// Turns erased 0xFF bytes into NUL, within both count and the vector's size.
void ErasedToNul(std::vector<std::uint8_t>& bytes, std::size_t count) {
  for (std::size_t i = 0; i < count && i < bytes.size(); ++i) {
    if (bytes[i] == 0xFF) bytes[i] = 0;
  }
}

// The view points into bytes, so it stays valid only until the vector changes; count is clamped to
// the size.
std::string_view AsText(const std::vector<std::uint8_t>& bytes, std::size_t count) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), std::min(count, bytes.size()));
}

}  // namespace

// Milliseconds take 1 to 254, stored as they are. The other encoding takes 1 to 112, stored as 256
// - 2 * dwell: 10 becomes 236 and 112 becomes 32. Zero and anything out of range give
// kInvalidArgument and leave raw untouched.
int EncodeDwell(DwellEncoding encoding, std::uint32_t dwell, std::uint8_t& raw) {
  if (encoding == DwellEncoding::kMilliseconds) {
    if (dwell == 0 || dwell >= 255) return comm::kInvalidArgument;
    raw = static_cast<std::uint8_t>(dwell);
    return comm::kSuccess;
  }
  if (dwell == 0 || dwell > 112) return comm::kInvalidArgument;
  raw = static_cast<std::uint8_t>(256 - 2 * dwell);
  return comm::kSuccess;
}

// The inverse of EncodeDwell: raw 236 in the second encoding gives (256 - 236) / 2 = 10, and an
// odd raw rounds down.
std::uint8_t DecodeDwell(DwellEncoding encoding, std::uint8_t raw) {
  if (raw == 0 || raw == 255) return 0;
  if (encoding == DwellEncoding::kMilliseconds) return raw;
  return static_cast<std::uint8_t>((256 - raw) / 2);
}

std::uint8_t SpeedCode(std::uint32_t bitsPerSecond) {
  switch (bitsPerSecond) {
    case 230400: return 1;
    case 460800: return 2;
    case 921600: return 3;
    default: return 0;
  }
}

// Every exchange goes through here. The channel is pointed at the current stream on each call, so
// rebinding to another stream needs no extra step, and reply_ receives the reply for the caller to
// check.
int NewQVKProtocol::Transact(std::uint8_t lead, std::uint8_t letter, std::span<const std::uint8_t> payload) {
  if (!bound()) return comm::kInvalidArgument;
  channel_.SetStream(stream_);
  return channel_.Transact(lead, letter, payload, reply_);
}

// The payload is the address low byte, then the high byte, then the value.
int NewQVKProtocol::WriteByte(std::uint16_t address, std::uint8_t value) {
  const std::uint8_t payload[] = {LowByte(address), HighByte(address), value};
  return Transact(kLeadUnit, 'e', payload);
}

int NewQVKProtocol::ReadByte(std::uint16_t address, std::uint8_t& value) {
  const std::uint8_t payload[] = {LowByte(address), HighByte(address)};
  int result = Transact(kLeadUnit, 'E', payload);
  if (result != comm::kSuccess) return result;
  // Exactly one byte back is the configuration value; any other length is a bad reply.
  if (reply_.size() != 1) return comm::kBadReply;
  value = reply_[0];
  return comm::kSuccess;
}

int NewQVKProtocol::SetUnitSpeed(std::uint32_t bitsPerSecond) {
  const std::uint8_t payload[] = {SpeedCode(bitsPerSecond)};
  return Transact(kLeadUnit, 'b', payload);
}

int NewQVKProtocol::SendWakeBurst() {
  if (!bound()) return comm::kInvalidArgument;
  // Two '>' bytes and then 1500 more, sent as two writes; a short write of either one gives
  // kShortWrite.
  const std::vector<std::uint8_t> lead(2, '>');
  const std::vector<std::uint8_t> burst(1500, '>');
  if (stream_->Write(lead.data(), lead.size()) != lead.size()) return comm::kShortWrite;
  if (stream_->Write(burst.data(), burst.size()) != burst.size()) return comm::kShortWrite;
  return comm::kSuccess;
}

int NewQVKProtocol::Ping() {
  if (!bound()) return comm::kInvalidArgument;
  // Tight polling loops must not flood the unit: a recent answer still counts.
  if (lastPing_ && clock().NowMs() - *lastPing_ < kPingIntervalMs) return comm::kSuccess;
  int result = Transact(kLeadUnit, 'C');
  // Only a successful ping starts the 100 ms window, so after a failure the next call tries again.
  if (result == comm::kSuccess) lastPing_ = clock().NowMs();
  return result;
}

int NewQVKProtocol::Identify() {
  int result = Transact(kLeadUnit, 'V');
  if (result != comm::kSuccess) return result;
  // The 23 bytes go to DecodeIdentity as the first 16 and the rest from offset 16.
  if (reply_.size() != 23) return comm::kBadReply;
  DecodeIdentity(*unit_, reply_.data(), reply_.data() + 16);
  return comm::kSuccess;
}

// Steps return their own numbers instead of the exchange's code. channelCount is taken from
// model() after the identity and memory replies are decoded, and before the serial number is read.
int NewQVKProtocol::ReadUnitInfo() {
  if (!bound()) return comm::kInvalidArgument;
  if (Identify() != comm::kSuccess) return 1;
  if (ReadMemoryInfo() != comm::kSuccess) return 2;
  unit_->status.channelCount = model().channelCount;
  if (ReadSerialNumber() != comm::kSuccess) return 4;
  if (ReadSiteId() != comm::kSuccess) return 5;
  if (ReadUnitNumber() != comm::kSuccess) return 6;
  return comm::kSuccess;
}

int NewQVKProtocol::ReadSiteId() {
  int result = Transact(kLeadUnit, 'I');
  if (result != comm::kSuccess) return result;
  // The site id is at most 32 bytes; a shorter reply is taken as it is.
  if (reply_.size() > 32) return comm::kBadReply;
  ErasedToNul(reply_, reply_.size());
  unit_->identity.unitId.Set(AsText(reply_, reply_.size()));
  return comm::kSuccess;
}

int NewQVKProtocol::WriteSiteId() {
  if (settings_ == nullptr) return comm::kInvalidArgument;
  const auto& raw = settings_->identity.unitId.raw();
  // All 32 raw bytes are sent, padding included, whatever the length of the text.
  return Transact(kLeadUnit, 'i', std::span(reinterpret_cast<const std::uint8_t*>(raw.data()), 32));
}

int NewQVKProtocol::ReadSerialNumber() {
  int result = Transact(kLeadUnit, 'S');
  if (result != comm::kSuccess) return result;
  // 14 bytes: 10 of serial text, then 4 further bytes kept unchanged in serialExtra.
  if (reply_.size() != 14) return comm::kBadReply;
  ErasedToNul(reply_, 10);
  unit_->identity.serialNumber.Set(AsText(reply_, 10));
  std::copy(reply_.begin() + 10, reply_.end(), unit_->status.serialExtra.begin());
  return comm::kSuccess;
}

int NewQVKProtocol::ReadUnitNumber() {
  int result = Transact(kLeadUnit, 'F');
  if (result != comm::kSuccess) return result;
  std::uint32_t value = 0;
  if (!SmallNumber(reply_, value)) return comm::kBadReply;
  unit_->status.unitWord = value;
  return comm::kSuccess;
}

// The first byte names the memory layout and fixes the length: 1 byte for type 0, 9 for page flash
// and 13 for NAND. For example, 01 08 01 ... gives pageSize 0x0108 = 264. Any other shape resets
// memoryType to 0 and is a bad reply; fields of the other layouts are left as they were.
int NewQVKProtocol::ReadMemoryInfo() {
  int result = Transact(kLeadUnit, 'M');
  if (result != comm::kSuccess) return result;
  DeviceStatus& s = unit_->status;
  if (reply_.size() == 1 && reply_[0] == 0) {
    s.memoryType = 0;
  } else if (reply_.size() == 9 && reply_[0] == 1) {
    s.memoryType = 1;
    s.pageSize = Word(reply_, 1);
    s.pageCount = Word(reply_, 3);
    s.currentPage = Word(reply_, 5);
    s.pageOffset = Word(reply_, 7);
  } else if (reply_.size() == 13 && reply_[0] == 2) {
    s.memoryType = 2;
    s.nandPageSize = Word(reply_, 1);
    s.pagesPerBlock = Word(reply_, 3);
    s.blockCount = Word(reply_, 5);
    s.nandCurrentPage = Word(reply_, 7);
    s.nandCurrentBlock = Word(reply_, 9);
    s.nandPageOffset = Word(reply_, 11);
  } else {
    s.memoryType = 0;
    return comm::kBadReply;
  }
  return comm::kSuccess;
}

int NewQVKProtocol::ReadFirmwareCheck(std::uint16_t argument) {
  if (unit_ == nullptr) return comm::kInvalidArgument;
  // The "B" variants lack the request whatever their version.
  const bool supported = unit_->versionB == 0 && model().features.firmwareCheck.At(unit_->identity.versionNumber);
  // An unsupported unit counts as success with both fields zeroed, so callers read one result
  // either way.
  if (!supported) {
    unit_->power.firmwareCheckSupported = 0;
    unit_->power.firmwareCheckValue = 0;
    return comm::kSuccess;
  }
  unit_->power.firmwareCheckSupported = 1;
  const std::uint8_t payload[] = {LowByte(argument), HighByte(argument)};
  int result = Transact(kLeadUnit, 'H', payload);
  if (result != comm::kSuccess) return result;
  std::uint32_t value = 0;
  if (!SmallNumber(reply_, value)) return comm::kBadReply;
  unit_->power.firmwareCheckValue = value;
  return comm::kSuccess;
}

int NewQVKProtocol::ResetUnit() {
  // Sends the host's local time: the low byte of the millisecond count, then second, minute, hour,
  // day and month, then the full year low byte first.
  LocalTimeParts now = wallClock().Now();
  const std::uint16_t year = static_cast<std::uint16_t>(now.year);
  const std::uint8_t payload[] = {static_cast<std::uint8_t>(now.millisecond & 0xFF),
                                  static_cast<std::uint8_t>(now.second),
                                  static_cast<std::uint8_t>(now.minute),
                                  static_cast<std::uint8_t>(now.hour),
                                  static_cast<std::uint8_t>(now.day),
                                  static_cast<std::uint8_t>(now.month),
                                  LowByte(year),
                                  HighByte(year)};
  return Transact(kLeadUnit, 'z', payload);
}

int NewQVKProtocol::ReadLive() {
  if (!bound()) return comm::kInvalidArgument;
  // At most 33 reads a second.
  if (lastLive_ && (clock().NowMs() - *lastLive_) * kLiveReadsPerSecond < 1000) return comm::kSuccess;
  // Reached only when no read has succeeded in the last 1/33 s. At 30 ms after one, 30 * 33 = 990
  // < 1000, so the check above returns success and liveValues stay as they were; at 31 ms the
  // product is 1023 and the read goes ahead.
  int result = Transact(kLeadData, 'L');
  if (result != comm::kSuccess) return result;
  // 2 to 16 bytes in pairs hold one to eight signed little-endian values, filled from
  // liveValues[0]; slots past the end of the reply keep their older values.
  if (reply_.size() < 2 || reply_.size() > 16 || reply_.size() % 2 != 0) return comm::kBadReply;
  for (std::size_t i = 0; i < reply_.size() / 2; ++i) unit_->liveValues[i] = static_cast<std::int16_t>(Word(reply_, 2 * i));
  lastLive_ = clock().NowMs();
  return comm::kSuccess;
}

int NewQVKProtocol::StartBootLoader() {
  int result = Transact(kLeadUnit, 'B');
  // The boot loader answers at once, so the application ping may rest for a while.
  if (result == comm::kSuccess) lastPing_ = clock().NowMs();
  return result;
}

int NewQVKProtocol::ReadUnitStatus() {
  if (!bound()) return comm::kInvalidArgument;
  int result = Transact(kLeadData, 'I');
  if (result != comm::kSuccess) return result;
  DeviceStatus& s = unit_->status;
  const ModelInfo& m = model();
  const std::uint32_t version = unit_->identity.versionNumber;
  if (m.replies.statusBytes == 0) {  // a model without a status
    s.clockValid = 0;
    s.startValid = 0;
    return comm::kSuccess;
  }
  // The reply must be exactly the model's status length.
  if (reply_.size() != m.replies.statusBytes) return comm::kBadReply;
  // From the clock length on, byte 0 is the sub-second, bytes 1-7 the unit clock and 8-14 the
  // study start. Byte 15 is the memory variant, read only for models whose memoryVariant feature
  // is ever on.
  const bool withClock = m.replies.statusBytes >= UnitReplies::kStatusWithClock;
  s.clockValid = withClock ? 1 : 0;
  s.startValid = withClock ? 1 : 0;
  if (withClock) {
    s.reserved2 = reply_[0];  // the sub-second byte
    s.unitClock = LongDateTime(reply_, 1);
    s.studyStart = LongDateTime(reply_, 8);
    if (m.features.memoryVariant.Ever()) unit_->memoryVariant = reply_[15];
  }
  // The read time is stamped once the clock bytes are decoded, before the follow-up queries.
  StampReadTime();

  // Follow-up queries run in the order voltage, passwords, dwell, option byte, each gated on the
  // firmware version; they fail with step numbers 4 and 5, 7 and 6. Features absent at this
  // version have their fields zeroed.
  if (m.features.voltage.At(version)) {
    if (ReadVoltageState() != comm::kSuccess) return 4;
    if (ReadVoltage() != comm::kSuccess) return 5;
  }
  if (m.features.passwords.At(version)) {
    bool enabled = false;
    if (ArePasswordsEnabled(enabled) != comm::kSuccess) return 7;
  } else {
    unit_->passwordsEnabled = 0;
  }
  if (m.features.unitDwell.At(version)) {
    if (ReadDwell() != comm::kSuccess) return 6;
  } else {
    s.unitDwell = 0;
  }
  if (m.features.optionByte.At(version)) {
    ReadOptionByte();  // informational only
  }
  return comm::kSuccess;
}

int NewQVKProtocol::ReadDwell() {
  int result = Transact(kLeadData, 'D');
  if (result != comm::kSuccess) return result;
  if (reply_.size() != 1) return comm::kBadReply;
  // Decoded with the model's encoding, so a stored 0 or 255 reads as 0.
  unit_->status.unitDwell = DecodeDwell(model().dwellEncoding, reply_[0]);
  return comm::kSuccess;
}

int NewQVKProtocol::WriteDwell() {
  if (!bound() || settings_ == nullptr) return comm::kInvalidArgument;
  std::uint8_t raw = 0;
  // An out-of-range dwell is refused before anything is sent.
  if (EncodeDwell(model().dwellEncoding, settings_->status.unitDwell, raw) != comm::kSuccess) {
    return comm::kInvalidArgument;
  }
  const std::uint8_t payload[] = {raw};
  return Transact(kLeadData, 'd', payload);
}

int NewQVKProtocol::StatusByte(std::uint8_t selector, std::uint8_t& value) {
  const std::uint8_t payload[] = {selector};
  int result = Transact(kLeadData, 'S', payload);
  if (result != comm::kSuccess) return result;
  if (reply_.size() != 1) return comm::kBadReply;
  value = reply_[0];
  return comm::kSuccess;
}

int NewQVKProtocol::ReadVoltageState() {
  if (!bound()) return comm::kInvalidArgument;
  std::uint8_t state = 0;
  int result;
  // Firmware without the status selector keeps the state in configuration byte 246.
  if (!model().features.voltageStateCommand.At(unit_->identity.versionNumber)) {
    result = ReadByte(kVoltageStateAddress, state);
  } else {
    result = StatusByte(kVoltageState, state);
  }
  if (result != comm::kSuccess) return result;
  unit_->power.voltageState = state;
  // Both 0 and 255 count as no voltage present.
  unit_->power.voltagePresent = state != 0 && state != 255 ? 1 : 0;
  return comm::kSuccess;
}

int NewQVKProtocol::ReadVoltage() {
  int result = Transact(kLeadUnit, 'G');
  if (result != comm::kSuccess) return result;
  std::uint32_t value = 0;
  if (!SmallNumber(reply_, value)) return comm::kBadReply;
  unit_->power.voltage = value;
  return comm::kSuccess;
}

int NewQVKProtocol::ArePasswordsEnabled(bool& enabled) {
  std::uint8_t value = 0;
  int result = StatusByte(kPasswordsEnabled, value);
  if (result != comm::kSuccess) return result;
  enabled = value != 0;
  unit_->passwordsEnabled = enabled ? 1 : 0;
  return comm::kSuccess;
}

int NewQVKProtocol::IsLoginRequired(bool& locked) {
  std::uint8_t value = 0;
  int result = StatusByte(kLoginRequired, value);
  if (result != comm::kSuccess) return result;
  // Any nonzero byte means the unit wants a login first.
  locked = value != 0;
  return comm::kSuccess;
}

int NewQVKProtocol::ReadOptionByte() {
  int result = Transact(kLeadUnit, 'R');
  if (result != comm::kSuccess) return result;
  if (reply_.size() != 1) return comm::kBadReply;
  unit_->status.unitSetting = reply_[0];
  return comm::kSuccess;
}

int NewQVKProtocol::SendPassword(std::uint8_t letter, int level, std::string_view password) {
  // The unit tells these from the table-row commands by their 13-byte payload.
  std::uint8_t payload[1 + kPasswordLength] = {};
  payload[0] = static_cast<std::uint8_t>(level);
  std::copy_n(password.begin(), std::min(password.size(), kPasswordLength), payload + 1);
  return Transact(kLeadData, letter, payload);
}

int NewQVKProtocol::CheckPassword(int level, std::string_view password) { return SendPassword('P', level, password); }

int NewQVKProtocol::SetPassword(int level, std::string_view password) { return SendPassword('p', level, password); }

int NewQVKProtocol::ReadPatternRow(int row) {
  // Rows are 1-based on the wire and 0-based in the tables, so row 1 reads patternTable[0].
  if (row < 1 || row > static_cast<int>(kPatternRows)) return comm::kInvalidArgument;
  const std::uint8_t payload[] = {static_cast<std::uint8_t>(row)};
  int result = Transact(kLeadData, 'P', payload);
  if (result != comm::kSuccess) return result;
  PatternTableEntry& entry = unit_->patternTable[static_cast<std::size_t>(row - 1)];
  // A reply shorter than the entry is zero-padded; an empty or longer one leaves the entry
  // untouched.
  if (reply_.empty() || reply_.size() > entry.size()) return comm::kBadReply;
  entry.fill(0);
  std::copy(reply_.begin(), reply_.end(), entry.begin());
  return comm::kSuccess;
}

int NewQVKProtocol::ReadVehicleRow(int row) {
  if (row < 1 || row > static_cast<int>(kVehicleRows)) return comm::kInvalidArgument;
  const std::uint8_t payload[] = {static_cast<std::uint8_t>(row)};
  int result = Transact(kLeadData, 'V', payload);
  if (result != comm::kSuccess) return result;
  VehicleTableEntry& entry = unit_->vehicleTable[static_cast<std::size_t>(row - 1)];
  if (reply_.empty() || reply_.size() > entry.size()) return comm::kBadReply;
  entry.fill(0);
  std::copy(reply_.begin(), reply_.end(), entry.begin());
  return comm::kSuccess;
}

int NewQVKProtocol::WritePatternRow(int row) {
  if (row < 1 || row > static_cast<int>(kPatternRows) || settings_ == nullptr) return comm::kInvalidArgument;
  const PatternTableEntry& entry = settings_->patternTable[static_cast<std::size_t>(row - 1)];
  // The payload is the row number followed by every byte of the entry, one byte longer than the
  // entry.
  std::vector<std::uint8_t> payload = {static_cast<std::uint8_t>(row)};
  payload.insert(payload.end(), entry.begin(), entry.end());
  return Transact(kLeadData, 'p', payload);
}

int NewQVKProtocol::WriteVehicleRow(int row) {
  if (row < 1 || row > static_cast<int>(kVehicleRows) || settings_ == nullptr) return comm::kInvalidArgument;
  const VehicleTableEntry& entry = settings_->vehicleTable[static_cast<std::size_t>(row - 1)];
  std::vector<std::uint8_t> payload = {static_cast<std::uint8_t>(row)};
  payload.insert(payload.end(), entry.begin(), entry.end());
  return Transact(kLeadData, 'v', payload);
}

// Stops at the first failing row; rows read before it stay updated in the unit record.
int NewQVKProtocol::ReadTables() {
  for (int row = 1; row <= static_cast<int>(kPatternRows); ++row) {
    if (int result = ReadPatternRow(row); result != comm::kSuccess) return result;
  }
  for (int row = 1; row <= static_cast<int>(kVehicleRows); ++row) {
    if (int result = ReadVehicleRow(row); result != comm::kSuccess) return result;
  }
  return comm::kSuccess;
}

// Rows go out in order, and the first failure ends the run with the unit partly written.
int NewQVKProtocol::WriteTables() {
  for (int row = 1; row <= static_cast<int>(kPatternRows); ++row) {
    if (int result = WritePatternRow(row); result != comm::kSuccess) return result;
  }
  for (int row = 1; row <= static_cast<int>(kVehicleRows); ++row) {
    if (int result = WriteVehicleRow(row); result != comm::kSuccess) return result;
  }
  return comm::kSuccess;
}

int NewQVKProtocol::ReadNandPage(std::uint16_t pageInBlock, std::uint16_t block, std::span<std::uint8_t> destination) {
  if (!bound()) return comm::kInvalidArgument;
  const DeviceStatus& s = unit_->status;
  // Both arguments equal to kPartialBuffer ask for the unfinished page; only nandPageOffset bytes
  // of it are wanted.
  const bool partial = pageInBlock == kPartialBuffer && block == kPartialBuffer;
  const std::size_t wanted = partial ? s.nandPageOffset : s.nandPageSize;
  if (destination.size() < wanted) return comm::kInvalidArgument;
  // Only the low byte of pageInBlock is sent, then the block number low byte first.
  const std::uint8_t payload[] = {LowByte(pageInBlock), LowByte(block), HighByte(block)};
  int result = Transact(kLeadData, 'R', payload);
  if (result != comm::kSuccess) return result;
  // The partial buffer still comes as a whole page; only its filled part is kept.
  if (reply_.size() != s.nandPageSize || wanted > reply_.size()) return comm::kBadReply;
  std::copy_n(reply_.begin(), wanted, destination.begin());
  return comm::kSuccess;
}

int NewQVKProtocol::ReadFlashPage(std::uint16_t page, std::span<std::uint8_t> destination) {
  if (!bound()) return comm::kInvalidArgument;
  const DeviceStatus& s = unit_->status;
  const bool partial = page == kPartialBuffer;
  const std::size_t wanted = partial ? s.pageOffset : s.pageSize;
  if (destination.size() < wanted) return comm::kInvalidArgument;
  // Flash of more than 256 pages needs the whole page number: it goes as 16 bits, with 0xFFFF
  // for the partial buffer.
  const std::uint8_t payload[] = {LowByte(page), HighByte(page)};
  int result = Transact(kLeadData, 'R', payload);
  if (result != comm::kSuccess) return result;
  // As with NAND, the reply must be one whole page even when only pageOffset bytes are copied.
  if (reply_.size() != s.pageSize || wanted > reply_.size()) return comm::kBadReply;
  std::copy_n(reply_.begin(), wanted, destination.begin());
  return comm::kSuccess;
}

}  // namespace owb
