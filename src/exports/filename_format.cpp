#include "exports/filename_format.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "core/text_util.h"
#include "exports/safe_file_name.h"

namespace owb {
namespace {

constexpr std::array<std::string_view, kFilenameTokenCount> kTokenTexts = {
    "%AUTOINC%",  "%STATION%", "%IDNUM%", "%LOCATION%", "%DIRNAME%", "%DIRCODE%", "%DIRTEXT%",
    "%TYPETEXT%", "%YYYY%",    "%MM%",    "%DD%",       "%YY%",      "%M%",       "%D%"};

// More files of one name than this in a folder means something else is wrong; the last number
// tried is then used.
constexpr int kMaxAutoIncrement = 999999;

void ReplaceAll(std::string& text, std::string_view token, std::string_view value) {
  std::size_t at = 0;
  while ((at = text.find(token, at)) != std::string::npos) {
    text.replace(at, token.size(), value);
    at += value.size();
  }
}

// Station and ID fields are padded with zeros (or blanks) by the exporters; the plain number
// drops them, and a field that is no number reads as 0.
std::string PlainNumber(std::string_view value) {
  return std::to_string(ParseDecimalOrZero(TrimBlanksAndControls(value)));
}

}  // namespace

std::span<const std::string_view> FilenameTokenTexts() {
  return kTokenTexts;
}

void SetDateTokens(FilenameTokenValues& values, QVDateTime date) {
  const int year = date.Year();
  const int month = date.Month();
  const int day = date.Day();
  values[kTokenYYYY] = fmt::format("{:04d}", year);
  values[kTokenMM] = fmt::format("{:02d}", month);
  values[kTokenDD] = fmt::format("{:02d}", day);
  values[kTokenYY] = fmt::format("{:02d}", year % 100);
  values[kTokenM] = std::to_string(month);
  values[kTokenD] = std::to_string(day);
}

bool FileExistsOnDisk(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(path), ec);
}

std::string ExpandFilenameFormat(const CustomFilenameFormat& format, std::string_view directory,
                                 const FilenameTokenValues& values, const FileExistsFn& exists) {
  FilenameTokenValues v = values;
  if (format.removeLeadingZeros) {
    v[kTokenStation] = PlainNumber(v[kTokenStation]);
    v[kTokenIdNum] = PlainNumber(v[kTokenIdNum]);
  }
  std::string name = format.formatString;
  for (int t = kTokenStation; t < kFilenameTokenCount; ++t) {
    ReplaceAll(name, kTokenTexts[static_cast<std::size_t>(t)], v[static_cast<std::size_t>(t)]);
  }
  name = SafeFileNamePart(name);

  const std::string_view autoInc = kTokenTexts[kTokenAutoInc];
  if (name.find(autoInc) == std::string::npos) return name;
  std::string numbered;
  for (int n = 1; n <= kMaxAutoIncrement; ++n) {
    numbered = name;
    ReplaceAll(numbered, autoInc, fmt::format("{:03d}", n));
    if (!exists(JoinExportPath(directory, numbered))) break;
  }
  return numbered;
}

}  // namespace owb
