#pragma once
// Frames of the newer counter protocol, both directions.
//
// Request:  00 00 | lead | letter | length | payload | checksum (16-bit LE)
// Reply:    status | length | data | checksum          (length and data only after ACK)
//
// A length below 255 is one byte; otherwise it is FF followed by the length as 16 bits LE. The
// request checksum is the 16-bit sum of the letter, every byte of the length field and the
// payload; the reply checksum sums the length field and the data.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace owb::qvk {

inline constexpr std::uint8_t kLeadUnit = 0x5D;  // identity, configuration memory, control
inline constexpr std::uint8_t kLeadData = 0x40;  // live data, memory pages, status, passwords
inline constexpr std::size_t kMaxLength = 0xFFFF;

// 16-bit additive sum, carry dropped.
std::uint16_t Sum16(std::span<const std::uint8_t> bytes, std::uint16_t start = 0);

// Appends the one- or three-byte length field.
void AppendLength(std::vector<std::uint8_t>& out, std::size_t length);

// The whole request frame; the payload must not exceed kMaxLength.
std::vector<std::uint8_t> EncodeRequest(std::uint8_t lead, std::uint8_t letter,
                                        std::span<const std::uint8_t> payload);

// ACK, length, data and checksum as a unit sends them.
std::vector<std::uint8_t> EncodeReply(std::span<const std::uint8_t> data);

struct Request {
  std::uint8_t lead = 0;
  std::uint8_t letter = 0;
  std::vector<std::uint8_t> payload;
  bool checksumOk = false;
  std::vector<std::uint8_t> raw;  // every byte of the frame as received
};

// Finds request frames in a byte stream, the way a unit listens: anything before a preamble
// and a known lead byte is ignored.
class RequestParser {
 public:
  // A complete frame once its last checksum byte has arrived.
  std::optional<Request> Feed(std::uint8_t byte);
  // Drops a half-received frame (the unit gave up waiting for its rest).
  void Reset();
  bool idle() const { return state_ == State::Hunt && zeros_ == 0; }

 private:
  enum class State { Hunt, Letter, Length, LengthLow, LengthHigh, Payload, ChecksumLow, ChecksumHigh };
  State state_ = State::Hunt;
  int zeros_ = 0;
  Request current_;
  std::size_t length_ = 0;
  std::uint16_t sum_ = 0;
  std::uint16_t received_ = 0;
};

}  // namespace owb::qvk
