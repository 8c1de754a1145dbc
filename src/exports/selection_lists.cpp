/*
 * Holds the dialog's fixed choice lists as constant arrays of shown text and stored code, hands
 * each out as a read-only span, and maps a stored interval back to its position in its list.
 * Position and code are not the same thing in several lists: the FIPS and functional class codes
 * skip numbers, the TMG directions end with code 0, and the restriction codes sit one below their
 * positions. So a selected position has to be turned into its entry's code before it is stored.
 */
#include "exports/selection_lists.h"

#include <array>

namespace owb {
namespace {

// Shared first entry of the lists whose opening choice means nothing chosen; it is always paired
// with kNotChosen.
constexpr std::string_view kPleaseSelect = " - Please make selection -";

// Each code is a whole number of minutes, and all twelve divide 60. Because of that, start and
// stop times aligned to an interval land on whole steps inside an hour.
constexpr std::array<ListEntry, 12> kIntervals = {{
    {"1 Min", 1},
    {"2 Min", 2},
    {"3 Min", 3},
    {"4 Min", 4},
    {"5 Min", 5},
    {"6 Min", 6},
    {"10 Min", 10},
    {"12 Min", 12},
    {"15 Min", 15},
    {"20 Min", 20},
    {"30 Min", 30},
    {"60 Min", 60},
}};

// Codes 0 to 2 equal the positions, so a position can serve as the code here.
constexpr std::array<ListEntry, 3> kTimestampFormats = {{
    {"Seconds since start date/time", 0},
    {"Days since Dec 30, 1899", 1},
    {"Readable date/time", 2},
}};

// Code 0 turns the ADT calculation off; 1 and 2 pick one of the two formulas shown in the text.
constexpr std::array<ListEntry, 3> kAdtCalculations = {{
    {"Don't calculate ADT", 0},
    {"[(Total Volume / # Hours) x 24]", 1},
    {"[Day Totals / # Days] No partial days", 2},
}};

// Code 0 starts weeks on the first day of data, and codes 1 to 7 run Sunday to Saturday, so each
// code equals its position.
constexpr std::array<ListEntry, 8> kWeekStarts = {{
    {"First day of data", 0},
    {"Sunday", 1},
    {"Monday", 2},
    {"Tuesday", 3},
    {"Wednesday", 4},
    {"Thursday", 5},
    {"Friday", 6},
    {"Saturday", 7},
}};

// Both direction lists give the eight compass directions codes 1 to 8; they differ only in code 0,
// which is "2-Way" here and "None" in the second list.
constexpr std::array<ListEntry, 9> kOdotDirection1 = {{
    {"2-Way", 0},
    {"NB", 1},
    {"NE", 2},
    {"EB", 3},
    {"SE", 4},
    {"SB", 5},
    {"SW", 6},
    {"WB", 7},
    {"NW", 8},
}};

constexpr std::array<ListEntry, 9> kOdotDirection2 = {{
    {"None", 0},
    {"NB", 1},
    {"NE", 2},
    {"EB", 3},
    {"SE", 4},
    {"SB", 5},
    {"SW", 6},
    {"WB", 7},
    {"NW", 8},
}};

// Each code equals its digit. The same list feeds both the "# Lanes:" and "LN:" choices.
constexpr std::array<ListEntry, 10> kDigits = {{
    {"0", 0},
    {"1", 1},
    {"2", 2},
    {"3", 3},
    {"4", 4},
    {"5", 5},
    {"6", 6},
    {"7", 7},
    {"8", 8},
    {"9", 9},
}};

// Codes 1 to 4 name the curb layouts. The lead entry's kNotChosen stands apart from
// kNoLaneConfiguration, the "000000" text in the header.
constexpr std::array<ListEntry, 5> kLaneConfigurations = {{
    {kPleaseSelect, kNotChosen},
    {"123321 - Curb at beginning and end", 1},
    {"123123 - Curb at beginning and beginning", 2},
    {"321321 - Curb at end and end", 3},
    {"321123 - Curb at end and beginning", 4},
}};

// Two entries only, POS with code 0 and NEG with code 1.
constexpr std::array<ListEntry, 2> kIndotDirections = {{{"POS", 0}, {"NEG", 1}}};

// The combined direction "EB-WB or SE-NW" is last but has code 0, and " - Select -" at position 0
// has -1. Only positions 1 to 9 equal their codes.
constexpr std::array<ListEntry, 11> kTmgDirections = {{
    {" - Select -", kNotChosen},
    {"NB", 1},
    {"NE", 2},
    {"EB", 3},
    {"SE", 4},
    {"SB", 5},
    {"SW", 6},
    {"WB", 7},
    {"NW", 8},
    {"NB-SB or NE-SW combined", 9},
    {"EB-WB or SE-NW combined", 0},
}};

// The states with the District of Columbia and Puerto Rico, which also report to the FHWA.
constexpr std::array<ListEntry, 53> kStateFipsList = {{
    {kPleaseSelect, kNotChosen}, {"01 - Alabama", 1},
    {"02 - Alaska", 2},          {"04 - Arizona", 4},
    {"05 - Arkansas", 5},        {"06 - California", 6},
    {"08 - Colorado", 8},        {"09 - Connecticut", 9},
    {"10 - Delaware", 10},       {"11 - District of Columbia", 11},
    {"12 - Florida", 12},        {"13 - Georgia", 13},
    {"15 - Hawaii", 15},         {"16 - Idaho", 16},
    {"17 - Illinois", 17},       {"18 - Indiana", 18},
    {"19 - Iowa", 19},           {"20 - Kansas", 20},
    {"21 - Kentucky", 21},       {"22 - Louisiana", 22},
    {"23 - Maine", 23},          {"24 - Maryland", 24},
    {"25 - Massachusetts", 25},  {"26 - Michigan", 26},
    {"27 - Minnesota", 27},      {"28 - Mississippi", 28},
    {"29 - Missouri", 29},       {"30 - Montana", 30},
    {"31 - Nebraska", 31},       {"32 - Nevada", 32},
    {"33 - New Hampshire", 33},  {"34 - New Jersey", 34},
    {"35 - New Mexico", 35},     {"36 - New York", 36},
    {"37 - North Carolina", 37}, {"38 - North Dakota", 38},
    {"39 - Ohio", 39},           {"40 - Oklahoma", 40},
    {"41 - Oregon", 41},         {"42 - Pennsylvania", 42},
    {"44 - Rhode Island", 44},   {"45 - South Carolina", 45},
    {"46 - South Dakota", 46},   {"47 - Tennessee", 47},
    {"48 - Texas", 48},          {"49 - Utah", 49},
    {"50 - Vermont", 50},        {"51 - Virginia", 51},
    {"53 - Washington", 53},     {"54 - West Virginia", 54},
    {"55 - Wisconsin", 55},      {"56 - Wyoming", 56},
    {"72 - Puerto Rico", 72},
}};

// Rural classes take codes 1 to 7 and urban classes 11 to 17, so an urban digit plus 10 gives its
// code: "4U" sits at position 11 with code 14.
constexpr std::array<ListEntry, 15> kFunctionalClasses = {{
    {kPleaseSelect, kNotChosen},
    {"1R - Rural Interstate", 1},
    {"2R - Rural Principal Arterial - Other Freeways and Expressways", 2},
    {"3R - Rural Principal Arterial - Other", 3},
    {"4R - Rural Minor Arterial", 4},
    {"5R - Rural Major Collector", 5},
    {"6R - Rural Minor Collector", 6},
    {"7R - Rural Local", 7},
    {"1U - Urban Interstate", 11},
    {"2U - Urban Principal Arterial - Other Freeways and Expressways", 12},
    {"3U - Urban Principal Arterial - Other", 13},
    {"4U - Urban Minor Arterial", 14},
    {"5U - Urban Major Collector", 15},
    {"6U - Urban Minor Collector", 16},
    {"7U - Urban Local", 17},
}};

// Code 0 is a real choice here ("No restrictions"), so nothing-chosen needs -1, and each real
// entry's code is one below its position.
constexpr std::array<ListEntry, 10> kRestrictionList = {{
    {kPleaseSelect, kNotChosen},
    {"0 - No restrictions", 0},
    {"1 - Construction or other activity affected traffic flow", 1},
    {"2 - Traffic counting device problem", 2},
    {"3 - Weather or other natural event affected traffic flow", 3},
    {"4 - Holiday affected traffic flow", 4},
    {"5 - Holiday more than one day", 5},
    {"6 - Road closure affected traffic flow", 6},
    {"7 - Special event one day", 7},
    {"8 - Special event more than one day", 8},
}};

}  // namespace

// The span views a static array, so callers may keep it for the program's whole life.
std::span<const ListEntry> IntervalList() {
  return kIntervals;
}

// A linear search over the twelve codes. A stored 60 gives position 11; a value not in the list,
// say 7, gives position 0 ("1 Min"), so the dialog always has an entry to select.
int IntervalListIndex(std::int32_t minutes) {
  for (std::size_t i = 0; i < kIntervals.size(); ++i) {
    if (kIntervals[i].code == minutes) return static_cast<int>(i);
  }
  return 0;
}

// These getters only hand out their arrays; no other list has a position lookup.
std::span<const ListEntry> TimestampFormatList() {
  return kTimestampFormats;
}
std::span<const ListEntry> AdtCalculationList() {
  return kAdtCalculations;
}
std::span<const ListEntry> WeekStartList() {
  return kWeekStarts;
}
std::span<const ListEntry> OdotDirection1List() {
  return kOdotDirection1;
}
std::span<const ListEntry> OdotDirection2List() {
  return kOdotDirection2;
}
std::span<const ListEntry> DigitList() {
  return kDigits;
}
std::span<const ListEntry> LaneConfigurationList() {
  return kLaneConfigurations;
}
std::span<const ListEntry> IndotDirectionList() {
  return kIndotDirections;
}
std::span<const ListEntry> TmgDirectionList() {
  return kTmgDirections;
}
std::span<const ListEntry> StateFipsList() {
  return kStateFipsList;
}
std::span<const ListEntry> FunctionalClassList() {
  return kFunctionalClasses;
}
std::span<const ListEntry> RestrictionList() {
  return kRestrictionList;
}

}  // namespace owb
