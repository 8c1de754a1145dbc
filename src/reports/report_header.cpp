/*
 * Builds a report's header from a study and range selection, and answers the header's variables by
 * name. The Active helpers use the study's active settings, processing and layout when those
 * pointers are set, and the stored copies otherwise. ReportScheme uses the study scheme before the
 * working scheme. MakeReportHeader takes every value once, including the printed time, so later
 * HeaderVariable lookups all read that same snapshot.
 */
#include "reports/report_header.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/system_clock.h"
#include "platform/version.h"
#include "reports/report_text.h"

namespace owb {

const GenericDeviceSettings& ActiveSettings(const DeviceData& study) {
  return study.activeSettings != nullptr ? *study.activeSettings : study.settings;
}

const ProcessingSettings& ActiveProcessing(const DeviceData& study) {
  return study.activeProcessing != nullptr ? *study.activeProcessing : study.processing;
}

const LAYOUT_DATA& ActiveLayout(const DeviceData& study) {
  return study.activeLayout != nullptr ? *study.activeLayout : study.layout;
}

const ClassificationScheme* ReportScheme(const DeviceData& study) {
  if (study.studyScheme != nullptr) return study.studyScheme.get();
  return study.workingScheme.get();
}

std::int32_t PostedSpeedInUnit(std::int32_t postedKmh, bool metric) {
  if (metric) return postedKmh;
  // Converts km/h to mph, rounding half up: 100 gives 62.137 + 0.5, floored to 62; 80 gives 49.71
  // + 0.5, floored to 50.
  return static_cast<std::int32_t>(std::floor(postedKmh * 0.621371192 + 0.5));
}

ReportHeader MakeReportHeader(const DeviceData& study, const RangeSelection& range,
                              const ReportContext& context) {
  ReportHeader h;
  const GenericDeviceSettings& settings = ActiveSettings(study);
  h.metric = settings.metric != 0;
  h.unitText = h.metric ? "KPH" : "MPH";
  h.location = settings.location.str();
  h.comments = settings.comments.str();
  h.unitId = study.identity.unitId.str();
  h.serialNumber = study.identity.serialNumber.str();
  h.unitTypeVersion = study.DisplayName() + " " + study.VersionDisplay();
  // The full path is used when it is set; hideFilePath shows only the bare file name.
  const std::string& full = study.filePath.empty() ? study.fileName : study.filePath;
  h.fileName = range.hideFilePath ? study.fileName : full;
  h.schemeName = study.schemeName.str();
  const ClassificationScheme* scheme = ReportScheme(study);
  // A study with no scheme reports id 0.
  h.schemeId = scheme != nullptr ? scheme->schemeId : 0;
  h.postedSpeedKmh = ActiveProcessing(study).postedSpeed;
  h.headway = study.useHeadway != 0;
  h.showComments = range.showComments;
  h.companyName = context.companyName;
  // An empty version in the context falls back to the built-in kProgramVersion.
  h.programVersion = context.programVersion.empty() ? kProgramVersion : context.programVersion;
  // A clock passed in the context replaces the default wall clock for the printed time.
  h.printed.SetNow(context.clock != nullptr ? *context.clock : DefaultWallClock());
  return h;
}

std::optional<std::string> HeaderVariable(const ReportHeader& h, std::string_view name) {
  if (name == "Location") return h.location;
  // When comments are hidden, both the text and its label are empty, so the label never shows
  // alone.
  if (name == "Comments") return h.showComments ? h.comments : std::string();
  if (name == "CommentsLabel") return std::string(h.showComments ? "Comments:" : "");
  if (name == "CompanyName") return h.companyName;
  if (name == "UnitID") return h.unitId;
  if (name == "UnitSerialNumber") return h.serialNumber;
  if (name == "UnitTypeVersion") return h.unitTypeVersion;
  if (name == "FileName") return h.fileName;
  if (name == "ProgramName") return "Orlenta Workbench v" + h.programVersion;
  if (name == "PrintedDateTime") {
    // The date format follows the header's metric flag.
    return ReportDate(h.printed, h.metric) + " at " + ReportTime(h.printed);
  }
  if (name == "SchemeName") return h.schemeName;
  if (name == "SchemeID") return fmt::format("{}", h.schemeId);
  // Unknown names give nullopt, so a caller can tell them apart from a known variable whose value
  // is empty.
  return std::nullopt;
}

}  // namespace owb
