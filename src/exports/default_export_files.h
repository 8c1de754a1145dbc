#pragma once
// Exports started without a window (the command-line batch, scripted export requests) take the
// period and the files the selection dialog and the export command would give by default.

#include <string_view>

#include "core/qv_date_time.h"
#include "exports/filename_selection.h"
#include "settings/range_selection.h"
#include "study/device_data.h"

namespace owb {

// The whole days of the study's data: from the midnight of the study start to the midnight that
// follows the day of the data stop (the end is exclusive, so the last minute of the last day is
// exported), chosen by days.
void SetWholeDaysOfData(const DeviceData& study, RangeSelection& range);

// The files of an export in directory, named as the export command names them by default: for
// CSV and WSDOT one file per row of the multiple-file dialog, each named with the dialog's first
// base name (the date and time `now`) and its suffix; for the other single-file types one file
// named with that base (TMG: its own default name); none for the types that name their own files
// in the folder. Files that exist are replaced when the export runs.
void DefaultExportFiles(const DeviceData& study, const RangeSelection& range,
                        const ExportFields& fields, std::string_view directory, QVDateTime now,
                        FilenameSelection& files);

}  // namespace owb
