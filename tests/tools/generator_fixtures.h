#pragma once
// Small layouts and scenarios shared by the generator's tests.

#include "study/road_layout.h"
#include "traffic-gen/scenario.h"

namespace owb::test {

// Two lanes in opposite directions over one pair of hoses: lane 1 from hose 2 to hose 1, lane 2
// from hose 1 to hose 2.
inline LAYOUT_DATA TwoWayPairLayout(std::int32_t spacingCm = 183) {
  LAYOUT_DATA l;
  l.hoseCount = 2;
  l.laneCount = 2;
  for (int h = 0; h < 2; ++h) {
    l.hoses[h].enabled = 1;
    l.hoses[h].firstLane = 1;
    l.hoses[h].lastLane = 2;
  }
  l.lanes[0].enabled = 1;
  l.lanes[0].hoseA = 2;
  l.lanes[0].hoseB = 1;
  l.lanes[0].spacingCm = spacingCm;
  l.lanes[1].enabled = 1;
  l.lanes[1].hoseA = 1;
  l.lanes[1].hoseB = 2;
  l.lanes[1].spacingCm = spacingCm;
  return l;
}

// A short study with every field effect switched on.
inline trafficgen::Scenario BusyScenario(trafficgen::MemoryFormat format, int days = 2) {
  trafficgen::Scenario s;
  s.layout = "dual-multi";
  s.format = format;
  s.days = days;
  s.seed = 42;
  s.dailyVolume = {3000.0, 2500.0};
  s.echoRate = 0.02;
  s.missedRate = 0.01;
  s.strayPerHour = 3.0;
  return s;
}

}  // namespace owb::test
