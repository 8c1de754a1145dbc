#pragma once
// The dialog in which the user writes a custom file name format for the PRN exports. Every
// change shows a sample name built from fixed sample values, the first lane's direction and
// today's date.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/qv_date_time.h"
#include "settings/custom_filename_format.h"

namespace owb {

inline constexpr std::string_view kRemoveLeadingZerosText =
    "Remove leading zeros from Station and Unit ID";

class FilenameFormatDialog {
 public:
  // The direction text and code are those chosen in the export options for the first lane.
  FilenameFormatDialog(const CustomFilenameFormat& format, std::int32_t exportType,
                       std::string_view firstLaneName, std::string_view directionText,
                       std::int32_t directionCode, QVDateTime today);

  // The fields the dialog edits: the format string, the leading-zeros box, direction texts 1 and
  // 2 and the four type texts (volume, class, speed, all-in-one).
  CustomFilenameFormat& format() { return format_; }
  const CustomFilenameFormat& format() const { return format_; }

  // The name the format gives for the sample station "00123456", ID "022229" and location
  // "21st & Salmon St".
  std::string Sample() const;

 private:
  CustomFilenameFormat format_;
  std::string dirName_;
  std::string dirCode_;
  QVDateTime today_;
};

}  // namespace owb
