/*
 * Checks TMG record text line by line and collects findings tagged with line numbers.
 * ValidateTmgText and ValidateTmgFile cut their input into lines and feed them in order to one
 * Validator, whose Line hands each record to a checker for its type; every checker reports through
 * Add, which caps the list. Some checks span lines and keep state in the Validator: the value
 * width of classification records, runs of zero-volume hours per station, direction and lane, and
 * each day's volume per direction. Finish must come after the last line: it runs the directional
 * split checks, sorts the findings by line and moves them out.
 */
#include "exports/tmg_validator.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

#include "exports/selection_lists.h"

namespace owb {
namespace {

// A file with more findings than this is badly broken; listing every line helps no one.
constexpr std::size_t kMaxFindings = 1000;
// The most axle spacings a vehicle record may carry, however many axles it has.
constexpr int kMaxSpacings = 24;
// The length of a zero-volume run that raises a finding, once per run.
constexpr int kZeroHoursFlagged = 7;
constexpr double kSplitTolerance = 0.10;  // a direction's share may be 40 % to 60 %

// Every field is kept, empty ones included: "a||b" gives three fields and a trailing bar gives a
// trailing empty field. The result always has at least one element, so f[0] exists.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t from = 0;
  for (;;) {
    const std::size_t bar = line.find('|', from);
    if (bar == std::string_view::npos) {
      fields.push_back(line.substr(from));
      return fields;
    }
    fields.push_back(line.substr(from, bar - from));
    from = bar + 1;
  }
}

// A whole non-negative decimal number of digits only; nullopt for anything else.
std::optional<std::int64_t> Unsigned(std::string_view text) {
  // Twelve digits at most, so value * 10 cannot overflow: the largest is 999,999,999,999. Signs
  // and spaces are refused.
  if (text.empty() || text.size() > 12) return std::nullopt;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

bool IsLeapYear(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int MonthLength(int y, int m) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be 1 to 12; DateOf checks the month with TwoDigits before calling this.
  return m == 2 && IsLeapYear(y) ? 29 : kDays[static_cast<std::size_t>(m - 1)];
}

// 1 Sunday ... 7 Saturday.
int DayOfWeek(int y, int m, int d) {
  // January and February are counted in the previous year, so the leap day comes at the end of the
  // counting year; the sum modulo 7 plus 1 gives 1 Sunday to 7 Saturday.
  static constexpr std::array<int, 12> kOffsets = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  if (m < 3) y -= 1;
  return (y + y / 4 - y / 100 + y / 400 + kOffsets[static_cast<std::size_t>(m - 1)] + d) % 7 + 1;
}

struct Date {
  int year = 0, month = 0, day = 0;
  auto operator<=>(const Date&) const = default;
  // Days since a fixed origin, for telling consecutive days apart.
  std::int64_t Serial() const {
    std::int64_t y = year, m = month;
    if (m < 3) {
      y -= 1;
      m += 12;
    }
    // Months are counted from March for the same reason, so consecutive days always differ by
    // exactly 1, across month and year ends too, which ZeroHours relies on.
    return 365 * y + y / 4 - y / 100 + y / 400 + (153 * (m - 3) + 2) / 5 + day;
  }
  std::string Text() const { return fmt::format("{:04}-{:02}-{:02}", year, month, day); }
};

// A run of zero-volume hours of one station, direction and lane, carried across midnight.
struct ZeroRun {
  // Serial of the last day fed into the run.
  std::int64_t day = 0;
  int hours = 0;
  // Set once the run is flagged, so a long run gives only one finding.
  bool reported = false;
  Date startDate;
  int startHour = 0;
};

// The volume of one direction on one day, for the directional split.
struct DayVolumes {
  // Line of the first volume record of that day and station; Split's findings are filed under it.
  int firstLine = 0;
  std::map<std::int64_t, std::int64_t> byDirection;
};

class Validator {
 public:
  void Line(std::string_view line, int number) {
    number_ = number;
    // Removing the CR of a CR LF ending makes LF-only and CR LF files check alike.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) {
      Add("empty line");
      return;
    }
    const std::vector<std::string_view> f = SplitFields(line);
    const std::string_view type = f[0];
    if (type == "3") {
      Volume(f);
    } else if (type == "C") {
      Classification(f);
    } else if (type == "T") {
      Speed(f);
    } else if (type == "I") {
      Vehicle(f);
    } else {
      Add(fmt::format("unknown record type \"{}\" (3, C, T or I expected)", Printable(type)));
    }
  }

  std::vector<TmgFinding> Finish() {
    for (const auto& entry : split_) {
      // Split's findings take the line number of the day's first volume record.
      number_ = entry.second.firstLine;
      Split(entry.second);
    }
    // Stable, so findings of one line keep the order they were found; Split's findings arrive last
    // with earlier line numbers.
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const TmgFinding& a, const TmgFinding& b) { return a.line < b.line; });
    if (dropped_ > 0) {
      // Pushed after sorting, so the summary is always the last finding.
      findings_.push_back({number_, fmt::format("{} further findings not listed", dropped_)});
    }
    // The findings are moved out, so Finish gives them only once.
    return std::move(findings_);
  }

 private:
  static std::string Printable(std::string_view text) {
    // Cut to 20 characters, with control characters replaced, so a quoted field keeps a finding to
    // one short line.
    std::string s(text.substr(0, 20));
    for (char& c : s) {
      if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    return s;
  }

  void Add(std::string text) {
    // Beyond the cap, findings are only counted; Finish reports the count.
    if (findings_.size() >= kMaxFindings) {
      ++dropped_;
      return;
    }
    findings_.push_back({number_, std::move(text)});
  }

  std::optional<std::int64_t> Number(std::string_view text, std::string_view what) {
    const std::optional<std::int64_t> n = Unsigned(text);
    if (!n) {
      // Unsigned refuses a leading minus, so this only picks the wording.
      if (!text.empty() && text[0] == '-') {
        Add(fmt::format("{} is negative ({})", what, Printable(text)));
      } else {
        Add(fmt::format("{} is not a number (\"{}\")", what, Printable(text)));
      }
    }
    return n;
  }

  bool FieldCount(const std::vector<std::string_view>& f, std::size_t least,
                  std::string_view kind) {
    if (f.size() >= least) return true;
    Add(fmt::format("{} record has {} fields; at least {} expected", kind, f.size(), least));
    return false;
  }

  void Common(std::string_view fips, std::string_view station, std::string_view direction,
              std::string_view lane) {
    const std::optional<std::int64_t> code = Unsigned(fips);
    // The code must equal the code of one entry of the state FIPS list.
    const auto states = StateFipsList();
    const bool known = code && std::any_of(states.begin(), states.end(),
                                           [&](const ListEntry& e) { return e.code == *code; });
    if (!known) Add(fmt::format("State FIPS code \"{}\" is not a state's code", Printable(fips)));
    if (station.empty()) {
      Add("station ID is missing");
    } else if (station.size() < 6 || station.size() > 20) {
      Add(fmt::format("station ID \"{}\" has {} characters; 6 to 20 expected", Printable(station),
                      station.size()));
    }
    Digit(direction, "direction of travel");
    Digit(lane, "lane of travel");
  }

  void Digit(std::string_view text, std::string_view what) {
    if (text.size() != 1 || text[0] < '0' || text[0] > '9') {
      Add(fmt::format("{} \"{}\" is not a digit 0 to 9", what, Printable(text)));
    }
  }

  // Two digits in low..high.
  bool TwoDigits(std::string_view text, int low, int high, std::string_view what, int& value) {
    const std::optional<std::int64_t> n = Unsigned(text);
    // The length check refuses "7" for a month even though it parses.
    if (text.size() != 2 || !n || *n < low || *n > high) {
      Add(fmt::format("{} \"{}\" is not two digits {:02} to {:02}", what, Printable(text), low,
                      high));
      return false;
    }
    value = static_cast<int>(*n);
    return true;
  }

  std::optional<Date> DateOf(std::string_view y, std::string_view m, std::string_view d) {
    const std::optional<std::int64_t> year = Unsigned(y);
    // Four characters and at least 1900.
    if (y.size() != 4 || !year || *year < 1900) {
      Add(fmt::format("year \"{}\" is not a four-digit year", Printable(y)));
      return std::nullopt;
    }
    Date date;
    date.year = static_cast<int>(*year);
    if (!TwoDigits(m, 1, 12, "month", date.month)) return std::nullopt;
    if (!TwoDigits(d, 1, 31, "day", date.day)) return std::nullopt;
    // Day 29 of February passes only in a leap year; day 31 of April is refused.
    if (date.day > MonthLength(date.year, date.month)) {
      Add(fmt::format("{}-{}-{} is not a date", y, m, d));
      return std::nullopt;
    }
    return date;
  }

  std::optional<std::int64_t> Interval(std::string_view text) {
    const std::optional<std::int64_t> n = Number(text, "interval");
    if (!n) return std::nullopt;
    // 15 divides 1440 and passes; 7 does not.
    if (*n < 1 || *n > 1440 || 1440 % *n != 0) {
      Add(fmt::format("interval {} does not divide the day into whole intervals", *n));
      return std::nullopt;
    }
    return n;
  }

  void Counts(const std::vector<std::string_view>& f, std::size_t from, std::string_view what) {
    for (std::size_t i = from; i < f.size(); ++i) {
      // Fields are numbered from 1 in the message.
      Number(f[i], fmt::format("{} {}", what, i - from + 1));
    }
  }

  // The number of value fields must stay the same throughout the file.
  void SameWidth(std::optional<std::size_t>& width, std::size_t values, std::string_view kind) {
    // The first classification record sets the width that later ones must match.
    if (!width) {
      width = values;
    } else if (*width != values) {
      Add(fmt::format("{} record has {} values; earlier ones have {}", kind, values, *width));
    }
  }

  void Classification(const std::vector<std::string_view>& f) {
    // Type, the ten key and restriction fields, the empty field 12 and at least one count.
    if (!FieldCount(f, 13, "classification")) return;
    Common(f[1], f[2], f[3], f[4]);
    DateOf(f[5], f[6], f[7]);
    int hour = 0;
    TwoDigits(f[8], 0, 23, "hour", hour);
    Interval(f[9]);
    Number(f[10], "restrictions");
    if (!f[11].empty()) Add("field 12 of a classification record must be empty");
    // Counts start at field 13, so the width is the field count less 12.
    SameWidth(classWidth_, f.size() - 12, "classification");
    Counts(f, 12, "class count");
  }

  void Speed(const std::vector<std::string_view>& f) {
    if (!FieldCount(f, 15, "speed")) return;
    Common(f[1], f[2], f[3], f[4]);
    DateOf(f[5], f[6], f[7]);
    int hour = 0;
    TwoDigits(f[8], 0, 23, "hour", hour);
    Interval(f[9]);
    if (!(f[10].empty() || f[10] == "1" || f[10] == "2")) {
      Add(fmt::format("speed bin scheme \"{}\" is not empty, 1 or 2", Printable(f[10])));
    }
    const std::optional<std::int64_t> bins = Number(f[11], "number of speed bins");
    Number(f[12], "restrictions");
    if (!f[13].empty()) Add("field 14 of a speed record must be empty");
    // The bin count plus 14 must equal the field count: 15 bins need 29 fields.
    if (bins && static_cast<std::size_t>(*bins) + 14 != f.size()) {
      Add(fmt::format("speed record has {} bin counts; its bin count field says {}", f.size() - 14,
                      *bins));
    }
    Counts(f, 14, "speed bin count");
  }

  void Vehicle(const std::vector<std::string_view>& f) {
    if (!FieldCount(f, 18, "vehicle")) return;
    Common(f[1], f[2], f[3], f[4]);
    DateOf(f[5], f[6], f[7]);
    int part = 0;
    TwoDigits(f[8], 0, 23, "hour", part);
    TwoDigits(f[9], 0, 59, "minute", part);
    TwoDigits(f[10], 0, 59, "second", part);
    TwoDigits(f[11], 0, 99, "hundredths of a second", part);
    if (f[12] != "C") Add("field 13 of a vehicle record must be \"C\"");
    if (!f[13].empty()) Add("field 14 of a vehicle record must be empty");
    Number(f[14], "speed");
    Number(f[15], "class");
    const std::optional<std::int64_t> axles = Number(f[16], "number of axles");
    if (!f[17].empty()) Add("field 18 of a vehicle record must be empty");
    // Five axles call for 4 spacings or none; 30 axles call for 24.
    const auto spacings = static_cast<std::int64_t>(f.size() - 18);
    // A vehicle has a spacing after every axle but the last (at most 24), or none at all when it
    // was counted without being classified.
    if (axles && spacings != 0 && spacings != std::min<std::int64_t>(*axles - 1, kMaxSpacings)) {
      Add(fmt::format("vehicle with {} axles has {} axle spacings", *axles, spacings));
    }
    Counts(f, 18, "axle spacing");
  }

  void Volume(const std::vector<std::string_view>& f) {
    if (!FieldCount(f, 13, "volume")) return;
    // Volume records put the functional class at field 3, so the station and the following fields
    // come one later than in other records.
    Common(f[1], f[3], f[4], f[5]);
    const std::optional<Date> date = DateOf(f[6], f[7], f[8]);
    const std::optional<std::int64_t> dow = Unsigned(f[9]);
    if (!dow || *dow < 1 || *dow > 7) {
      Add(fmt::format("day of week \"{}\" is not 1 to 7", Printable(f[9])));
    } else if (date && *dow != DayOfWeek(date->year, date->month, date->day)) {
      Add(fmt::format("day of week {} does not match {}", *dow, date->Text()));
    }
    Number(f[10], "restrictions");
    const std::optional<std::int64_t> interval = Interval(f[11]);
    if (!interval) return;
    // A day of 15-minute intervals needs 96 volume fields.
    const std::size_t perDay = static_cast<std::size_t>(1440 / *interval);
    if (f.size() - 12 != perDay) {
      Add(fmt::format("volume record has {} volume fields; a day of {}-minute intervals has {}",
                      f.size() - 12, *interval, perDay));
      return;
    }
    // Hourly figures: an hour counts as data only when all of its intervals hold a count.
    std::array<std::int64_t, 24> hourVolume{};
    std::array<bool, 24> hourComplete;
    hourComplete.fill(true);
    std::int64_t total = 0;
    bool any = false;
    for (std::size_t i = 0; i < perDay; ++i) {
      const auto at = static_cast<std::int64_t>(i) * *interval;
      const auto firstHour = static_cast<std::size_t>(at / 60);
      // An empty interval marks every hour it touches incomplete: a 120-minute interval at
      // midnight spans hours 0 and 1.
      const auto lastHour = static_cast<std::size_t>((at + *interval - 1) / 60);
      const std::string_view v = f[12 + i];
      const std::optional<std::int64_t> n =
          v.empty() ? std::nullopt : Number(v, fmt::format("volume {}", i + 1));
      if (!n) {
        for (std::size_t h = firstHour; h <= lastHour && h < 24; ++h) hourComplete[h] = false;
        continue;
      }
      any = true;
      total += *n;
      // A count is credited to the hour its interval starts in.
      hourVolume[std::min<std::size_t>(firstHour, 23)] += *n;
    }
    if (!date) return;
    const int hours = static_cast<int>(std::count(hourComplete.begin(), hourComplete.end(), true));
    if (hours < 24) {
      Add(fmt::format("{} has {} hours of data, fewer than 24", date->Text(), hours));
    }
    // Intervals longer than an hour leave no hourly figures to check for zero runs.
    if (*interval <= 60) ZeroHours(f, *date, hourVolume, hourComplete);
    if (any) {
      // Keyed by day and station, so all directions of a station on one day meet in one entry,
      // summed over lanes.
      DayVolumes& day = split_[std::make_pair(date->Serial(), std::string(f[3]))];
      if (day.firstLine == 0) day.firstLine = number_;
      const std::optional<std::int64_t> direction = Unsigned(f[4]);
      if (direction) day.byDirection[*direction] += total;
    }
  }

  void ZeroHours(const std::vector<std::string_view>& f, const Date& date,
                 const std::array<std::int64_t, 24>& volume, const std::array<bool, 24>& complete) {
    // Runs are tracked per station, direction and lane.
    const auto key = std::make_tuple(std::string(f[3]), std::string(f[4]), std::string(f[5]));
    ZeroRun& run = zeroRuns_[key];
    // A run goes on across midnight only into the next day.
    if (run.hours > 0 && run.day + 1 != date.Serial()) run = ZeroRun();
    // Stored after the reset check, so the next day's record compares against this one.
    run.day = date.Serial();
    for (int h = 0; h < 24; ++h) {
      // An incomplete hour ends a run just as a non-zero hour does.
      if (complete[static_cast<std::size_t>(h)] && volume[static_cast<std::size_t>(h)] == 0) {
        if (run.hours == 0) {
          run.startDate = date;
          run.startHour = h;
          run.reported = false;
        }
        ++run.hours;
        // Zero hours from 20:00 through 02:00 of the next day count 4 + 3 = 7 and are flagged
        // once, with 20:00 as the start.
        if (run.hours >= kZeroHoursFlagged && !run.reported) {
          run.reported = true;
          Add(
              fmt::format("{} or more consecutive hours of zero volume from {} {:02}:00 "
                          "(direction {}, lane {})",
                          kZeroHoursFlagged, run.startDate.Text(), run.startHour, f[4], f[5]));
        }
      } else {
        run.hours = 0;
        run.reported = false;
      }
    }
  }

  // With exactly two directions on a day (the combined codes 0 and 9 aside), each should carry
  // 40 % to 60 % of the day's volume.
  void Split(const DayVolumes& volumes) {
    std::vector<std::pair<std::int64_t, std::int64_t>> directions;
    std::int64_t total = 0;
    for (const auto& [direction, volume] : volumes.byDirection) {
      // Directions 0 and 9 are left out of the split.
      if (direction == 0 || direction == 9) continue;
      directions.emplace_back(direction, volume);
      total += volume;
    }
    // Nothing is checked unless exactly two directions remain and they carry some volume.
    if (directions.size() != 2 || total <= 0) return;
    const double share = static_cast<double>(directions[0].second) / static_cast<double>(total);
    if (share < 0.5 - kSplitTolerance || share > 0.5 + kSplitTolerance) {
      // The share in whole percent, rounded: 0.634 gives 63, reported as 63/37.
      const int first = static_cast<int>(share * 100.0 + 0.5);
      Add(fmt::format("directional split {}/{} (directions {} and {}) is more than 10 % off 50/50",
                      first, 100 - first, directions[0].first, directions[1].first));
    }
  }

  int number_ = 0;
  std::vector<TmgFinding> findings_;
  std::size_t dropped_ = 0;
  std::optional<std::size_t> classWidth_;
  std::map<std::tuple<std::string, std::string, std::string>, ZeroRun> zeroRuns_;
  // By day and station.
  std::map<std::pair<std::int64_t, std::string>, DayVolumes> split_;
};

}  // namespace

// Lines are cut at LF; text after the last LF is one more line, and a final LF adds no empty line.
std::vector<TmgFinding> ValidateTmgText(std::string_view text) {
  Validator v;
  int number = 0;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    v.Line(text.substr(from, end - from), ++number);
    from = end + 1;
  }
  return v.Finish();
}

bool ValidateTmgFile(const std::string& path, std::vector<TmgFinding>& findings,
                     std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot be opened";
    return false;
  }
  // Line by line: a vehicle file of a long study runs to many megabytes.
  Validator v;
  std::string line;
  // 64 KiB per read; lines are put together across block boundaries.
  std::array<char, 1 << 16> block;
  int number = 0;
  bool failed = false;
  for (;;) {
    const std::size_t got = std::fread(block.data(), 1, block.size(), file);
    if (got == 0) {
      // A read of nothing means the end of the file or an error; ferror tells them apart.
      failed = std::ferror(file) != 0;
      break;
    }
    std::string_view chunk(block.data(), got);
    std::size_t from = 0;
    for (std::size_t nl; (nl = chunk.find('\n', from)) != std::string_view::npos; from = nl + 1) {
      line.append(chunk.substr(from, nl - from));
      v.Line(line, ++number);
      line.clear();
    }
    // The part after the last LF of the block waits for the rest of its line.
    line.append(chunk.substr(from));
  }
  std::fclose(file);
  if (failed) {
    // On a read error the findings are left untouched.
    error = "cannot be read";
    return false;
  }
  // A last line without LF is still checked.
  if (!line.empty()) v.Line(line, ++number);
  findings = v.Finish();
  return true;
}

std::string FormatTmgFinding(const TmgFinding& finding) {
  return fmt::format("line {}: {}", finding.line, finding.text);
}

}  // namespace owb
