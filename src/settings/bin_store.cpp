#include "settings/bin_store.h"

#include <algorithm>

#include "settings/bin_defaults.h"
#include "settings/registry_fields.h"

namespace owb {
namespace {

// Counts outside 0..63 are read, and written, as the nearest end.
struct BinCount {
  void Load(std::int32_t stored, std::int32_t& count) const {
    count = std::clamp<std::int32_t>(stored, 0, kMaxBins);
  }
  bool Save(std::int32_t count, std::int32_t& stored) const {
    stored = std::clamp<std::int32_t>(count, 0, kMaxBins);
    return true;
  }
};

// The bins in use, numbered from 1: the count is read before the bins, so loading walks the
// bins it has just counted.
std::size_t BinsInUse(std::int32_t numBins) {
  return static_cast<std::size_t>(std::clamp<std::int32_t>(numBins, 0, kMaxBins));
}

// One bin's values: <prefix>Min, Max, UseRangeAsName and Name. Absent values read as 0 and
// empty; range names default to on.
template <typename Fields, typename Bin>
void BinFields(Fields& f, const std::string& prefix, Bin& bin) {
  f.Value(prefix + "Min", kDouble, bin.min);
  f.Value(prefix + "Max", kDouble, bin.max);
  f.Value(prefix + "UseRangeAsName", kBool, bin.useRangeAsName);
  f.Value(prefix + "Name", kString, bin.name);
}

template <typename Fields>
void BinCountField(Fields& f, auto& numBins) {
  f.Value("NumBins", kInt, numBins, BinCount{});
}

template <typename Fields, typename Bins>
void SpeedBinFields(Fields& f, Bins& bins) {
  BinCountField(f, bins.numBins);
  for (std::size_t i = 0; i < BinsInUse(bins.numBins); ++i) {
    BinFields(f, Numbered("MPHBin", i + 1), bins.mph[i]);
    BinFields(f, Numbered("KPHBin", i + 1), bins.kph[i]);
  }
  // With no bins stored the defaults are used; loaded bins get their shared-bounds marks.
  f.WhenLoaded(bins, [](SpeedBins& loaded, const RegistryReader&) {
    if (loaded.numBins == 0) {
      SetDefaultSpeedBins(loaded);
    } else {
      MarkSharedBounds(loaded);
    }
  });
}

template <typename Fields, typename Bins>
void GapBinFields(Fields& f, Bins& bins) {
  BinCountField(f, bins.numBins);
  for (std::size_t i = 0; i < BinsInUse(bins.numBins); ++i) {
    BinFields(f, Numbered("Bin", i + 1), bins.bins[i]);
  }
  f.WhenLoaded(bins, [](GapBins& loaded, const RegistryReader&) {
    if (loaded.numBins == 0) SetDefaultGapBins(loaded);
  });
}

}  // namespace

void LoadSpeedBins(SpeedBins& bins, RegistryStore& store, std::string_view keyPath,
                   RegistryErrors& errors) {
  LoadFields(bins, store, keyPath, errors,
             [](auto& f, auto& record) { SpeedBinFields(f, record); });
}

void SaveSpeedBins(const SpeedBins& bins, RegistryStore& store, std::string_view keyPath,
                   RegistryErrors& errors) {
  SaveFields(bins, store, keyPath, errors,
             [](auto& f, auto& record) { SpeedBinFields(f, record); });
}

void LoadGapBins(GapBins& bins, RegistryStore& store, std::string_view keyPath,
                 RegistryErrors& errors) {
  LoadFields(bins, store, keyPath, errors, [](auto& f, auto& record) { GapBinFields(f, record); });
}

void SaveGapBins(const GapBins& bins, RegistryStore& store, std::string_view keyPath,
                 RegistryErrors& errors) {
  SaveFields(bins, store, keyPath, errors, [](auto& f, auto& record) { GapBinFields(f, record); });
}

}  // namespace owb
