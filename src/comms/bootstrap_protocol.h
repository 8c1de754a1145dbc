#pragma once
// The counters' boot loader, which takes a firmware image block by block: ">C" ping, ">I"
// identity, ">W" block write, ">R" run the application. Every command purges first, and each
// answer is collected for at most one second.

#include <array>
#include <cstdint>
#include <span>

#include "comms/byte_stream.h"
#include "comms/monotonic_clock.h"

namespace owb {

class BootstrapProtocol {
 public:
  explicit BootstrapProtocol(MonotonicClock* clock = nullptr);
  void Bind(ByteStream* stream) { stream_ = stream; }
  ByteStream* stream() const { return stream_; }

  // 0 ACK, 1 no answer, 2 another byte, -2 not written.
  int Ping();
  // 0 with the 4 identity bytes, 1 fewer bytes, -2 not written.
  int Identify(std::array<std::uint8_t, 4>& identity);
  // One whole block (fill bytes included) at its start address: 0 done, -1/-2 command not
  // written, 4 no first answer, 1 first answer not ACK, -3 data not written, -4 sum not
  // written, 2 fewer than 3 final bytes, 3 final answer not ACK.
  int WriteBlock(std::uint32_t address, std::span<const std::uint8_t> block);
  // 0 ACK, 1 no answer, 2 another byte, -1 not written.
  int Run();

  // A unit is in its boot loader when the identity's third byte is 30 and its fourth is the
  // model's boot-loader identity (0 never matches).
  static bool InBootLoader(const std::array<std::uint8_t, 4>& identity, std::uint8_t expected);

 private:
  bool Send(std::span<const std::uint8_t> bytes);
  std::size_t Collect(std::uint8_t* buffer, std::size_t count);
  // 0 ACK, 1 none, 2 other.
  int AckAnswer();

  ByteStream* stream_ = nullptr;
  MonotonicClock* clock_;
};

}  // namespace owb
