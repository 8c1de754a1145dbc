/*
 * Sends one request frame built by EncodeRequest over stream_ and reads the unit's answer. The
 * request goes out in four writes. The reply is read as a status byte, a one- or three-byte length
 * field, the data and a 16-bit checksum. Each stage that fails returns its own result code, and
 * reply is filled only when everything checks.
 */
#include "comms/frame_channel.h"

#include "comms/frame_codec.h"
#include "comms/result_codes.h"

namespace owb::qvk {

bool FrameChannel::WriteAll(const std::uint8_t* data, std::size_t count) {
  return stream_->Write(data, count) == count;
}

bool FrameChannel::ReadAll(std::uint8_t* buffer, std::size_t count) {
  // A zero count reads nothing and succeeds, so an empty reply needs no stream call.
  return count == 0 || stream_->Read(buffer, count) == count;
}

int FrameChannel::Transact(std::uint8_t lead, std::uint8_t letter, std::span<const std::uint8_t> payload,
                           std::vector<std::uint8_t>& reply) {
  reply.clear();
  // A null stream or a payload over 0xFFFF returns before anything is sent.
  if (stream_ == nullptr || payload.size() > kMaxLength) return comm::kInvalidArgument;
  std::vector<std::uint8_t> frame = EncodeRequest(lead, letter, payload);
  // Mirrors AppendLength: up to 254 payload bytes use a one-byte length, so the header is 3 bytes;
  // 255 or more use FF plus two bytes, so it is 5.
  const std::size_t lengthBytes = payload.size() < 0xFF ? 1 : 3;
  const std::size_t headerSize = 2 + lengthBytes;  // lead, letter, length field

  stream_->Purge();
  // Preamble, header, payload and checksum each go out as one write.
  const std::uint8_t* p = frame.data();
  if (!WriteAll(p, 2)) return comm::kShortWrite;
  p += 2;
  if (!WriteAll(p, headerSize)) return comm::kShortWrite;
  p += headerSize;
  if (!payload.empty()) {
    if (!WriteAll(p, payload.size())) return comm::kShortWrite;
    p += payload.size();
  }
  if (!WriteAll(p, 2)) return comm::kShortWrite;

  std::uint8_t status = 0;
  // Only an ACK is followed by length, data and checksum; each other known control byte ends the
  // exchange with its own code.
  if (stream_->Read(&status, 1) != 1) return comm::kNoReply;
  switch (status) {
    case comm::kAck: break;
    case comm::kNakByte: return comm::kNak;
    case comm::kCan: return comm::kCancelled;
    case comm::kEsc: return comm::kLocked;
    default: return comm::kUnexpectedByte;
  }

  std::uint8_t lengthField[3] = {};
  if (!ReadAll(lengthField, 1)) return comm::kIncomplete;
  std::size_t length = lengthField[0];
  std::size_t fieldSize = 1;
  if (lengthField[0] == 0xFF) {
    if (!ReadAll(lengthField + 1, 2)) return comm::kIncomplete;
    // Little-endian: FF 2C 01 gives 0x012C, that is 300.
    length = lengthField[1] | (static_cast<std::size_t>(lengthField[2]) << 8);
    fieldSize = 3;
  }
  std::vector<std::uint8_t> data(length);
  if (!ReadAll(data.data(), length)) return comm::kIncomplete;
  std::uint8_t check[2] = {};
  if (!ReadAll(check, 2)) return comm::kIncomplete;
  // The sum covers the whole length field as received, FF marker included, then the data.
  std::uint16_t sum = Sum16(std::span<const std::uint8_t>(lengthField, fieldSize));
  sum = Sum16(data, sum);
  // The checksum arrives low byte first.
  if (sum != static_cast<std::uint16_t>(check[0] | (check[1] << 8))) return comm::kChecksum;
  reply = std::move(data);
  return comm::kSuccess;
}

}  // namespace owb::qvk
