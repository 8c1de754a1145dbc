/*
 * Models the range selection dialog: the constructor fills the period, option and PRN/TMG fields
 * from a stored range selection and the study, guessing directions from lane names, and then
 * builds the kind grid. The window edits the public fields and calls setters such as
 * SetIntervalIndex and SetExportType, which re-align the times or rebuild the grid. View decides
 * from the effective export type which panels show, and ContinueEnabled and Confirm use those same
 * decisions when writing the choice back through ConfirmPeriod and ConfirmFields. List choices are
 * kept as indices and turned into codes or texts only on confirmation.
 */
#include "exports/range_selection_dialog.h"

#include <algorithm>
#include <charconv>

#include "core/text_util.h"
#include "exports/direction_guess.h"
#include "exports/export_destination.h"
#include "exports/export_types.h"
#include "exports/selection_range.h"
#include "exports/selection_texts.h"

namespace owb {
namespace {

// Matches the 12-character station fields of the PRN variants; ODOT and MnDOT use the shorter
// 8-character station ID instead.
constexpr int kPrnStationLength = 12;
constexpr int kOdotStationLength = 8;

// ODOT and MnDOT share one set of fields: station ID, two direction lists, lane counts and lane
// configuration.
bool IsOdotType(std::int32_t type) {
  return type == kExportOdot || type == kExportMndot;
}

// The list index of a code; fallback when the list does not hold it.
int IndexOfCode(std::span<const ListEntry> list, std::int32_t code, int fallback) {
  // A linear scan, so when a code appears twice the first index wins.
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].code == code) return static_cast<int>(i);
  }
  return fallback;
}

// An index that is negative or past the end reads entry 0, so the list must not be empty.
const ListEntry& EntryAt(std::span<const ListEntry> list, int index) {
  const std::size_t i = index >= 0 && static_cast<std::size_t>(index) < list.size()
                            ? static_cast<std::size_t>(index)
                            : 0;
  return list[i];
}

// Any out-of-range index becomes 0; for example, index 5 with size 3 gives 0, and any index with
// size 0 gives 0.
int ClampIndex(int index, std::size_t size) {
  return index >= 0 && static_cast<std::size_t>(index) < size ? index : 0;
}

// The whole trimmed text must parse as a number: "1.25" gives 1.25, while "", "abc" or "1.2x" give
// the neutral factor 1.0.
double ReadFactor(std::string_view text) {
  const std::string_view t = TrimBlanksAndControls(text);
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (t.empty() || ec != std::errc() || ptr != t.data() + t.size()) return 1.0;
  return value;
}

// Removes only space characters; tabs and other blanks stay.
std::string WithoutBlanks(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

// A text shorter than the length is kept whole, so "AB" cut to 6 stays "AB".
std::string CutTo(std::string_view text, int length) {
  return std::string(text.substr(0, static_cast<std::size_t>(length)));
}

}  // namespace

// Either the process date preference or a metric study setting makes dates day first.
bool DatesDayFirst(const DeviceData& study) {
  return ProcessDateFormats().dayFirst || study.settings.metric != 0;
}

// A study with no scheme counts as not FHWA, which keeps TMG from being completed.
bool IsFhwaScheme(const DeviceData& study) {
  return study.studyScheme != nullptr &&
         (study.studyScheme->schemeId == 1 || study.studyScheme->copiedFromId == 1);
}

RangeSelectionDialog::RangeSelectionDialog(const DeviceData& study, const RangeSelection& range,
                                           const SelectionDialogSetup& setup,
                                           const ExportFields* fields)
    : study_(&study), setup_(setup), laneNames_(StudyLaneNames(study)), days_(DataDays(study)) {
  intervalIndex_ = IntervalListIndex(range.interval);
  // An export type with no name falls back to CSV, so the type lists always have an entry in
  // force.
  exportType_ = ExportTypeName(range.exportType).empty() ? kExportCsv : range.exportType;

  // The period: the range's own when it has one, else all the data.
  byDays = range.byDays;
  QVDateTime start = range.start;
  QVDateTime stop = range.end;
  // The stored period is used only when both ends are set and the stop is not before the start;
  // otherwise the dialog opens on all the data.
  if (start.value() == 0 || stop.value() == 0 || stop < start) {
    start = DataStart(study);
    stop = DataStop(study);
  }
  // When the start's day is not among the data days, the first day is preselected; if days repeat,
  // the last match wins.
  dayIndex = 0;
  for (std::size_t i = 0; i < days_.size(); ++i) {
    if (days_[i] == start.StartOfDay()) dayIndex = static_cast<int>(i);
  }
  // With no stored day count, the field shows every data day, at least 1; for example, 3 data days
  // give "3".
  numberOfDays =
      std::to_string(range.byDays && range.numberOfDays > 0
                         ? range.numberOfDays
                         : std::max<std::int32_t>(1, static_cast<std::int32_t>(days_.size())));
  startDate = DateFieldText(start, setup_.dayFirst);
  startTime = TimeFieldText(start);
  stopDate = DateFieldText(stop, setup_.dayFirst);
  stopTime = TimeFieldText(stop);
  // Snaps the date and time texts just filled to the interval in force, as when the user leaves
  // those fields.
  LeaveStartTime();
  LeaveStopTime();

  csv.column85thPercentile = range.column85thPercentile;
  csv.columnMeanSpeed = range.columnMeanSpeed;
  // A stored timestamp code missing from the list selects entry 0.
  csv.timestampIndex = IndexOfCode(TimestampFormatList(), range.timestampFormat, 0);

  report.showComments = range.showComments;
  report.hideFilePath = range.hideFilePath;
  report.column85thPercentile = range.column85thPercentile;
  report.columnMeanSpeed = range.columnMeanSpeed;
  report.showAadt = range.showAadt;
  report.showOnlyDaysWithData = range.showOnlyDaysWithData;
  report.weekStartIndex = IndexOfCode(WeekStartList(), range.weekStart, 0);
  report.adtIndex = IndexOfCode(AdtCalculationList(), range.adtCalculation, 0);

  // The trimmed location seeds both the ODOT/MnDOT station ID and the TMG station ID.
  const std::string location(TrimBlanksAndControls(study.settings.location.view()));
  // Lane names come from layout lanes 0 and 1 only when the study has that many lanes; otherwise
  // they are empty and the guesses below see "".
  const std::string laneName1 = laneNames_.empty() ? "" : StudyLayout(study).lanes[0].name.str();
  const std::string laneName2 = laneNames_.size() < 2 ? "" : StudyLayout(study).lanes[1].name.str();

  // Without export fields, the PRN station, ID, city, county and location texts keep their empty
  // defaults.
  if (fields != nullptr) {
    prn.stationNumber = fields->stationNumber;
    prn.idNumber = fields->idNumber;
    prn.city = fields->city;
    prn.county = fields->county;
    prn.locationData = fields->locationData;
  }
  prn.splitByDay = range.splitByDay;
  prn.filenameFormatIndex =
      ClampIndex(setup_.exportSettings.prnFileFormat, PredefinedFilenameFormatNames().size());
  prn.customText = setup_.exportSettings.customText;
  prn.customFormat = setup_.exportSettings.customFormat;
  prn.primaryDirection = 0;
  // INDOT direction indices per lane: 0 when the lane name reads as positive, else 1.
  prn.indotDirection = {IsIndotPositive(laneName1) ? 0 : 1, IsIndotPositive(laneName2) ? 0 : 1};
  // Trimmed again after the cut, because eight characters of the location can end in blanks.
  prn.odotStationId = std::string(TrimBlanksAndControls(CutTo(location, kOdotStationLength)));
  prn.odotDirection = {GuessDirectionCode(laneName1), GuessDirectionCode(laneName2)};
  // Index 1 of the digit list is preselected for each lane that exists and index 0 for each lane
  // that does not.
  prn.odotLanes = {laneNames_.empty() ? 0 : 1, laneNames_.size() < 2 ? 0 : 1};

  tmg.stationId = location;
  tmg.stateFips = ClampIndex(setup_.exportSettings.stateFipsCode, StateFipsList().size());
  // For all four TMG slots, a direction guess of 0 keeps index 0, and so does a guessed code
  // missing from the TMG list; the lane index is 1 only for existing lanes.
  for (std::size_t k = 0; k < tmg.direction.size(); ++k) {
    const std::string name =
        k < laneNames_.size() ? StudyLayout(study).lanes[k].name.str() : std::string();
    const std::int32_t guess = GuessDirectionCode(name);
    tmg.direction[k] = guess == 0 ? 0 : IndexOfCode(TmgDirectionList(), guess, 0);
    tmg.lane[k] = k < laneNames_.size() ? 1 : 0;
  }

  // Must come after exportType_ is set, because the offered kinds depend on the effective type.
  BuildGrid(range.entries);
}

// The offered kinds depend on the mode, the effective type and whether the layout has hose pairs;
// the given entries are then checked in the new grid.
void RangeSelectionDialog::BuildGrid(const SelectionEntries& checked) {
  const bool pairs = LayoutHasHosePairs(StudyLayout(*study_));
  grid_ = KindGrid(setup_.mode, KindsOffered(setup_.mode, EffectiveType(), pairs), laneNames_);
  grid_.CheckEntries(checked);
}

void RangeSelectionDialog::SetIntervalIndex(int index) {
  // An out-of-range index means no interval, and Interval() then falls back to 60; the fields are
  // re-aligned to the new interval.
  intervalIndex_ =
      index >= 0 && static_cast<std::size_t>(index) < IntervalList().size() ? index : -1;
  LeaveStartTime();
  LeaveStopTime();
}

std::int32_t RangeSelectionDialog::Interval() const {
  if (intervalIndex_ < 0) return 60;
  return IntervalList()[static_cast<std::size_t>(intervalIndex_)].code;
}

// Kept in days_ order so a text's position equals dayIndex.
std::vector<std::string> RangeSelectionDialog::DayTexts() const {
  std::vector<std::string> texts;
  for (QVDateTime day : days_) {
    texts.push_back(setup_.dayFirst ? day.FormatDMY("/") : day.FormatMDY("/"));
  }
  return texts;
}

void RangeSelectionDialog::LeaveStartTime() {
  AlignStartFields(startDate, startTime, Interval(), setup_.dayFirst);
}

void RangeSelectionDialog::LeaveStopTime() {
  AlignStopFields(stopDate, stopTime, Interval(), setup_.dayFirst);
}

std::string RangeSelectionDialog::DataStartText() const {
  const QVDateTime t = DataStart(*study_);
  // Formats the date in the dialog's day order, a blank, and then hours and minutes.
  return (setup_.dayFirst ? t.FormatDMY("/") : t.FormatMDY("/")) + " " + t.FormatHM(":");
}

std::string RangeSelectionDialog::DataStopText() const {
  const QVDateTime t = DataStop(*study_);
  return (setup_.dayFirst ? t.FormatDMY("/") : t.FormatMDY("/")) + " " + t.FormatHM(":");
}

void RangeSelectionDialog::SetExportType(std::int32_t type) {
  // Unknown types are ignored; the current checks are read before exportType_ changes and handed
  // to the rebuilt grid.
  if (ExportTypeName(type).empty()) return;
  const SelectionEntries checked = grid_.Entries();
  exportType_ = type;
  BuildGrid(checked);
}

std::int32_t RangeSelectionDialog::EffectiveType() const {
  // View, the grid, Confirm and the file name editor all go by this type rather than by
  // exportType_.
  return EffectiveExportType(exportType_, *study_);
}

std::vector<std::string> RangeSelectionDialog::HdotDirections() const {
  std::vector<std::string> names;
  const LAYOUT_DATA& layout = StudyLayout(*study_);
  // At most two names, from layout lanes 0 and 1, so primaryDirection is 0 or 1.
  for (std::size_t k = 0; k < std::min<std::size_t>(laneNames_.size(), 2); ++k) {
    names.push_back(layout.lanes[k].name.str());
  }
  return names;
}

OptionsView RangeSelectionDialog::View() const {
  OptionsView v;
  // Report mode shows the report and weekly options whatever the export type is.
  if (setup_.mode == SelectionMode::Report) {
    v.reportOptions = true;
    v.weeklyOptions = true;
    v.aadtFactorEnabled = report.showAadt;
    return v;
  }
  const std::int32_t type = EffectiveType();
  const int lanes = static_cast<int>(laneNames_.size());
  if (type == kExportCsv) {
    v.csvColumns = true;
    v.timestampList =
        grid_.IsKindChecked(kKindVehicleList) || grid_.IsKindChecked(kKindHoseHitList);
  } else if (type == kExportPdf) {
    v.reportOptions = true;
  } else if (IsPrnExportType(type)) {
    const bool odot = IsOdotType(type);
    v.prnFields = true;
    v.stationLabel = odot ? selection_text::kStationId : selection_text::kStationNumber;
    v.stationMaxLength = odot ? kOdotStationLength : kPrnStationLength;
    v.cityCountyLocation = !odot;
    v.filenameOptions = prn.autoGenerateFilenames;
    const bool custom = prn.filenameFormatIndex == kCustomFilenameFormatIndex;
    v.customText = prn.autoGenerateFilenames && !custom;
    v.editCustomFormat = prn.autoGenerateFilenames && custom;
    v.primaryDirection = type == kExportHdot;
    v.indotLists = type == kExportIndot ? std::min(lanes, 2) : 0;
    v.odotFields = odot;
    v.odotSecondDirection = odot && lanes >= 2;
  } else if (type == kExportGeocounts) {
    v.geocounts = true;
    v.geocountsStationEnabled = geocounts.autoGenerateFilename;
  } else if (type == kExportTmg) {
    v.tmg = true;
    v.tmgFunctionalClass = grid_.IsKindChecked(kKindVolume);
    v.tmgRestrictions = !grid_.IsKindChecked(kKindVehicleList);
    v.tmgDirections = std::min(lanes, 4);
    // The FHWA panel shows when the scheme is not FHWA, which is also when TmgComplete fails.
    v.fhwaPanel = !IsFhwaScheme(*study_);
  }
  return v;
}

void RangeSelectionDialog::LeaveGeocountsStation() {
  geocounts.stationId = WithoutBlanks(geocounts.stationId);
}

void RangeSelectionDialog::CopyGeocountsStationFromLocation() {
  geocounts.stationId = WithoutBlanks(TrimBlanksAndControls(study_->settings.location.view()));
}

std::string RangeSelectionDialog::GeocountsFileNameShown() const {
  // No name is shown until generation is on and a station is given; the period is computed the
  // same way as on Confirm.
  if (!geocounts.autoGenerateFilename || geocounts.stationId.empty()) return "";
  RangeSelection period;
  ConfirmPeriod(period);
  return GeocountsFileName(geocounts.stationId, period.start, 0);
}

// Gives the format editor a sample direction for the type: HDOT's chosen lane name, INDOT's
// first-lane text or ODOT/MnDOT's first direction code; other types get none.
FilenameFormatDialog RangeSelectionDialog::CustomFormatEditor(QVDateTime today) const {
  const std::int32_t type = EffectiveType();
  const std::string firstLane =
      laneNames_.empty() ? std::string() : StudyLayout(*study_).lanes[0].name.str();
  std::string directionText;
  std::int32_t directionCode = 0;
  if (type == kExportHdot) {
    const std::vector<std::string> names = HdotDirections();
    if (!names.empty()) {
      directionText =
          names[static_cast<std::size_t>(ClampIndex(prn.primaryDirection, names.size()))];
    }
  } else if (type == kExportIndot) {
    directionText = EntryAt(IndotDirectionList(), prn.indotDirection[0]).text;
  } else if (IsOdotType(type)) {
    directionCode = EntryAt(OdotDirection1List(), prn.odotDirection[0]).code;
  }
  return FilenameFormatDialog(prn.customFormat, type, firstLane, directionText, directionCode,
                              today);
}

bool RangeSelectionDialog::TmgComplete() const {
  const OptionsView v = View();
  // Each shown direction slot, the State FIPS and the functional class and restrictions, when
  // shown, must be chosen; even then only an FHWA scheme completes TMG.
  for (int k = 0; k < v.tmgDirections; ++k) {
    if (EntryAt(TmgDirectionList(), tmg.direction[static_cast<std::size_t>(k)]).code ==
        kNotChosen) {
      return false;
    }
  }
  if (EntryAt(StateFipsList(), tmg.stateFips).code == kNotChosen) return false;
  if (v.tmgFunctionalClass &&
      EntryAt(FunctionalClassList(), tmg.functionalClass).code == kNotChosen) {
    return false;
  }
  if (v.tmgRestrictions && EntryAt(RestrictionList(), tmg.restrictions).code == kNotChosen) {
    return false;
  }
  return IsFhwaScheme(*study_);
}

bool RangeSelectionDialog::ContinueEnabled() const {
  if (!grid_.AnyChecked()) return false;
  // TMG completeness is required only for a TMG export; report mode needs only a checked entry.
  return setup_.mode == SelectionMode::Report || EffectiveType() != kExportTmg || TmgComplete();
}

void RangeSelectionDialog::ConfirmPeriod(RangeSelection& range) const {
  range.interval = Interval();
  range.byDays = byDays;
  // By days, the chosen day is clamped into the list (or the data start is used when there are no
  // days), and RangeByDays derives start and end from it and the parsed count.
  if (byDays) {
    const QVDateTime day =
        days_.empty() ? DataStart(*study_)
                      : days_[static_cast<std::size_t>(ClampIndex(dayIndex, days_.size()))];
    range.numberOfDays = ReadNumberOfDays(numberOfDays);
    RangeByDays(day, range.numberOfDays, range.start, range.end);
  } else {
    range.numberOfDays = 0;
    // Unreadable date or time texts fall back to the data's own start and stop.
    range.start =
        ReadDateTimeFields(startDate, startTime, setup_.dayFirst).value_or(DataStart(*study_));
    range.end = ReadDateTimeFields(stopDate, stopTime, setup_.dayFirst).value_or(DataStop(*study_));
  }
}

DialogResult RangeSelectionDialog::Confirm(RangeSelection& range, ExportFields* fields,
                                           bool customReport) const {
  // A disabled Continue leaves the range untouched.
  if (!ContinueEnabled()) return DialogResult::Cancelled;
  ConfirmPeriod(range);
  const bool exportMode = setup_.mode == SelectionMode::Export;
  const std::int32_t type = EffectiveType();
  const bool csvColumns = exportMode && type == kExportCsv;

  range.weekStart = EntryAt(WeekStartList(), report.weekStartIndex).code;
  range.showAadt = report.showAadt;
  range.aadtCorrectionFactor = ReadFactor(report.aadtFactor);
  range.showComments = report.showComments;
  range.hideFilePath = report.hideFilePath;
  // The percentile and mean columns come from the CSV options only for a CSV export, and from the
  // report options otherwise.
  range.column85thPercentile = csvColumns ? csv.column85thPercentile : report.column85thPercentile;
  range.columnMeanSpeed = csvColumns ? csv.columnMeanSpeed : report.columnMeanSpeed;
  range.showOnlyDaysWithData = report.showOnlyDaysWithData;
  range.adtCalculation = EntryAt(AdtCalculationList(), report.adtIndex).code;
  range.entries = grid_.Entries();
  if (exportMode) {
    range.exportType = type;
    range.timestampFormat = EntryAt(TimestampFormatList(), csv.timestampIndex).code;
    range.splitByDay = prn.splitByDay;
    // A predefined format is expanded into a fresh custom format from its index and the custom
    // text, so the range always stores a full format.
    if (prn.filenameFormatIndex == kCustomFilenameFormatIndex) {
      range.customFilenameFormat = prn.customFormat;
    } else {
      range.customFilenameFormat = CustomFilenameFormat();
      SetPredefinedFilenameFormat(range.customFilenameFormat, prn.filenameFormatIndex,
                                  prn.customText);
    }
    if (fields != nullptr) ConfirmFields(*fields);
  }
  // CustomReport is returned only when it is asked for in report mode.
  return customReport && !exportMode ? DialogResult::CustomReport : DialogResult::Confirmed;
}

void RangeSelectionDialog::ConfirmFields(ExportFields& f) const {
  const std::int32_t type = EffectiveType();
  const OptionsView v = View();
  // Starts from defaults, so fields of panels not shown keep "0" texts, codes 0, TMG lanes -1 and
  // no lane configuration.
  f = ExportFields();
  f.directionTexts = {"0", "0", "0", "0"};
  f.directionCodes = {0, 0, 0, 0};
  f.tmgLanes = {-1, -1, -1, -1};
  f.laneConfigCode = std::string(kNoLaneConfiguration);

  if (v.prnFields) {
    // The cut repeats the length limit of the station field for the type in force.
    f.stationNumber = IsOdotType(type) ? CutTo(prn.odotStationId, kOdotStationLength)
                                       : CutTo(prn.stationNumber, kPrnStationLength);
    f.idNumber = prn.idNumber;
    if (v.cityCountyLocation) {
      f.city = prn.city;
      f.county = prn.county;
      f.locationData = prn.locationData;
    }
    if (v.primaryDirection) {
      const std::vector<std::string> names = HdotDirections();
      if (!names.empty()) {
        // HDOT stores the chosen lane name as text and its index, 0 or 1, as code.
        const int chosen = ClampIndex(prn.primaryDirection, names.size());
        f.directionTexts[0] = names[static_cast<std::size_t>(chosen)];
        f.directionCodes[0] = chosen;
      }
    }
    for (int k = 0; k < v.indotLists; ++k) {
      const ListEntry& e =
          EntryAt(IndotDirectionList(), prn.indotDirection[static_cast<std::size_t>(k)]);
      f.directionTexts[static_cast<std::size_t>(k)] = e.text;
      f.directionCodes[static_cast<std::size_t>(k)] = e.code;
    }
    if (v.odotFields) {
      // The second ODOT direction and lane count are written only when the study has two lanes.
      const int shown = v.odotSecondDirection ? 2 : 1;
      for (int k = 0; k < shown; ++k) {
        const auto list = k == 0 ? OdotDirection1List() : OdotDirection2List();
        const ListEntry& e = EntryAt(list, prn.odotDirection[static_cast<std::size_t>(k)]);
        f.directionTexts[static_cast<std::size_t>(k)] = e.text;
        f.directionCodes[static_cast<std::size_t>(k)] = e.code;
        f.laneCounts[static_cast<std::size_t>(k)] =
            EntryAt(DigitList(), prn.odotLanes[static_cast<std::size_t>(k)]).code;
      }
      const ListEntry& config = EntryAt(LaneConfigurationList(), prn.laneConfiguration);
      // The lane configuration keeps the first six characters of the entry text.
      if (config.code != kNotChosen) f.laneConfigCode = CutTo(config.text, 6);
    }
  } else if (v.geocounts) {
    // Geocounts keeps a station only when file names are generated.
    if (geocounts.autoGenerateFilename) f.stationNumber = WithoutBlanks(geocounts.stationId);
  } else if (v.tmg) {
    f.stationNumber = tmg.stationId;
    for (int k = 0; k < 4; ++k) {
      const auto i = static_cast<std::size_t>(k);
      if (k < v.tmgDirections) {
        const ListEntry& e = EntryAt(TmgDirectionList(), tmg.direction[i]);
        f.directionTexts[i] = e.text;
        f.directionCodes[i] = e.code;
        f.tmgLanes[i] = EntryAt(DigitList(), tmg.lane[i]).code;
      } else {
        // Slots beyond the study's lanes, up to four, are marked as not chosen.
        f.directionCodes[i] = kNotChosen;
      }
    }
    f.stateFipsCode = static_cast<std::int32_t>(
        ParseDecimalOrZero(CutTo(EntryAt(StateFipsList(), tmg.stateFips).text, 2)));
    const ListEntry& restriction = EntryAt(RestrictionList(), tmg.restrictions);
    if (v.tmgRestrictions && restriction.code != kNotChosen) {
      // The restriction is read from the first character of the entry text, and the functional
      // class keeps two characters; each is written only when its list is shown and chosen.
      f.restrictions = static_cast<std::int32_t>(ParseDecimalOrZero(CutTo(restriction.text, 1)));
    }
    const ListEntry& fc = EntryAt(FunctionalClassList(), tmg.functionalClass);
    if (v.tmgFunctionalClass && fc.code != kNotChosen) f.functionalClass = CutTo(fc.text, 2);
  }
}

}  // namespace owb
