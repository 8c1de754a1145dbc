/*
 * Builds request and reply frames, and parses requests byte by byte. EncodeRequest and EncodeReply
 * share AppendLength and Sum16. RequestParser is a state machine that hunts for two zero bytes
 * followed by a known lead byte. It then walks through letter, length, payload and checksum,
 * summing as it goes. It hands the frame back once the checksum's high byte arrives, whether or
 * not the sum matches.
 */
#include "comms/frame_codec.h"

namespace owb::qvk {

std::uint16_t Sum16(std::span<const std::uint8_t> bytes, std::uint16_t start) {
  std::uint16_t sum = start;
  // Wraps modulo 65536: 0xFFFF plus 2 gives 1.
  for (std::uint8_t b : bytes) sum = static_cast<std::uint16_t>(sum + b);
  return sum;
}

void AppendLength(std::vector<std::uint8_t>& out, std::size_t length) {
  // 255 itself needs the long form, because a lone FF byte is the marker; 300 is written FF 2C 01.
  if (length < 0xFF) {
    out.push_back(static_cast<std::uint8_t>(length));
    return;
  }
  out.push_back(0xFF);
  out.push_back(static_cast<std::uint8_t>(length & 0xFF));
  out.push_back(static_cast<std::uint8_t>((length >> 8) & 0xFF));
}

std::vector<std::uint8_t> EncodeRequest(std::uint8_t lead, std::uint8_t letter,
                                        std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> frame = {0x00, 0x00, lead, letter};
  AppendLength(frame, payload.size());
  frame.insert(frame.end(), payload.begin(), payload.end());
  // The preamble and the lead byte are not summed.
  std::uint16_t sum = Sum16(std::span(frame).subspan(3));
  frame.push_back(static_cast<std::uint8_t>(sum & 0xFF));
  frame.push_back(static_cast<std::uint8_t>(sum >> 8));
  return frame;
}

std::vector<std::uint8_t> EncodeReply(std::span<const std::uint8_t> data) {
  // 0x06 is the ACK status byte; the length, data and checksum follow it.
  std::vector<std::uint8_t> reply = {0x06};
  AppendLength(reply, data.size());
  reply.insert(reply.end(), data.begin(), data.end());
  // The sum starts after the status byte.
  std::uint16_t sum = Sum16(std::span(reply).subspan(1));
  reply.push_back(static_cast<std::uint8_t>(sum & 0xFF));
  reply.push_back(static_cast<std::uint8_t>(sum >> 8));
  return reply;
}

void RequestParser::Reset() {
  state_ = State::Hunt;
  zeros_ = 0;
  current_ = Request();
  length_ = 0;
  sum_ = 0;
  received_ = 0;
}

std::optional<Request> RequestParser::Feed(std::uint8_t byte) {
  // In Hunt, raw is rebuilt from the preamble and lead byte only when a frame starts; from then on
  // every byte is recorded.
  if (state_ != State::Hunt) current_.raw.push_back(byte);
  switch (state_) {
    case State::Hunt:
      // Any run of two or more zeros counts as the preamble; any other byte that does not start a
      // frame resets the count.
      if (byte == 0x00) {
        ++zeros_;
      } else if (zeros_ >= 2 && (byte == kLeadUnit || byte == kLeadData)) {
        current_ = Request();
        current_.raw = {0x00, 0x00, byte};
        current_.lead = byte;
        zeros_ = 0;
        state_ = State::Letter;
      } else {
        zeros_ = 0;
      }
      return std::nullopt;
    case State::Letter:
      current_.letter = byte;
      // The letter starts the running sum, as in EncodeRequest.
      sum_ = byte;
      state_ = State::Length;
      return std::nullopt;
    case State::Length:
      sum_ = static_cast<std::uint16_t>(sum_ + byte);
      if (byte == 0xFF) {
        state_ = State::LengthLow;
        return std::nullopt;
      }
      length_ = byte;
      break;
    case State::LengthLow:
      sum_ = static_cast<std::uint16_t>(sum_ + byte);
      length_ = byte;
      state_ = State::LengthHigh;
      return std::nullopt;
    case State::LengthHigh:
      sum_ = static_cast<std::uint16_t>(sum_ + byte);
      length_ |= static_cast<std::size_t>(byte) << 8;
      break;
    case State::Payload:
      current_.payload.push_back(byte);
      sum_ = static_cast<std::uint16_t>(sum_ + byte);
      // The frame stays in Payload until length_ bytes have been collected.
      if (current_.payload.size() < length_) return std::nullopt;
      state_ = State::ChecksumLow;
      return std::nullopt;
    case State::ChecksumLow:
      received_ = byte;
      state_ = State::ChecksumHigh;
      return std::nullopt;
    case State::ChecksumHigh: {
      received_ = static_cast<std::uint16_t>(received_ | (byte << 8));
      // A bad checksum still returns the frame, with checksumOk false, so the caller decides what
      // to do with it.
      current_.checksumOk = received_ == sum_;
      Request done = std::move(current_);
      // Resetting here leaves the parser hunting for the next frame.
      Reset();
      return done;
    }
  }
  // The length field is complete.
  current_.payload.reserve(length_);
  // A zero length goes straight to the checksum; otherwise Payload would take the first checksum
  // byte as data.
  state_ = length_ == 0 ? State::ChecksumLow : State::Payload;
  return std::nullopt;
}

}  // namespace owb::qvk
