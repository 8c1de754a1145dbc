#pragma once
// A byte stream that passes everything through and reports every transfer as a hex dump, for
// tracing a conversation with a unit ("TX 00 00 5D 43 00 43 00", "RX 06 00 00 00").

#include <functional>
#include <string>
#include <string_view>

#include "comms/byte_stream.h"

namespace owb {

class TracingStream : public ByteStream {
 public:
  using Sink = std::function<void(std::string_view line)>;
  TracingStream(ByteStream& inner, Sink sink) : inner_(inner), sink_(std::move(sink)) {}

  std::size_t Write(const std::uint8_t* data, std::size_t count) override;
  std::size_t Read(std::uint8_t* buffer, std::size_t count) override;
  void Purge() override;

  // "00 5D 43": two upper-case digits per byte.
  static std::string Hex(const std::uint8_t* data, std::size_t count);

 private:
  ByteStream& inner_;
  Sink sink_;
};

}  // namespace owb
