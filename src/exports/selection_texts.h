/*
 * Holds the fixed captions, labels and messages of the selection dialog as constant string views,
 * grouped by the report or export type whose panel shows them. Each one is only display text; the
 * choices behind the labels and the values they stand for are held elsewhere.
 */
#pragma once
// The texts of the selection dialog's panels, as the user reads them.

#include <string_view>

namespace owb::selection_text {

// Caption shared by both ways of choosing a period.
inline constexpr std::string_view kCaption = "Start/Stop Time";
// The whole-days mode, which kByDaysNote explains as running from 00:00 to 23:59.
inline constexpr std::string_view kByDays = "Select by # of days";
// The mode that uses the masked start and stop date and time fields.
inline constexpr std::string_view kSpecificTimes = "Select specific times";
inline constexpr std::string_view kContinue = "Continue";
inline constexpr std::string_view kCustomReport = "Custom Report";

// "CSV, Standard".
inline constexpr std::string_view kInclude85th = "Include 85th percentile column";
// A CSV option; its partner text for the 85th percentile is kInclude85th.
inline constexpr std::string_view kIncludeMeanSpeed = "Include mean speed column";

// Report options.
inline constexpr std::string_view kReportOptions = "Additional Report Options";
// The escaped quotes show the word Comments in double quotes on screen.
inline constexpr std::string_view kShowComments = "Show \"Comments\" field on reports";
inline constexpr std::string_view kHideFilePath = "Hide file path info from filename";
inline constexpr std::string_view kShow85th = "Show 85th percentile column";
inline constexpr std::string_view kShowMeanSpeed = "Show mean speed column";
inline constexpr std::string_view kShowAadt = "Show AADT";
// Label text only; the factor's value and its limits are not held here.
inline constexpr std::string_view kAadtFactor = "AADT correction factor:";
inline constexpr std::string_view kOnlyDaysWithData = "Show only days with data";
// The label for the WeekStartList choices.
inline constexpr std::string_view kWeekStart = "Week Start Day:";

// PRN types.
inline constexpr std::string_view kStationNumber = "Station Number:";
inline constexpr std::string_view kStationId = "Station ID:";
inline constexpr std::string_view kIdNumber = "ID Number:";
inline constexpr std::string_view kCity = "City:";
inline constexpr std::string_view kCounty = "County:";
inline constexpr std::string_view kLocationData = "Location Data:";
// A PRN option to write one file for each day of the period.
inline constexpr std::string_view kSplitByDay = "Split each day into a different file";
// The plural PRN label; Geocounts uses the singular kAutoGenerateFilename.
inline constexpr std::string_view kAutoGenerateFilenames = "Auto-generate Filenames";
inline constexpr std::string_view kFilenameFormat = "Filename Format:";
inline constexpr std::string_view kCustomText = "Custom Text:";
inline constexpr std::string_view kEditCustomFormat = "Edit Custom Format";
inline constexpr std::string_view kPrimaryDirection = "Primary Direction:";
// The label for OdotDirection1List; kDirection2 labels OdotDirection2List.
inline constexpr std::string_view kDirection1 = "Direction 1:";
inline constexpr std::string_view kDirection2 = "Direction 2:";
// The label for the DigitList choices, which kLaneOfTravel shares.
inline constexpr std::string_view kNumberOfLanes = "# Lanes:";
// The label for LaneConfigurationList.
inline constexpr std::string_view kLaneConfiguration = "Lane Configuration Code:";

// Geocounts.
inline constexpr std::string_view kAutoGenerateFilename = "Auto-generate Filename";
inline constexpr std::string_view kCopyFromLocation = "Copy from Location";
// A label that leads the generated file name the Geocounts panel shows.
inline constexpr std::string_view kFilenameWillBe = "Filename will be:";

// TMG.
inline constexpr std::string_view kStateFips = "State FIPS Code (SFIPS):";
// The label for the FunctionalClassList choices.
inline constexpr std::string_view kFunctionalClass = "Functional Classification (FC):";
// The label for the RestrictionList choices.
inline constexpr std::string_view kRestrictions = "Restrictions:";
// The label for the TmgDirectionList choices.
inline constexpr std::string_view kDirectionOfTravel = "Direction of Travel (DIR):";
inline constexpr std::string_view kLaneOfTravel = "LN:";
inline constexpr std::string_view kFhwaRequiredTitle = "FHWA Classification Scheme Required";
// Adjacent literals join into one string, keeping every space exactly as written, including the
// double spaces.
inline constexpr std::string_view kFhwaRequired =
    "TMG classification exports require that you are using an FHWA classification scheme.  You "
    "currently do not have an FHWA   scheme selected.";
// Points the user to the "Data Settings" screen; the escaped quotes show that name in double
// quotes.
inline constexpr std::string_view kFhwaChangeScheme =
    "Please cancel and change the scheme you are using on the \"Data Settings\" screen.";

}  // namespace owb::selection_text
