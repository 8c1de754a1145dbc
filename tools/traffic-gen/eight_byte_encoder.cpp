// Eight-byte encoding: a hit is eight bytes — the channel (bit 7 clear), an attribute byte, and
// the full six-byte tick count. A first byte with bit 7 set opens a status record whose length
// is 8 x bits 4..6 of its second byte; status 1 is a clock mark carrying the full tick count,
// status 2 a battery and temperature report that leaves the count alone.

#include <cstdint>
#include <vector>

#include "traffic-gen/memory_encoder.h"

namespace owb::trafficgen {
namespace {

class EightByte final : public StreamWriter {
 public:
  EightByte(std::vector<std::uint8_t>& out, std::vector<std::uint64_t> marks, std::vector<std::uint64_t> statusTimes)
      : out_(out), marks_(std::move(marks)), status_(std::move(statusTimes)) {}

  void Add(std::span<const StreamHit> hits) override {
    for (const StreamHit& hit : hits) {
      FlushUpTo(hit.ticks, false);
      out_.push_back(static_cast<std::uint8_t>(hit.channel & 0x7F));
      out_.push_back(hit.attribute);
      Ticks(hit.ticks);
    }
  }

  void Finish() override { FlushUpTo(0, true); }

 private:
  void Ticks(std::uint64_t ticks) {
    for (int i = 0; i < 6; ++i) out_.push_back(static_cast<std::uint8_t>(ticks >> (8 * i)));
  }

  void ClockMark(std::uint64_t ticks) {
    out_.push_back(0x81);
    out_.push_back(0x10);  // one eight-byte unit
    Ticks(ticks);
  }

  void BatteryReport(std::size_t day) {
    const auto centivolts = static_cast<std::uint16_t>(1280 - 4 * day);  // slowly draining
    out_.push_back(0x82);
    out_.push_back(0x20);  // two eight-byte units
    out_.push_back(static_cast<std::uint8_t>(centivolts));
    out_.push_back(static_cast<std::uint8_t>(centivolts >> 8));
    out_.push_back(18);    // degrees Celsius
    out_.insert(out_.end(), 11, 0);
  }

  void FlushUpTo(std::uint64_t ticks, bool all) {
    while (true) {
      const bool markDue = m_ < marks_.size() && (all || marks_[m_] <= ticks);
      const bool statusDue = s_ < status_.size() && (all || status_[s_] <= ticks);
      if (!markDue && !statusDue) return;
      // A midnight carries both: the clock mark first, then the report.
      if (markDue && (!statusDue || marks_[m_] <= status_[s_])) {
        ClockMark(marks_[m_++]);
      } else {
        BatteryReport(s_++);
      }
    }
  }

  std::vector<std::uint8_t>& out_;
  std::vector<std::uint64_t> marks_;
  std::vector<std::uint64_t> status_;
  std::size_t m_ = 0;
  std::size_t s_ = 0;
};

}  // namespace

std::unique_ptr<StreamWriter> EightByteWriter(std::vector<std::uint8_t>& out, std::vector<std::uint64_t> marks,
                                              std::vector<std::uint64_t> statusTimes) {
  return std::make_unique<EightByte>(out, std::move(marks), std::move(statusTimes));
}

std::vector<std::uint8_t> EncodeEightByte(std::span<const StreamHit> hits, std::vector<std::uint64_t> marks,
                                          std::vector<std::uint64_t> statusTimes) {
  std::vector<std::uint8_t> out;
  out.reserve(hits.size() * 8 + marks.size() * 8 + statusTimes.size() * 16);
  auto writer = EightByteWriter(out, std::move(marks), std::move(statusTimes));
  writer->Add(hits);
  writer->Finish();
  return out;
}

}  // namespace owb::trafficgen
