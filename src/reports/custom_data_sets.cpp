/*
 * Implements the custom report data sets over AllReportData. Each set builds its rows as Position
 * entries when First runs, then answers field names for the current row and falls back to the
 * table's report variables. Master sets write their current row into the table's shared
 * CustomCursor on every First and Next. The detail sets read that cursor in Collect, so a detail
 * must be started with First after its master has moved. MakeCustomDataSets creates the ten sets
 * in designer order and builds each one's field list.
 */
#include "reports/custom_data_sets.h"

#include <fmt/format.h>

#include <charconv>
#include <optional>

#include "reports/report_text.h"

namespace owb {
namespace {

// "Class12Count" -> 12 for prefix "Class" and suffix "Count".
std::optional<int> NumberedField(std::string_view field, std::string_view prefix,
                                 std::string_view suffix) {
  // Rejects names with no room for a digit between prefix and suffix, and names not framed by
  // both. For example, "ClassCount" has nothing between "Class" and "Count".
  if (field.size() <= prefix.size() + suffix.size() || field.substr(0, prefix.size()) != prefix ||
      field.substr(field.size() - suffix.size()) != suffix) {
    return std::nullopt;
  }
  const std::string_view digits = field.substr(prefix.size(), field.size() - prefix.size() - suffix.size());
  int n = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // Every character between must be parsed, and the number must be at least 1, so "Class0Count",
  // "Class1xCount" and "Class-2Count" all give nullopt.
  if (error != std::errc() || end != digits.data() + digits.size() || n < 1) return std::nullopt;
  return n;
}

// Plain decimal text with no grouping; every count the sets return goes through here.
std::string Number(std::int64_t n) { return fmt::format("{}", n); }

// The rows a data set walks, worked out by First from the master's choice.
struct Position {
  std::size_t item = 0;  // interval, weekly-average record or week
  // An index for the table's SectionName, either a lane or table_.totalSection().
  int section = 0;
  int day = 0;           // Volume Stats: day of the week 0..6, 7 the average day
  int stat = 0;          // Volume Stats: 0..5
};

// Shared row engine: the subclass fills rows_ in Collect and this class moves at_ over them. Rows
// are rebuilt on every First, so a detail restarted under a master follows the master's current
// cursor.
class WalkedSet : public CustomDataSet {
 public:
  using CustomDataSet::CustomDataSet;

  void First() override {
    rows_.clear();
    Collect(rows_);
    at_ = 0;
  }
  // Next stops at the end, so extra calls leave at_ at rows_.size() and Eof stays true.
  void Next() override {
    if (at_ < rows_.size()) ++at_;
  }
  bool Eof() const override { return at_ >= rows_.size(); }
  // The row's own field is used first. Names the subclass does not handle, and every name after
  // Eof, go to the table's report variables.
  std::optional<std::string> GetValue(std::string_view field) const override {
    if (!Eof()) {
      if (auto v = Field(rows_[at_], field)) return v;
    }
    return table_.Variable(field);
  }

 protected:
  // Appends the rows for the current cursor in walking order; First calls it with an emptied
  // vector.
  virtual void Collect(std::vector<Position>& rows) const = 0;
  // Gives nullopt for names this set does not answer, so GetValue can fall back to the variables.
  virtual std::optional<std::string> Field(const Position& at, std::string_view field) const = 0;

  const CustomCursor& cursor() const { return table_.cursor(); }

  // The interval records the master chose, in time order.
  void ChosenIntervals(std::vector<std::size_t>& out) const {
    const auto& days = table_.Days();
    auto addDay = [&](std::size_t d) {
      // A day's interval records are contiguous: firstInterval up to firstInterval + intervalCount
      // - 1.
      for (std::size_t i = 0; i < days[d].intervalCount; ++i) out.push_back(days[d].firstInterval + i);
    };
    const CustomCursor& c = cursor();
    switch (c.mode) {
      case CustomIteration::kAll:
        for (std::size_t i = 0; i < table_.Intervals().size(); ++i) out.push_back(i);
        break;
      case CustomIteration::kDate:
        // An out-of-range date, such as the Days().size() a Date master stores after its end,
        // yields no rows.
        if (c.date < days.size()) addDay(c.date);
        break;
      case CustomIteration::kWeekday:
        for (std::size_t d = 0; d < days.size(); ++d) {
          // Collects every day whose DayOfWeek() equals the cursor's weekday, across all weeks, in
          // day order.
          if (days[d].start.DayOfWeek() == c.weekday) addDay(d);
        }
        break;
      case CustomIteration::kWeek:
        // A week index at or past Weeks().size(), as a Week master stores after its end, yields no
        // rows. firstDay and lastDay are both included.
        if (c.week < table_.Weeks().size()) {
          const WeekNode& w = table_.Weeks()[c.week];
          for (std::size_t d = w.firstDay; d <= w.lastDay; ++d) addDay(d);
        }
        break;
    }
  }

  // Every lane of each item, or the master's (or the total) section alone.
  void WithSections(const std::vector<std::size_t>& items, bool stepLanes,
                    std::vector<Position>& rows) const {
    for (std::size_t item : items) {
      // Lanes are stepped only when the caller asks and no Lanes master supplies the section. Each
      // item then gives laneCount() rows in lane order, so 3 intervals on 2 lanes give 6 rows.
      if (stepLanes && !cursor().laneFromMaster) {
        for (int s = 0; s < table_.laneCount(); ++s) rows.push_back({item, s, 0, 0});
      } else {
        // Otherwise each item gives one row on the cursor's section.
        rows.push_back({item, cursor().section, 0, 0});
      }
    }
  }

  std::optional<std::string> LaneField(int section, std::string_view field) const {
    if (field == "Lane") return table_.SectionName(section);
    if (field == "LaneAbbr") return table_.SectionAbbreviation(section);
    return std::nullopt;
  }

  // "dd/mm" (or "mm/dd"), a line feed and the weekday (three letters for a one-lane study).
  std::string DayOfWeekText(QVDateTime t) const {
    std::string name = WeekdayName(t.DayOfWeek());
    // In a one-lane study the weekday is cut to three characters, so "Monday" becomes "Mon".
    if (table_.laneCount() == 1) name.resize(3);
    return ReportDayMonth(t, table_.metric()) + "\n" + name;
  }

  // The time texts of a record starting at `start`.
  std::optional<std::string> TimeField(QVDateTime start, std::string_view field) const {
    // Time is the start with the interval text, FromTime the start alone, and ToTime the
    // interval's last minute. With plainOnly, the date goes before Time and FromTime but not
    // ToTime.
    const bool time = field == "Time", from = field == "FromTime", to = field == "ToTime";
    if (!time && !from && !to) return std::nullopt;
    if (to) return ReportTime(IntervalLastMinute(start, table_.interval()));
    std::string head = ReportTime(start);
    if (table_.plainOnly()) head = ReportDate(start, table_.metric()) + " " + head;
    return from ? head : IntervalText(std::move(head), start, table_.interval());
  }

  // A count of a record without data: 0, or "-" when a week is shown.
  std::string CountText(bool noData, std::uint32_t count) const {
    // Only the noData flag picks the placeholder, so a record with data shows "0" when it counts
    // nothing.
    if (noData) return cursor().mode == CustomIteration::kWeek ? "-" : "0";
    return Number(count);
  }

  std::string AverageDayLabel() const {
    return table_.laneCount() == 1 ? "Average" : "Daily Average";
  }

  std::vector<Position> rows_;
  std::size_t at_ = 0;
};

// "Classification Data", "Speed Data", "Volume Data", "Hose Hit Data".
class IntervalSet : public WalkedSet {
 public:
  enum class What { kClasses, kSpeeds, kVolumes, kHits };

  IntervalSet(AllReportData& table, std::string name, What what)
      : WalkedSet(table, std::move(name)), what_(what) {}

  // The field list has the kind's leading name field(s), then the five common fields, then a
  // Title/Count pair per class, speed bin or lane, numbered from 1. For example, three classes end
  // in Class1Title, Class1Count … Class3Count.
  void Rebuild() override {
    fields_.clear();
    switch (what_) {
      case What::kClasses: fields_ = {"Classification"}; break;
      case What::kSpeeds: fields_ = {"Speed"}; break;
      default: fields_ = {"Lane", "LaneAbbr"}; break;
    }
    for (const char* f : {"DayOfWeek", "Date", "Time", "FromTime", "Count"}) fields_.push_back(f);
    int n = 0;
    switch (what_) {
      case What::kClasses: n = table_.classCount(); break;
      case What::kSpeeds: n = table_.speedBinCount(); break;
      default: n = table_.laneCount(); break;
    }
    for (int i = 1; i <= n; ++i) {
      fields_.push_back(fmt::format("{}{}Title", Prefix(), i));
      fields_.push_back(fmt::format("{}{}Count", Prefix(), i));
    }
  }

 protected:
  void Collect(std::vector<Position>& rows) const override {
    std::vector<std::size_t> items;
    ChosenIntervals(items);
    // Volume and hit data step through the lanes; classification and speed data stay on the
    // cursor's single section.
    WithSections(items, what_ == What::kVolumes || what_ == What::kHits, rows);
  }

  std::optional<std::string> Field(const Position& at, std::string_view field) const override {
    const IntervalNode& r = table_.Intervals()[at.item];
    const int s = at.section;
    if (auto v = LaneField(s, field)) return v;
    // Classification and Speed give the row's section name, not a class or bin name.
    if ((what_ == What::kClasses && field == "Classification") ||
        (what_ == What::kSpeeds && field == "Speed")) {
      return table_.SectionName(s);
    }
    if (field == "Date") return ReportDate(r.start, table_.metric());
    if (field == "DayOfWeek") return DayOfWeekText(r.start);
    // Week is not in the field list but is still answered: the start date of the week holding the
    // record's day.
    if (field == "Week") {
      return ReportDate(table_.Weeks()[table_.Days()[r.day].week].start, table_.metric());
    }
    if (auto v = TimeField(r.start, field)) return v;
    // The third argument to Count is 1 for hit data and 0 otherwise, for both Count and the lane
    // VolumeN/HitsN counts.
    const int own = what_ == What::kHits ? 1 : 0;
    if (field == "Count") return CountText(r.noData, table_.Count(at.item, s, own));
    if (auto n = NumberedField(field, Prefix(), "Title")) return Title(*n);
    if (auto n = NumberedField(field, Prefix(), "Count")) {
      switch (what_) {
        case What::kClasses:
        case What::kSpeeds: {
          // The nth class or speed bin is looked up through ColumnPosition; a number with no
          // column gives nullopt, which shows as an empty cell.
          const int position = table_.ColumnPosition(
              what_ == What::kClasses ? kCustomClass : kCustomSpeed, *n - 1);
          if (position < 0) return std::nullopt;
          return CountText(r.noData, table_.Count(at.item, s, position));
        }
        default:
          // For volumes and hits, n names a lane: VolumeNCount reads lane n - 1 whatever the row's
          // section is.
          if (*n > table_.laneCount()) return std::nullopt;
          return CountText(r.noData, table_.Count(at.item, *n - 1, own));
      }
    }
    // Only volume data answers the peak fields, from the stats of the row's section on the
    // record's day.
    if (what_ == What::kVolumes) return PeakField(table_.Days()[r.day].stats[static_cast<std::size_t>(s)], field);
    return std::nullopt;
  }

 private:
  const char* Prefix() const {
    switch (what_) {
      case What::kClasses: return "Class";
      case What::kSpeeds: return "Speed";
      case What::kVolumes: return "Volume";
      case What::kHits: return "Hits";
    }
    return "";
  }

  // Titles come from the column table for classes and speeds, and from the lane names for volumes
  // and hits.
  std::optional<std::string> Title(int n) const {
    if (what_ == What::kClasses || what_ == What::kSpeeds) {
      const int position =
          table_.ColumnPosition(what_ == What::kClasses ? kCustomClass : kCustomSpeed, n - 1);
      if (position < 0) return std::nullopt;
      return table_.ColumnTable()[static_cast<std::size_t>(position)].name;
    }
    if (n > table_.laneCount()) return std::nullopt;
    return table_.SectionName(n - 1);
  }

  // The day's one-hour peaks of the record's lane.
  static std::optional<std::string> PeakField(const DailyStats& d, std::string_view field) {
    // A half-day with no positive peak volume shows "-" for both its time and its count.
    if (field == "AMPeakTime") return d.amPeakVolume > 0 ? ReportTime(d.amPeakStart) : "-";
    if (field == "PMPeakTime") return d.pmPeakVolume > 0 ? ReportTime(d.pmPeakStart) : "-";
    if (field == "AMPeakCount") return d.amPeakVolume > 0 ? Number(d.amPeakVolume) : "-";
    if (field == "PMPeakCount") return d.pmPeakVolume > 0 ? Number(d.pmPeakVolume) : "-";
    return std::nullopt;
  }

  What what_;
};

// "Weekly Average Data": the average day of each week (of the master's week).
class WeeklyAverageSet : public WalkedSet {
 public:
  using WalkedSet::WalkedSet;

  void Rebuild() override {
    fields_ = {"Lane", "LaneAbbr", "DayOfWeek", "Date", "Time", "FromTime", "Count"};
  }

 protected:
  // With a Week master only that week's average records are collected, and lanes are stepped only
  // in that mode; without one, every week's records are taken.
  void Collect(std::vector<Position>& rows) const override {
    std::vector<std::size_t> items;
    const auto& weeks = table_.Weeks();
    const bool week = cursor().mode == CustomIteration::kWeek;
    for (std::size_t w = 0; w < weeks.size(); ++w) {
      if (week && w != cursor().week) continue;
      for (std::size_t a = 0; a < weeks[w].averageCount; ++a) items.push_back(weeks[w].firstAverage + a);
    }
    WithSections(items, week, rows);
  }

  std::optional<std::string> Field(const Position& at, std::string_view field) const override {
    const WeeklyAverageIntervalNode& r = table_.WeeklyAverages()[at.item];
    if (auto v = LaneField(at.section, field)) return v;
    // Average records have no real date, so Date and DayOfWeek both give the average label.
    if (field == "Date" || field == "DayOfWeek") return AverageDayLabel();
    if (auto v = TimeField(r.start, field)) return v;
    // A record averaged over zero days is treated as a record without data.
    if (field == "Count") return CountText(r.days == 0, table_.AverageCount(at.item, at.section, 0));
    return std::nullopt;
  }
};

// "Volume Stats": six figures per day of a week and lane, then those of the week's average day.
class VolumeStatsSet : public WalkedSet {
 public:
  using WalkedSet::WalkedSet;

  void Rebuild() override {
    fields_ = {"Lane", "LaneAbbr", "DayOfWeek", "Date", "StatTitle", "StatValue"};
  }

 protected:
  // Each week gives 8 days (0..6 the week's days, 7 its average day) × the lanes stepped × 6
  // stats. For example, one week with two lanes stepped gives 8 × 2 × 6 = 96 rows. Lanes are
  // stepped only under a Week master with no Lanes master.
  void Collect(std::vector<Position>& rows) const override {
    const bool week = cursor().mode == CustomIteration::kWeek;
    const bool stepLanes = week && !cursor().laneFromMaster;
    for (std::size_t w = 0; w < table_.Weeks().size(); ++w) {
      if (week && w != cursor().week) continue;
      for (int day = 0; day <= 7; ++day) {
        for (int s = 0; s < (stepLanes ? table_.laneCount() : 1); ++s) {
          for (int stat = 0; stat < 6; ++stat) {
            rows.push_back({w, stepLanes ? s : cursor().section, day, stat});
          }
        }
      }
    }
  }

  std::optional<std::string> Field(const Position& at, std::string_view field) const override {
    // Indexed by Position::stat; the StatValue switches below follow the same order.
    static const char* const kTitles[] = {"Lane Total", "Day Total", "AM Peak",
                                          "AM Count",   "PM Peak",   "PM Count"};
    if (auto v = LaneField(at.section, field)) return v;
    const WeekNode& week = table_.Weeks()[at.item];
    const DayNode* day = nullptr;
    // Day slots past lastDay, in a short week, have no DayNode; slot 7 is the average day.
    if (at.day < 7 && week.firstDay + static_cast<std::size_t>(at.day) <= week.lastDay) {
      day = &table_.Days()[week.firstDay + static_cast<std::size_t>(at.day)];
    }
    if (field == "Date" || field == "DayOfWeek") {
      if (at.day == 7) return AverageDayLabel();
      if (day == nullptr) return std::string();
      return field == "Date" ? ReportDate(day->start, table_.metric()) : DayOfWeekText(day->start);
    }
    if (field == "StatTitle") return std::string(kTitles[at.stat]);
    if (field != "StatValue") return std::nullopt;

    const std::size_t s = static_cast<std::size_t>(at.section);
    const std::size_t total = static_cast<std::size_t>(table_.totalSection());
    // Day Total is printed once per day, on the last lane's row, from the total section; the other
    // lanes leave it empty.
    const bool lastLane = at.section == table_.laneCount() - 1;
    if (at.day == 7) {
      const WeeklyStats& w = week.stats[s];
      switch (at.stat) {
        case 0: return Number(w.dayVolume);
        case 1: return lastLane ? Number(week.stats[total].dayVolume) : std::string();
        case 2: return w.amPeakVolume > 0 ? ReportTime(w.amPeakTime) : "-";
        case 3: return w.amPeakVolume > 0 ? Number(w.amPeakVolume) : "-";
        case 4: return w.pmPeakVolume > 0 ? ReportTime(w.pmPeakTime) : "-";
        default: return w.pmPeakVolume > 0 ? Number(w.pmPeakVolume) : "-";
      }
    }
    // Missing and padding days show "-", except Day Total on lanes other than the last, which
    // stays empty as it does on real days.
    if (day == nullptr || day->padding) return at.stat == 1 && !lastLane ? std::string() : "-";
    const DailyStats& d = day->stats[s];
    switch (at.stat) {
      case 0: return Number(d.dayVolume);
      case 1: return lastLane ? Number(day->stats[total].dayVolume) : std::string();
      case 2: return d.amPeakVolume > 0 ? ReportTime(d.amPeakStart) : "-";
      case 3: return d.amPeakVolume > 0 ? Number(d.amPeakVolume) : "-";
      case 4: return d.pmPeakVolume > 0 ? ReportTime(d.pmPeakStart) : "-";
      default: return d.pmPeakVolume > 0 ? Number(d.pmPeakVolume) : "-";
    }
  }
};

// The masters: each row sets what the interval data sets walk.
class MasterSet : public WalkedSet {
 public:
  enum class What { kLanes, kDate, kWeekday, kWeek };

  MasterSet(AllReportData& table, std::string name, What what)
      : WalkedSet(table, std::move(name)), what_(what) {}

  void Rebuild() override {
    switch (what_) {
      case What::kLanes: fields_ = {"Lane", "LaneAbbr"}; break;
      case What::kDate: fields_ = {"Date", "DayOfWeek"}; break;
      case What::kWeekday: fields_ = {"DayOfWeek"}; break;
      case What::kWeek: fields_ = {"Week", "Date"}; break;
    }
  }
  void First() override {
    WalkedSet::First();
    // Choose runs after moving, so a detail started next sees this row in the cursor.
    Choose();
  }
  void Next() override {
    WalkedSet::Next();
    Choose();
  }
  std::optional<std::string> GetValue(std::string_view field) const override {
    if (what_ == What::kWeek && field == "Date" && Eof()) return std::string("???");
    return WalkedSet::GetValue(field);
  }

 protected:
  void Collect(std::vector<Position>& rows) const override {
    std::size_t n = 0;
    switch (what_) {
      case What::kLanes:
        // One row per lane, plus a total row when there is more than one lane; a one-lane study
        // gets a single row.
        n = static_cast<std::size_t>(table_.laneCount() + (table_.laneCount() > 1 ? 1 : 0));
        break;
      case What::kDate: n = table_.Days().size(); break;
      case What::kWeekday: n = 7; break;
      case What::kWeek: n = table_.Weeks().size(); break;
    }
    for (std::size_t i = 0; i < n; ++i) rows.push_back({i, 0, 0, 0});
  }

  std::optional<std::string> Field(const Position& at, std::string_view field) const override {
    switch (what_) {
      case What::kLanes: {
        // After the lanes comes the total row.
        const int s = at.item < static_cast<std::size_t>(table_.laneCount()) ? static_cast<int>(at.item)
                                                                              : table_.totalSection();
        return LaneField(s, field);
      }
      case What::kDate: {
        const DayNode& day = table_.Days()[at.item];
        if (field == "Date") return ReportDate(day.start, table_.metric());
        if (field == "DayOfWeek") return DayOfWeekText(day.start);
        return std::nullopt;
      }
      case What::kWeekday:
        // Rows 0..6 are shown as WeekdayName(1..7), the same value Choose stores in the cursor.
        if (field == "DayOfWeek") return std::string(WeekdayName(static_cast<int>(at.item) + 1));
        return std::nullopt;
      case What::kWeek: {
        const QVDateTime start = table_.Weeks()[at.item].start;
        if (field == "Week") return ReportDate(start, table_.metric());
        // Date uses the process's short locale format, unlike Week, which uses the report date.
        if (field == "Date") return start.FormatLocaleDate(ProcessDateFormats().shortDate);
        return std::nullopt;
      }
    }
    return std::nullopt;
  }

 private:
  // Runs after every First and Next, including at Eof, when row falls back to 0.
  void Choose() {
    CustomCursor& c = table_.cursor();
    const std::size_t row = at_ < rows_.size() ? rows_[at_].item : 0;
    switch (what_) {
      case What::kLanes:
        // A Lanes master sets only the section and leaves the mode alone, so it can nest with a
        // date, weekday or week master.
        c.laneFromMaster = true;
        c.section = row < static_cast<std::size_t>(table_.laneCount()) ? static_cast<int>(row)
                                                                       : table_.totalSection();
        break;
      case What::kDate:
        c.mode = CustomIteration::kDate;
        // At Eof the date becomes Days().size(), which ChosenIntervals treats as out of range, so
        // its details walk nothing.
        c.date = at_ < rows_.size() ? row : table_.Days().size();
        break;
      case What::kWeekday:
        c.mode = CustomIteration::kWeekday;
        c.weekday = static_cast<int>(row) + 1;
        break;
      case What::kWeek:
        c.mode = CustomIteration::kWeek;
        // At Eof the week becomes Weeks().size(), so interval, average and stats details collect
        // no rows.
        c.week = at_ < rows_.size() ? row : table_.Weeks().size();
        break;
    }
  }

  What what_;
};

}  // namespace

// Appends to sets, so entries already there stay in front; Rebuild then runs over the whole
// vector, including them.
void MakeCustomDataSets(AllReportData& table, std::vector<std::unique_ptr<CustomDataSet>>& sets) {
  using I = IntervalSet::What;
  using M = MasterSet::What;
  sets.push_back(std::make_unique<IntervalSet>(table, "Classification Data", I::kClasses));
  sets.push_back(std::make_unique<IntervalSet>(table, "Speed Data", I::kSpeeds));
  sets.push_back(std::make_unique<IntervalSet>(table, "Volume Data", I::kVolumes));
  sets.push_back(std::make_unique<IntervalSet>(table, "Hose Hit Data", I::kHits));
  sets.push_back(std::make_unique<WeeklyAverageSet>(table, "Weekly Average Data"));
  sets.push_back(std::make_unique<VolumeStatsSet>(table, "Volume Stats"));
  sets.push_back(std::make_unique<MasterSet>(table, "Lanes (Master DataSet)", M::kLanes));
  sets.push_back(std::make_unique<MasterSet>(table, "Date (Master DataSet)", M::kDate));
  sets.push_back(std::make_unique<MasterSet>(table, "Day Of Week (Master DataSet)", M::kWeekday));
  sets.push_back(std::make_unique<MasterSet>(table, "Week (Master DataSet)", M::kWeek));
  for (auto& set : sets) set->Rebuild();
}

}  // namespace owb
