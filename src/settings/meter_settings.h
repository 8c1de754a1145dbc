#pragma once
// The settings of the data-quality meters of the data overview: for each of the three meters,
// whether it is shown and six levels, each with a threshold in percent, a text and two colours.

#include <array>
#include <cstdint>
#include <string>

namespace owb {

// Colour values as the preferences keep them: red + 256 x green + 65536 x blue, or a system
// colour (high byte 0xFF, the low byte naming the system colour).
using MeterColor = std::int32_t;
inline constexpr MeterColor kColorBlack = 0;
inline constexpr MeterColor kColorMaroon = 128;
inline constexpr MeterColor kColorRed = 255;
inline constexpr MeterColor kColorGreen = 32768;
inline constexpr MeterColor kColorLime = 65280;
inline constexpr MeterColor kColorYellow = 65535;
inline constexpr MeterColor kColorWhite = 16777215;
inline constexpr MeterColor kColorButtonFace = static_cast<MeterColor>(0xFF00000Fu);

inline constexpr int kMeterLevels = 6;
inline constexpr int kMeterCount = 3;

struct QualityMeter {
  std::uint8_t show = 0;
  std::array<std::int32_t, kMeterLevels> percent{};  // threshold of each level 0..5
  std::array<MeterColor, kMeterLevels> fontColor{};
  std::array<MeterColor, kMeterLevels> color{};  // background
  std::array<std::string, kMeterLevels> text{};

  bool operator==(const QualityMeter&) const = default;
};

enum MeterIndex {
  kDataQualityMeter = 0,
  kClassificationQualityMeter = 1,
  kChannelQualityMeter = 2
};

struct MeterSettings {
  std::array<QualityMeter, kMeterCount> meters{};  // data, classification, channel quality

  bool operator==(const MeterSettings&) const = default;
};

// "Data Quality", "Classification Quality", "Channel Quality".
const char* MeterName(int meterIndex);

// The delivered levels of one meter (0..2); other indexes change nothing.
void SetDefaultMeter(MeterSettings& settings, int meterIndex);
void SetDefaultMeters(MeterSettings& settings);

}  // namespace owb
