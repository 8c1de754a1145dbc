#pragma once
// Everything a study derives from its raw memory. Rebuilt by every decoding and processing run
// and never stored. The lists of the record are logical orders; they are kept in contiguous
// containers with index links, so a study of millions of hits costs no allocation per hit.

#include <array>
#include <cstdint>
#include <vector>

#include "core/qv_date_time.h"

namespace owb {

// One calendar-day segment of the raw memory.
struct MEMORY_CHUNK_LLIST {
  std::uint32_t offset = 0;                  // first byte of the segment inside rawMemory
  std::int32_t size = 0;                     // bytes
  QVDateTime start;                          // tick zero: study start, or midnight for later days
  std::array<std::uint8_t, 6> startTicks{};  // running tick count before the first record

  bool operator==(const MEMORY_CHUNK_LLIST&) const = default;
};

struct DerivedData {
  // Day segments, oldest first (the record's list has the newest at its head).
  std::vector<MEMORY_CHUNK_LLIST> chunks;

  void ClearChunks() { chunks.clear(); }
  // Frees every derived list.
  void Clear() { ClearChunks(); }
};

}  // namespace owb
