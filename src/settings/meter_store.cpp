/*
 * Reads and writes the quality meters as numbered values. MeterFields lists them once for both
 * directions. On load it adds a check that puts every default back when the stored channel meter
 * looks unset.
 */
#include "settings/meter_store.h"

#include <string>

#include "settings/registry_fields.h"

namespace owb {
namespace {

template <typename Fields, typename Settings>
void MeterFields(Fields& f, Settings& settings) {
  for (std::size_t m = 0; m < settings.meters.size(); ++m) {
    auto& meter = settings.meters[m];
    // For m = 1 the prefix is built from Meter and 2. Each level then appends a level number 1..6
    // to that prefix plus Percent, Color, FontColor or Text.
    const std::string prefix = Numbered("Meter", m + 1);
    f.Value(prefix + "Show", kBool, meter.show);
    for (std::size_t k = 0; k < meter.percent.size(); ++k) {
      f.Value(Numbered(prefix + "Percent", k + 1), kInt, meter.percent[k]);
      f.Value(Numbered(prefix + "Color", k + 1), kInt, meter.color[k]);
      f.Value(Numbered(prefix + "FontColor", k + 1), kInt, meter.fontColor[k]);
      f.Value(Numbered(prefix + "Text", k + 1), kString, meter.text[k]);
    }
  }
  // A missing key reads every threshold as 0, like settings from before the channel meter: both
  // take the defaults.
  f.WhenLoaded(settings, [](MeterSettings& loaded, const RegistryReader&) {
    // Only the channel meter's last threshold is tested, since its default is 95 and never 0. The
    // reset still replaces all three meters, any stored data and classification values included.
    if (loaded.meters[kChannelQualityMeter].percent[kMeterLevels - 1] == 0) {
      SetDefaultMeters(loaded);
    }
  });
}

}  // namespace

void LoadMeterSettings(MeterSettings& settings, RegistryStore& store, std::string_view keyPath,
                       RegistryErrors& errors) {
  LoadFields(settings, store, keyPath, errors,
             [](auto& f, auto& record) { MeterFields(f, record); });
}

void SaveMeterSettings(const MeterSettings& settings, RegistryStore& store,
                       std::string_view keyPath, RegistryErrors& errors) {
  SaveFields(settings, store, keyPath, errors,
             [](auto& f, auto& record) { MeterFields(f, record); });
}

}  // namespace owb
