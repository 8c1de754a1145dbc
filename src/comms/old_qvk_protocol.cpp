/*
 * Implements the older counter protocol. Each request is '>' plus a command letter and
 * little-endian arguments, written straight to the stream, and each answer is a single ACK, a raw
 * byte or a fixed-length block. Collect gathers fixed-length replies within a 100 ms window, and
 * 16-bit byte sums guard the identity and flash-page replies. ReadUnitInfo decodes the identity
 * and, for known models, a model block carrying clock and memory layout, then reads the serial
 * number and site id byte by byte from configuration memory. Table, option-byte and password
 * requests report kNotAvailable.
 */
#include "comms/old_qvk_protocol.h"

#include <algorithm>
#include <cstring>

#include "comms/result_codes.h"
#include "comms/unit_identity.h"
#include "core/text_util.h"

namespace owb {
namespace {

constexpr std::uint8_t kCommand = '>';
constexpr std::size_t kIdentityBytes = 23;
// A configuration-memory byte is tried this many times in a row before the text gives up.
constexpr int kByteAttempts = 4;
constexpr std::uint64_t kCollectWindowMs = 100;
constexpr std::uint64_t kLiveWindowMs = 1000;
constexpr std::size_t kLiveLineLength = 16;   // line feed included
constexpr std::size_t kLiveGiveUpBytes = 30;

std::uint8_t Low(std::uint16_t v) { return static_cast<std::uint8_t>(v & 0xFF); }
std::uint8_t High(std::uint16_t v) { return static_cast<std::uint8_t>(v >> 8); }

// A wrapping 16-bit sum of count bytes: 0xFF and 0x02 sum to 0x0101.
std::uint16_t Sum16(const std::uint8_t* bytes, std::size_t count) {
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < count; ++i) sum = static_cast<std::uint16_t>(sum + bytes[i]);
  return sum;
}

std::uint16_t LittleEndian16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// Second, minute, hour, day, month and two-digit year, as the older units send them.
DATE_TIME_DATA ShortDateTime(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  DATE_TIME_DATA t;
  t.second = bytes[at];
  t.minute = bytes[at + 1];
  t.hour = bytes[at + 2];
  t.day = bytes[at + 3];
  t.month = bytes[at + 4];
  t.year = static_cast<std::uint16_t>(bytes[at + 5] + 2000);
  return t;
}

// first and last are 1-based inclusive columns, so 1 and 6 take line[0..5]; a line shorter than
// last gives 0.
long LiveField(const std::string& line, std::size_t first, std::size_t last) {
  if (line.size() < last) return 0;
  return ParseDecimalOrZero(TrimBlanksAndControls(std::string_view(line).substr(first - 1, last - first + 1)));
}

}  // namespace

bool OldQVKProtocol::Send(std::initializer_list<std::uint8_t> bytes) {
  return Send(std::vector<std::uint8_t>(bytes));
}

bool OldQVKProtocol::Send(const std::vector<std::uint8_t>& bytes) {
  // Succeeds only when the stream takes every byte.
  return stream_->Write(bytes.data(), bytes.size()) == bytes.size();
}

int OldQVKProtocol::ExpectAck() {
  std::uint8_t answer = 0;
  // Anything other than one ACK byte, including no byte at all, is a failure.
  if (stream_->Read(&answer, 1) != 1) return comm::kNoReply;
  return answer == comm::kAck ? comm::kSuccess : comm::kUnexpectedByte;
}

// Reads until count bytes have arrived or 100 ms have passed since the call began. It returns how
// many bytes came, and callers compare that with count.
std::size_t OldQVKProtocol::Collect(std::uint8_t* buffer, std::size_t count) {
  const std::uint64_t start = clock().NowMs();
  std::size_t got = 0;
  while (got < count) {
    const std::uint64_t before = clock().NowMs();
    std::size_t n = stream_->Read(buffer + got, count - got);
    got += n;
    if (got >= count) break;
    const std::uint64_t now = clock().NowMs();
    if (now - start >= kCollectWindowMs) break;
    // A stream that neither delivers nor lets time pass would keep us here for ever.
    if (n == 0 && now == before) break;
  }
  return got;
}

int OldQVKProtocol::WriteByte(std::uint16_t address, std::uint8_t value) {
  if (!bound()) return comm::kInvalidArgument;
  // The payload is the address low byte, then the high byte, then the value; the unit answers with
  // one acknowledgement byte.
  if (!Send({kCommand, 'E', Low(address), High(address), value})) return comm::kShortWrite;
  return ExpectAck();
}

int OldQVKProtocol::ReadByte(std::uint16_t address, std::uint8_t& value) {
  if (!bound()) return comm::kInvalidArgument;
  if (!Send({kCommand, 'G', Low(address), High(address)})) return comm::kShortWrite;
  // Any value is a valid answer.
  if (stream_->Read(&value, 1) != 1) return comm::kNoReply;
  return comm::kSuccess;
}

int OldQVKProtocol::SendWakeBurst() {
  if (!bound()) return comm::kInvalidArgument;
  // A sleeping unit wakes on a run of command bytes; it ignores ">" not followed by a letter.
  std::vector<std::uint8_t> burst(1500, kCommand);
  if (!Send({kCommand, kCommand})) return comm::kShortWrite;
  if (!Send(burst)) return comm::kShortWrite;
  return comm::kSuccess;
}

int OldQVKProtocol::Ping() {
  if (!bound()) return comm::kInvalidArgument;
  // Stale bytes are purged so that the next byte read is this ping's answer.
  stream_->Purge();
  if (!Send({kCommand, 'C'})) return comm::kShortWrite;
  return ExpectAck();
}

int OldQVKProtocol::ReadUnitInfo() {
  if (!bound()) return comm::kInvalidArgument;
  stream_->Purge();
  if (!Send({kCommand, 'S'})) return comm::kShortWrite;
  std::vector<std::uint8_t> reply(kIdentityBytes);
  // DecodeIdentity runs on the first 23 bytes before model() is asked for the block length.
  if (Collect(reply.data(), kIdentityBytes) < kIdentityBytes) return comm::kIncomplete;
  DecodeIdentity(*unit_, reply.data(), reply.data() + 16);

  // Units outside the model table send no model block and no checksum.
  const std::size_t blockLength = model().replies.olderModelBlock;
  if (blockLength != 0) {
    // The model block follows the identity and is followed by a 2-byte sum of everything before
    // it. With a 70-byte block the total is 95, and bytes 93-94 must equal the sum of bytes 0-92.
    const std::size_t total = kIdentityBytes + blockLength + 2;
    reply.resize(total);
    const std::size_t rest = total - kIdentityBytes;
    if (Collect(reply.data() + kIdentityBytes, rest) < rest) return comm::kIncomplete;
    if (Sum16(reply.data(), total - 2) != LittleEndian16(reply, total - 2)) return comm::kChecksum;
    DecodeModelBlock(reply);
  }

  // Steps 4 and 5 return their own numbers rather than the read's code.
  StampReadTime();
  unit_->status.channelCount = model().channelCount;
  if (ReadSerialNumber() != comm::kSuccess) return 4;
  if (ReadSiteId() != comm::kSuccess) return 5;
  return comm::kSuccess;
}

void OldQVKProtocol::DecodeModelBlock(const std::vector<std::uint8_t>& reply) {
  DeviceStatus& status = unit_->status;
  const ModelInfo& m = model();
  const std::uint32_t version = unit_->identity.versionNumber;
  const std::size_t blockLength = m.replies.olderModelBlock;
  // A block too short for the clock leaves clock, start and memory type at 0.
  if (blockLength < UnitReplies::kOlderBlockWithClock) {
    status.clockValid = 0;
    status.startValid = 0;
    status.memoryType = 0;
    return;
  }
  // Offsets count from the start of the whole reply, identity included. A model that has the
  // variant only at some versions gets 14 at the others.
  if (m.features.memoryVariant.Ever()) unit_->memoryVariant = m.features.memoryVariant.At(version) ? reply[23] : 14;
  status.clockValid = 1;
  status.startValid = 1;
  status.reserved2 = reply[65];  // the sub-second byte
  status.unitClock = ShortDateTime(reply, 66);
  status.studyStart = ShortDateTime(reply, 72);
  status.memoryType = 1;
  status.currentPage = LittleEndian16(reply, 78);
  status.pageOffset = LittleEndian16(reply, 80);
  // Without a size code the flash is taken as 2048 pages of 264 bytes.
  status.pageSize = 264;
  status.pageCount = 2048;
  if (blockLength < UnitReplies::kOlderBlockWithSizeCode) return;

  // Byte 82 is the size code, and bytes 83-89 are kept as trailer bytes.
  int sizeCode = reply[82];
  std::copy(reply.begin() + 83, reply.begin() + 90, status.trailerBytes.begin());
  // A model can list one firmware version whose code is replaced by 8.
  if (m.replies.wrongSizeCodeVersion != 0 && version == m.replies.wrongSizeCodeVersion) sizeCode = 8;
  switch (sizeCode) {
    case 4: status.pageSize = 528; status.pageCount = 4096; break;
    case 8: status.pageSize = 528; status.pageCount = 8192; break;
    case 16: status.pageSize = 1056; status.pageCount = 8192; break;
    default: break;  // 1 and anything unknown: 264 x 2048
  }
}

int OldQVKProtocol::ReadUnitStatus() {
  if (unit_ == nullptr) return comm::kInvalidArgument;
  // Older units have no passwords; everything else came with the identity reply.
  unit_->passwordsEnabled = 0;
  return comm::kSuccess;
}

// Reads length bytes one at a time from address on, trying each up to four times with a purge
// before every retry. The first byte that fails all four attempts ends the read with its code,
// leaving the later bytes zero.
int OldQVKProtocol::ReadConfigText(std::uint16_t address, std::size_t length, std::vector<std::uint8_t>& bytes) {
  bytes.assign(length, 0);
  stream_->Purge();
  for (std::size_t i = 0; i < length; ++i) {
    int result = comm::kSuccess;
    for (int attempt = 0; attempt < kByteAttempts; ++attempt) {
      if (attempt > 0) stream_->Purge();
      std::uint8_t value = 0;
      result = ReadByte(static_cast<std::uint16_t>(address + i), value);
      if (result == comm::kSuccess) {
        // An erased byte reads 0xFF: it counts as the end of the text.
        bytes[i] = value == 0xFF ? 0 : value;
        break;
      }
    }
    if (result != comm::kSuccess) return result;
  }
  return comm::kSuccess;
}

// Uses the same retry pattern for writes; bytes before a failing one have already been written on
// the unit.
int OldQVKProtocol::WriteConfigText(std::uint16_t address, const std::uint8_t* bytes, std::size_t length) {
  stream_->Purge();
  for (std::size_t i = 0; i < length; ++i) {
    int result = comm::kSuccess;
    for (int attempt = 0; attempt < kByteAttempts; ++attempt) {
      if (attempt > 0) stream_->Purge();
      result = WriteByte(static_cast<std::uint16_t>(address + i), bytes[i]);
      if (result == comm::kSuccess) break;
    }
    if (result != comm::kSuccess) return result;
  }
  return comm::kSuccess;
}

int OldQVKProtocol::ReadSerialNumber() {
  if (!bound()) return comm::kInvalidArgument;
  std::vector<std::uint8_t> bytes;
  int result = ReadConfigText(kSerialAddress, kSerialLength, bytes);
  if (result != comm::kSuccess) return result;
  unit_->identity.serialNumber.Set(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return comm::kSuccess;
}

int OldQVKProtocol::ReadSiteId() {
  if (!bound()) return comm::kInvalidArgument;
  std::vector<std::uint8_t> bytes;
  int result = ReadConfigText(kSiteIdAddress, kSiteIdLength, bytes);
  if (result != comm::kSuccess) return result;
  unit_->identity.unitId.Set(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  return comm::kSuccess;
}

int OldQVKProtocol::WriteSiteId() {
  if (!bound() || settings_ == nullptr) return comm::kInvalidArgument;
  // The field is NUL-padded, so the 32 bytes go out as they stand.
  const auto& raw = settings_->identity.unitId.raw();
  return WriteConfigText(kSiteIdAddress, reinterpret_cast<const std::uint8_t*>(raw.data()), kSiteIdLength);
}

// The older protocol has no firmware check; the argument is ignored and the unit record shows the
// check as unsupported.
int OldQVKProtocol::ReadFirmwareCheck(std::uint16_t) {
  if (unit_ == nullptr) return comm::kInvalidArgument;
  unit_->power.firmwareCheckSupported = 0;
  unit_->power.firmwareCheckValue = 0;
  return comm::kSuccess;
}

int OldQVKProtocol::ResetUnit() {
  if (!bound()) return comm::kInvalidArgument;
  LocalTimeParts now = wallClock().Now();
  // The unit takes the two-digit year; the millisecond byte is the low byte of the count.
  if (!Send({kCommand, 'D', static_cast<std::uint8_t>(now.millisecond & 0xFF), static_cast<std::uint8_t>(now.second),
             static_cast<std::uint8_t>(now.minute), static_cast<std::uint8_t>(now.hour),
             static_cast<std::uint8_t>(now.day), static_cast<std::uint8_t>(now.month),
             static_cast<std::uint8_t>(now.year % 100)})) {
    return comm::kShortWrite;
  }
  // The unit confirms the new time with one ACK.
  return ExpectAck();
}

int OldQVKProtocol::StartLive() {
  if (!bound()) return comm::kInvalidArgument;
  stream_->Purge();
  // ReadLive sends nothing and only reads lines, so this start comes before it.
  if (!Send({kCommand, 'T'})) return comm::kShortWrite;
  return ExpectAck();
}

int OldQVKProtocol::ReadLive() {
  if (!bound()) return comm::kInvalidArgument;
  // Only some families stream live counts over this protocol.
  if (!model().replies.olderLive) return comm::kSuccess;

  const std::uint64_t start = clock().NowMs();
  std::string line;
  std::size_t seen = 0;
  // Gives up with kUnexpectedByte after 1 s or 30 bytes, whichever comes first; 30 bytes leave
  // room for a partial line plus one full 16-byte line.
  while (clock().NowMs() - start < kLiveWindowMs && seen < kLiveGiveUpBytes) {
    std::uint8_t byte = 0;
    const std::uint64_t before = clock().NowMs();
    if (stream_->Read(&byte, 1) != 1) {
      if (clock().NowMs() == before) break;  // a stream that lets no time pass
      continue;
    }
    ++seen;
    line.push_back(static_cast<char>(byte));
    if (byte != '\n') continue;
    // Only a line of exactly 16 bytes counts; a shorter one is dropped.
    if (line.size() == kLiveLineLength) {
      // "nnnnnn  nnnnnn\r\n": the counts of channels A and B.
      unit_->liveValues[0] = static_cast<std::int16_t>(LiveField(line, 1, 6));
      unit_->liveValues[1] = static_cast<std::int16_t>(LiveField(line, 9, 14));
      return comm::kSuccess;
    }
    line.clear();  // a partial line from before the read began
  }
  return comm::kUnexpectedByte;
}

int OldQVKProtocol::StartBootLoader() {
  if (!bound()) return comm::kInvalidArgument;
  stream_->Purge();
  // The unit restarts into its boot loader without answering.
  return Send({kCommand, 'B'}) ? comm::kSuccess : comm::kShortWrite;
}

int OldQVKProtocol::ReadFlashPage(std::uint16_t page, std::span<std::uint8_t> destination) {
  if (!bound()) return comm::kInvalidArgument;
  // pageSize is whatever ReadUnitInfo last decoded.
  const std::size_t pageSize = unit_->status.pageSize;
  // Even the partial buffer comes as a whole page.
  if (destination.size() < pageSize) return comm::kInvalidArgument;
  if (!Send({kCommand, 'R', Low(page), High(page)})) return comm::kShortWrite;
  // The reply is the page plus a 2-byte sum: 266 bytes for 264-byte pages, with the sum of bytes
  // 0-263 held in bytes 264-265.
  std::vector<std::uint8_t> reply(pageSize + 2);
  if (Collect(reply.data(), reply.size()) < reply.size()) return comm::kIncomplete;
  if (Sum16(reply.data(), pageSize) != LittleEndian16(reply, pageSize)) return comm::kChecksum;
  std::copy(reply.begin(), reply.begin() + static_cast<std::ptrdiff_t>(pageSize), destination.begin());
  return comm::kSuccess;
}

// The older units have no tables, option byte or passwords, so these report kNotAvailable.
int OldQVKProtocol::ReadTables() { return comm::kNotAvailable; }
int OldQVKProtocol::WriteTables() { return comm::kNotAvailable; }
int OldQVKProtocol::ReadOptionByte() { return comm::kNotAvailable; }

int OldQVKProtocol::IsLoginRequired(bool& locked) {
  // The out value is set to false even though the call reports kNotAvailable.
  locked = false;
  return comm::kNotAvailable;
}

int OldQVKProtocol::CheckPassword(int, std::string_view) { return comm::kNotAvailable; }
int OldQVKProtocol::SetPassword(int, std::string_view) { return comm::kNotAvailable; }

int OldQVKProtocol::ArePasswordsEnabled(bool& enabled) {
  enabled = false;
  return comm::kNotAvailable;
}

}  // namespace owb
