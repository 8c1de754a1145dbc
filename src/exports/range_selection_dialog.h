#pragma once
// The selection dialog as a model: what to print or export, for which period, at which
// interval, with which options. The window shows this model's lists, texts and states and
// passes the user's changes back; every default and enabling rule is decided here.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/qv_date_time.h"
#include "exports/filename_format_dialog.h"
#include "exports/kind_grid.h"
#include "exports/selection_lists.h"
#include "settings/export_settings.h"
#include "settings/range_selection.h"
#include "study/device_data.h"

namespace owb {

struct SelectionDialogSetup {
  SelectionMode mode = SelectionMode::Export;
  bool dayFirst = false;  // dates shown day first
  // The stored export defaults: the preselected State FIPS entry and the PRN file name format.
  ExportSettings exportSettings;
};

// The options of "CSV, Standard".
struct CsvOptions {
  bool column85thPercentile = false;
  bool columnMeanSpeed = false;
  int timestampIndex = 0;  // into TimestampFormatList()
};

// "Additional Report Options".
struct ReportOptions {
  bool showComments = false;
  bool hideFilePath = false;
  bool column85thPercentile = false;
  bool columnMeanSpeed = false;
  bool showAadt = false;
  std::string aadtFactor = "1.0";
  bool showOnlyDaysWithData = false;
  int weekStartIndex = 0;  // into WeekStartList()
  int adtIndex = 0;        // into AdtCalculationList()
};

// The PRN types, with the HDOT, INDOT and ODOT/MnDOT direction lists.
struct PrnOptions {
  std::string stationNumber;  // at most 12 characters
  std::string idNumber;
  std::string city;
  std::string county;
  std::string locationData;
  bool splitByDay = false;
  bool autoGenerateFilenames = false;
  int filenameFormatIndex = 0;  // into PredefinedFilenameFormatNames()
  std::string customText;
  CustomFilenameFormat customFormat;    // the "- CUSTOM FILENAME FORMAT -" entry
  int primaryDirection = 0;             // HDOT: into HdotDirections()
  std::array<int, 2> indotDirection{};  // INDOT: into IndotDirectionList()
  std::string odotStationId;            // ODOT and MnDOT: at most 8 characters
  std::array<int, 2> odotDirection{};   // into OdotDirection1List() / OdotDirection2List()
  std::array<int, 2> odotLanes{};       // into DigitList()
  int laneConfiguration = 0;            // into LaneConfigurationList()
};

struct GeocountsOptions {
  bool autoGenerateFilename = false;
  std::string stationId;
};

struct TmgOptions {
  std::string stationId;
  int stateFips = 0;               // into StateFipsList()
  int functionalClass = 0;         // into FunctionalClassList()
  int restrictions = 0;            // into RestrictionList()
  std::array<int, 4> direction{};  // into TmgDirectionList()
  std::array<int, 4> lane{};       // into DigitList()
};

// What the options panels show for the export type in force.
struct OptionsView {
  bool csvColumns = false;     // "Include 85th percentile column", "Include mean speed column"
  bool timestampList = false;  // a vehicle or hose hit list is checked
  bool reportOptions = false;  // "Additional Report Options"
  bool weeklyOptions = false;  // AADT, days with data, week start, ADT calculation
  bool aadtFactorEnabled = false;
  bool prnFields = false;
  std::string_view stationLabel;  // "Station Number:" or "Station ID:"
  int stationMaxLength = 0;
  bool cityCountyLocation = false;
  bool filenameOptions = false;  // "Filename Format:" and what goes with the chosen entry
  bool customText = false;
  bool editCustomFormat = false;
  bool primaryDirection = false;  // HDOT
  int indotLists = 0;             // INDOT: one list per lane, at most two
  bool odotFields = false;
  bool odotSecondDirection = false;
  bool geocounts = false;
  bool geocountsStationEnabled = false;
  bool tmg = false;
  bool tmgFunctionalClass = false;
  bool tmgRestrictions = false;
  int tmgDirections = 0;   // one direction and lane list per lane, at most four
  bool fhwaPanel = false;  // "FHWA Classification Scheme Required"
};

enum class DialogResult { Cancelled, Confirmed, CustomReport };

// Whether a study's dates are shown day first: a metric study or the day-first preference.
bool DatesDayFirst(const DeviceData& study);

// The scheme is the FHWA scheme or a copy of it.
bool IsFhwaScheme(const DeviceData& study);

class RangeSelectionDialog {
 public:
  RangeSelectionDialog(const DeviceData& study, const RangeSelection& range,
                       const SelectionDialogSetup& setup, const ExportFields* fields);

  SelectionMode mode() const { return setup_.mode; }

  // Interval list (IntervalList()); -1 when none is chosen.
  int intervalIndex() const { return intervalIndex_; }
  void SetIntervalIndex(int index);
  std::int32_t Interval() const;

  // Period.
  bool byDays = false;
  const std::vector<QVDateTime>& days() const { return days_; }
  std::vector<std::string> DayTexts() const;
  int dayIndex = 0;
  std::string numberOfDays;
  std::string startDate, startTime, stopDate, stopTime;
  void LeaveStartTime();
  void LeaveStopTime();
  // The data summary: study start and data stop as dates and times.
  std::string DataStartText() const;
  std::string DataStopText() const;

  // Export type list (OfferedExportTypes()), and the type the export is written as.
  std::int32_t exportType() const { return exportType_; }
  void SetExportType(std::int32_t type);
  std::int32_t EffectiveType() const;

  KindGrid& grid() { return grid_; }
  const KindGrid& grid() const { return grid_; }

  CsvOptions csv;
  ReportOptions report;
  PrnOptions prn;
  GeocountsOptions geocounts;
  TmgOptions tmg;

  OptionsView View() const;

  // HDOT's "Primary Direction:" entries (the lane names of lanes 1 and 2) and INDOT's list
  // labels (the lane names).
  std::vector<std::string> HdotDirections() const;
  const std::vector<std::string>& laneNames() const { return laneNames_; }

  // Geocounts: blanks removed when the station field is left; "Copy from Location"; the name
  // shown after "Filename will be:".
  void LeaveGeocountsStation();
  void CopyGeocountsStationFromLocation();
  std::string GeocountsFileNameShown() const;

  // "Edit Custom Format" opens the format dialog for the first lane and its chosen direction;
  // what the user keeps there comes back through SetCustomFormat.
  FilenameFormatDialog CustomFormatEditor(QVDateTime today) const;
  void SetCustomFormat(const CustomFilenameFormat& format) { prn.customFormat = format; }

  bool ContinueEnabled() const;

  // "Continue" (or, in report mode, "Custom Report"): writes the choice into the range selection
  // and, when given, the export fields.
  DialogResult Confirm(RangeSelection& range, ExportFields* fields,
                       bool customReport = false) const;

 private:
  void BuildGrid(const SelectionEntries& checked);
  bool TmgComplete() const;
  void ConfirmPeriod(RangeSelection& range) const;
  void ConfirmFields(ExportFields& fields) const;

  const DeviceData* study_;
  SelectionDialogSetup setup_;
  std::vector<std::string> laneNames_;
  std::vector<QVDateTime> days_;
  int intervalIndex_ = 0;
  std::int32_t exportType_ = 0;
  KindGrid grid_;
};

}  // namespace owb
