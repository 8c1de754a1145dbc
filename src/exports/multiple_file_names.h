#pragma once
// Naming the files of an export that writes several ("CSV, Standard" and "WSDOT (GK Export)"):
// one row per file, a base name chosen from a list or typed, and each file's own name built from
// the base and a suffix that tells the files apart.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/qv_date_time.h"
#include "exports/filename_format.h"
#include "exports/filename_selection.h"
#include "platform/user_prompt.h"
#include "settings/range_selection.h"
#include "study/device_data.h"

namespace owb {

enum class FileNamingMode { Csv, Other };

struct ExportFileRow {
  std::string type;  // "Volume", "Classes, Northbound", "Speeds, Total" ...
  std::int32_t kind = 0;
  std::int32_t section = 0;    // 1..4 the lane, 5 the total; 0 for kinds without sections
  std::uint32_t laneMask = 0;  // the lanes of the file
  std::string suffix;          // what follows the base in a new name
  std::string name;
};

// The files a selection makes, in the order of its entries: one per class, speed and gap
// section (an entry that gives no lane stands for every lane and, with several lanes, the
// total), one per other kind.
std::vector<ExportFileRow> ExportFileRows(const DeviceData& study, const RangeSelection& range,
                                          FileNamingMode mode);

inline constexpr std::string_view kTypeHeading = "Type";
inline constexpr std::string_view kFilenameHeading = "Filename";
inline constexpr std::string_view kChooseDirectoryPrompt = "Choose a directory to save files in...";
inline constexpr std::string_view kCsvExtensionHint =
    "The filenames on the left will automatically get a \".csv\" extension appended to them.";
inline constexpr std::string_view kOtherExtensionHint =
    "The filenames on the left will automatically get a \".vol\",\".cls\", or \".spd\" extension "
    "appended to them depending on the type of data.";
inline constexpr std::string_view kOverwriteFilesTitle = "Overwrite files?";
inline constexpr std::string_view kOverwriteFilesText =
    "One or more of these files already exist!  Would you like to overwrite them?";

class MultipleFileNames {
 public:
  // The dialog for an export of exportType; now gives the first base name.
  MultipleFileNames(const DeviceData& study, const RangeSelection& range, std::int32_t exportType,
                    std::string_view lastExportDirectory, QVDateTime now);

  FileNamingMode mode() const { return mode_; }
  std::string_view Hint() const;
  const std::vector<ExportFileRow>& rows() const { return rows_; }

  // The date and time ("yyyy-mm-dd_hhnn"), then the study's location, comments, unit ID and
  // serial number where they are not empty, each made fit for a file name.
  const std::vector<std::string>& baseList() const { return baseList_; }
  const std::string& base() const { return base_; }
  // A new base renames every row: an empty name gets the base and its suffix, a name that
  // began with the old base gets the new one in its place, any other gets the base in front.
  // An empty base clears every name.
  void SetBase(std::string_view base);

  // A name typed for a row, trimmed and without its first ".csv"; false (and the name kept)
  // when that leaves nothing or a name that would leave the folder.
  bool SetName(std::size_t row, std::string_view typed);

  const std::string& directory() const { return directory_; }
  void SetDirectory(std::string_view directory) { directory_ = directory; }

  bool SaveEnabled() const;

  // "Save": the folder (trimmed) becomes the last export directory, and each row becomes a file
  // with its extension. When any of them exists the user is asked whether to overwrite them;
  // the number of files put into the selection, 0 when the user declines.
  int Accept(FilenameSelection& files, std::string& lastExportDirectory, UserPrompt& prompt,
             const FileExistsFn& exists = FileExistsOnDisk) const;

 private:
  std::int32_t exportType_;
  FileNamingMode mode_;
  std::vector<ExportFileRow> rows_;
  std::vector<std::string> baseList_;
  std::string base_;
  std::string directory_;
};

}  // namespace owb
