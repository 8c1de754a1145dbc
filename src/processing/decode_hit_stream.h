#pragma once
// Decoding a segment's raw hit stream into hits, in any of the counters' memory formats.

#include <cstdint>
#include <span>

#include "processing/hit_stream_format.h"
#include "study/hit_data.h"

namespace owb {

// The format of a study's memory, from its storage kind and device kind (no hits when the
// storage kind has no decoder).
HitStreamFormat ChooseHitStreamFormat(std::int32_t storageKind, std::int32_t deviceKind,
                                      bool highResolution);

// Decodes a segment's raw hit stream into hits in stream order, starting from the tick count in
// force before its first record. Damaged records are skipped as the format prescribes.
void DecodeHitStream(const HitStreamFormat& format, std::uint64_t initialTicks,
                     std::span<const std::uint8_t> stream, HitList& decodedHits);

}  // namespace owb
