#pragma once
// What the software update says to the user: status-line texts, questions and their titles.

#include <string_view>

namespace owb {

inline constexpr std::string_view kUpToDateTitle = "No updates available";
inline constexpr std::string_view kUpToDateText =
    "Your version of Orlenta Workbench is up-to-date.  No updates are available.";
inline constexpr std::string_view kNewVersionTitle = "New version available";
inline constexpr std::string_view kNewVersionQuestion =
    "A new version of Orlenta Workbench is available, would you like to perform the update now?";
inline constexpr std::string_view kNoticeTitle = "NOTICE";
inline constexpr std::string_view kRestartFailedTitle = "Failed to restart!";
inline constexpr std::string_view kRestartFailedText =
    "Failed to restart Orlenta Workbench, please restart Orlenta Workbench to run the updated "
    "version.";

// The status line (the third panel of the main window's status bar).
inline constexpr std::string_view kStatusUpToDate = "Orlenta Workbench is up-to-date.";
inline constexpr std::string_view kStatusAvailable = "Orlenta Workbench update available.";
inline constexpr std::string_view kStatusStarted = "Orlenta Workbench update started...";
inline constexpr std::string_view kStatusFailed = "Orlenta Workbench update failed.";
inline constexpr std::string_view kStatusRestart = "Orlenta Workbench restart required.";
inline constexpr std::string_view kStatusCleanedUp = "Orlenta Workbench cleanup complete.";

}  // namespace owb
