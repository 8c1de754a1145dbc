/*
 * Wraps another stream and, when a sink is set, reports each write, read and purge as one text
 * line. Each line lists only the bytes actually moved and notes any shortfall.
 */
#include "comms/tracing_stream.h"

namespace owb {

std::string TracingStream::Hex(const std::uint8_t* data, std::size_t count) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(count * 3);
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out.push_back(' ');
    // The high nibble comes first, then the low, each indexing the digit table, so 0x5D gives
    // "5D".
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 0x0F]);
  }
  return out;
}

std::size_t TracingStream::Write(const std::uint8_t* data, std::size_t count) {
  std::size_t n = inner_.Write(data, count);
  if (sink_) {
    std::string line = n ? "TX " + Hex(data, n) : std::string("TX");
    if (n < count) line += " (" + std::to_string(count - n) + " bytes not written)";
    sink_(line);
  }
  return n;
}

std::size_t TracingStream::Read(std::uint8_t* buffer, std::size_t count) {
  std::size_t n = inner_.Read(buffer, count);
  if (sink_) {
    std::string line = n ? "RX " + Hex(buffer, n) : std::string("RX");
    // A read of 4 that got 1 byte reports "RX 06 (3 of 4 bytes missing)".
    if (n < count) line += " (" + std::to_string(count - n) + " of " + std::to_string(count) + " bytes missing)";
    sink_(line);
  }
  return n;
}

void TracingStream::Purge() {
  inner_.Purge();
  if (sink_) sink_("PURGE");
}

}  // namespace owb
