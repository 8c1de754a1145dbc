#pragma once
// Everything that decides a generated study. A scenario is filled from its defaults, then from
// a scenario file and the command line, both of which set options by the same names.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/qv_date_time.h"
#include "study/layout_presets.h"
#include "traffic-gen/memory_format.h"

namespace owb::trafficgen {

// A preset road layout by the names the program's command line uses, and "four-hose-dual" for
// the one preset the command line has no name for (four equal hoses, two lanes).
const LayoutPreset* LayoutPresetOf(std::string_view name);

struct Scenario {
  // Road and counter.
  std::string layout = "dual";
  int lanes = 0;                     // 0: the layout's own lane count
  std::int32_t spacingCm = 183;      // between the hoses of a pair
  std::array<std::string, 4> laneNames;  // empty: named after the lane's travel direction
  MemoryFormat format = MemoryFormat::NibbleHigh;
  std::string serialNumber;          // empty: made from the seed
  std::string unitId = "TRAFFICGEN";

  // Time.
  QVDateTime start = QVDateTime::FromParts(2025, 3, 3, 9, 30, 0);  // a Monday morning
  int days = 7;
  std::uint64_t seed = 1;

  // Traffic.
  std::vector<double> dailyVolume{6000.0};  // weekday vehicles per lane; the last value repeats
  int postedSpeedKmh = 80;
  std::vector<double> laneSpeedOffsetKmh{0.0};  // per lane, added to the mean; last repeats
  double speedSpread = 0.10;                // standard deviation as a share of the mean speed
  double closeFollowing = 0.04;             // share of vehicles following under one second
  // Percent of vehicles per FHWA class 1..13 (index 0 unused).
  std::array<double, 14> classMix{0.0, 0.5, 68.0, 20.0, 0.5, 3.0, 1.0, 0.2, 1.0, 5.0, 0.2, 0.4, 0.1, 0.1};

  // Field effects.
  double dwell = 0.030;          // seconds; stored as the study's dwell and bounds the echoes
  double echoRate = 0.01;        // per hit: a second pulse within the dwell
  double missedRate = 0.002;     // per hit: the hose does not register the axle
  double strayPerHour = 0.5;     // per laid hose: pulses of nothing (a hose slap, a bicycle)
  int corruptBytes = 0;          // bytes of the memory overwritten after encoding
  bool timeMarks = true;         // hourly clock records (and daily status records) in the memory

  // Site.
  std::string location = "Generated site";
  std::string comments;
  std::string siteText;
  bool metric = true;
  std::string scheme = "FHWA";   // the delivered scheme attached to the study; empty for none
};

// Sets one option by name ("days", "layout", ...); returns an error text, empty on success.
std::string SetOption(Scenario& scenario, std::string_view name, std::string_view value);

// Reads "name = value" lines ('#' starts a comment) into the scenario; returns an error text
// naming the line, empty on success.
std::string ApplyScenarioText(Scenario& scenario, std::string_view text);

// Checks the scenario as a whole (lanes against the layout, the format's channels and time
// range); returns an error text, empty when it can be generated.
std::string CheckScenario(const Scenario& scenario);

// The lane count the scenario asks for.
int LaneCountOf(const Scenario& scenario);
// The channels the counter needs: 2, or 4 when the layout lays more than two hoses.
int ChannelCountOf(const Scenario& scenario);
// The counter model of the scenario's format and channel count.
const char* ModelCodeOf(const Scenario& scenario);

// The per-lane value of a list whose last value repeats.
double LaneValue(const std::vector<double>& values, int laneIndex);

// The option names with a one-line description each, for the help text.
struct OptionHelp {
  const char* name;
  const char* valueHint;
  const char* description;
};
std::span<const OptionHelp> OptionHelps();

}  // namespace owb::trafficgen
