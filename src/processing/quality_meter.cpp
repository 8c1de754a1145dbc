#include "processing/quality_meter.h"

#include <fmt/format.h>

#include <cmath>

namespace owb {
namespace {

// "##0.0": at least one whole digit and one decimal, halves rounded away from zero.
std::string FormatPercent(double percent) {
  return fmt::format(" ({:.1f}%)", std::round(percent * 10.0) / 10.0);
}

}  // namespace

MeterDisplay ShowMeter(const QualityMeter& meter, double percent) {
  MeterDisplay display;
  display.visible = meter.show != 0;
  display.text = FormatPercent(percent);
  for (int k = kMeterLevels - 1; k >= 0; --k) {
    const auto i = static_cast<std::size_t>(k);
    if (meter.percent[i] <= percent) {
      display.level = k;
      display.text = meter.text[i] + display.text;
      display.color = meter.color[i];
      display.fontColor = meter.fontColor[i];
      break;
    }
  }
  return display;
}

}  // namespace owb
