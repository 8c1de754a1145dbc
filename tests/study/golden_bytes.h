/*
 * Appends values to one growing buffer: integers and floats in little-endian order, fixed-width
 * and raw text, and runs of bytes. Every appender returns the builder, so calls chain in file
 * order. bytes() or str() then hands back the finished image.
 */
#pragma once
// Builds file images byte by byte for golden tests, independently of the program's writers.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace owb::test {

class GoldenBytes {
 public:
  GoldenBytes& u8(std::uint8_t v) {
    b_.push_back(v);
    return *this;
  }
  GoldenBytes& u16(std::uint16_t v) { return le(v, 2); }
  // Negative values keep their two's-complement bits, so -1 writes FF FF FF FF.
  GoldenBytes& i32(std::int32_t v) { return le(static_cast<std::uint32_t>(v), 4); }
  GoldenBytes& u32(std::uint32_t v) { return le(v, 4); }
  GoldenBytes& u64(std::uint64_t v) { return le(v, 8); }
  // The float's bit pattern is copied out and then written like an integer of the same width.
  GoldenBytes& f32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return le(bits, 4);
  }
  GoldenBytes& f64(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    return le(bits, 8);
  }
  // The characters of text, then zeros up to width.
  GoldenBytes& text(std::string_view text, std::size_t width) {
    b_.insert(b_.end(), text.begin(), text.end());
    // text must be no longer than width; the rest of the field is filled with zeros.
    b_.insert(b_.end(), width - text.size(), 0);
    return *this;
  }
  // Characters without a terminator.
  GoldenBytes& chars(std::string_view text) {
    b_.insert(b_.end(), text.begin(), text.end());
    return *this;
  }
  GoldenBytes& zeros(std::size_t n) {
    b_.insert(b_.end(), n, 0);
    return *this;
  }
  GoldenBytes& fill(std::size_t n, std::uint8_t value) {
    b_.insert(b_.end(), n, value);
    return *this;
  }
  GoldenBytes& append(const std::vector<std::uint8_t>& more) {
    b_.insert(b_.end(), more.begin(), more.end());
    return *this;
  }

  std::size_t size() const { return b_.size(); }
  const std::vector<std::uint8_t>& bytes() const { return b_; }
  std::string str() const { return std::string(b_.begin(), b_.end()); }

 private:
  // Low byte first: v = 0x0102 with n = 2 gives 02 01.
  GoldenBytes& le(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) b_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  std::vector<std::uint8_t> b_;
};

}  // namespace owb::test
