#pragma once
// Bounds-checked little-endian reader for every file and wire format. A read past the end
// never touches memory outside the buffer: it marks the reader failed, returns zero and moves
// the position to the end, so a caller can read a whole record and check ok() once.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace owb {

class ByteReader {
 public:
  ByteReader() = default;
  ByteReader(const void* data, std::size_t size)
      : data_(static_cast<const std::uint8_t*>(data)), size_(size) {}
  explicit ByteReader(std::span<const std::uint8_t> bytes)
      : ByteReader(bytes.data(), bytes.size()) {}

  bool ok() const { return ok_; }
  bool failed() const { return !ok_; }
  std::size_t position() const { return pos_; }
  std::size_t size() const { return size_; }
  std::size_t remaining() const { return size_ - pos_; }
  bool atEnd() const { return pos_ >= size_; }
  // True when n more bytes can be read; never marks the reader failed.
  bool has(std::size_t n) const { return n <= remaining(); }

  std::uint8_t U8() { return Scalar<std::uint8_t>(); }
  std::int8_t I8() { return static_cast<std::int8_t>(Scalar<std::uint8_t>()); }
  std::uint16_t U16() { return Scalar<std::uint16_t>(); }
  std::int16_t I16() { return static_cast<std::int16_t>(Scalar<std::uint16_t>()); }
  std::uint32_t U32() { return Scalar<std::uint32_t>(); }
  std::int32_t I32() { return static_cast<std::int32_t>(Scalar<std::uint32_t>()); }
  std::uint64_t U64() { return Scalar<std::uint64_t>(); }
  std::int64_t I64() { return static_cast<std::int64_t>(Scalar<std::uint64_t>()); }
  float F32() {
    std::uint32_t bits = U32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  double F64() {
    std::uint64_t bits = U64();
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }

  // Copies n bytes into out; on a short read out is zero-filled and the reader fails.
  bool Bytes(void* out, std::size_t n) {
    if (!Need(n)) {
      std::memset(out, 0, n);
      return false;
    }
    if (n != 0) std::memcpy(out, data_ + pos_, n);  // an empty reader may have no buffer
    pos_ += n;
    return true;
  }

  // A view of the next n bytes (empty on a short read).
  std::span<const std::uint8_t> Take(std::size_t n) {
    if (!Need(n)) return {};
    std::span<const std::uint8_t> view(data_ + pos_, n);
    pos_ += n;
    return view;
  }

  bool Skip(std::size_t n) {
    if (!Need(n)) return false;
    pos_ += n;
    return true;
  }

  bool Seek(std::size_t pos) {
    if (pos > size_) {
      Fail();
      return false;
    }
    pos_ = pos;
    return true;
  }

  // Reads a field of `width` bytes holding NUL-terminated single-byte text.
  std::string Text(std::size_t width) {
    std::span<const std::uint8_t> raw = Take(width);
    std::size_t n = 0;
    while (n < raw.size() && raw[n] != 0) ++n;
    return std::string(reinterpret_cast<const char*>(raw.data()), n);
  }

 private:
  bool Need(std::size_t n) {
    if (ok_ && n <= remaining()) return true;
    Fail();
    return false;
  }
  void Fail() {
    ok_ = false;
    pos_ = size_;
  }
  template <typename T>
  T Scalar() {
    if (!Need(sizeof(T))) return 0;
    T v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<T>(static_cast<T>(data_[pos_ + i]) << (8 * i));
    pos_ += sizeof(T);
    return v;
  }

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace owb
