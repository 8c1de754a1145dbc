/*
 * Holds an edited copy of a custom file name format and shows the name it produces. The
 * constructor fixes the direction name and code from the first lane and the export type. Sample
 * then expands the current format with fixed sample values and today's date.
 */
#include "exports/filename_format_dialog.h"

#include "exports/filename_format.h"
#include "exports/prn_direction.h"

namespace owb {

FilenameFormatDialog::FilenameFormatDialog(const CustomFilenameFormat& format,
                                           std::int32_t exportType, std::string_view firstLaneName,
                                           std::string_view directionText,
                                           std::int32_t directionCode, QVDateTime today)
    : format_(format), today_(today) {
  // Only the first letter of the lane name is used, and an empty name falls back to 'E'. That
  // letter is also what PrnDirectionCode receives.
  const char letter = firstLaneName.empty() ? 'E' : firstLaneName.front();  // "Eastbound"
  dirName_ = std::string(1, letter);
  dirCode_ = std::string(
      1, PrnDirectionCode(PrnVariantOf(exportType), letter, directionText, directionCode));
}

std::string FilenameFormatDialog::Sample() const {
  FilenameTokenValues v;
  v[kTokenStation] = "00123456";
  v[kTokenIdNum] = "022229";
  v[kTokenLocation] = "21st & Salmon St";
  v[kTokenDirName] = dirName_;
  v[kTokenDirCode] = dirCode_;
  // The sample shows only the first direction text and the first type text.
  v[kTokenDirText] = format_.dirText[0];
  v[kTokenTypeText] = format_.typeText[0];
  SetDateTokens(v, today_);
  // A sample names no real file, so numbering starts at 001.
  return ExpandFilenameFormat(format_, "", v, [](const std::string&) { return false; });
}

}  // namespace owb
