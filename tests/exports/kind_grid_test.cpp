// The kind grid: which kinds are offered, its rows, checking, and the entries it makes.

#include "exports/kind_grid.h"

#include <gtest/gtest.h>

#include "exports/direction_guess.h"
#include "exports/prn_direction.h"
#include "exports/selection_study.h"
#include "settings/range_selection.h"

namespace owb {
namespace {

// Kinds collects the kind codes in the order they are offered, so the comparisons below also check
// that order.
std::vector<std::int32_t> Kinds(const OfferedKinds& o) {
  std::vector<std::int32_t> kinds;
  for (const KindOffer& k : o.kinds) kinds.push_back(k.kind);
  return kinds;
}

// Texts returns the row captions in display order, headings and lanes together.
std::vector<std::string> Texts(const KindGrid& grid) {
  std::vector<std::string> texts;
  for (const KindGridRow& row : grid.rows()) texts.push_back(row.text);
  return texts;
}

// Headings and lane rows share a kind, so the text decides which row is meant. Lane texts repeat
// across kinds, so the kind decides too. With no match, RowOf records a failure and returns
// rows().size(), one past the last row.
std::size_t RowOf(const KindGrid& grid, std::int32_t kind, std::string_view text) {
  for (std::size_t i = 0; i < grid.rows().size(); ++i) {
    if (grid.rows()[i].kind == kind && grid.rows()[i].text == text) return i;
  }
  ADD_FAILURE() << "no row " << text;
  return grid.rows().size();
}

TEST(KindGrid, KindsOfferedPerModeAndType) {
  const auto R = SelectionMode::Report;
  const auto E = SelectionMode::Export;
  using V = std::vector<std::int32_t>;
  // Kind codes are single bits from 1 to 256. With the third argument false, fewer kinds are
  // offered; in Report mode only 1 and 256 remain.
  EXPECT_EQ(Kinds(KindsOffered(R, kExportCsv, true)), (V{1, 256, 4, 8, 128}));
  EXPECT_EQ(Kinds(KindsOffered(R, kExportCsv, false)), (V{1, 256}));
  // The offer order is not numeric: 64 and 128 come before 16 and 32.
  EXPECT_EQ(Kinds(KindsOffered(E, kExportCsv, true)), (V{1, 2, 4, 8, 64, 128, 16, 32}));
  EXPECT_EQ(Kinds(KindsOffered(E, kExportCsv, false)), (V{1, 2, 32}));
  EXPECT_EQ(Kinds(KindsOffered(E, kExportPdf, true)), (V{1, 4, 8, 128}));
  EXPECT_EQ(Kinds(KindsOffered(E, kExportFdot, true)), (V{1, 4, 8, 64}));
  EXPECT_EQ(Kinds(KindsOffered(E, kExportFdot, false)), (V{1}));
  EXPECT_EQ(Kinds(KindsOffered(E, kExportMndot, true)), (V{1, 4}));
  EXPECT_EQ(Kinds(KindsOffered(E, kExportWsdot, true)), (V{1, 4, 8}));
  EXPECT_EQ(Kinds(KindsOffered(E, kExportGeocounts, true)), (V{2, 16}));
  EXPECT_EQ(Kinds(KindsOffered(E, kExportGeocounts, false)), (V{2}));
  EXPECT_EQ(Kinds(KindsOffered(E, kExportTmg, true)), (V{1, 4, 8, 16}));
  // TMG allows one kind at a time, HDOT at most two lanes and PRN at most four.
  EXPECT_TRUE(KindsOffered(E, kExportTmg, true).oneKindAtATime);
  EXPECT_EQ(KindsOffered(E, kExportHdot, true).laneLimit, 2);
  EXPECT_EQ(KindsOffered(E, kExportPrn, true).laneLimit, 4);
}

TEST(KindGrid, PathracerStudiesExportAsCsv) {
  test::SelectionStudyShape shape;
  shape.deviceKind = 4;
  auto pathracer = test::MakeSelectionStudy(shape);
  auto other = test::MakeSelectionStudy();
  for (std::int32_t t : {kExportPrn, kExportTmg, kExportGeocounts, kExportWsdot, kExportOdot}) {
    // A study with deviceKind 4 turns PRN, TMG, Geocounts, WSDOT and ODOT into CSV, while the
    // default study keeps each type.
    EXPECT_EQ(EffectiveExportType(t, *pathracer), kExportCsv) << t;
    EXPECT_EQ(EffectiveExportType(t, *other), t) << t;
  }
  EXPECT_EQ(EffectiveExportType(kExportPdf, *pathracer), kExportPdf);
}

TEST(KindGrid, RowsOfATwoLaneStudy) {
  auto study = test::MakeSelectionStudy();
  const auto lanes = StudyLaneNames(*study);
  KindGrid grid(SelectionMode::Report, KindsOffered(SelectionMode::Report, 0, true), lanes);
  EXPECT_EQ(grid.Title(), "Report Selection");
  // Each lane kind has a heading, one row per lane and a Total row. Weekly Volume stands alone
  // without lane rows.
  EXPECT_EQ(Texts(grid),
            (std::vector<std::string>{"Volume", "Northbound", "Southbound", "Total",
                                      "Weekly Volume", "Classifications", "Northbound",
                                      "Southbound", "Total", "Speeds", "Northbound", "Southbound",
                                      "Total", "Gaps", "Northbound", "Southbound", "Total"}));
  for (const KindGridRow& row : grid.rows()) EXPECT_TRUE(row.hasCheckBox) << row.text;

  grid.SetChecked(RowOf(grid, kKindClass, "Classifications"), true);
  // Checking a heading checks all its lanes and the total, which gives one entry whose mask holds
  // both lane bits and kLaneTotal.
  EXPECT_EQ(grid.Entries(), (SelectionEntries{{kKindClass, 0x1u | 0x2u | kLaneTotal}}));
  EXPECT_TRUE(grid.rows()[RowOf(grid, kKindClass, "Classifications")].checked);

  // Lane 1 and the total of speeds, lane 2 unchecked: still one speed entry; a lane cleared
  // clears the heading.
  grid.SetChecked(RowOf(grid, kKindClass, "Southbound"), false);
  EXPECT_FALSE(grid.rows()[RowOf(grid, kKindClass, "Classifications")].checked);
  // The rows are indexed Volume 0-3, Weekly Volume 4, Classifications 5-8 and Speeds 9-12, so 12
  // is the speeds Total and 10 is Northbound.
  grid.SetChecked(12, true);  // speeds total
  grid.SetChecked(10, true);  // speeds lane 1
  grid.SetChecked(RowOf(grid, kKindWeeklyVolume, "Weekly Volume"), true);
  // Entries follow row order, which puts Weekly Volume first with mask 0. Each lane kind gives one
  // entry whose mask holds only its checked rows.
  EXPECT_EQ(grid.Entries(), (SelectionEntries{{kKindWeeklyVolume, 0},
                                              {kKindClass, 0x1u | kLaneTotal},
                                              {kKindSpeed, 0x1u | kLaneTotal}}));
}

TEST(KindGrid, OneLaneStudyHasNoTotalAndNoHeadingBoxForLaneKinds) {
  test::SelectionStudyShape shape;
  shape.laneNames = {""};
  auto study = test::MakeSelectionStudy(shape);
  KindGrid grid(SelectionMode::Export, KindsOffered(SelectionMode::Export, kExportCsv, true),
                StudyLaneNames(*study));
  EXPECT_EQ(grid.Title(), "Export Selection");
  EXPECT_EQ(Texts(grid),
            (std::vector<std::string>{"Volume", "Lane 1", "Axle Volume", "Lane 1",
                                      "Classifications", "Lane 1", "Speeds", "Lane 1", "All-In-One",
                                      "Gaps", "Lane 1", "Vehicle List", "Hose Hit List"}));
  // With one lane there is no Total row, and the heading of a lane kind gets no box, so row 0
  // cannot be checked.
  EXPECT_FALSE(grid.rows()[0].hasCheckBox);
  EXPECT_TRUE(grid.rows()[8].hasCheckBox);  // All-In-One has no lane rows
  grid.SetChecked(0, true);                 // no box: nothing happens
  EXPECT_FALSE(grid.AnyChecked());
  // Row 5 is "Lane 1" under Classifications, which gives mask 0x1. A lane with an empty name is
  // captioned "Lane 1".
  grid.SetChecked(5, true);
  grid.SetChecked(8, true);
  EXPECT_EQ(grid.Entries(), (SelectionEntries{{kKindClass, 0x1u}, {kKindAllInOne, 0}}));
}

TEST(KindGrid, HdotShowsTwoLanesWithoutTotal) {
  test::SelectionStudyShape shape;
  shape.laneNames = {"N", "S", "E", "W"};
  auto study = test::MakeSelectionStudy(shape);
  KindGrid grid(SelectionMode::Export, KindsOffered(SelectionMode::Export, kExportHdot, true),
                StudyLaneNames(*study));
  // The HDOT lane limit keeps only the first two lanes, N and S, and the grid has no Total rows.
  EXPECT_EQ(Texts(grid), (std::vector<std::string>{"Volume", "N", "S", "Classifications", "N", "S",
                                                   "Speeds", "N", "S", "All-In-One", "N", "S"}));
  KindGrid prn(SelectionMode::Export, KindsOffered(SelectionMode::Export, kExportPrn, true),
               StudyLaneNames(*study));
  EXPECT_EQ(prn.rows().size(), 4u * 6u);
}

TEST(KindGrid, TmgChecksOneKindAtATime) {
  auto study = test::MakeSelectionStudy();
  KindGrid grid(SelectionMode::Export, KindsOffered(SelectionMode::Export, kExportTmg, true),
                StudyLaneNames(*study));
  grid.SetChecked(RowOf(grid, kKindVolume, "Northbound"), true);
  grid.SetChecked(RowOf(grid, kKindVolume, "Southbound"), true);
  // Two lanes of the same kind add up to mask 0x3. The TMG grid adds no kLaneTotal bit here.
  EXPECT_EQ(grid.Entries(), (SelectionEntries{{kKindVolume, 0x3u}}));
  grid.SetChecked(RowOf(grid, kKindSpeed, "Speeds"), true);
  // Checking another kind's heading clears the volume rows, so only the speed entry remains.
  EXPECT_EQ(grid.Entries(), (SelectionEntries{{kKindSpeed, 0x3u}}));
  EXPECT_EQ(grid.FirstCheckedKind(), kKindSpeed);
  // Earlier entries check only the first kind the grid offers.
  KindGrid again(SelectionMode::Export, KindsOffered(SelectionMode::Export, kExportTmg, true),
                 StudyLaneNames(*study));
  // The All-In-One entry matches no TMG row, so classifications is the first kind checked. The
  // later volume entry is dropped.
  again.CheckEntries({{kKindAllInOne, 0}, {kKindClass, 0x2u}, {kKindVolume, 0}});
  EXPECT_EQ(again.Entries(), (SelectionEntries{{kKindClass, 0x2u}}));
}

TEST(DirectionGuess, LaneNamesGiveDirections) {
  struct Case {
    const char* name;
    std::int32_t code;
  };
  // Codes run N 1, NE 2, E 3, SE 4, S 5, SW 6, W 7 and NW 8, with 0 when no direction is found.
  // Case does not matter and a prefix such as "Northbo" still counts. "North-East" gives 0 while
  // "north e" and "NorthEast" give 2.
  const Case cases[] = {
      {"Northbound", 1}, {"SB", 5},         {"North-East", 0}, {"north e", 2},
      {"NorthEast", 2},  {"East Bound", 3}, {"e", 3},          {"Westbound lanes", 7},
      {"south w", 6},    {"NW", 8},         {"Southeast", 4},  {"Up Hill", 0},
      {"", 0},           {"Northbo", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(GuessDirectionCode(c.name), c.code) << c.name;
  // IsIndotPositive is case-sensitive: "northbound" fails, and so does the short "Nor".
  EXPECT_TRUE(IsIndotPositive("Northbound"));
  EXPECT_TRUE(IsIndotPositive("Eastern"));
  EXPECT_FALSE(IsIndotPositive("northbound"));
  EXPECT_FALSE(IsIndotPositive("Nor"));
  EXPECT_FALSE(IsIndotPositive("Southbound"));
}

TEST(PrnDirection, CodesPerVariant) {
  // Only PRN-style types have a variant; CSV gives -1.
  EXPECT_EQ(PrnVariantOf(kExportPrn), 0);
  EXPECT_EQ(PrnVariantOf(kExportMndot), 6);
  EXPECT_EQ(PrnVariantOf(kExportCsv), -1);
  // The variant decides the mapping. Variant 0 maps 'S' to '2' and variant 2 maps 'W' to '4'. A
  // letter the variant does not know, such as 'Q', or lowercase 'n' under variant 3, gives 'X'.
  EXPECT_EQ(PrnDirectionCode(0, 'S', "", 0), '2');
  EXPECT_EQ(PrnDirectionCode(3, 'n', "", 0), 'X');
  EXPECT_EQ(PrnDirectionCode(2, 'W', "", 0), '4');
  EXPECT_EQ(PrnDirectionCode(2, 'Q', "", 0), 'X');
  // Variant 1 also reads the lane name, and variant 4 reads the text "POS" or "NEG". Variant 5
  // writes the digit given in the last argument.
  EXPECT_EQ(PrnDirectionCode(1, 'N', "Northbound", 0), 'E');
  EXPECT_EQ(PrnDirectionCode(1, 'S', "Northbound", 0), 'F');
  EXPECT_EQ(PrnDirectionCode(4, 'N', "POS", 0), '1');
  EXPECT_EQ(PrnDirectionCode(4, 'N', "NEG", 0), '3');
  EXPECT_EQ(PrnDirectionCode(5, 'N', "", 5), '5');
}

}  // namespace
}  // namespace owb
