#pragma once
// Scripted export requests: `orlenta-workbench --export REQUEST.json` runs one export of one
// study, of any export type, and prints each written file's path on its own line. Scripts and
// agencies that automate their submissions use it where the batch's /E, /ET and /EF cannot say
// enough (agency types, their fields, several files).
//
// The request is one JSON object with exactly these keys; study, type and out are required:
//
//   study                 the study file
//   type                  the export type code (0 CSV, 1 PDF, 2 PRN ... 12 TMG, 13 MnDOT)
//   entries               [[kind, laneMask], ...]  the kinds with their lanes
//   files                 [{"name": ..., "kind": ..., "lanes": ...}, ...]  the files to write;
//                         lanes holds what the file's writer reads (a section 1..5 for CSV
//                         classes, speeds and gaps, otherwise a lane mask). Without files they
//                         are named as the export command names them by default.
//   interval              minutes
//   range                 "whole-days" (the batch's range) or {"start": ..., "end": ...} as
//                         "YYYY-MM-DDTHH:MM:SS", the end exclusive
//   timestampFormat       0 seconds, 1 days, 2 date and time
//   fields                the agency fields: station, idNumber, city, county, locationData,
//                         dirTexts [4], dirCodes [4], laneCounts [2], laneConfig, tmgLanes [4],
//                         fips, restrictions, funcClass
//   stationText           the caller's text (the Geocounts station)
//   prnFormat, customText the PRN file name format and its text
//   splitByDay, column85thPercentile, columnMeanSpeed, weekStart
//   out                   the folder of the files
//
// Keys that are not given take the stored export settings, as the batch's options do, and the
// range is the whole days of the data. Unknown keys and values of the wrong type are refused
// with a message naming the key and its offset in the request.

#include <cstdio>
#include <string>
#include <string_view>

#include "exports/filename_selection.h"
#include "settings/export_settings.h"
#include "settings/range_selection.h"

namespace owb {

class OWBBase;

struct ExportRequest {
  std::string study;
  RangeSelection range;  // the type, interval, entries and options
  bool wholeDays = true;
  bool filesGiven = false;
  FilenameSelection files;  // its directory is out
  ExportFields fields;
  std::string stationText;
};

// Reads a request, starting from the stored export settings. Empty on success, else what is
// wrong, naming the key (as a path such as files[1].kind) and its offset in the text.
std::string ParseExportRequest(std::string_view json, const ExportSettings& stored,
                               ExportRequest& request);

inline constexpr int kExportRequestFailed = 50;

// Runs the request file: 0 with the written paths on out; kExportRequestFailed with the reason
// (the driver's result and its meaning, or what is wrong with the request) on err; 10 when the
// study cannot be opened.
int RunExportRequest(OWBBase& app, const std::string& requestPath, std::FILE* out,
                     std::FILE* err);

}  // namespace owb
