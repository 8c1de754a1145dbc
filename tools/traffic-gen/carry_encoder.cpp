// Four-byte carry encoding of the interval counters: a 32-bit count of 1/1200 s ticks with
// channels A and B only. Every record is a hit. The first byte holds the channel (bit 6), bits 8
// to 13 of the count and, in bit 7, whether a third byte follows; the second byte is the count's
// low byte. Each further byte carries the next bits and, in its own bit 7, whether another byte
// follows: a 2-byte record keeps bits 14..31 of the previous count, a 3-byte one bits 21..31, a
// 4-byte one bits 28..31, and a 5-byte record sets all 32.

#include <cstdint>
#include <vector>

#include "traffic-gen/memory_encoder.h"

namespace owb::trafficgen {
namespace {

class Carry final : public StreamWriter {
 public:
  explicit Carry(std::vector<std::uint8_t>& out) : out_(out) {}

  void Add(std::span<const StreamHit> hits) override {
    for (const StreamHit& hit : hits) Record(hit);
  }

  void Finish() override {}

 private:
  void Record(const StreamHit& hit) {
    const std::uint64_t t = hit.ticks & 0xFFFFFFFFULL;
    auto s0 = static_cast<std::uint8_t>((hit.channel == 1 ? 0x40 : 0x00) | ((t >> 8) & 0x3F));
    const auto s1 = static_cast<std::uint8_t>(t & 0xFF);
    const std::uint64_t previous = running_;
    running_ = t;
    if ((t >> 14) == (previous >> 14)) {
      out_.insert(out_.end(), {s0, s1});
      return;
    }
    s0 |= 0x80;
    auto s2 = static_cast<std::uint8_t>(((t >> 14) & 0x03) | (((t >> 16) & 0x1F) << 2));
    if ((t >> 21) == (previous >> 21)) {
      out_.insert(out_.end(), {s0, s1, s2});
      return;
    }
    s2 |= 0x80;
    auto s3 = static_cast<std::uint8_t>(((t >> 21) & 0x07) | (((t >> 24) & 0x0F) << 3));
    if ((t >> 28) == (previous >> 28)) {
      out_.insert(out_.end(), {s0, s1, s2, s3});
      return;
    }
    s3 |= 0x80;
    const auto s4 = static_cast<std::uint8_t>((t >> 28) & 0x0F);
    out_.insert(out_.end(), {s0, s1, s2, s3, s4});
  }

  std::vector<std::uint8_t>& out_;
  std::uint64_t running_ = 0;
};

}  // namespace

std::unique_ptr<StreamWriter> CarryWriter(std::vector<std::uint8_t>& out) { return std::make_unique<Carry>(out); }

std::vector<std::uint8_t> EncodeCarry(std::span<const StreamHit> hits) {
  std::vector<std::uint8_t> out;
  out.reserve(hits.size() * 3);
  auto writer = CarryWriter(out);
  writer->Add(hits);
  writer->Finish();
  return out;
}

}  // namespace owb::trafficgen
