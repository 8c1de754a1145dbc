/*
 * Fills the export and report range selections from their stored defaults, and builds PRN file
 * name format strings from a predefined format index. A sixteen-entry table gives each predefined
 * format its shown name, its fixed head, whether the user's text follows, and its tail. The list
 * of shown names is built from that table at compile time, with the custom entry at index 16.
 * LoadExportRange calls SetPredefinedFilenameFormat for every stored index except the custom one,
 * so the table's order decides what each stored index means.
 */
#include "settings/range_selection.h"

#include <array>

namespace owb {
namespace {

// A predefined format is its fixed head, the user's text when the format has one, and its tail.
struct PredefinedFormat {
  std::string_view shown;
  std::string_view head;
  bool withText;
  std::string_view tail;
};

// A format's position in this table is its stored format index and matches the shown names, so
// reordering the table changes what saved settings select.
constexpr std::array<PredefinedFormat, 16> kPredefined = {{
    {"<YYMMDD>_<###>", "%YY%%MM%%DD%_%AUTOINC%", false, ""},
    {"<YYMMDD>_<Station>_<###>", "%YY%%MM%%DD%_%STATION%_%AUTOINC%", false, ""},
    {"<YYMMDD>_<Station>_<ID>_<###>", "%YY%%MM%%DD%_%STATION%_%IDNUM%_%AUTOINC%", false, ""},
    {"<Text>_<###>", "", true, "_%AUTOINC%"},
    {"<Text>_<YYMMDD>_<###>", "", true, "_%YY%%MM%%DD%_%AUTOINC%"},
    {"<Text>_<YYMMDD>_<Station>_<###>", "", true, "_%YY%%MM%%DD%_%STATION%_%AUTOINC%"},
    {"<Text>_<YYMMDD>_<Station>_<ID>_<###>", "", true, "_%YY%%MM%%DD%_%STATION%_%IDNUM%_%AUTOINC%"},
    {"<YYMMDD>_<Text>_<###>", "%YY%%MM%%DD%_", true, "_%AUTOINC%"},
    {"<YYMMDD>_<Station>_<Text>_<###>", "%YY%%MM%%DD%_%STATION%_", true, "_%AUTOINC%"},
    {"<YYMMDD>_<Station>_<ID>_<Text>_<###>", "%YY%%MM%%DD%_%STATION%_%IDNUM%_", true, "_%AUTOINC%"},
    {"<Station>_<###>", "%STATION%_%AUTOINC%", false, ""},
    {"<Text>_<Station>_<###>", "", true, "_%STATION%_%AUTOINC%"},
    {"<Station>_<ID>_<###>", "%STATION%_%IDNUM%_%AUTOINC%", false, ""},
    {"<Text>_<Station>_<ID>_<###>", "", true, "_%STATION%_%IDNUM%_%AUTOINC%"},
    {"<ID>_<###>", "%IDNUM%_%AUTOINC%", false, ""},
    {"<Text>_<ID>_<###>", "", true, "_%IDNUM%_%AUTOINC%"},
}};

constexpr std::array<std::string_view, kCustomFilenameFormatIndex + 1> kShownNames = [] {
  std::array<std::string_view, kCustomFilenameFormatIndex + 1> names{};
  // Slots 0..15 take the table's shown names; slot 16 holds the custom entry.
  for (std::size_t i = 0; i < kPredefined.size(); ++i) names[i] = kPredefined[i].shown;
  names[kCustomFilenameFormatIndex] = "- CUSTOM FILENAME FORMAT -";
  return names;
}();

}  // namespace

std::span<const std::string_view> PredefinedFilenameFormatNames() {
  return kShownNames;
}

void SetPredefinedFilenameFormat(CustomFilenameFormat& format, std::int32_t index,
                                 std::string_view text) {
  // The custom index leaves format untouched, so the user's own string is kept.
  if (index == kCustomFilenameFormatIndex) return;
  std::string result;
  if (index >= 0 && index < static_cast<std::int32_t>(kPredefined.size())) {
    const PredefinedFormat& f = kPredefined[static_cast<std::size_t>(index)];
    result.append(f.head);
    // Index 7 with text "Main" gives "%YY%%MM%%DD%_Main_%AUTOINC%", and ".prn" is added below.
    if (f.withText) result.append(text);
    result.append(f.tail);
  } else {
    // Any other index, such as -1 or 17, ends up as "INVALIDFORMAT.prn".
    result = kInvalidFilenameFormat;
  }
  format.formatString = result + ".prn";
}

void LoadExportRange(RangeSelection& range, const ExportSettings& settings) {
  range.interval = settings.interval;
  range.entries = settings.entries;
  // Surplus entries are cut from the end, so the first kMaxSelectionEntries are kept.
  if (range.entries.size() > static_cast<std::size_t>(kMaxSelectionEntries)) {
    range.entries.resize(kMaxSelectionEntries);
  }
  range.exportType = settings.exportType;
  range.timestampFormat = settings.timestampFormat;
  range.splitByDay = settings.prnSplitByDay;
  range.column85thPercentile = settings.column85thPercentile;
  range.columnMeanSpeed = settings.columnMeanSpeed;
  range.runProgramAfterExport = settings.runProgramAfterExport;
  range.runProgramAfterEachFile = settings.runProgramAfterEachFile;
  range.programToRun = settings.programToRun;
  range.programParameters = settings.programParameters;
  if (settings.prnFileFormat == kCustomFilenameFormatIndex) {
    range.customFilenameFormat = settings.customFormat;
  } else {
    // The format is reset first so that members other than formatString do not keep values from an
    // earlier load.
    range.customFilenameFormat = CustomFilenameFormat();
    SetPredefinedFilenameFormat(range.customFilenameFormat, settings.prnFileFormat,
                                settings.customText);
  }
}

// Export-only members, such as exportType and the program to run, keep their current values.
void LoadReportRange(RangeSelection& range, const ReportSettings& settings) {
  range.interval = settings.interval;
  range.entries = settings.entries;
  if (range.entries.size() > static_cast<std::size_t>(kMaxSelectionEntries)) {
    range.entries.resize(kMaxSelectionEntries);
  }
  range.weekStart = settings.weekStart;
  range.showComments = settings.showComments;
  range.hideFilePath = settings.hideFilePath;
  range.column85thPercentile = settings.column85thPercentile;
  range.columnMeanSpeed = settings.columnMeanSpeed;
}

}  // namespace owb
