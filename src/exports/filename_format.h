#pragma once
// File names from a custom file name format: tokens such as "%STATION%" replaced by the values
// of the file being written, and "%AUTOINC%" by the first three-digit number whose file does not
// exist yet in the output folder.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/qv_date_time.h"
#include "settings/custom_filename_format.h"

namespace owb {

// The tokens in the order they are replaced.
enum FilenameToken : int {
  kTokenAutoInc,
  kTokenStation,
  kTokenIdNum,
  kTokenLocation,
  kTokenDirName,
  kTokenDirCode,
  kTokenDirText,
  kTokenTypeText,
  kTokenYYYY,
  kTokenMM,
  kTokenDD,
  kTokenYY,
  kTokenM,
  kTokenD,
  kFilenameTokenCount,
};

// "%AUTOINC%", "%STATION%" ... "%D%".
std::span<const std::string_view> FilenameTokenTexts();

using FilenameTokenValues = std::array<std::string, kFilenameTokenCount>;

// The date tokens of a file's first interval: year, month and day with and without their
// leading zeros, and the year's last two digits.
void SetDateTokens(FilenameTokenValues& values, QVDateTime date);

// Whether a file exists at a full path (injected so that tests need no folder).
using FileExistsFn = std::function<bool(const std::string& path)>;
bool FileExistsOnDisk(const std::string& path);

// The file name (without folder) that the format gives for these values. Outside text cannot
// take the file out of the folder: separators and control characters in the result become
// hyphens. Without "%AUTOINC%" the name is used even if its file exists.
std::string ExpandFilenameFormat(const CustomFilenameFormat& format, std::string_view directory,
                                 const FilenameTokenValues& values,
                                 const FileExistsFn& exists = FileExistsOnDisk);

}  // namespace owb
