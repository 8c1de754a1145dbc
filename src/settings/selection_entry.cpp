#include "settings/selection_entry.h"

namespace owb {
namespace {

constexpr std::uint32_t kLanes1And2AndTotal = 0x1u | 0x2u | kLaneTotal;

// Older settings had one bit per class or speed table: lane 1, lane 2, total. The bits of one
// kind join into one entry; all three together meant "everything", which is no lane given.
void AddLaneBits(SelectionEntries& entries, std::int32_t bits, int firstBit, std::int32_t kind) {
  constexpr std::uint32_t kLaneOfBit[3] = {0x1u, 0x2u, kLaneTotal};
  for (int b = 0; b < 3; ++b) {
    if ((bits & (1 << (firstBit + b))) == 0) continue;
    if (!entries.empty() && entries.back().kind == kind) {
      entries.back().laneMask |= kLaneOfBit[b];
    } else {
      entries.push_back({kind, kLaneOfBit[b]});
    }
  }
  if (!entries.empty() && entries.back().kind == kind &&
      entries.back().laneMask == kLanes1And2AndTotal) {
    entries.back().laneMask = 0;
  }
}

}  // namespace

SelectionEntries ConvertOldSelection(std::int32_t bits) {
  SelectionEntries entries;
  if (bits & 1) entries.push_back({kKindVolume, 0});
  if (bits & 2) entries.push_back({kKindAxleVolume, 0});
  AddLaneBits(entries, bits, 2, kKindClass);
  AddLaneBits(entries, bits, 5, kKindSpeed);
  for (int bit = 8; bit <= 10; ++bit) {
    if (bits & (1 << bit)) entries.push_back({kKindVolume, 0});
  }
  return entries;
}

}  // namespace owb
