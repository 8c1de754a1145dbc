#pragma once
// What every report's header and footer show about the study, the user and the moment of
// printing, taken once when the tables are built, so the tables do not depend on the study
// record staying alive and unchanged.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/qv_date_time.h"
#include "core/wall_clock.h"
#include "settings/range_selection.h"
#include "study/device_data.h"

namespace owb {

// What the report tables need from outside the study and the selection.
struct ReportContext {
  std::string companyName;      // the company name preference
  std::string programVersion;   // empty: the version this program was built as
  const WallClock* clock = nullptr;  // "now" of the printed date; null: the system clock
};

struct ReportHeader {
  bool metric = false;
  std::string unitText;          // "KPH" for metric studies, "MPH" otherwise
  std::string location;
  std::string comments;
  std::string unitId;
  std::string serialNumber;
  std::string unitTypeVersion;   // model display name, a blank, firmware version text
  std::string fileName;          // with its folder, or the name part only (hide file path)
  std::string schemeName;
  std::int32_t schemeId = 0;
  std::int32_t postedSpeedKmh = 0;
  bool headway = false;          // gaps are measured front axle to front axle
  bool showComments = false;
  std::string companyName;
  std::string programVersion;
  QVDateTime printed;            // when the tables were built
};

ReportHeader MakeReportHeader(const DeviceData& study, const RangeSelection& range,
                              const ReportContext& context);

// The variables every report answers from its header: "Location", "Comments",
// "CommentsLabel", "CompanyName", "UnitID", "UnitSerialNumber", "UnitTypeVersion", "FileName",
// "ProgramName", "PrintedDateTime", "SchemeName", "SchemeID". nullopt for any other name.
std::optional<std::string> HeaderVariable(const ReportHeader& header, std::string_view name);

// The study's settings, processing settings and layout as processing uses them (the active
// group when it is set).
const GenericDeviceSettings& ActiveSettings(const DeviceData& study);
const ProcessingSettings& ActiveProcessing(const DeviceData& study);
const LAYOUT_DATA& ActiveLayout(const DeviceData& study);
// The study's scheme (the working copy when only that exists); null without a scheme.
const ClassificationScheme* ReportScheme(const DeviceData& study);

// The posted speed in the study's unit: km/h as stored for metric studies, otherwise
// km/h x 0.621371192 rounded to the nearest whole mph (halves up).
std::int32_t PostedSpeedInUnit(std::int32_t postedKmh, bool metric);

}  // namespace owb
