/*
 * Turns option names and text values into Scenario fields and then judges the result as a whole.
 * SetOption is the one place each option is parsed and range-checked, and ApplyScenarioText feeds
 * it one "name = value" line at a time. The small parsers trim their input, require the whole text
 * to be consumed, and return false on failure. CheckScenario weighs combinations no single option
 * can: the layout's hoses against the format's channels, the study length against the tick
 * counter, and the class mix total.
 */
#include "traffic-gen/scenario.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fmt/format.h>

namespace owb::trafficgen {
namespace {

constexpr std::string_view kFourHoseDual = "four-hose-dual";
// Entry index handed to LayoutPresetByEntry for the one preset found by index instead of by name.
constexpr int kFourHoseDualEntry = 9;

// Used for help text only. SetOption keeps its own names, so an option added there needs a row
// here too. The count 27 must match the rows, because fewer initializers would leave null pointers
// in the last entries.
constexpr std::array<OptionHelp, 27> kOptions = {{
    {"layout", "NAME", "road layout: single, median, short-long, dual, dual-multi, short-long-3, "
                       "short-long-4, median-short-long, four-hose-dual, median-dual"},
    {"lanes", "N", "lanes (1 to 4) instead of the layout's own count"},
    {"spacing-cm", "CM", "distance between the hoses of a pair"},
    {"lane-names", "A,B,..", "lane names, in lane order"},
    {"format", "NAME", "counter memory: nibble-high, nibble-low, eight-byte, carry"},
    {"serial", "TEXT", "counter serial number (default: made from the seed)"},
    {"unit-id", "TEXT", "counter unit ID"},
    {"start", "YYYY-MM-DD HH:MM[:SS]", "study start on the counter's clock"},
    {"days", "N", "length of the study in days"},
    {"seed", "N", "seed of every random choice; the same seed gives the same files"},
    {"volume", "V[,V..]", "weekday vehicles per lane and day (the last value repeats)"},
    {"posted-speed", "KMH", "posted speed; lane speeds centre slightly above it"},
    {"lane-speed-offsets", "KMH[,..]", "added to each lane's mean speed (the last value repeats)"},
    {"speed-spread", "SHARE", "standard deviation of speeds as a share of the mean"},
    {"close-following", "SHARE", "share of vehicles following under one second"},
    {"class-mix", "C:PCT,..", "percent of vehicles of FHWA classes (others keep their default)"},
    {"dwell", "SECONDS", "the study's dwell; echoes fall inside it"},
    {"echo", "RATE", "chance per hit of an echo within the dwell"},
    {"missed", "RATE", "chance per hit that the hose misses the axle"},
    {"stray", "PER_HOUR", "stray pulses per laid hose and hour"},
    {"corrupt-bytes", "N", "bytes of the memory overwritten after encoding"},
    {"time-marks", "on|off", "hourly clock records (and daily status records) in the memory"},
    {"location", "TEXT", "site location text"},
    {"comments", "TEXT", "site comments"},
    {"site-text", "TEXT", "site identifier text"},
    {"metric", "on|off", "metric units and day-first dates in the study"},
    {"scheme", "NAME", "delivered scheme attached to the study (empty: none)"},
}};

// Strips spaces, tabs and carriage returns, so CRLF scenario files parse. It does not strip
// newlines, which ApplyScenarioText has already split on.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// from_chars ignores the locale and accepts no leading '+', so "+5" fails while "1e3" passes. The
// finite check rejects "inf" and "nan".
bool ParseDouble(std::string_view text, double& out) {
  text = Trim(text);
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end && std::isfinite(out);
}

// Fails on trailing text, on a value that does not fit T (for example "-1" or 2^64 for the
// unsigned seed), and on "7.5", which stops at the dot.
template <typename T>
bool ParseInteger(std::string_view text, T& out) {
  text = Trim(text);
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && p == end;
}

// Case-sensitive: "On" or "TRUE" fail, and out is written only for a recognized word.
bool ParseSwitch(std::string_view text, bool& out) {
  text = Trim(text);
  if (text == "on" || text == "yes" || text == "1" || text == "true") {
    out = true;
    return true;
  }
  if (text == "off" || text == "no" || text == "0" || text == "false") {
    out = false;
    return true;
  }
  return false;
}

// Always returns at least one item. "" gives one empty item, and "60,,70" gives three items with
// an empty middle one, so callers must reject or keep blanks.
std::vector<std::string_view> SplitList(std::string_view text) {
  std::vector<std::string_view> items;
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = text.find(',', from);
    items.push_back(Trim(text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from)));
    if (comma == std::string_view::npos) break;
    from = comma + 1;
  }
  return items;
}

// out is replaced only when every item parses, so an empty item or empty text fails and keeps the
// old list.
bool ParseDoubleList(std::string_view text, std::vector<double>& out) {
  std::vector<double> values;
  for (std::string_view item : SplitList(text)) {
    double v = 0.0;
    if (!ParseDouble(item, v)) return false;
    values.push_back(v);
  }
  out = std::move(values);
  return true;
}

// "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" (a "T" may stand for the blank).
bool ParseStart(std::string_view text, QVDateTime& out) {
  text = Trim(text);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  auto field = [&](std::size_t at, std::size_t n, int& v) {
    return at + n <= text.size() && ParseInteger(text.substr(at, n), v);
  };
  if (text.size() != 16 && text.size() != 19) return false;
  if (text[4] != '-' || text[7] != '-' || (text[10] != ' ' && text[10] != 'T') || text[13] != ':') return false;
  if (!field(0, 4, y) || !field(5, 2, mo) || !field(8, 2, d) || !field(11, 2, h) || !field(14, 2, mi)) return false;
  if (text.size() == 19 && (text[16] != ':' || !field(17, 2, s))) return false;
  // February allows 29 here; the leap rule below then rejects it in common years, so 2024-02-29
  // passes and 2025-02-29 fails.
  static constexpr int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 2000 || y > 2099 || mo < 1 || mo > 12 || d < 1 || d > kDaysInMonth[mo - 1] || h > 23 || mi > 59 ||
      s > 59) {
    return false;
  }
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (mo == 2 && d == 29 && !leap) return false;
  out = QVDateTime::FromParts(static_cast<std::uint16_t>(y), static_cast<std::uint8_t>(mo),
                              static_cast<std::uint8_t>(d), static_cast<std::uint8_t>(h),
                              static_cast<std::uint8_t>(mi), static_cast<std::uint8_t>(s));
  return true;
}

// Starts from the current mix, so only the named classes change: "2:70,9:6" keeps the other eleven
// values. Percentages need not add up to 100, index 0 is never written, and the mix is committed
// only when every item parses.
bool ParseClassMix(std::string_view text, std::array<double, 14>& mix) {
  std::array<double, 14> result = mix;
  for (std::string_view item : SplitList(text)) {
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos) return false;
    int cls = 0;
    double pct = 0.0;
    if (!ParseInteger(item.substr(0, colon), cls) || !ParseDouble(item.substr(colon + 1), pct)) return false;
    if (cls < 1 || cls > 13 || pct < 0.0) return false;
    result[cls] = pct;
  }
  mix = result;
  return true;
}

// Inclusive at both ends, so bounds such as 0.5 and 0.010 are accepted.
bool InRange(double v, double low, double high) { return v >= low && v <= high; }

}  // namespace

const LayoutPreset* LayoutPresetOf(std::string_view name) {
  if (name == kFourHoseDual) return LayoutPresetByEntry(kFourHoseDualEntry);
  return LayoutPresetByName(name);
}

std::span<const OptionHelp> OptionHelps() { return kOptions; }

// Lists repeat their last value: {6000, 4000} gives 6000 for lane index 0 and 4000 for indices 1,
// 2 and 3. An empty list gives 0.
double LaneValue(const std::vector<double>& values, int laneIndex) {
  if (values.empty()) return 0.0;
  return values[std::min<std::size_t>(static_cast<std::size_t>(laneIndex), values.size() - 1)];
}

// The value is trimmed here but the name is matched exactly, so callers trim names themselves, as
// ApplyScenarioText does. An empty return means success, and errors quote the trimmed value.
std::string SetOption(Scenario& sc, std::string_view name, std::string_view rawValue) {
  const std::string_view value = Trim(rawValue);
  auto bad = [&](std::string_view expected) {
    return fmt::format("option \"{}\": \"{}\" is not {}", name, value, expected);
  };
  double d = 0.0;
  // Only the name's existence is checked here; the preset's hose count is weighed against the
  // format later, in CheckScenario.
  if (name == "layout") {
    if (!LayoutPresetOf(value)) return bad("a known layout");
    sc.layout = std::string(value);
  } else if (name == "lanes") {
    // Zero, meaning "use the layout's count", is only the default and cannot be set here.
    if (!ParseInteger(value, sc.lanes) || sc.lanes < 1 || sc.lanes > 4) return bad("a lane count from 1 to 4");
  } else if (name == "spacing-cm") {
    if (!ParseInteger(value, sc.spacingCm) || sc.spacingCm < 30 || sc.spacingCm > 1000) {
      return bad("a spacing from 30 to 1000 cm");
    }
  } else if (name == "lane-names") {
    // Names past the last one given keep their earlier value, and a blank item stores an empty
    // name.
    const auto items = SplitList(value);
    if (items.size() > 4) return bad("at most four names");
    for (std::size_t i = 0; i < items.size(); ++i) sc.laneNames[i] = std::string(items[i]);
  } else if (name == "format") {
    const auto f = FormatByName(value);
    if (!f) return bad("nibble-high, nibble-low, eight-byte or carry");
    sc.format = *f;
  } else if (name == "serial") {
    if (value.size() > 10) return bad("a serial number of at most 10 characters");
    sc.serialNumber = std::string(value);
  } else if (name == "unit-id") {
    if (value.size() > 32) return bad("a unit ID of at most 32 characters");
    sc.unitId = std::string(value);
  } else if (name == "start") {
    if (!ParseStart(value, sc.start)) return bad("a date and time YYYY-MM-DD HH:MM[:SS] in 2000..2099");
  } else if (name == "days") {
    if (!ParseInteger(value, sc.days) || sc.days < 1 || sc.days > 400) return bad("a day count from 1 to 400");
  } else if (name == "seed") {
    // Accepts the whole unsigned 64-bit range; signs and fractions fail.
    if (!ParseInteger(value, sc.seed)) return bad("an unsigned number");
  } else if (name == "volume") {
    std::vector<double> v;
    if (!ParseDoubleList(value, v) || v.size() > 4 ||
        std::any_of(v.begin(), v.end(), [](double x) { return !InRange(x, 0.0, 200000.0); })) {
      return bad("one to four daily volumes from 0 to 200000");
    }
    sc.dailyVolume = std::move(v);
  } else if (name == "posted-speed") {
    if (!ParseInteger(value, sc.postedSpeedKmh) || sc.postedSpeedKmh < 10 || sc.postedSpeedKmh > 130) {
      return bad("a speed from 10 to 130 km/h");
    }
  } else if (name == "lane-speed-offsets") {
    std::vector<double> v;
    if (!ParseDoubleList(value, v) || v.size() > 4 ||
        std::any_of(v.begin(), v.end(), [](double x) { return !InRange(x, -50.0, 50.0); })) {
      return bad("one to four offsets from -50 to 50 km/h");
    }
    sc.laneSpeedOffsetKmh = std::move(v);
  } else if (name == "speed-spread") {
    if (!ParseDouble(value, d) || !InRange(d, 0.0, 0.5)) return bad("a share from 0 to 0.5");
    sc.speedSpread = d;
  } else if (name == "close-following") {
    if (!ParseDouble(value, d) || !InRange(d, 0.0, 0.5)) return bad("a share from 0 to 0.5");
    sc.closeFollowing = d;
  } else if (name == "class-mix") {
    if (!ParseClassMix(value, sc.classMix)) return bad("a list of CLASS:PERCENT with classes 1 to 13");
  } else if (name == "dwell") {
    if (!ParseDouble(value, d) || !InRange(d, 0.010, 0.200)) return bad("a dwell from 0.010 to 0.200 seconds");
    sc.dwell = d;
  } else if (name == "echo") {
    if (!ParseDouble(value, d) || !InRange(d, 0.0, 0.5)) return bad("a rate from 0 to 0.5");
    sc.echoRate = d;
  } else if (name == "missed") {
    if (!ParseDouble(value, d) || !InRange(d, 0.0, 0.5)) return bad("a rate from 0 to 0.5");
    sc.missedRate = d;
  } else if (name == "stray") {
    if (!ParseDouble(value, d) || !InRange(d, 0.0, 3600.0)) return bad("a rate from 0 to 3600 per hour");
    sc.strayPerHour = d;
  } else if (name == "corrupt-bytes") {
    // Only negatives are refused; the count has no upper bound here.
    if (!ParseInteger(value, sc.corruptBytes) || sc.corruptBytes < 0) return bad("a byte count");
  } else if (name == "time-marks") {
    if (!ParseSwitch(value, sc.timeMarks)) return bad("on or off");
  } else if (name == "location") {
    sc.location = std::string(value);
  } else if (name == "comments") {
    sc.comments = std::string(value);
  } else if (name == "site-text") {
    sc.siteText = std::string(value);
  } else if (name == "metric") {
    if (!ParseSwitch(value, sc.metric)) return bad("on or off");
  } else if (name == "scheme") {
    sc.scheme = std::string(value);
  } else {
    // Reached for any name not matched above, including one that still carries spaces.
    return fmt::format("unknown option \"{}\"", name);
  }
  return {};
}

// Line numbers count from 1 and include blank and comment lines.
std::string ApplyScenarioText(Scenario& scenario, std::string_view text) {
  int lineNumber = 0;
  std::size_t from = 0;
  // The <= lets a final line without a newline be read. Text ending in a newline yields one last
  // empty line, which is skipped.
  while (from <= text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(from, end - from);
    from = end + 1;
    ++lineNumber;
    // Everything after '#' is dropped, so no value can contain '#'.
    const std::size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;
    // Splits at the first '=', so a value such as site comments may itself contain '='.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return fmt::format("line {}: expected \"name = value\"", lineNumber);
    const std::string error = SetOption(scenario, Trim(line.substr(0, eq)), line.substr(eq + 1));
    // Stops at the first bad line; options set by earlier lines stay in the scenario.
    if (!error.empty()) return fmt::format("line {}: {}", lineNumber, error);
  }
  return {};
}

int LaneCountOf(const Scenario& scenario) {
  // An explicit lanes option wins; otherwise the preset's count is used, or 0 for an unknown
  // layout.
  if (scenario.lanes > 0) return scenario.lanes;
  const LayoutPreset* preset = LayoutPresetOf(scenario.layout);
  return preset ? preset->args.lanes : 0;
}

int ChannelCountOf(const Scenario& scenario) {
  const LayoutPreset* preset = LayoutPresetOf(scenario.layout);
  // More than two hoses needs four channels; an unknown layout counts as two.
  return preset && preset->args.hoses > 2 ? 4 : 2;
}

const char* ModelCodeOf(const Scenario& scenario) {
  const FormatInfo& info = InfoOf(scenario.format);
  // Uses the four-channel model code when four channels are needed and the format has one. Only
  // nibble-high has one; the other formats fall back to their two-channel code.
  return ChannelCountOf(scenario) > 2 && info.modelCode4 ? info.modelCode4 : info.modelCode;
}

// The checks run in order and the first failure is returned: unknown layout, too many hoses for
// the format, a study too long for the tick count, then an empty class mix.
std::string CheckScenario(const Scenario& scenario) {
  const LayoutPreset* preset = LayoutPresetOf(scenario.layout);
  if (!preset) return fmt::format("unknown layout \"{}\"", scenario.layout);
  const FormatInfo& info = InfoOf(scenario.format);
  if (preset->args.hoses > info.maxChannels) {
    return fmt::format("the {} memory holds at most {} channels; layout \"{}\" lays {} hoses", info.name,
                       info.maxChannels, scenario.layout, preset->args.hoses);
  }
  // The four-byte carry encoding keeps 32 bits of ticks: 41 days at 1200 ticks per second.
  const double lastTick = (scenario.days * 86400.0 + 3600.0) * info.tickRate;
  // The limits are the largest counts of four bytes (2^32 - 1) for carry, five bytes (2^40 - 1)
  // for nibble-low and six bytes (2^48 - 1) otherwise. lastTick adds one hour to the study. With
  // carry, 41 days give 3546000 s, or 4255200000 ticks, which fits; 42 days give 4358880000 ticks,
  // which does not.
  const double maxTick = scenario.format == MemoryFormat::Carry      ? 4294967295.0
                         : scenario.format == MemoryFormat::NibbleLow ? 1099511627775.0
                                                                      : 281474976710655.0;
  if (lastTick > maxTick) {
    return fmt::format("{} days do not fit the tick count of the {} memory", scenario.days, info.name);
  }
  double total = 0.0;
  // Sums classes 1..13 only; index 0 is ignored, and any positive total passes.
  for (int c = 1; c <= 13; ++c) total += scenario.classMix[c];
  if (total <= 0.0) return "the class mix has no vehicles";
  return {};
}

}  // namespace owb::trafficgen
