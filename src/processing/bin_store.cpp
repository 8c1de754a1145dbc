/*
 * Loads and saves speed and gap bin sets as registry values: NumBins, then Min, Max,
 * UseRangeAsName and Name under the prefix MPHBinN, KPHBinN or BinN, numbered from 1. When the
 * stored count is zero or absent, the set is replaced by the defaults instead of being left empty.
 * Counts are clamped to kMaxBins on both load and save.
 */
#include "processing/bin_store.h"

#include <algorithm>
#include <string>

#include "processing/bin_defaults.h"

namespace owb {
namespace {

std::int32_t StoredBinCount(const RegistryReader& in) {
  std::int32_t count = 0;
  in.Read("NumBins", count);
  // An absent count stays 0 and leads to the defaults; a negative or oversized count is clamped.
  return std::clamp<std::int32_t>(count, 0, kMaxBins);
}

// Values that are absent read as 0 and empty; UseRangeAsName defaults to on.
BinInfo ReadBin(const RegistryReader& in, const std::string& prefix) {
  BinInfo bin;
  in.Read(prefix + "Min", bin.min);
  in.Read(prefix + "Max", bin.max);
  in.Read(prefix + "UseRangeAsName", bin.useRangeAsName);
  in.Read(prefix + "Name", bin.name);
  return bin;
}

void WriteBin(const RegistryWriter& out, const std::string& prefix, const BinInfo& bin) {
  out.Double(prefix + "Min", bin.min);
  out.Double(prefix + "Max", bin.max);
  // Stored as a bool, so any nonzero flag saves as on.
  out.Bool(prefix + "UseRangeAsName", bin.useRangeAsName != 0);
  out.String(prefix + "Name", bin.name);
}

std::int32_t CountToWrite(std::int32_t numBins) {
  return std::clamp<std::int32_t>(numBins, 0, kMaxBins);
}

}  // namespace

void LoadSpeedBins(SpeedBins& bins, RegistryStore& store, std::string_view keyPath,
                   RegistryErrors& errors) {
  RegistryReader in(store, keyPath, errors);
  const std::int32_t count = StoredBinCount(in);
  if (count == 0) {
    SetDefaultSpeedBins(bins);
    return;
  }
  // The record is reset first so slots above the new count keep no bins from before.
  bins = SpeedBins();
  bins.numBins = count;
  // Registry names count from 1 and the arrays from 0: MPHBin1 goes to mph[0].
  for (std::int32_t n = 1; n <= count; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    bins.mph[i] = ReadBin(in, "MPHBin" + std::to_string(n));
    bins.kph[i] = ReadBin(in, "KPHBin" + std::to_string(n));
  }
  // Runs MarkSharedBounds on the loaded set; no shared-bounds value is read from or written to the
  // store here.
  MarkSharedBounds(bins);
}

void SaveSpeedBins(const SpeedBins& bins, RegistryStore& store, std::string_view keyPath,
                   RegistryErrors& errors) {
  RegistryWriter out(store, keyPath, errors);
  const std::int32_t count = CountToWrite(bins.numBins);
  // The count written is the clamped count, the same count that loading accepts.
  out.Int("NumBins", count);
  for (std::int32_t n = 1; n <= count; ++n) {
    const auto i = static_cast<std::size_t>(n - 1);
    WriteBin(out, "MPHBin" + std::to_string(n), bins.mph[i]);
    WriteBin(out, "KPHBin" + std::to_string(n), bins.kph[i]);
  }
}

void LoadGapBins(GapBins& bins, RegistryStore& store, std::string_view keyPath,
                 RegistryErrors& errors) {
  RegistryReader in(store, keyPath, errors);
  const std::int32_t count = StoredBinCount(in);
  if (count == 0) {
    SetDefaultGapBins(bins);
    return;
  }
  bins = GapBins();
  bins.numBins = count;
  for (std::int32_t n = 1; n <= count; ++n) {
    bins.bins[static_cast<std::size_t>(n - 1)] = ReadBin(in, "Bin" + std::to_string(n));
  }
}

void SaveGapBins(const GapBins& bins, RegistryStore& store, std::string_view keyPath,
                 RegistryErrors& errors) {
  RegistryWriter out(store, keyPath, errors);
  const std::int32_t count = CountToWrite(bins.numBins);
  out.Int("NumBins", count);
  for (std::int32_t n = 1; n <= count; ++n) {
    WriteBin(out, "Bin" + std::to_string(n), bins.bins[static_cast<std::size_t>(n - 1)]);
  }
}

}  // namespace owb
