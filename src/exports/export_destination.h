#pragma once
// Where an export's files go before it runs: several files named in the multiple-file dialog,
// one file chosen in a save dialog, or a folder in which the exporter names its own files.

#include <cstdint>
#include <string>
#include <string_view>

#include "exports/filename_format.h"
#include "exports/filename_selection.h"
#include "platform/user_prompt.h"
#include "settings/range_selection.h"
#include "study/device_data.h"

namespace owb {

enum class ExportDestination { None, MultipleFiles, SingleFile, Folder };

// For the export type in force (after the "Pathracer" fallback): PRN types, NYSDOT and
// Geocounts with a station ID write into a folder; PDF, TMG and Geocounts without one into one
// chosen file; CSV and WSDOT into one file or several, as the selection makes; None when the
// selection makes no file.
ExportDestination ChooseExportDestination(std::int32_t exportType, const DeviceData& study,
                                          const RangeSelection& range, const ExportFields& fields);

inline constexpr std::string_view kSelectFolderCaption = "Select export folder";
inline constexpr std::string_view kSelectFolderPrompt =
    "Please select the folder where you would like your files to be exported.";

// The single-file save dialog: title, filter, starting folder and the name it offers.
struct SingleFileDialog {
  std::string title;
  std::string filter;
  std::string initialDirectory;
  std::string defaultName;
  std::string extension;  // added to a chosen name that does not end in it
};

SingleFileDialog SingleFileDialogFor(std::int32_t exportType, const RangeSelection& range,
                                     const ExportFields& fields,
                                     std::string_view lastExportDirectory);

// The TMG file name: State FIPS code (two digits), station ID, month (two digits), year (four
// digits), a dot and the extension; the station is made fit for a file name.
std::string TmgDefaultFileName(std::int32_t stateFips, std::string_view station, QVDateTime monthOf,
                               std::string_view extension);

inline constexpr std::string_view kOverwriteFileTitle = "Overwrite file?";
inline constexpr std::string_view kOverwriteFileText =
    "A file already exists with that name!  Would you like to overwrite it?";

// The file chosen in the save dialog becomes the one file of the export: its folder is the
// selection's folder and the new last export directory, and it holds the first entry's kind and
// lanes. An existing file is only overwritten when the user agrees. False when nothing is to be
// exported (a name that would leave its folder, or the user declined).
bool AcceptSingleFile(std::string_view chosenPath, const SingleFileDialog& dialog,
                      std::int32_t exportType, const RangeSelection& range,
                      FilenameSelection& files, std::string& lastExportDirectory,
                      UserPrompt& prompt, const FileExistsFn& exists = FileExistsOnDisk);

// The Geocounts file of a station: the station, "_", the first interval's start as
// yyyymmddhhnn, "_", a number and ".txt"; the smallest number from 0 whose file does not exist
// in the folder.
std::string GeocountsFileName(std::string_view station, QVDateTime firstInterval,
                              std::int32_t number);
std::string FreeGeocountsFileName(std::string_view directory, std::string_view station,
                                  QVDateTime firstInterval,
                                  const FileExistsFn& exists = FileExistsOnDisk);

}  // namespace owb
