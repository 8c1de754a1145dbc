/*
 * Decides where an export's files go and builds the names for the single-file and Geocounts cases.
 * ChooseExportDestination picks a folder, one file, several files or none from the type, counting
 * the CSV/WSDOT file rows. SingleFileDialogFor prepares the save dialog, and AcceptSingleFile
 * turns the chosen path into the selection's only entry, asking before it overwrites an existing
 * file. Geocounts names carry a counter that FreeGeocountsFileName raises until the folder has no
 * such file.
 */
#include "exports/export_destination.h"

#include <fmt/format.h>

#include "core/text_util.h"
#include "exports/export_types.h"
#include "exports/lane_section.h"
#include "exports/multiple_file_names.h"
#include "exports/safe_file_name.h"

namespace owb {

ExportDestination ChooseExportDestination(std::int32_t exportType, const DeviceData& study,
                                          const RangeSelection& range, const ExportFields& fields) {
  // PRN types and NYSDOT are settled before the switch, so they never reach its cases.
  if (IsPrnExportType(exportType) || exportType == kExportNysdot) return ExportDestination::Folder;
  switch (exportType) {
    case kExportGeocounts:
      return fields.stationNumber.empty() ? ExportDestination::SingleFile
                                          : ExportDestination::Folder;
    case kExportPdf:
    case kExportTmg:
      return ExportDestination::SingleFile;
    case kExportCsv:
    case kExportWsdot: {
      const FileNamingMode mode =
          exportType == kExportCsv ? FileNamingMode::Csv : FileNamingMode::Other;
      // The count of file rows the selection makes decides the answer: 0 rows gives None, 1 a
      // single file, more give multiple files.
      const std::size_t files = ExportFileRows(study, range, mode).size();
      if (files == 0) return ExportDestination::None;
      return files == 1 ? ExportDestination::SingleFile : ExportDestination::MultipleFiles;
    }
    default:
      return ExportDestination::None;
  }
}

SingleFileDialog SingleFileDialogFor(std::int32_t exportType, const RangeSelection& range,
                                     const ExportFields& fields,
                                     std::string_view lastExportDirectory) {
  // Kind 0 stands in when the selection has no entries.
  const std::int32_t kind = range.entries.empty() ? 0 : range.entries.front().kind;
  SingleFileDialog d;
  d.title = kSaveDialogTitle;
  d.extension = ExportExtension(exportType, kind);
  d.filter = SaveDialogFilter(exportType, kind);
  d.initialDirectory = lastExportDirectory;
  // Only TMG offers a name; the other types open the dialog with an empty default name.
  if (exportType == kExportTmg) {
    d.defaultName =
        TmgDefaultFileName(fields.stateFipsCode, fields.stationNumber, range.start, d.extension);
  }
  return d;
}

std::string TmgDefaultFileName(std::int32_t stateFips, std::string_view station, QVDateTime monthOf,
                               std::string_view extension) {
  // Station "A1", month 3 and FIPS code 6 give "06A103", then the four-digit year, a dot and the
  // extension.
  return fmt::format("{:02d}{}{:02d}{:04d}.{}", stateFips, SafeFileNamePart(station),
                     monthOf.Month(), monthOf.Year(), extension);
}

bool AcceptSingleFile(std::string_view chosenPath, const SingleFileDialog& dialog,
                      std::int32_t exportType, const RangeSelection& range,
                      FilenameSelection& files, std::string& lastExportDirectory,
                      UserPrompt& prompt, const FileExistsFn& exists) {
  // Only '/' separates folder and name. The folder keeps its trailing slash, and a bare name gets
  // an empty folder.
  const std::string path(TrimBlanksAndControls(chosenPath));
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The comparison ignores case, so "COUNT.CSV" is not extended when the extension is "csv".
  if (!dialog.extension.empty() && !EndsWithIgnoreCase(name, "." + dialog.extension)) {
    name += "." + dialog.extension;
  }
  // An unusable name returns false before the selection is touched, so it keeps its earlier files.
  if (!IsUsableFileName(name)) return false;

  files.Clear();
  files.SetDirectory(directory);
  // The question is asked only when the file exists; No is the default answer. A decline clears
  // the selection and leaves the last export directory unchanged.
  if (exists(JoinExportPath(files.directory(), name)) &&
      prompt.Ask(kOverwriteFileTitle, kOverwriteFileText, PromptKind::Question,
                 PromptButtons::YesNo, PromptAnswer::No) != PromptAnswer::Yes) {
    files.Clear();
    return false;
  }
  lastExportDirectory = files.directory();
  const SelectionEntry first = range.entries.empty() ? SelectionEntry{} : range.entries.front();
  // The one entry takes the first selection entry's kind and a value derived from its lane mask.
  files.Append(name, first.kind, FileValueFromLaneMask(exportType, first.kind, first.laneMask));
  return true;
}

std::string GeocountsFileName(std::string_view station, QVDateTime firstInterval,
                              std::int32_t number) {
  return fmt::format("{}_{:04d}{:02d}{:02d}{:02d}{:02d}_{}.txt", SafeFileNamePart(station),
                     firstInterval.Year(), firstInterval.Month(), firstInterval.Day(),
                     firstInterval.Hour(), firstInterval.Minute(), number);
}

std::string FreeGeocountsFileName(std::string_view directory, std::string_view station,
                                  QVDateTime firstInterval, const FileExistsFn& exists) {
  std::string name;
  // Numbers are tried upward from 0, and the loop stops at the first one whose file is not in the
  // folder.
  for (std::int32_t n = 0; n < 1000000; ++n) {
    name = GeocountsFileName(station, firstInterval, n);
    if (!exists(JoinExportPath(directory, name))) break;
  }
  return name;
}

}  // namespace owb
