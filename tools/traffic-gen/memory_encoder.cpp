/*
 * Turns time-ordered hits into counter memory. MemoryEncoder picks the writer for the format's
 * encoding, converts each batch of hits to tick-count StreamHits, drops channels the format lacks,
 * and passes them on. Finish writes the trailing marks and hands over the bytes, so Add must not
 * follow it. Clock marks are computed up front from the study start and the day count.
 * CorruptBytes then damages a finished memory reproducibly from the seed.
 */
#include "traffic-gen/memory_encoder.h"

#include <algorithm>
#include <cmath>

#include "traffic-gen/random_source.h"

namespace owb::trafficgen {
namespace {

constexpr std::uint64_t kCorruptStream = 300;

// Marks fall on whole multiples of the period on the counter's clock, strictly after the start.
// For example, a start at 08:30 with hourly marks gives 09:00 first, 1800 s in, which is 1800 ×
// tickRate ticks.
std::vector<std::uint64_t> MarksEvery(const EncodeOptions& options, double tickRate, std::uint64_t periodSeconds) {
  std::vector<std::uint64_t> marks;
  if (!options.timeMarks) return marks;
  const std::uint64_t period = periodSeconds * QVDateTime::kSecond;
  const std::uint64_t start = options.start.value();
  // With days 0, end equals start and no marks are made.
  const std::uint64_t end = start + static_cast<std::uint64_t>(options.days) * QVDateTime::kDay;
  for (std::uint64_t at = (start / period + 1) * period; at < end; at += period) {
    // The clock difference is turned into seconds by dividing by 1e6 before conversion to ticks.
    marks.push_back(TicksOf(static_cast<double>(at - start) / 1e6, tickRate));
  }
  return marks;
}

}  // namespace

std::uint64_t TicksOf(double seconds, double tickRate) {
  // Rounds to the nearest tick, halves away from zero: 0.0105 s at 1200 ticks per second is 12.6,
  // which gives 13.
  return static_cast<std::uint64_t>(std::llround(seconds * tickRate));
}

namespace {

StreamHit ToStreamHit(const Hit& h, const FormatInfo& info) {
  StreamHit s{TicksOf(h.seconds, info.tickRate), h.channel, 0};
  // Other encodings leave the attribute at 0.
  if (info.encoding == MemoryEncoding::kEightByte) {
    // Second byte: bit 7 marks the long pulse of a dual-tyre axle, bits 0..5 the pulse strength.
    s.attribute = static_cast<std::uint8_t>((h.heavy ? 0x80 : 0x00) | (h.amplitude & 0x3F));
  }
  return s;
}

}  // namespace

std::vector<StreamHit> StreamHitsOf(std::span<const Hit> hits, MemoryFormat format) {
  const FormatInfo& info = InfoOf(format);
  std::vector<StreamHit> out;
  out.reserve(hits.size());
  for (const Hit& h : hits) {
    if (h.channel < info.maxChannels) out.push_back(ToStreamHit(h, info));
  }
  return out;
}

std::vector<std::uint64_t> HourMarks(const EncodeOptions& options, double tickRate) {
  return MarksEvery(options, tickRate, 3600);
}

std::vector<std::uint64_t> MidnightMarks(const EncodeOptions& options, double tickRate) {
  return MarksEvery(options, tickRate, 86400);
}

MemoryEncoder::MemoryEncoder(MemoryFormat format, const EncodeOptions& options, std::size_t expectedHits)
    : format_(format) {
  const FormatInfo& info = InfoOf(format);
  const double rate = info.tickRate;
  switch (info.encoding) {
    case MemoryEncoding::kNibble:
      out_.reserve(expectedHits * 3);
      writer_ = NibbleWriter(out_, info.highResolution, HourMarks(options, rate));
      break;
    case MemoryEncoding::kEightByte:
      // The extra 4096 bytes leave room for the clock and status records.
      out_.reserve(expectedHits * 8 + 4096);
      writer_ = EightByteWriter(out_, HourMarks(options, rate), MidnightMarks(options, rate));
      break;
    case MemoryEncoding::kFourByteCarry:
      out_.reserve(expectedHits * 5 / 2);
      writer_ = CarryWriter(out_);
      break;
    case MemoryEncoding::kNone:
    case MemoryEncoding::kTurningMovements:
      break;  // no generator format stores these
  }
  batch_.reserve(4096);
}

void MemoryEncoder::Add(std::span<const Hit> hits) {
  const FormatInfo& info = InfoOf(format_);
  // Batches keep the tick counts in the cache instead of a second copy of every hit.
  for (std::size_t from = 0; from < hits.size(); from += 4096) {
    batch_.clear();
    for (const Hit& h : hits.subspan(from, std::min<std::size_t>(4096, hits.size() - from))) {
      if (h.channel < info.maxChannels) batch_.push_back(ToStreamHit(h, info));
    }
    writer_->Add(batch_);
  }
}

std::vector<std::uint8_t> MemoryEncoder::Finish() {
  writer_->Finish();
  // The bytes are moved out, which leaves the encoder's buffer empty.
  return std::move(out_);
}

std::vector<std::uint8_t> EncodeMemory(std::span<const Hit> hits, MemoryFormat format, const EncodeOptions& options) {
  MemoryEncoder encoder(format, options, hits.size());
  encoder.Add(hits);
  return encoder.Finish();
}

std::vector<Fault> CorruptBytes(std::vector<std::uint8_t>& memory, int count, std::uint64_t seed) {
  std::vector<Fault> faults;
  // An empty memory or a count of zero or less corrupts nothing.
  if (memory.empty() || count <= 0) return faults;
  // The count is capped at the memory size so the search for distinct offsets can finish.
  count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(count), memory.size()));
  RandomSource random(seed, kCorruptStream);
  std::vector<std::int64_t> offsets;
  while (static_cast<int>(offsets.size()) < count) {
    const std::int64_t at = random.Integer(0, static_cast<std::int64_t>(memory.size()) - 1);
    // A repeated offset is drawn again, so every corrupted byte is distinct.
    if (std::find(offsets.begin(), offsets.end(), at) == offsets.end()) offsets.push_back(at);
  }
  // Sorting gives the faults in offset order, and the XOR values are drawn in that order, so the
  // same seed always yields the same bytes.
  std::sort(offsets.begin(), offsets.end());
  for (std::int64_t at : offsets) {
    Fault f;
    f.kind = FaultKind::Corrupt;
    f.offset = at;
    f.before = memory[static_cast<std::size_t>(at)];
    // XOR with a value from 1 to 255 always changes the byte.
    f.after = static_cast<std::uint8_t>(f.before ^ random.Integer(1, 255));
    memory[static_cast<std::size_t>(at)] = f.after;
    faults.push_back(f);
  }
  return faults;
}

}  // namespace owb::trafficgen
