#pragma once
// The batch options of the command line: how they are found in the one command line, the values
// they carry, when they switch batch mode on, the help message, and how the study options change
// a study record.
//
// An option is found by searching the whole line, case-insensitively, for " /NAME " (blank,
// slash, name, blank); its value follows that blank: up to the next double quote when it starts
// with one, else up to the next blank or slash. Only the first occurrence of an option counts.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/export_settings.h"
#include "settings/report_settings.h"
#include "settings/selection_entry.h"
#include "study/device_data.h"

namespace owb {

// What the command line chooses for the export or the report run. Starts from the stored
// settings; /E, /P, /L, /I, /ET and /ETS change it.
struct CommandLineRange {
  std::int32_t interval = 60;  // minutes
  std::int32_t kind = 0;       // the kind of the run (first stored entry's kind, 0 when none)
  std::uint32_t laneMask = 0;  // bits 0..3 lanes 1..4, kLaneTotal the total column; 0 = not given
  std::int32_t exportType = 0;       // exports: 0 CSV, 1 PDF, 2 PRN, ...
  std::int32_t timestampFormat = 0;  // exports: 0 seconds, 1 days, 2 readable
  bool enabled = false;              // reports: switched on by /P
  SelectionEntries storedEntries;    // the stored selection the range started from
  bool operator==(const CommandLineRange&) const = default;
};

// One file the export is to write (/EF): a plain file name with its kind and lanes.
struct CommandLineExportFile {
  std::string fileName;
  std::int32_t kind = 0;
  std::uint32_t laneMask = 0;
  bool operator==(const CommandLineExportFile&) const = default;
};

// Texts are kept as the line gave them (UTF-8); they become code-page text when applied.
struct CommandLineParameters {
  bool batchMode = false;
  bool openGiven = false;
  std::string openFile;
  bool connectGiven = false;
  std::int32_t comPort = 0;  // 0 = scan every port
  std::string comDevice;     // a serial device path given instead of a port number
  std::string comValue;      // the /C value as typed, checked before any port is opened
  bool downloadGiven = false;
  bool clearGiven = false;
  bool idGiven = false;
  std::string newId;
  bool firmwareGiven = false;  // /FIRMWARE: write this Intel HEX image into the connected unit
  std::string firmwareFile;
  bool saveGiven = false;
  std::string saveFile;
  bool exportGiven = false;
  bool printGiven = false;
  bool measureGiven = false;
  bool measureMetric = false;
  bool locationGiven = false;
  std::string locationText;
  bool commentsGiven = false;
  std::string commentsText;
  bool layoutGiven = false;
  std::string layoutName;  // lower case
  bool spacingGiven = false;
  std::int32_t spacingValue = 0;
  bool channelsGiven = false;
  std::array<std::int32_t, 4> channelOrder{};  // channel 0..4 of hoses 1..4
  std::array<bool, 4> laneNameGiven{};
  std::array<std::string, 4> laneName;
  bool axlesGiven = false;
  double axlesPerVehicle = 0.0;
  bool speedGiven = false;
  std::int32_t speedValue = 0;
  bool dwellGiven = false;
  std::string dwellText;  // lower case
  std::string schemeOption;  // empty = not given
  bool helpGiven = false;
  bool updatingGiven = false;
  // --quiet: no line for each step that succeeded (failures and warnings are still told).
  bool quiet = false;

  CommandLineRange exportRange;
  CommandLineRange reportRange;
  // /EF: the folder the export writes into (empty: the export folder of the preferences) and
  // the files it writes.
  std::string exportFolder;
  std::vector<CommandLineExportFile> exportFiles;

  bool operator==(const CommandLineParameters&) const = default;
};

// The value of option name (without its slash) in a line prepared as the parser prepares it;
// nullopt when the option is absent. Exposed for tests.
std::optional<std::string> FindOptionValue(std::string_view line, std::string_view name);

// Parses a whole command line (program path first). The ranges start from the stored export
// and report settings.
CommandLineParameters ParseCommandLine(std::string_view commandLine,
                                       const ExportSettings& exportSettings,
                                       const ReportSettings& reportSettings);

// What the user should hear about a command line before the batch runs: option names the
// program does not know, options whose value is missing, keywords an option does not know. Each
// is ignored by the run; these are the texts of the warnings, without a prefix.
std::vector<std::string> CommandLineWarnings(std::string_view commandLine);

// The help message, lines ended by CR LF.
inline constexpr char kCommandLineHelpTitle[] = "Command-line help";

// Applies the study options in their fixed order to the study's settings, processing settings
// and layout. dwellCalcSpacingCm is the preferred spacing for an automatic dwell.
void ApplyStudyOptions(const CommandLineParameters& params, DeviceData& study,
                       std::int32_t dwellCalcSpacingCm);

}  // namespace owb
