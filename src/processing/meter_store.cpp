/*
 * Loads and saves the quality meters' settings in a registry key, one value per field, named by
 * meter and level. On load, the settings fall back to the defaults when the key is missing or when
 * the channel-quality meter's top level reads as 0 percent. On save, the same names are written
 * back.
 */
#include "processing/meter_store.h"

#include <string>

namespace owb {
namespace {

std::string MeterValue(int m, const char* what, int k) {
  // With m = 2, what = "Percent" and k = 3, the name is "Meter2Percent3"; load and save both build
  // names this way, so they stay in step.
  return "Meter" + std::to_string(m) + what + std::to_string(k);
}

}  // namespace

void LoadMeterSettings(MeterSettings& settings, RegistryStore& store, std::string_view keyPath,
                       RegistryErrors& errors) {
  RegistryReader in(store, keyPath, errors);
  // Settings start from default-constructed values, so nothing read for an earlier key carries
  // over.
  settings = MeterSettings();
  if (!in.KeyExists()) {
    SetDefaultMeters(settings);
    return;
  }
  for (int m = 1; m <= kMeterCount; ++m) {
    QualityMeter& meter = settings.meters[static_cast<std::size_t>(m - 1)];
    in.Read("Meter" + std::to_string(m) + "Show", meter.show);
    for (int k = 1; k <= kMeterLevels; ++k) {
      const auto i = static_cast<std::size_t>(k - 1);
      in.Read(MeterValue(m, "Percent", k), meter.percent[i]);
      in.Read(MeterValue(m, "Color", k), meter.color[i]);
      in.Read(MeterValue(m, "FontColor", k), meter.fontColor[i]);
      in.Read(MeterValue(m, "Text", k), meter.text[i]);
    }
  }
  // A top-level percent of 0 counts as settings not worth keeping: everything already read is
  // replaced by the defaults, not only this meter.
  if (settings.meters[kChannelQualityMeter].percent[kMeterLevels - 1] == 0) {
    SetDefaultMeters(settings);
  }
}

void SaveMeterSettings(const MeterSettings& settings, RegistryStore& store,
                       std::string_view keyPath, RegistryErrors& errors) {
  RegistryWriter out(store, keyPath, errors);
  for (int m = 1; m <= kMeterCount; ++m) {
    const QualityMeter& meter = settings.meters[static_cast<std::size_t>(m - 1)];
    // show is written as a bool, so any nonzero value is saved as true.
    out.Bool("Meter" + std::to_string(m) + "Show", meter.show != 0);
    for (int k = 1; k <= kMeterLevels; ++k) {
      const auto i = static_cast<std::size_t>(k - 1);
      out.Int(MeterValue(m, "Percent", k), meter.percent[i]);
      out.Int(MeterValue(m, "Color", k), meter.color[i]);
      out.Int(MeterValue(m, "FontColor", k), meter.fontColor[i]);
      out.String(MeterValue(m, "Text", k), meter.text[i]);
    }
  }
}

}  // namespace owb
