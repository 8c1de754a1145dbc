/*
 * Gathers lane and total figures from decoded vehicles and prints them as a terminal summary.
 * AddVehicles runs once per decoded segment, counting vehicles and classes and adding each
 * measured speed to a SpeedTally, which counts equal speeds in a hash table and sorts them into
 * runs only when a figure is asked for. Print merges the lane tallies into a total, reads volumes,
 * day ranges and hits from the study's bins and totals, and ends with the warnings WarningsFor
 * finds.
 */
#include "cli/study_summary.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "cli/batch_messages.h"
#include "core/code_page.h"
#include "processing/quality_figures.h"
#include "processing/quality_meter.h"
#include "schemes/classification_scheme.h"

namespace owb {
namespace {

// Kilometres in one international mile; the posted speed is held in km/h.
constexpr double kKmPerMile = 1.609344;
// Below this median speed no classified road traffic runs; a wrong spacing gives such figures.
constexpr double kLowestPlausibleMedianKmh = 15.0;
// More unclassified vehicles than this share points at the scheme or the layout.
constexpr double kMostPlausibleUnclassifiedShare = 0.05;

bool Metric(const DeviceData& study) { return study.settings.metric != 0; }
const char* SpeedUnit(const DeviceData& study) { return Metric(study) ? "km/h" : "mph"; }
const char* LengthUnit(const DeviceData& study) { return Metric(study) ? "cm" : "in"; }

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string Percent(double share) { return Fixed(share * 100.0, 1) + "%"; }

// "2026-01-05 08:00".
std::string MinuteText(QVDateTime t) {
  return t.FormatYMD("-") + " " + t.FormatHM(":");
}

// Each char goes through unsigned char because tolower takes only unsigned char values or EOF, and
// a byte above 127 would be negative.
std::string LowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Class numbers start at 1 and the scheme's classes at index 0, so class 3 is ClassAt(2); class 0
// or below, or no scheme, gives an empty name.
std::string ClassName(const ClassificationScheme* scheme, int vehicleClass) {
  if (scheme == nullptr || vehicleClass < 1) return {};
  return Cp1252ToUtf8(scheme->ClassAt(static_cast<std::size_t>(vehicleClass - 1)).description.view());
}

// The class the scheme gives vehicles it could not classify by its rules.
bool IsUnclassifiedClass(const ClassificationScheme* scheme, int vehicleClass) {
  if (scheme == nullptr) return false;
  // A description holding "unclassified" in any letter case marks the class.
  if (LowerCase(ClassName(scheme, vehicleClass)).find("unclassified") != std::string::npos) return true;
  const int index = vehicleClass - 1;
  // Otherwise, when any of the three settings sends vehicles to one fixed class, that class is the
  // one; alwaysClass is zero-based, so alwaysClass 12 marks class 13.
  const bool always = scheme->unclassifiedHandling == kHandlingAlwaysClassify ||
                      scheme->reclusterOtherwise == kFurtherAlwaysClassify ||
                      scheme->reclusterFailed == kFurtherAlwaysClassify;
  return always && index == scheme->alwaysClass;
}


// In English units the stored km/h is turned into mph: 80 km/h gives 49.7 mph.
double PostedSpeed(const DeviceData& study) {
  const double kmh = study.processing.postedSpeed;
  return Metric(study) ? kmh : kmh / kKmPerMile;
}

// Whole calendar days of the data: from the first midnight at or after the first data to the
// last midnight at or before the end of the last busy minute.
struct WholeDays {
  std::uint64_t first = 0;  // day index (microseconds / day)
  std::uint64_t count = 0;
};

// first rounds the first data time up to a day and last rounds the end of the last bin down: data
// from 08:00 on day 10 to a last bin at 23:59 on day 12 gives first 11, last 13 and a count of 2.
// The minute added to the last bin's start lets a bin at 23:59 close its day; no bins, or no full
// day in between, gives a count of 0.
WholeDays WholeDaysOf(const DeviceData& study) {
  const BinList& bins = study.derived.binnedData;
  WholeDays days;
  if (bins.empty()) return days;
  const std::uint64_t start = study.firstDataTime.value();
  const std::uint64_t end = bins[bins.size() - 1].binStart.value() + QVDateTime::kMinute;
  days.first = (start + QVDateTime::kDay - 1) / QVDateTime::kDay;
  const std::uint64_t last = end / QVDateTime::kDay;
  days.count = last > days.first ? last - days.first : 0;
  return days;
}

// Vehicles of each lane (0..3) and in total (4) per calendar day, from the one-minute bins.
std::map<std::uint64_t, std::array<std::int64_t, 5>> DailyVolumes(const DeviceData& study) {
  // operator[] starts a new day's array at zeros; index 4, the total, equals kLanes, which Print
  // relies on when it reads the total column.
  std::map<std::uint64_t, std::array<std::int64_t, 5>> days;
  const int lanes = study.layout.LaneSlots();
  for (const BINNED_DATA& bin : study.derived.binnedData) {
    std::array<std::int64_t, 5>& day = days[bin.binStart.value() / QVDateTime::kDay];
    for (int n = 1; n <= lanes; ++n) {
      day[static_cast<std::size_t>(n - 1)] += bin[bin_slot::LaneVehicles(n)];
      day[4] += bin[bin_slot::LaneVehicles(n)];
    }
  }
  return days;
}

// The label is left-aligned in 32 columns and each cell right-aligned in 16 after a blank, so the
// cells line up under the header.
void Row(std::FILE* out, const std::string& label, const std::vector<std::string>& cells) {
  std::fprintf(out, "%-32s", label.c_str());
  for (const std::string& cell : cells) std::fprintf(out, " %16s", cell.c_str());
  std::fputc('\n', out);
}

}  // namespace

std::vector<SpeedTally::Run> SpeedTally::MergeRuns(const std::vector<Run>& a,
                                                   const std::vector<Run>& b) {
  // Two lists ascending by speed are merged by two indexes; take adds to the last run when the
  // speed repeats. For a = {50 x2, 60 x1} and b = {50 x3}, the tie takes b's 50 first, a's 50 then
  // joins it, and the result is {50 x5, 60 x1}.
  std::vector<Run> merged;
  merged.reserve(std::max(a.size(), b.size()));
  auto take = [&merged](const Run& run) {
    if (!merged.empty() && merged.back().speed == run.speed) {
      merged.back().count += run.count;
    } else {
      merged.push_back(run);
    }
  };
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() || j < b.size()) {
    if (j == b.size() || (i < a.size() && a[i].speed < b[j].speed)) {
      take(a[i++]);
    } else {
      take(b[j++]);
    }
  }
  return merged;
}

void SpeedTally::Grow() {
  // The doubled, empty table is swapped in and mask_ reset before rehashing, so Home places each
  // old speed by the new mask; doubling from 4096 keeps the size a power of two, which the mask
  // needs.
  std::vector<Slot> old(slots_.size() * 2);
  old.swap(slots_);
  mask_ = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.count == 0) continue;
    std::size_t i = Home(slot.bits);
    while (slots_[i].count != 0) i = (i + 1) & mask_;
    slots_[i] = slot;
  }
}

// Each occupied slot becomes a run, its bits read back as the float, and is cleared so a later
// Fold cannot count it twice; the batch is sorted and merged, and a speed already in runs_ joins
// its run. The members it changes are mutable, so the const figures fold first; the table keeps
// its grown size.
void SpeedTally::Fold() const {
  if (used_ == 0) return;
  std::vector<Run> added;
  added.reserve(used_);
  for (Slot& slot : slots_) {
    if (slot.count == 0) continue;
    float speed;
    std::memcpy(&speed, &slot.bits, sizeof speed);
    added.push_back(Run{speed, slot.count});
    slot = Slot{};
  }
  used_ = 0;
  std::sort(added.begin(), added.end(), [](const Run& a, const Run& b) { return a.speed < b.speed; });
  runs_ = MergeRuns(runs_, added);
}

void SpeedTally::Merge(const SpeedTally& other) {
  // Both sides are folded so their runs_ hold every speed; folding leaves other's figures
  // unchanged.
  Fold();
  other.Fold();
  runs_ = MergeRuns(runs_, other.runs_);
  count_ += other.count_;
}

// With no speeds this divides zero by zero; Print shows "-" for an empty tally instead of asking
// for the mean.
double SpeedTally::Mean() const {
  Fold();
  // Added one by one in ascending order, as a sorted list of the speeds adds up.
  double sum = 0.0;
  for (const Run& run : runs_) {
    for (std::uint64_t k = 0; k < run.count; ++k) sum += run.speed;
  }
  return sum / static_cast<double>(count_);
}

double SpeedTally::Percentile(double share) const {
  if (count_ == 0) return 0.0;
  Fold();
  // Nearest rank: share times the count, rounded up and held between 1 and the count, is found in
  // the running total of the runs. With 20 speeds as {40 x10, 50 x6, 60 x4}, share 0.85 gives rank
  // 17 against totals 10, 16, 20, so 60; share 0.5 gives rank 10, so 40, the lower middle speed.
  const auto rank = static_cast<std::uint64_t>(std::ceil(share * static_cast<double>(count_)));
  const std::uint64_t position = std::clamp<std::uint64_t>(rank, 1, count_);
  std::uint64_t seen = 0;
  for (const Run& run : runs_) {
    seen += run.count;
    if (seen >= position) return run.speed;
  }
  return runs_.back().speed;
}

double SpeedTally::Maximum() const {
  Fold();
  return runs_.empty() ? 0.0 : runs_.back().speed;
}

std::uint64_t SpeedTally::CountAbove(float limit) const {
  Fold();
  std::uint64_t above = 0;
  for (const Run& run : runs_) {
    // Strictly above: a speed equal to the limit is not counted.
    if (run.speed > limit) above += run.count;
  }
  return above;
}

void StudySummary::AddVehicles(const VehicleList& vehicles) {
  for (const VEHICLE_DATA& v : vehicles) {
    const bool laned = v.lane >= 1 && v.lane <= kLanes;
    // Lanes 1 to 4 map to indexes 0 to 3; any other lane value, such as 0, maps to kLanes. Such a
    // vehicle counts only in the total figures, since its lane pointer is null, but its speed
    // still goes to speeds_[kLanes], the tally of vehicles without a lane.
    const std::size_t lane = laned ? v.lane - 1u : std::size_t{kLanes};
    for (Figures* f : {laned ? &figures_[lane] : nullptr, &figures_[kLanes]}) {
      if (f == nullptr) continue;
      ++f->vehicles;
      ++f->classes[v.vehicleClass];
    }
    // Only finite, positive speeds are tallied, which keeps the tally's rule that equal bits are
    // equal speeds; a vehicle without one still counts in the class figures.
    if (std::isfinite(v.speed) && v.speed > 0.0) {
      speeds_[lane].Add(static_cast<float>(v.speed));
    }
  }
}

SpeedTally StudySummary::TotalSpeeds() const {
  SpeedTally total;
  // The lane tallies and the lane-less one together hold every measured speed; each source tally
  // is folded by the merge.
  for (const SpeedTally& speeds : speeds_) total.Merge(speeds);
  return total;
}

std::vector<std::string> StudySummary::Warnings(const DeviceData& study,
                                                const DecodeCounts& counts) const {
  return WarningsFor(study, counts, TotalSpeeds());
}

std::vector<std::string> StudySummary::WarningsFor(const DeviceData& study,
                                                   const DecodeCounts& counts,
                                                   const SpeedTally& speeds) const {
  std::vector<std::string> warnings;
  const Figures& total = figures_[kLanes];
  const std::string spacing =
      "the hose spacing (/SPACING, now " +
      std::to_string(study.layout.LaneSpacing(1, Metric(study))) + " " + LengthUnit(study) + ")";
  if (!speeds.empty() && !study.layout.IsCountOnly()) {
    const double median = speeds.Percentile(0.5);
    // The median stays in the study's unit and is turned to km/h only for the fixed floor: 8 mph
    // is 12.9 km/h and warns. The posted-speed check compares in the study's unit, so a median of
    // 35 under a posted 80 km/h, whose half is 40, warns.
    const double medianKmh = Metric(study) ? median : median * kKmPerMile;
    const std::string medianText = Fixed(median, 1) + " " + SpeedUnit(study);
    if (medianKmh < kLowestPlausibleMedianKmh) {
      warnings.push_back("the median speed " + medianText +
                         " is slower than road traffic runs: check " + spacing +
                         " and the layout (/LAYOUT)");
    } else if (study.processing.postedSpeed != 0 && median < PostedSpeed(study) / 2.0) {
      warnings.push_back("the median speed " + medianText + " is under half the posted speed " +
                         Fixed(PostedSpeed(study), 0) + " " + SpeedUnit(study) + ": check " +
                         spacing + " and the posted speed (/SPEED)");
    }
  }
  std::int64_t unclassified = 0;
  for (int vehicleClass = 0; vehicleClass < static_cast<int>(total.classes.size()); ++vehicleClass) {
    if (IsUnclassifiedClass(study.studyScheme.get(), vehicleClass)) {
      unclassified += total.classes[static_cast<std::size_t>(vehicleClass)];
    }
  }
  // The share must exceed 5 percent: of 1,000 vehicles, 50 unclassified gives no warning and 60
  // gives "6.0%".
  if (total.vehicles > 0 &&
      static_cast<double>(unclassified) > kMostPlausibleUnclassifiedShare * total.vehicles) {
    warnings.push_back(Percent(static_cast<double>(unclassified) / total.vehicles) +
                       " of the vehicles are unclassified: check the scheme (/SCHEME, now " +
                       Cp1252ToUtf8(study.schemeName.view()) + ") and the layout (/LAYOUT)");
  }
  if (counts.corruptedBytes > 0) {
    warnings.push_back(GroupedNumber(counts.corruptedBytes) +
                       " bytes of the memory are corrupted: the counter's memory or the download "
                       "is damaged, or the study was read with the wrong counter model");
  }
  std::int64_t hits = 0;
  // Hits kept on the four hoses are added up; hits with not a single vehicle point at the layout
  // or the channel order.
  for (int h = 0; h < 4; ++h) hits += study.totals[totals_slot::HitsKept(h)];
  if (hits > 0 && study.totals[totals_slot::kVehicles] == 0) {
    warnings.push_back("no vehicles were found in " + GroupedNumber(hits) +
                       " hose hits: check the layout (/LAYOUT) and the channel order (/CHANNELS)");
  }
  return warnings;
}

void StudySummary::Print(const DeviceData& study, const DecodeCounts& counts,
                         const MeterSettings& meters, std::FILE* out) const {
  const bool metric = Metric(study);
  const int lanes = study.layout.LaneSlots();
  const COUNTER_DATA& totals = study.totals;

  std::string laneList;
  for (int n = 1; n <= lanes; ++n) {
    const std::string name = Cp1252ToUtf8(study.layout.lanes[static_cast<std::size_t>(n - 1)].name.view());
    laneList += (n > 1 ? ", " : "") + std::to_string(n) + " " + (name.empty() ? "(no name)" : name);
  }
  std::fprintf(out, "Lanes:          %s\n", lanes == 0 ? "none" : laneList.c_str());
  std::fprintf(out, "Units:          %s (%s, %s)\n", metric ? "metric" : "English", SpeedUnit(study),
               LengthUnit(study));
  std::string spacings;
  for (int n = 1; n <= lanes; ++n) {
    spacings += (n > 1 ? ", " : "") + std::to_string(study.layout.LaneSpacing(n, metric)) + " " +
                LengthUnit(study);
  }
  std::fprintf(out, "Layout:         %s\n", study.layout.Describe(metric).c_str());
  std::fprintf(out, "Spacing:        %s\n", spacings.empty() ? "none" : spacings.c_str());
  std::fprintf(out, "Dwell:          %s ms\n",
               Fixed(study.processing.dwellA * 1000.0, 0).c_str());
  std::fprintf(out, "Posted speed:   %s\n",
               study.processing.postedSpeed == 0
                   ? "not set"
                   : (Fixed(PostedSpeed(study), 0) + " " + SpeedUnit(study)).c_str());
  std::fprintf(out, "Scheme:         %s\n", Cp1252ToUtf8(study.schemeName.view()).c_str());

  const BinList& bins = study.derived.binnedData;
  const WholeDays whole = WholeDaysOf(study);
  if (bins.empty()) {
    std::fprintf(out, "Data:           none\n");
  } else {
    std::fprintf(out, "Data:           %s to %s, %s (%llu whole %s)\n",
                 MinuteText(study.firstDataTime).c_str(),
                 MinuteText(bins[bins.size() - 1].binStart).c_str(), DataLengthText(study).c_str(),
                 static_cast<unsigned long long>(whole.count), whole.count == 1 ? "day" : "days");
  }
  std::fprintf(out, "Hits kept:      A %d  B %d  C %d  D %d\n", totals[totals_slot::HitsKept(0)],
               totals[totals_slot::HitsKept(1)], totals[totals_slot::HitsKept(2)],
               totals[totals_slot::HitsKept(3)]);

  // The table: the total first, then each lane.
  std::vector<std::size_t> columns{kLanes};
  // The total column comes first: columns holds kLanes, then the lane indexes 0 to lanes-1, and
  // each row lambda receives one of them.
  std::vector<std::string> header{"Total"};
  for (int n = 1; n <= lanes; ++n) {
    columns.push_back(static_cast<std::size_t>(n - 1));
    header.push_back("Lane " + std::to_string(n));
  }
  std::fputc('\n', out);
  Row(out, "", header);
  auto row = [&](const std::string& label, auto cell) {
    std::vector<std::string> cells;
    for (std::size_t column : columns) cells.push_back(cell(column));
    Row(out, label, cells);
  };
  // The Vehicles row reads the study's counter totals, while the class rows count the vehicles
  // AddVehicles received.
  auto counted = [&](std::size_t column) -> std::int64_t {
    return column == kLanes ? totals[totals_slot::kVehicles]
                            : totals[totals_slot::LaneVehicles(static_cast<int>(column) + 1)];
  };
  row("Vehicles", [&](std::size_t c) { return GroupedNumber(counted(c)); });

  const auto daily = DailyVolumes(study);
  if (whole.count > 0) {
    row("ADT (" + std::to_string(whole.count) + " whole " + (whole.count == 1 ? "day)" : "days)"),
        [&](std::size_t c) {
          // Only the whole days count, and the sum is divided by their number and rounded half
          // away from zero: 5,000 and 5,501 on two whole days give 5,251.
          std::int64_t sum = 0;
          for (const auto& [day, volumes] : daily) {
            if (day >= whole.first && day < whole.first + whole.count) sum += volumes[c];
          }
          return GroupedNumber(std::llround(static_cast<double>(sum) / whole.count));
        });
  }
  const SpeedTally totalSpeeds = TotalSpeeds();
  // The total column uses the merged tally, not speeds_[kLanes], which holds only the vehicles
  // without a lane.
  auto sorted = [&](std::size_t c) -> const SpeedTally& {
    return c == kLanes ? totalSpeeds : speeds_[c];
  };
  auto speedRow = [&](const std::string& label, auto figure) {
    row(label, [&](std::size_t c) {
      return sorted(c).empty() ? std::string("-") : Fixed(figure(sorted(c)), 1);
    });
  };
  const std::string unit = SpeedUnit(study);
  speedRow("Mean speed " + unit, [](const SpeedTally& s) { return s.Mean(); });
  speedRow("85th percentile " + unit, [](const SpeedTally& s) { return s.Percentile(0.85); });
  speedRow("Maximum speed " + unit, [](const SpeedTally& s) { return s.Maximum(); });
  if (study.processing.postedSpeed != 0) {
    const double posted = PostedSpeed(study);
    row("Over " + Fixed(posted, 0) + " " + unit, [&](std::size_t c) {
      const SpeedTally& speeds = sorted(c);
      if (speeds.empty()) return std::string("-");
      // The share is of that column's vehicles with a measured speed, not of all its vehicles.
      const std::uint64_t over = speeds.CountAbove(static_cast<float>(posted));
      return Percent(static_cast<double>(over) / static_cast<double>(speeds.size()));
    });
  }

  // The class table: count and share of each class the study saw; the unclassified last.
  const ClassificationScheme* scheme = study.studyScheme.get();
  std::vector<int> classes;
  for (int vehicleClass = 0; vehicleClass < static_cast<int>(figures_[kLanes].classes.size());
       ++vehicleClass) {
    if (figures_[kLanes].classes[static_cast<std::size_t>(vehicleClass)] > 0) {
      classes.push_back(vehicleClass);
    }
  }
  // Only classes the total saw are listed; stable_partition moves the unclassified ones last and
  // keeps each group in class-number order.
  std::stable_partition(classes.begin(), classes.end(),
                        [&](int c) { return !IsUnclassifiedClass(scheme, c); });
  for (int vehicleClass : classes) {
    std::string name = ClassName(scheme, vehicleClass);
    // Cut to 22 bytes, so "Class 255 " and the name together fill at most the 32-column label.
    if (name.size() > 22) name.resize(22);
    const std::string label = (IsUnclassifiedClass(scheme, vehicleClass) ? "Unclassified " : "Class ") +
                              std::to_string(vehicleClass) + (name.empty() ? "" : " " + name);
    row(label, [&](std::size_t c) {
      const std::int64_t count = figures_[c].classes[static_cast<std::size_t>(vehicleClass)];
      const double share = figures_[c].vehicles == 0
                               ? 0.0
                               : static_cast<double>(count) / static_cast<double>(figures_[c].vehicles);
      return GroupedNumber(count) + " " + Fixed(share * 100.0, 1) + "%";
    });
  }
  std::fputc('\n', out);

  if (!daily.empty()) {
    std::fprintf(out, "Daily volumes:  ");
    bool first = true;
    for (const auto& [day, volumes] : daily) {
      QVDateTime date;
      date.setValue(day * QVDateTime::kDay);
      // Each day shows its three-letter day name, date and total; a day outside the whole-day
      // range, such as a first day whose data starts at 08:00, is marked "(part)".
      const bool partial = day < whole.first || day >= whole.first + whole.count;
      std::fprintf(out, "%s%s %s %s%s", first ? "" : ", ", std::string(date.DayName()).substr(0, 3).c_str(),
                   date.FormatYMD("-").c_str(), GroupedNumber(volumes[4]).c_str(),
                   partial ? " (part)" : "");
      first = false;
    }
    std::fputc('\n', out);
  }
  // Each quality figure goes through ShowMeter with the matching preferred meter setting; when
  // that gives no text, the figure itself is printed as a percentage with one decimal.
  const double figures[kMeterCount] = {DataQuality(totals), ClassificationQuality(totals, study.layout),
                                       ChannelQuality(totals, study.layout)};
  for (int m = 0; m < kMeterCount; ++m) {
    const MeterDisplay shown = ShowMeter(meters.meters[static_cast<std::size_t>(m)], figures[m]);
    std::string label = std::string(MeterName(m)) + ":";
    std::fprintf(out, "%-24s%s\n", label.c_str(),
                 shown.text.empty() ? (Fixed(figures[m], 1) + "%").c_str() : shown.text.c_str());
  }
  std::fprintf(out, "Damage:         %d corrupted bytes, %d backward time steps\n",
               counts.corruptedBytes, counts.backwardSteps);
  // The total tally merged above is reused, so the lanes are not merged a second time.
  for (const std::string& warning : WarningsFor(study, counts, totalSpeeds)) {
    std::fprintf(out, "Warning: %s\n", warning.c_str());
  }
}

}  // namespace owb
