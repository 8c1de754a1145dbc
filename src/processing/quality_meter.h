#pragma once
// The data-quality meters of the data overview: three figures in percent, each shown with the
// text and colours of the highest level whose threshold it reaches.

#include <string>

#include "settings/meter_settings.h"

namespace owb {

// What the display control of a meter shows for a figure.
struct MeterDisplay {
  bool visible = false;
  int level = -1;  // -1: below every threshold, the control keeps its current colours
  std::string text;
  MeterColor color = 0;
  MeterColor fontColor = 0;
};

// The highest level (searched from 5 down) whose threshold is at most the value gives the text
// and colours: "Good (98.4%)". Below every threshold only " (value%)" is shown.
MeterDisplay ShowMeter(const QualityMeter& meter, double percent);

}  // namespace owb
