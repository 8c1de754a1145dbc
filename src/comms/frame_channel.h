#pragma once
// One exchange of the newer protocol over a byte stream: a request frame out, a reply (or a
// control byte) back. No retries: waiting rests on the link's time-outs.

#include <cstdint>
#include <span>
#include <vector>

#include "comms/byte_stream.h"

namespace owb::qvk {

class FrameChannel {
 public:
  explicit FrameChannel(ByteStream* stream = nullptr) : stream_(stream) {}
  void SetStream(ByteStream* stream) { stream_ = stream; }
  ByteStream* stream() const { return stream_; }

  // 0 with the reply data in `reply`; -2 short write, 100 NAK, 120 CAN, 121 ESC, 101 any other
  // status byte, 102 no status byte, 103 reply cut short, 105 checksum mismatch. `reply` is
  // cleared first, so a failed exchange never leaves stale data in it.
  int Transact(std::uint8_t lead, std::uint8_t letter, std::span<const std::uint8_t> payload,
               std::vector<std::uint8_t>& reply);

 private:
  bool WriteAll(const std::uint8_t* data, std::size_t count);
  bool ReadAll(std::uint8_t* buffer, std::size_t count);

  ByteStream* stream_;
};

}  // namespace owb::qvk
