#pragma once
// Trying an edited scheme on a study without saving anything: a copy of the study is processed
// with the edited scheme, and its vehicles are compared with those the study's own scheme gives.
// The study itself is not changed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/qv_date_time.h"
#include "schemes/classification_scheme.h"
#include "study/device_data.h"

namespace owb {

// A cluster whose class the edited scheme changes.
struct ClassChange {
  QVDateTime time;              // when its first axle crossed
  std::int32_t lane = 0;        // lane number from 1
  std::uint32_t axles = 0;
  std::int32_t classBefore = 0; // 0: unclassified
  std::int32_t classAfter = 0;
  bool operator==(const ClassChange&) const = default;
};

// Counts per class: index 0 holds the unclassified vehicles, index c class c (1..255).
using ClassCounts = std::vector<std::uint64_t>;

struct SchemeTrial {
  // 0 when both runs completed; otherwise what the failing run returned (the counts are then
  // empty): -1 when the study has no memory to process or no scheme, kProcessingOutOfMemory.
  int result = 0;
  ClassCounts before;           // with the study's own scheme; 256 entries
  ClassCounts after;            // with the edited scheme; 256 entries
  std::vector<ClassChange> changes;  // the first kMaxListedChanges, in time order
  std::size_t changedCount = 0;      // all clusters that change class
  // True when the two runs could not be paired vehicle by vehicle (their clustering differs,
  // for instance through other spacings); the changes then stay empty and only counts compare.
  bool clusteringDiffers = false;
};

inline constexpr std::size_t kMaxListedChanges = 1000;

// Processes copies of the study with its own scheme and with `edited`; the study is unchanged.
SchemeTrial TrySchemeOnStudy(const DeviceData& study, const ClassificationScheme& edited);

}  // namespace owb
