#pragma once
// What the export command tells the user before and after an export.

#include <string>
#include <string_view>

#include "platform/user_prompt.h"
#include "study/device_data.h"

namespace owb {

// The export's result when the program to run after it could not be started.
inline constexpr int kExportProgramNotStarted = 100;

inline constexpr std::string_view kExternalProgramErrorTitle = "Error calling external program!";
inline constexpr std::string_view kExternalProgramErrorText =
    "An error occurred while trying to call the external program that is set in Preferences."
    "\r\n\r\n"
    "Make sure the program and it's full path is properly specified and that you have proper "
    "access to it.";

inline constexpr std::string_view kNoDataTitle = "Unit has no data!";
inline constexpr std::string_view kNoDataText =
    "It appears this unit has no data!\r\n"
    "Please reset the unit and try collecting data before you export.";

// A study is exported only when it has interval data; otherwise the user is told and false is
// returned.
bool CheckStudyCanBeExported(const DeviceData& study, UserPrompt& prompt);

// What an export's result means, in a few words for the log and for scripts; empty for 0.
std::string ExportResultText(int result);

// Tells the user what went wrong after an export that returned result.
void ReportExportResult(int result, UserPrompt& prompt);

}  // namespace owb
