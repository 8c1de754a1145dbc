#pragma once
// Counter memory: the time-ordered hits of every channel written as one record stream in the
// format of the counter model. Each format counts ticks since the study start; a hit's tick
// count is its exact time rounded to the nearest tick of the format.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/qv_date_time.h"
#include "traffic-gen/hose_hits.h"
#include "traffic-gen/memory_format.h"

namespace owb::trafficgen {

// One hit as the memory holds it.
struct StreamHit {
  std::uint64_t ticks = 0;
  std::uint8_t channel = 0;    // 0 = A .. 3 = D
  std::uint8_t attribute = 0;  // eight-byte encoding: the record's second byte; otherwise 0
  bool operator==(const StreamHit&) const = default;
};

struct EncodeOptions {
  bool timeMarks = true;       // clock records on every full hour, status records at midnight
  QVDateTime start;            // the study start, to place the marks on the counter's clock
  int days = 0;                // marks run up to the end of the study
};

std::uint64_t TicksOf(double seconds, double tickRate);

// The hits the memory of `format` carries, in stream order (hits of channels the format cannot
// store are left out).
std::vector<StreamHit> StreamHitsOf(std::span<const Hit> hits, MemoryFormat format);

// Each format's writer takes the hits in stream order, a batch at a time, and appends records.
class StreamWriter {
 public:
  virtual ~StreamWriter() = default;
  virtual void Add(std::span<const StreamHit> hits) = 0;
  // Writes the marks that come after the last hit.
  virtual void Finish() = 0;
};

std::unique_ptr<StreamWriter> NibbleWriter(std::vector<std::uint8_t>& out, bool highResolution,
                                           std::vector<std::uint64_t> marks);
std::unique_ptr<StreamWriter> EightByteWriter(std::vector<std::uint8_t>& out, std::vector<std::uint64_t> marks,
                                              std::vector<std::uint64_t> statusTimes);
std::unique_ptr<StreamWriter> CarryWriter(std::vector<std::uint8_t>& out);

// Whole streams at once.
std::vector<std::uint8_t> EncodeNibble(std::span<const StreamHit> hits, bool highResolution,
                                       std::vector<std::uint64_t> marks);
std::vector<std::uint8_t> EncodeEightByte(std::span<const StreamHit> hits, std::vector<std::uint64_t> marks,
                                          std::vector<std::uint64_t> statusTimes);
std::vector<std::uint8_t> EncodeCarry(std::span<const StreamHit> hits);

// Tick counts of the hourly clock marks (every full hour of the counter's clock inside the
// study), and of the daily status records (every midnight).
std::vector<std::uint64_t> HourMarks(const EncodeOptions& options, double tickRate);
std::vector<std::uint64_t> MidnightMarks(const EncodeOptions& options, double tickRate);

// The memory of a study in the format, written as the hits arrive in time order.
class MemoryEncoder {
 public:
  MemoryEncoder(MemoryFormat format, const EncodeOptions& options, std::size_t expectedHits = 0);
  void Add(std::span<const Hit> hits);
  std::vector<std::uint8_t> Finish();

 private:
  MemoryFormat format_;
  std::vector<std::uint8_t> out_;
  std::unique_ptr<StreamWriter> writer_;
  std::vector<StreamHit> batch_;
};

// The whole memory of a study in the format.
std::vector<std::uint8_t> EncodeMemory(std::span<const Hit> hits, MemoryFormat format, const EncodeOptions& options);

// Overwrites `count` distinct bytes with other values, chosen by the seed; returns one fault per
// byte, by offset.
std::vector<Fault> CorruptBytes(std::vector<std::uint8_t>& memory, int count, std::uint64_t seed);

}  // namespace owb::trafficgen
