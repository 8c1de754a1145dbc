/*
 * Holds the delivered levels of the three quality meters in two constant tables. One table is for
 * the channel meter, and the other is shared by the data and classification meters. A table is
 * copied into a meter on request. In each table the thresholds rise from 0 level by level.
 */
#include "settings/meter_settings.h"

namespace owb {
namespace {

struct Level {
  std::int32_t percent;
  const char* text;
  MeterColor color;
  MeterColor fontColor;
};

using Levels = std::array<Level, kMeterLevels>;

// Used for both the data and classification meters.
constexpr Levels kDataLevels{{
    {0, "Extremely Bad", kColorRed, kColorWhite},
    {90, "Bad", kColorMaroon, kColorWhite},
    {95, "Poor", kColorYellow, kColorBlack},
    {97, "Fair", kColorButtonFace, kColorBlack},
    {98, "Good", kColorGreen, kColorWhite},
    {99, "Excellent", kColorLime, kColorBlack},
}};

// The last two rows are the same, so the channel meter's sixth level repeats the fifth with
// threshold 95. Because that threshold is not 0, the meter store's test for unset settings does
// not fire on these defaults.
constexpr Levels kChannelLevels{{
    {0, "Extremely Bad", kColorRed, kColorWhite},
    {40, "Bad", kColorMaroon, kColorWhite},
    {60, "Fair", kColorButtonFace, kColorBlack},
    {90, "Good", kColorGreen, kColorWhite},
    {95, "Excellent", kColorLime, kColorBlack},
    {95, "Excellent", kColorLime, kColorBlack},
}};

}  // namespace

const char* MeterName(int meterIndex) {
  switch (meterIndex) {
    case kDataQualityMeter:
      return "Data Quality";
    case kClassificationQualityMeter:
      return "Classification Quality";
    case kChannelQualityMeter:
      return "Channel Quality";
  }
  // Any other index, such as 3 or -1, yields an empty string rather than null.
  return "";
}

void SetDefaultMeter(MeterSettings& settings, int meterIndex) {
  // Out-of-range indexes return at once, so no write goes past meters.
  if (meterIndex < 0 || meterIndex >= kMeterCount) return;
  // Every index but the channel meter takes kDataLevels.
  const Levels& levels = meterIndex == kChannelQualityMeter ? kChannelLevels : kDataLevels;
  QualityMeter& meter = settings.meters[static_cast<std::size_t>(meterIndex)];
  // Restoring the defaults also shows the meter.
  meter.show = 1;
  for (std::size_t k = 0; k < levels.size(); ++k) {
    meter.percent[k] = levels[k].percent;
    meter.text[k] = levels[k].text;
    meter.color[k] = levels[k].color;
    meter.fontColor[k] = levels[k].fontColor;
  }
}

void SetDefaultMeters(MeterSettings& settings) {
  // Runs indexes 0..2, so every meter is reset, its show flag included.
  for (int m = 0; m < kMeterCount; ++m) SetDefaultMeter(settings, m);
}

}  // namespace owb
