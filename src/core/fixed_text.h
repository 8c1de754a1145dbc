#pragma once
// Fixed-size NUL-terminated single-byte text as stored in records, files and counter
// replies. The whole field is kept, bytes after the terminator included, so a record read
// from a file writes back byte for byte.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "core/byte_reader.h"
#include "core/byte_writer.h"

namespace owb {

// Capacity usable characters plus the terminating NUL: the field is Capacity + 1 bytes.
template <std::size_t Capacity>
class FixedText {
 public:
  static constexpr std::size_t kCapacity = Capacity;
  static constexpr std::size_t kFieldSize = Capacity + 1;

  FixedText() { bytes_.fill(0); }
  FixedText(std::string_view text) { Set(text); }  // NOLINT(google-explicit-constructor)

  // Copies at most Capacity characters and clears the rest of the field.
  void Set(std::string_view text) {
    bytes_.fill(0);
    // An empty view may carry no pointer at all, which memcpy must not be given.
    const std::size_t n = std::min(text.size(), Capacity);
    if (n != 0) std::memcpy(bytes_.data(), text.data(), n);
  }
  FixedText& operator=(std::string_view text) {
    Set(text);
    return *this;
  }
  void Clear() { bytes_.fill(0); }

  std::string_view view() const { return std::string_view(bytes_.data(), length()); }
  std::string str() const { return std::string(view()); }
  const char* c_str() const { return bytes_.data(); }
  std::size_t length() const { return strnlen(bytes_.data(), kFieldSize); }
  bool empty() const { return bytes_[0] == 0; }
  char* data() { return bytes_.data(); }
  const std::array<char, kFieldSize>& raw() const { return bytes_; }

  // Reads the whole field; the last byte is forced to NUL so the text always ends.
  void Read(ByteReader& in) {
    in.Bytes(bytes_.data(), kFieldSize);
    bytes_[Capacity] = 0;
  }
  void Write(ByteWriter& out) const { out.Bytes(bytes_.data(), kFieldSize); }

  bool operator==(const FixedText& other) const { return bytes_ == other.bytes_; }
  bool operator==(std::string_view text) const { return view() == text; }

 private:
  std::array<char, kFieldSize> bytes_;
};

}  // namespace owb
