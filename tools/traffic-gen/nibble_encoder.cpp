// Nibble encoding: a record's first byte holds the channel (1 = A .. 4 = D, 0 = a clock record
// without a hit) in its low nibble and, in its high nibble 0x9 .. 0xE, how many of the running
// tick count's low bytes follow (1 .. 6) and replace the count's low bytes. A counter writes only
// the bytes that changed since its previous record. Low-resolution units know no 0xE record.

#include <cstdint>
#include <vector>

#include "traffic-gen/memory_encoder.h"

namespace owb::trafficgen {
namespace {

void Record(std::vector<std::uint8_t>& out, int channelNibble, int byteCount, std::uint64_t ticks) {
  out.push_back(static_cast<std::uint8_t>(((0x8 + byteCount) << 4) | channelNibble));
  for (int i = 0; i < byteCount; ++i) out.push_back(static_cast<std::uint8_t>(ticks >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> EncodeNibble(std::span<const StreamHit> hits, bool highResolution,
                                       std::span<const std::uint64_t> marks) {
  const int maxBytes = highResolution ? 6 : 5;
  std::vector<std::uint8_t> out;
  out.reserve(hits.size() * 3 + marks.size() * 7);
  std::uint64_t running = 0;
  std::size_t m = 0;
  for (const StreamHit& hit : hits) {
    for (; m < marks.size() && marks[m] <= hit.ticks; ++m) {
      // The hourly clock record carries the whole count.
      Record(out, 0, maxBytes, marks[m]);
      running = marks[m];
    }
    int n = 1;
    while (n < maxBytes && (hit.ticks >> (8 * n)) != (running >> (8 * n))) ++n;
    Record(out, hit.channel + 1, n, hit.ticks);
    running = hit.ticks;
  }
  for (; m < marks.size(); ++m) Record(out, 0, maxBytes, marks[m]);
  return out;
}

}  // namespace owb::trafficgen
