/*
 * Parses the batch command line into CommandLineParameters and later applies its study options to
 * a DeviceData. Prepare trims the line, appends a blank and keeps a lower-case copy. ValueIn,
 * Required and Present find an option by position in that copy and read its value from the
 * original, so values keep their case. ParseCommandLine starts from the stored export and report
 * settings and lets each given option override them. CommandLineWarnings walks the same prepared
 * line on its own and only collects messages. ApplyStudyOptions changes a study only where an
 * option was given.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <charconv>
#include <cctype>

#include "cli/option_names.h"
#include "core/code_page.h"
#include "core/text_util.h"
#include "study/layout_presets.h"

namespace owb {
namespace {

// The cast to unsigned char keeps bytes above 127 valid for tolower; the copy keeps the input's
// length, which the position lookups rely on.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Only blanks are trimmed; tabs and other white space stay.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A value outside the 32-bit range becomes 0 rather than being cut down.
std::int32_t DecimalOrZero(std::string_view text) {
  long value = ParseDecimalOrZero(text);
  if (value < INT32_MIN || value > INT32_MAX) return 0;
  return static_cast<std::int32_t>(value);
}

// from_chars takes no leading plus, so one is skipped first; the whole text must be a number:
// "2.5" gives 2.5, while "2.5x", "" and "+" give no value.
std::optional<double> ParseDouble(std::string_view text) {
  double value = 0.0;
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, value);
  if (first == last || ec != std::errc() || ptr != last) return std::nullopt;
  return value;
}

// The parser's view of the line: trimmed, one blank appended, and a lower-case copy to search.
struct PreparedLine {
  std::string text;
  // Same length as text, so a position found here indexes text as well.
  std::string lower;
  // The end of the text as typed, before the appended blank: an unclosed quote ends there.
  std::size_t typedEnd = 0;
};

PreparedLine Prepare(std::string_view commandLine) {
  PreparedLine line;
  line.text = std::string(TrimBlanks(commandLine));
  line.typedEnd = line.text.size();
  line.text.push_back(' ');
  line.lower = Lower(line.text);
  return line;
}

// The key needs a blank before the slash and after the name, so /O does not match /OPEN, and only
// the first occurrence counts. A quoted value runs to the closing quote, or to the typed end when
// the quote is unclosed. An unquoted one stops at the next blank or slash, so /S dir/x.owb gives
// "dir", and /D /S x gives /D an empty value.
std::optional<std::string> ValueIn(const PreparedLine& line, std::string_view name) {
  std::string key = " /" + Lower(name) + " ";
  std::size_t at = line.lower.find(key);
  if (at == std::string::npos) return std::nullopt;
  std::size_t start = at + key.size();
  if (start < line.typedEnd && line.text[start] == '"') {
    ++start;
    std::size_t end = line.text.find('"', start);
    if (end == std::string::npos || end > line.typedEnd) end = line.typedEnd;
    return line.text.substr(start, end - start);
  }
  std::size_t end = line.text.find_first_of(" /", start);
  if (end == std::string::npos) end = line.text.size();
  return line.text.substr(start, end - start);
}

// An option that needs a value counts only with a non-empty one.
std::optional<std::string> Required(const PreparedLine& line, std::string_view name) {
  std::optional<std::string> value = ValueIn(line, name);
  // Example: "/S /E volume" gives /S an empty value, so /S counts as not given.
  if (value && value->empty()) return std::nullopt;
  return value;
}

bool Present(const PreparedLine& line, std::string_view name) {
  return ValueIn(line, name).has_value();
}

// The kind and lane mask come from the first stored entry; with no entries they keep the range's
// defaults.
CommandLineRange RangeFrom(std::int32_t interval, const SelectionEntries& entries) {
  CommandLineRange range;
  range.interval = interval;
  range.storedEntries = entries;
  if (!entries.empty()) {
    range.kind = entries.front().kind;
    range.laneMask = entries.front().laneMask;
  }
  return range;
}

// 0 means an unknown keyword; callers then keep the kind they had.
std::int32_t ExportKindOf(std::string_view keyword) {
  if (keyword == "volume") return kKindVolume;
  if (keyword == "volume-axles") return kKindAxleVolume;
  if (keyword == "speed") return kKindSpeed;
  if (keyword == "gap") return kKindGap;
  if (keyword == "class") return kKindClass;
  if (keyword == "all-in-one") return kKindAllInOne;
  if (keyword == "vehicle-list") return kKindVehicleList;
  if (keyword == "hit-list") return kKindHoseHitList;
  return 0;
}

std::int32_t ReportKindOf(std::string_view keyword) {
  if (keyword == "volume") return kKindVolume;
  if (keyword == "speed") return kKindSpeed;
  if (keyword == "gap") return kKindGap;
  if (keyword == "class") return kKindClass;
  return 0;
}

// Lanes 1..4 are bits 0..3; 16 asks for the total column, which lives in bit 31.
std::uint32_t LaneMaskOf(std::int32_t value) {
  std::uint32_t mask = static_cast<std::uint32_t>(value);
  // Example: 19 is 16 + 3, so lanes 1 and 2 stay as bits 0 and 1 and bit 4 moves to kLaneTotal.
  if (mask & 16u) mask = (mask & ~16u) | kLaneTotal;
  return mask;
}

// Channel letters a to d in either case map to 1 to 4; anything else is 0.
std::int32_t ChannelOfLetter(char c) {
  switch (std::tolower(static_cast<unsigned char>(c))) {
    case 'a': return 1;
    case 'b': return 2;
    case 'c': return 3;
    case 'd': return 4;
    default: return 0;
  }
}

void ParseExportOptions(const PreparedLine& line, CommandLineParameters& p) {
  if (auto v = Required(line, "E")) {
    p.exportGiven = true;
    // /E counts as given even with an unknown keyword, which then leaves the stored kind.
    if (std::int32_t kind = ExportKindOf(Lower(*v))) p.exportRange.kind = kind;
  }
  if (auto v = Required(line, "P")) {
    p.printGiven = true;
    p.reportRange.enabled = true;
    if (std::int32_t kind = ReportKindOf(Lower(*v))) p.reportRange.kind = kind;
  }
  // /L and /I set both the export and the report range.
  if (auto v = Required(line, "L")) {
    std::uint32_t mask = LaneMaskOf(DecimalOrZero(*v));
    p.exportRange.laneMask = mask;
    p.reportRange.laneMask = mask;
  }
  if (auto v = Required(line, "I")) {
    std::int32_t minutes = DecimalOrZero(*v);
    p.exportRange.interval = minutes;
    p.reportRange.interval = minutes;
  }
  if (auto v = Required(line, "ET")) {
    std::string type = Lower(*v);
    // A type not listed leaves the stored export type.
    if (type == "csv") p.exportRange.exportType = 0;
    if (type == "pdf") p.exportRange.exportType = 1;
    if (type == "prn") p.exportRange.exportType = 2;
    // The agency formats; their station fields come from the last export a person chose.
    if (type == "tmg") p.exportRange.exportType = 12;
    if (type == "geocounts") p.exportRange.exportType = 9;
    if (type == "wsdot") p.exportRange.exportType = 8;
    if (type == "nysdot") p.exportRange.exportType = 7;
    if (type == "prn-hdot") p.exportRange.exportType = 5;
    if (type == "prn-conndot") p.exportRange.exportType = 3;
    if (type == "prn-fdot") p.exportRange.exportType = 4;
    if (type == "prn-indot") p.exportRange.exportType = 6;
    if (type == "prn-odot") p.exportRange.exportType = 10;
    if (type == "prn-mndot") p.exportRange.exportType = 13;
  }
  if (auto v = Required(line, "ETS")) {
    std::string format = Lower(*v);
    if (format == "seconds") p.exportRange.timestampFormat = 0;
    if (format == "days") p.exportRange.timestampFormat = 1;
    if (format == "readable") p.exportRange.timestampFormat = 2;
  }
  if (auto v = Required(line, "EF")) {
    std::size_t slash = v->find_last_of('/');
    // A file name alone has no folder; a name right under the root keeps the root.
    p.exportFolder = slash == std::string::npos ? std::string()
                     : slash == 0               ? std::string(1, '/')
                                                : v->substr(0, slash);
    std::string fileName = slash == std::string::npos ? *v : v->substr(slash + 1);
    // /E and /L are read earlier in this function, so the entry carries their kind and mask
    // wherever they stand on the line; "out/v.csv" gives folder "out" and file "v.csv".
    p.exportFiles.push_back({fileName, p.exportRange.kind, p.exportRange.laneMask});
  }
}

void ParseStudyOptions(const PreparedLine& line, CommandLineParameters& p) {
  if (auto v = Required(line, "MEASURE")) {
    std::string measure = Lower(*v);
    // Any other word leaves /MEASURE as not given.
    if (measure == "english" || measure == "metric") {
      p.measureGiven = true;
      p.measureMetric = measure == "metric";
    }
  }
  if (auto v = Required(line, "LOCATION")) {
    p.locationGiven = true;
    p.locationText = *v;
  }
  if (auto v = Required(line, "COMMENTS")) {
    p.commentsGiven = true;
    p.commentsText = *v;
  }
  if (auto v = Required(line, "LAYOUT")) {
    p.layoutGiven = true;
    p.layoutName = Lower(*v);
  }
  if (auto v = Required(line, "SPACING")) {
    p.spacingGiven = true;
    p.spacingValue = DecimalOrZero(*v);
  }
  if (auto v = Required(line, "CHANNELS")) {
    p.channelsGiven = true;
    for (std::size_t i = 0; i < p.channelOrder.size(); ++i) {
      // Each letter fills one slot in order and slots past the text get 0: "BADC" fills the first
      // slots with 2, 1, 4, 3.
      p.channelOrder[i] = i < v->size() ? ChannelOfLetter((*v)[i]) : 0;
    }
  }
  for (int lane = 0; lane < 4; ++lane) {
    // Builds L1NAME to L4NAME, zero-terminated so it passes as a string view.
    const char name[] = {'L', static_cast<char>('1' + lane), 'N', 'A', 'M', 'E', 0};
    if (auto v = Required(line, name)) {
      p.laneNameGiven[lane] = true;
      p.laneName[lane] = *v;
    }
  }
  if (auto v = Required(line, "AXLES")) {
    // /AXLES counts only when its whole value is a number.
    if (std::optional<double> axles = ParseDouble(*v)) {
      p.axlesGiven = true;
      p.axlesPerVehicle = *axles;
    }
  }
  if (auto v = Required(line, "SPEED")) {
    p.speedGiven = true;
    p.speedValue = DecimalOrZero(*v);
  }
  if (auto v = Required(line, "DWELL")) {
    p.dwellGiven = true;
    // Lowered so that "AUTO" matches the "auto" test in DwellSeconds.
    p.dwellText = Lower(*v);
  }
  // /SCHEME has no flag of its own; an empty schemeOption means it was not given.
  if (auto v = Required(line, "SCHEME")) p.schemeOption = *v;
}

// The first characters of a UTF-8 text, as code-page text.
std::string CodePageText(std::string_view utf8, std::size_t maxCharacters) {
  // The cut is in bytes after conversion, one byte per code-page character.
  std::string text = Utf8ToCp1252(utf8);
  if (text.size() > maxCharacters) text.resize(maxCharacters);
  return text;
}

double DwellSeconds(const CommandLineParameters& p, const DeviceData& study,
                    std::int32_t dwellCalcSpacingCm) {
  // With a posted speed, auto is the time to cross dwellCalcSpacingCm at that speed: 50 km/h is 50
  // × 100000 / 3600 ≈ 1389 cm/s, so 100 cm gives about 0.072 s.
  if (p.dwellText == "auto") {
    double speedKmh = study.processing.postedSpeed;
    if (speedKmh != 0.0) {
      double cmPerSecond = speedKmh * 100000.0 / 3600.0;
      return dwellCalcSpacingCm / cmPerSecond;
    }
    // With no posted speed, a fixed 0.08 s for a count-only layout and 0.055 s otherwise.
    return study.layout.IsCountOnly() ? 0.08 : 0.055;
  }
  // Any other text is read as whole milliseconds: "120" gives 0.12 s.
  return DecimalOrZero(p.dwellText) * 0.001;
}

// The option names of the line: words outside quotes made of a slash and letters or digits.
std::vector<std::string> OptionWords(const PreparedLine& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  const std::string& text = line.text;
  // Quoted stretches are skipped, so a slash inside a value is not taken for an option; otherwise
  // the loop steps one blank-separated word at a time.
  while (i < text.size()) {
    if (text[i] == '"') {
      std::size_t close = text.find('"', i + 1);
      i = close == std::string::npos ? text.size() : close + 1;
      continue;
    }
    const bool wordStart = i > 0 && text[i - 1] == ' ' && text[i] == '/';
    std::size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    if (wordStart) {
      std::string_view name(text.data() + i + 1, end - i - 1);
      // A name with anything but letters and digits is not an option word, so an unquoted
      // /dev/ttyUSB0 is neither reported nor counted.
      const bool alnum = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0;
      });
      if (alnum) words.emplace_back(name);
    }
    i = end + 1;
  }
  return words;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// A keyword the option does not know leaves the setting as it was; the user hears why.
void WarnUnknownKeyword(const PreparedLine& line, std::string_view option, bool known,
                        std::string_view choices, std::vector<std::string>& warnings) {
  // Callers call this only after Required gave the option a value, which the dereference below
  // relies on.
  if (known) return;
  warnings.push_back("/" + std::string(option) + " " + *Required(line, option) +
                     " is not one of " + std::string(choices) + "; the option is ignored");
}

// Checks the options whose values the parse matches against fixed words.
void WarnKeywords(const PreparedLine& line, std::vector<std::string>& warnings) {
  if (auto v = Required(line, "E")) {
    WarnUnknownKeyword(line, "E", ExportKindOf(Lower(*v)) != 0,
                       "volume, volume-axles, speed, gap, class, all-in-one, vehicle-list, "
                       "hit-list",
                       warnings);
  }
  if (auto v = Required(line, "P")) {
    WarnUnknownKeyword(line, "P", ReportKindOf(Lower(*v)) != 0, "volume, class, speed, gap",
                       warnings);
  }
  if (auto v = Required(line, "ET")) {
    const std::string type = Lower(*v);
    WarnUnknownKeyword(line, "ET", type == "csv" || type == "pdf" || type == "prn",
                       "csv, pdf, prn", warnings);
  }
  if (auto v = Required(line, "ETS")) {
    const std::string format = Lower(*v);
    WarnUnknownKeyword(line, "ETS",
                       format == "seconds" || format == "days" || format == "readable",
                       "seconds, days, readable", warnings);
  }
  if (auto v = Required(line, "MEASURE")) {
    const std::string measure = Lower(*v);
    WarnUnknownKeyword(line, "MEASURE", measure == "english" || measure == "metric",
                       "english, metric", warnings);
  }
  if (auto v = Required(line, "LAYOUT")) {
    WarnUnknownKeyword(line, "LAYOUT", LayoutPresetByName(Lower(*v)) != nullptr,
                       "short-long, single, median, dual, dual-multi, median-dual, "
                       "median-short-long, short-long-3, short-long-4",
                       warnings);
  }
}

}  // namespace

std::vector<std::string> CommandLineWarnings(std::string_view commandLine) {
  std::vector<std::string> warnings;
  // Each problem once, however often the option was typed.
  auto add = [&warnings](std::string text) {
    if (std::find(warnings.begin(), warnings.end(), text) == warnings.end()) {
      warnings.push_back(std::move(text));
    }
  };
  const PreparedLine line = Prepare(commandLine);
  // An empty or all-blank line has no warnings.
  if (line.typedEnd == 0) return warnings;
  // Unknown options are collected in a first pass, so their warnings come before those about
  // values.
  for (const std::string& name : OptionWords(line)) {
    if (!IsBatchOption(name)) {
      add("unknown option /" + name + " is ignored (orlenta-workbench /HELP lists the options)");
    }
  }
  for (const std::string& name : OptionWords(line)) {
    // /C is skipped because it may stand without a value; ParseCommandLine then sets neither port
    // nor device.
    if (!IsBatchOption(name) || !BatchOptionTakesValue(name) || EqualsIgnoreCase(name, "C")) {
      continue;
    }
    // Only the first occurrence of an option counts, so only it can lack its value.
    std::optional<std::string> value = ValueIn(line, name);
    if (value && value->empty()) add("/" + Upper(name) + " needs a value; it is ignored");
  }
  WarnKeywords(line, warnings);
  return warnings;
}

// Each call prepares the line again.
std::optional<std::string> FindOptionValue(std::string_view line, std::string_view name) {
  return ValueIn(Prepare(line), name);
}

CommandLineParameters ParseCommandLine(std::string_view commandLine,
                                       const ExportSettings& exportSettings,
                                       const ReportSettings& reportSettings) {
  CommandLineParameters p;
  // The stored settings are the defaults; the options found below override them.
  p.exportRange = RangeFrom(exportSettings.interval, exportSettings.entries);
  p.exportRange.exportType = exportSettings.exportType;
  p.exportRange.timestampFormat = exportSettings.timestampFormat;
  p.reportRange = RangeFrom(reportSettings.interval, reportSettings.entries);

  PreparedLine line = Prepare(commandLine);
  // An empty line returns those defaults with every flag unset.
  if (line.typedEnd == 0) return p;

  // In the fixed order of evaluation.
  p.updatingGiven = Present(line, "UPDATING");
  p.helpGiven = Present(line, "HELP");
  if (auto v = Required(line, "O")) {
    p.openGiven = true;
    p.openFile = *v;
  }
  // ValueIn rather than Required, so /C with no value still asks to connect.
  if (auto v = ValueIn(line, "C")) {
    p.connectGiven = true;
    p.comValue = *v;
    // A value holding a slash names a serial device; anything else is a port number.
    if (v->find('/') != std::string::npos) {
      p.comDevice = *v;
    } else if (!v->empty()) {
      p.comPort = DecimalOrZero(*v);
    }
  }
  p.downloadGiven = Present(line, "D");
  p.clearGiven = Present(line, "CLEAR");
  if (auto v = Required(line, "ID")) {
    p.idGiven = true;
    p.newId = *v;
  }
  if (auto v = Required(line, "FIRMWARE")) {
    p.firmwareGiven = true;
    p.firmwareFile = *v;
  }
  if (auto v = Required(line, "S")) {
    p.saveGiven = true;
    p.saveFile = *v;
  }
  ParseExportOptions(line, p);
  ParseStudyOptions(line, p);

  // Only these options start a batch; /S, /E, /P or the study options alone do not.
  p.batchMode = p.helpGiven || p.openGiven || p.connectGiven || p.downloadGiven ||
                p.clearGiven || p.idGiven || p.firmwareGiven;
  return p;
}

void ApplyStudyOptions(const CommandLineParameters& p, DeviceData& study,
                       std::int32_t dwellCalcSpacingCm) {
  // /MEASURE is applied first because the speed and spacing below read settings.metric.
  if (p.measureGiven) study.settings.metric = p.measureMetric ? 1 : 0;
  if (p.locationGiven) study.settings.location.Set(CodePageText(p.locationText, 127));
  if (p.commentsGiven) study.settings.comments.Set(CodePageText(p.commentsText, 127));
  if (p.axlesGiven) study.processing.axleFactors.fill(static_cast<float>(p.axlesPerVehicle));
  if (p.speedGiven) {
    // Kept in km/h; miles per hour are converted and truncated.
    std::int32_t kmh = study.settings.metric != 0
                           ? p.speedValue
                           : static_cast<std::int32_t>(p.speedValue * 1.609344);
    // Example: 30 mph gives 30 × 1.609344 = 48.28, truncated to 48; only the low byte is stored.
    study.processing.postedSpeed = static_cast<std::uint8_t>(kmh & 0xFF);
  }
  if (p.dwellGiven) {
    // Dwell comes after the speed, so /DWELL auto uses the posted speed just set.
    double dwell = DwellSeconds(p, study, dwellCalcSpacingCm);
    study.processing.dwellA = dwell;
    study.processing.dwellB = dwell;
  }
  if (p.layoutGiven) {
    // An unknown layout name changes nothing.
    if (const LayoutPreset* preset = LayoutPresetByName(p.layoutName)) {
      const LayoutPresetArgs& a = preset->args;
      study.layout.ApplyPreset(a.type, a.lanes, a.hoses, a.median);
    }
  }
  if (p.spacingGiven) study.layout.SetAllSpacings(study.settings.metric != 0, p.spacingValue);
  if (p.channelsGiven) {
    const auto& c = p.channelOrder;
    study.layout.SetChannelMap(c[0], c[1], c[2], c[3]);
  }
  for (std::size_t lane = 0; lane < 4; ++lane) {
    if (p.laneNameGiven[lane]) {
      // Lane names are cut to 255 bytes, location and comments to 127.
      study.layout.lanes[lane].name.Set(CodePageText(p.laneName[lane], 255));
    }
  }
}

}  // namespace owb
