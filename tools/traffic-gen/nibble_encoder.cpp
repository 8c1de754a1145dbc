// Nibble encoding: a record's first byte holds the channel (1 = A .. 4 = D, 0 = a clock record
// without a hit) in its low nibble and, in its high nibble 0x9 .. 0xE, how many of the running
// tick count's low bytes follow (1 .. 6) and replace the count's low bytes. A counter writes only
// the bytes that changed since its previous record. Low-resolution units know no 0xE record.

#include <cstdint>
#include <vector>

#include "traffic-gen/memory_encoder.h"

namespace owb::trafficgen {
namespace {

class Nibble final : public StreamWriter {
 public:
  Nibble(std::vector<std::uint8_t>& out, bool highResolution, std::vector<std::uint64_t> marks)
      : out_(out), maxBytes_(highResolution ? 6 : 5), marks_(std::move(marks)) {}

  void Add(std::span<const StreamHit> hits) override {
    for (const StreamHit& hit : hits) {
      for (; m_ < marks_.size() && marks_[m_] <= hit.ticks; ++m_) {
        Record(0, maxBytes_, marks_[m_]);  // the hourly clock record carries the whole count
      }
      int n = 1;
      while (n < maxBytes_ && (hit.ticks >> (8 * n)) != (running_ >> (8 * n))) ++n;
      Record(hit.channel + 1, n, hit.ticks);
    }
  }

  void Finish() override {
    for (; m_ < marks_.size(); ++m_) Record(0, maxBytes_, marks_[m_]);
  }

 private:
  void Record(int channelNibble, int byteCount, std::uint64_t ticks) {
    out_.push_back(static_cast<std::uint8_t>(((0x8 + byteCount) << 4) | channelNibble));
    for (int i = 0; i < byteCount; ++i) out_.push_back(static_cast<std::uint8_t>(ticks >> (8 * i)));
    running_ = ticks;
  }

  std::vector<std::uint8_t>& out_;
  int maxBytes_;
  std::vector<std::uint64_t> marks_;
  std::size_t m_ = 0;
  std::uint64_t running_ = 0;
};

}  // namespace

std::unique_ptr<StreamWriter> NibbleWriter(std::vector<std::uint8_t>& out, bool highResolution,
                                           std::vector<std::uint64_t> marks) {
  return std::make_unique<Nibble>(out, highResolution, std::move(marks));
}

std::vector<std::uint8_t> EncodeNibble(std::span<const StreamHit> hits, bool highResolution,
                                       std::vector<std::uint64_t> marks) {
  std::vector<std::uint8_t> out;
  out.reserve(hits.size() * 3 + marks.size() * 7);
  auto writer = NibbleWriter(out, highResolution, std::move(marks));
  writer->Add(hits);
  writer->Finish();
  return out;
}

}  // namespace owb::trafficgen
