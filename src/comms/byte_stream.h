#pragma once
// The byte pipe every counter protocol talks through. The serial link is one implementation;
// tests use a scripted one, and the counter simulator sits behind a pseudo-terminal. Protocol
// code never opens a device itself.

#include <cstddef>
#include <cstdint>

namespace owb {

class ByteStream {
 public:
  virtual ~ByteStream() = default;
  // One blocking transfer each, bounded by the link's time-outs; the number of bytes moved.
  // A write has left the computer when it returns.
  virtual std::size_t Write(const std::uint8_t* data, std::size_t count) = 0;
  virtual std::size_t Read(std::uint8_t* buffer, std::size_t count) = 0;
  // Discards whatever the unit sent that nobody read (a late or rejected reply).
  virtual void Purge() = 0;
};

}  // namespace owb
