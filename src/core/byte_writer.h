#pragma once
// Little-endian writer that appends to a byte buffer; the counterpart of ByteReader.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

namespace owb {

class ByteWriter {
 public:
  ByteWriter() : out_(&own_) {}
  explicit ByteWriter(std::vector<std::uint8_t>& target) : out_(&target) {}
  ByteWriter(const ByteWriter&) = delete;
  ByteWriter& operator=(const ByteWriter&) = delete;

  const std::vector<std::uint8_t>& bytes() const { return *out_; }
  std::vector<std::uint8_t> Release() { return std::move(*out_); }
  std::size_t size() const { return out_->size(); }

  void U8(std::uint8_t v) { out_->push_back(v); }
  void I8(std::int8_t v) { U8(static_cast<std::uint8_t>(v)); }
  void U16(std::uint16_t v) { Scalar(v); }
  void I16(std::int16_t v) { Scalar(static_cast<std::uint16_t>(v)); }
  void U32(std::uint32_t v) { Scalar(v); }
  void I32(std::int32_t v) { Scalar(static_cast<std::uint32_t>(v)); }
  void U64(std::uint64_t v) { Scalar(v); }
  void I64(std::int64_t v) { Scalar(static_cast<std::uint64_t>(v)); }
  void F32(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    U32(bits);
  }
  void F64(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    U64(bits);
  }
  void Bytes(const void* data, std::size_t n) {
    if (n == 0) return;
    // Grown then copied rather than a range insert, which GCC 12 misreads at -O3 as an overflow.
    const std::size_t at = out_->size();
    out_->resize(at + n);
    std::memcpy(out_->data() + at, data, n);
  }
  void Bytes(std::span<const std::uint8_t> data) { Bytes(data.data(), data.size()); }
  void Zeros(std::size_t n) { out_->insert(out_->end(), n, 0); }
  // Writes text into a field of `width` bytes: truncated to width - 1, NUL-padded.
  void Text(std::string_view text, std::size_t width) {
    if (width == 0) return;
    std::size_t n = text.size() < width - 1 ? text.size() : width - 1;
    Bytes(text.data(), n);
    Zeros(width - n);
  }
  // Overwrites a 32-bit value already written (lengths and checksums known only later).
  void PatchU32(std::size_t offset, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) (*out_)[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
  }

 private:
  template <typename T>
  void Scalar(T v) {
    for (std::size_t i = 0; i < sizeof(T); ++i) out_->push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }

  std::vector<std::uint8_t> own_;
  std::vector<std::uint8_t>* out_;
};

}  // namespace owb
