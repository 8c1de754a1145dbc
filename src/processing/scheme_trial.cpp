#include "processing/scheme_trial.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <tuple>

#include "platform/user_prompt.h"
#include "processing/decode_study.h"
#include "processing/process_study.h"
#include "processing/study_copy.h"

namespace owb {
namespace {

constexpr std::size_t kClassSlots = 256;

// A vehicle of one run, as far as the comparison needs it.
struct Seen {
  double firstHit = 0.0;  // seconds from the study start
  std::uint8_t lane = 0;
  std::uint8_t axles = 0;
  std::uint8_t vehicleClass = 0;
  bool operator<(const Seen& o) const {
    return std::tie(firstHit, lane, vehicleClass) < std::tie(o.firstHit, o.lane, o.vehicleClass);
  }
};

struct Run {
  int result = 0;
  std::vector<Seen> vehicles;
  ClassCounts counts = ClassCounts(kClassSlots, 0);
  std::uint32_t maxAxleSpacing = 0;
  std::uint32_t groupAxleSpacing = 0;
  QVDateTime start;
};

// Clusters of a processed segment that no vehicle came from. Every classified cluster (a part of
// a re-clustered one included) gives at least one vehicle starting at its first axle, so the
// clusters left over per lane are the ones left unclassified.
std::uint64_t UnclassifiedClusters(const DerivedData& d) {
  std::uint64_t unclassified = 0;
  for (std::size_t lane = 0; lane < d.laneClusters.size(); ++lane) {
    std::vector<double> starts;
    for (const VEHICLE_DATA& v : d.laneVehicles[lane]) starts.push_back(v.firstHitA.seconds);
    std::sort(starts.begin(), starts.end());
    const auto distinct = static_cast<std::size_t>(
        std::unique(starts.begin(), starts.end()) - starts.begin());
    const std::size_t clusters = d.laneClusters[lane].size();
    if (clusters > distinct) unclassified += clusters - distinct;
  }
  return unclassified;
}

// Decodes and processes a copy of the study with `scheme` as its scheme (null: its own).
Run Process(const DeviceData& study, const ClassificationScheme* scheme) {
  Run run;
  DeviceData copy;
  CopyForProcessing(study, copy);
  if (scheme != nullptr) copy.studyScheme = std::make_unique<ClassificationScheme>(*scheme);
  if (copy.studyScheme == nullptr) {
    run.result = -1;
    return run;
  }
  std::mutex guard;
  auto collect = [&](const DeviceData& segment) {
    const std::lock_guard<std::mutex> lock(guard);
    for (const VEHICLE_DATA& v : segment.derived.vehicles) {
      run.vehicles.push_back({v.firstHitA.seconds, v.lane, v.axleCount, v.vehicleClass});
      ++run.counts[v.vehicleClass];
    }
    run.counts[0] += UnclassifiedClusters(segment.derived);
  };
  // The study was decoded (and its warnings shown) when it was opened; the copies stay silent.
  DefaultAnswerPrompt silent;
  run.result = DecodeStudy(copy, /*showWarnings=*/false, silent, nullptr, collect, DayThreads::kOne);
  if (run.result != 0) return run;
  run.start = copy.startTime;
  if (copy.workingScheme != nullptr) {
    run.maxAxleSpacing = copy.workingScheme->maxAxleSpacing;
    run.groupAxleSpacing = copy.workingScheme->groupAxleSpacing;
  }
  std::sort(run.vehicles.begin(), run.vehicles.end());
  return run;
}

void Note(SchemeTrial& trial, QVDateTime start, const Seen& seen, int before, int after) {
  ++trial.changedCount;
  if (trial.changes.size() >= kMaxListedChanges) return;
  trial.changes.push_back({start.AddSeconds(seen.firstHit), seen.lane, seen.axles,
                           before, after});
}

// Pairs the vehicles of both runs, in time order, by first axle and lane: a cluster that one run leaves
// unclassified has no vehicle there. Clusters that the unclassified handling splits into several
// vehicles compare vehicle by vehicle in class order.
void Compare(SchemeTrial& trial, const Run& a, const Run& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  auto sameCluster = [](const Seen& x, const Seen& y) {
    return x.lane == y.lane && x.firstHit == y.firstHit;
  };
  while (i < a.vehicles.size() || j < b.vehicles.size()) {
    const Seen* x = i < a.vehicles.size() ? &a.vehicles[i] : nullptr;
    const Seen* y = j < b.vehicles.size() ? &b.vehicles[j] : nullptr;
    if (x && y && sameCluster(*x, *y)) {
      if (x->vehicleClass != y->vehicleClass) Note(trial, a.start, *x, x->vehicleClass, y->vehicleClass);
      ++i;
      ++j;
    } else if (x && (!y || std::tie(x->firstHit, x->lane) < std::tie(y->firstHit, y->lane))) {
      Note(trial, a.start, *x, x->vehicleClass, 0);
      ++i;
    } else {
      Note(trial, a.start, *y, 0, y->vehicleClass);
      ++j;
    }
  }
}

}  // namespace

SchemeTrial TrySchemeOnStudy(const DeviceData& study, const ClassificationScheme& edited) {
  SchemeTrial trial;
  const Run before = Process(study, nullptr);
  if (before.result != 0) {
    trial.result = before.result;
    return trial;
  }
  const Run after = Process(study, &edited);
  if (after.result != 0) {
    trial.result = after.result;
    return trial;
  }
  trial.before = before.counts;
  trial.after = after.counts;
  trial.clusteringDiffers = before.maxAxleSpacing != after.maxAxleSpacing ||
                            before.groupAxleSpacing != after.groupAxleSpacing;
  if (!trial.clusteringDiffers) Compare(trial, before, after);
  return trial;
}

}  // namespace owb
