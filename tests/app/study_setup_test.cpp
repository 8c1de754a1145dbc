// The rules of the study settings screen: units, dwells and their hints, "Calculate Dwell",
// spacing and the enabling that follows the layout, channels, lane and travel directions, the
// scheme list, and what "Continue" hands over.

#include "app/study_setup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "schemes/scheme_file.h"
#include "study/layout_presets.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

// Builds the preset table's layout for an entry at the given channel count. The tests see each
// entry's traits only through what the setup screen does with it.
LAYOUT_DATA Preset(int entry, std::int32_t channels = 4) { return LayoutPresetByEntry(entry)->Build(channels); }

// Each Open call hands the same scheme list and processing settings to setup.Open. A test can
// therefore reopen the screen with another layout or unit and still start from the same stored
// values.
class SetupTest : public ::testing::Test {
 protected:
  // A study of a two-channel unit on one lane over a hose pair 183 cm apart.
  void Open(const LAYOUT_DATA& layout, SetupUnit u = {}, bool metric = false) {
    GenericDeviceSettings s;
    s.metric = metric ? 1 : 0;
    Open(layout, u, s);
  }
  void Open(const LAYOUT_DATA& layout, SetupUnit u, const GenericDeviceSettings& s) {
    // Opens with no scheme name, no file scheme and list choice -1. The 122 is the spacing the
    // Calculate Dwell checks below rely on: at 100 km/h this screen gives 43 ms, just as
    // CalculatedDwellMs(100, 122, false) does.
    setup.Open(u, layout, "", nullptr, -1, 122, s, processing, schemes);
  }
  // A one-lane pair from preset 4 on two channels, with every spacing set to cm. Later checks read
  // lane 0 back as 183 cm.
  static LAYOUT_DATA PairLayout(std::int32_t cm = 183) {
    LAYOUT_DATA l = Preset(4, 2);
    l.SetAllSpacings(true, cm);
    return l;
  }

  ClassificationSchemeList schemes;
  ProcessingSettings processing;
  StudySetup setup;
};

TEST(SetupRules, DwellMinimumsFollowTheUnit) {
  // Each case gives a unit kind, version number and the dwell the unit reports, then the expected
  // minimum. Kind 5 keeps 30 ms even when the unit says 45, and kind 8 takes the unit's 45. Kind 3
  // takes the unit's 40 from version 200016 on, but falls back to 30 at 200015 or when the unit
  // reports 0.
  struct Case {
    std::int32_t kind;
    std::uint32_t version;
    std::uint8_t unitDwell;
    std::int32_t minimum;
  };
  for (const Case& c : {Case{5, 200031, 45, 30}, Case{8, 100000, 45, 45}, Case{3, 200016, 40, 40},
                        Case{3, 200015, 40, 30}, Case{3, 200020, 0, 30}}) {
    // The trace key is kind times 1000 plus the unit dwell, so both kind-3 cases with 40 ms show
    // as 3040; only the version tells them apart.
    SCOPED_TRACE(c.kind * 1000 + c.unitDwell);
    SetupUnit u;
    u.deviceKind = c.kind;
    u.versionNumber = c.version;
    u.unitDwell = c.unitDwell;
    EXPECT_EQ(DwellMinimumMs(u), c.minimum);
  }
}

TEST_F(SetupTest, ADwellBelowTheMinimumIsRaisedToIt) {
  SetupUnit kind5;
  kind5.deviceKind = 5;
  Open(PairLayout(), kind5);
  setup.dwellText[0] = "10";
  setup.DwellsLeft();
  EXPECT_EQ(setup.dwellText[0], "30");
  EXPECT_DOUBLE_EQ(setup.processing.dwellA, 0.030);
  EXPECT_DOUBLE_EQ(setup.processing.dwellB, 0.030);  // one field: B follows A
  // Only the start of the hint is compared: the minimum line, then the first letters of the dwell
  // line after it.
  EXPECT_EQ(setup.view().dwellHint1.substr(0, 24), "Minimum dwell: 30ms\r\nWit");

  SetupUnit kind8;
  kind8.deviceKind = 8;
  kind8.unitDwell = 45;
  Open(PairLayout(), kind8);
  setup.dwellText[0] = "40";
  setup.DwellsLeft();
  EXPECT_EQ(setup.dwellText[0], "45");
  EXPECT_EQ(setup.view().dwellHint1.rfind("Minimum dwell: 45ms\r\n", 0), 0u);
  // Text that is not a number leaves the field at 45 ms once it is left.
  setup.dwellText[0] = "junk";
  setup.DwellsLeft();
  EXPECT_EQ(setup.dwellText[0], "45");
}

// Speeds are cut to whole units, not rounded: 183 cm in 0.055 s is 3327 cm/s, or 119.8 km/h, shown
// as 119.
TEST(SetupRules, DwellHintGivesTheFastestSpeedsTheDwellLetsThrough) {
  // 122 cm in 55 ms: 2218 cm/s, 79 km/h; 183 cm: 119 km/h.
  EXPECT_EQ(DwellHint(30, 55, 0.055, 122, true),
            "Minimum dwell: 30ms\r\nWith your dwell set at 55ms...\r\n"
            "The maximum speed for a vehicle with axles spaced 122cm apart will be 79 KPH before the second axle is "
            "filtered out.\r\n"
            "The maximum speed for a vehicle with axles spaced 183cm apart will be 119 KPH before the second axle is "
            "filtered out.");
  // With false, spacings turn into inches and speeds into MPH. 48 in over 55 ms is 872.7 in/s, or
  // 49.6 mph, shown as 49; 72 in gives 74.4, shown as 74.
  const std::string english = DwellHint(30, 55, 0.055, 122, false);
  EXPECT_NE(english.find("spaced 48in apart will be 49 MPH"), std::string::npos) << english;
  EXPECT_NE(english.find("spaced 72in apart will be 74 MPH"), std::string::npos) << english;
}

TEST_F(SetupTest, CalculateDwellUsesThePostedSpeedOrTheLayoutsDefault) {
  // At 100 km/h (27.78 m/s), 122 cm takes 43.9 ms, cut to 43. Without a posted speed the third
  // argument picks the default: 80 ms for true, 55 for false.
  EXPECT_EQ(CalculatedDwellMs(100, 122, false), 43);
  EXPECT_EQ(CalculatedDwellMs(0, 122, true), 80);
  EXPECT_EQ(CalculatedDwellMs(0, 122, false), 55);

  Open(PairLayout(), {}, /*metric=*/true);
  setup.postedSpeedText = "100";
  setup.CalculateDwell();
  EXPECT_EQ(setup.dwellText[0], "43");  // above the 30 ms minimum: unchanged
  EXPECT_EQ(setup.dwellText[1], "43");
  setup.postedSpeedText = "";
  setup.CalculateDwell();
  EXPECT_EQ(setup.dwellText[0], "55");
  // Preset 1, one hose per lane, takes the 80 ms default, matching CalculatedDwellMs with true.
  Open(Preset(1, 2));
  setup.CalculateDwell();
  EXPECT_EQ(setup.dwellText[0], "80");
}

TEST_F(SetupTest, SwitchingToMetricShowsSpacingAndPostedSpeedInTheNewUnit) {
  Open(PairLayout());
  const StudySetup::View english = setup.view();
  EXPECT_STREQ(english.speedUnit, "MPH");
  EXPECT_STREQ(english.spacingUnit, "inches");
  // Texts are stored when the field is left. 45 mph is stored as 72, so the posted speed is kept
  // in km/h (45 × 1.609 = 72.4).
  setup.spacingText = "36";
  setup.SpacingLeft();
  setup.postedSpeedText = "45";
  setup.PostedSpeedLeft();
  EXPECT_EQ(setup.processing.postedSpeed, 72);
  // Switching units rewrites both texts from the stored values, rounded. 36 in is 91.44 cm, shown
  // as 91 and written to the lane; the stored 72 km/h shows as 72.
  setup.SetMeasure(true);
  EXPECT_EQ(setup.spacingText, "91");
  EXPECT_EQ(setup.postedSpeedText, "72");
  EXPECT_STREQ(setup.view().speedUnit, "KPH");
  EXPECT_STREQ(setup.view().spacingUnit, "centimeters");
  EXPECT_EQ(setup.layout.lanes[0].spacingCm, 91);
  // Back in English units, 91 cm is 35.8 in and 72 km/h is 44.7 mph, so rounding gives 36 and 45
  // again.
  setup.SetMeasure(false);
  EXPECT_EQ(setup.spacingText, "36");
  EXPECT_EQ(setup.postedSpeedText, "45");
}

TEST_F(SetupTest, OpeningShowsTheStudysValues) {
  // Stored values in metric units are shown converted to English units and rounded: 100 km/h shows
  // as 62, the 55.5 ms dwell as 56 and 183 cm as 72 in.
  processing.postedSpeed = 100;
  processing.dwellA = 0.0555;
  processing.axleFactors = {2.0f, 2.5f, 2.125f, 3.0f, 2.0f, 2.0f, 2.0f};
  LAYOUT_DATA layout = PairLayout();
  // A blank lane name is replaced with Northbound when the screen opens.
  layout.lanes[0].name = "  ";
  GenericDeviceSettings s;
  s.location = "Elm St";
  Open(layout, {}, s);
  EXPECT_EQ(setup.location, "Elm St");
  EXPECT_EQ(setup.postedSpeedText, "62");  // 100 km/h in miles per hour
  EXPECT_EQ(setup.spacingText, "72");
  EXPECT_FALSE(setup.spacingUnknown);
  EXPECT_EQ(setup.dwellText[0], "56");
  // Axle factors are shown without trailing zeros: 3.0 as 3, and 2.125 in full.
  EXPECT_EQ(setup.axleFactorText[1], "2.5");
  EXPECT_EQ(setup.axleFactorText[2], "2.125");
  EXPECT_EQ(setup.axleFactorText[3], "3");
  EXPECT_EQ(setup.laneNames[0], "Northbound");
  EXPECT_FALSE(setup.view().needsLayout);
  Open(LAYOUT_DATA());
  EXPECT_TRUE(setup.view().needsLayout);
}

TEST_F(SetupTest, SpacingUnknownLocksSpacingAndSchemeAndOffersAxleFactors) {
  Open(PairLayout());
  StudySetup::View v = setup.view();
  EXPECT_TRUE(v.spacingEnabled && v.schemeEnabled && v.spacingUnknownEnabled);
  EXPECT_FALSE(v.editAxlesEnabled || v.directionalEnabled);
  // Marking the spacing unknown zeroes the lane spacing and makes the layout count-only. Spacing
  // and scheme lock, and the axle and directional controls open.
  setup.SetSpacingUnknown(true);
  v = setup.view();
  EXPECT_FALSE(v.spacingEnabled || v.schemeEnabled);
  EXPECT_TRUE(v.editAxlesEnabled && v.directionalEnabled);
  EXPECT_EQ(setup.layout.lanes[0].spacingCm, 0);
  EXPECT_TRUE(setup.layout.IsCountOnly());
  // Travel directions mean nothing on a count-only layout until volumes are directional.
  EXPECT_FALSE(v.travelListsVisible);
  setup.SetDirectional(true);
  EXPECT_TRUE(setup.view().travelListsVisible);
  // Clearing the box brings back the 183 cm the lane had before it was zeroed.
  setup.SetSpacingUnknown(false);
  EXPECT_EQ(setup.layout.lanes[0].spacingCm, 183);
  EXPECT_FALSE(setup.view().editAxlesEnabled);
}

TEST_F(SetupTest, LayoutsWithoutASpacingLockTheSpacingControls) {
  // These presets have no spacing to edit. Every spacing-related control stays off, while axle
  // factors stay editable.
  for (int entry : {1, 2, 3, 6, 8}) {
    SCOPED_TRACE(entry);
    Open(Preset(entry));
    const StudySetup::View v = setup.view();
    EXPECT_FALSE(v.spacingEnabled || v.schemeEnabled || v.spacingUnknownEnabled || v.directionalEnabled);
    EXPECT_TRUE(v.editAxlesEnabled);
  }
  // A stored directional count is cleared on opening a layout whose directional box is disabled.
  processing.countHitPairs = 1;
  Open(Preset(2));
  EXPECT_FALSE(setup.directional);  // cleared with the box
  // Whether Spacing Unknown is offered depends on the preset: 7 refuses it and 9 allows it.
  Open(Preset(7));  // four short/long hoses without a median
  EXPECT_FALSE(setup.view().spacingUnknownEnabled);
  Open(Preset(9));
  EXPECT_TRUE(setup.view().spacingUnknownEnabled);
}

TEST_F(SetupTest, DwellLabelsNameTheChannelsOfAMedianLayout) {
  // A single pair shares one dwell field labelled Dwell Time. Preset 2 adds a second field and
  // names the channels A and B.
  Open(PairLayout());
  StudySetup::View v = setup.view();
  EXPECT_FALSE(v.secondDwellVisible);
  EXPECT_EQ(v.dwellLabel1, "Dwell Time");
  Open(Preset(2));
  v = setup.view();
  EXPECT_TRUE(v.secondDwellVisible);
  EXPECT_EQ(v.dwellLabel1, "A Dwell");
  EXPECT_EQ(v.dwellLabel2, "B Dwell");
  LAYOUT_DATA four = Preset(10);
  // Swapping the first two channels renames the labels after the mapped channels: B&A for the
  // first pair's hoses and C&D for the second.
  four.channelMap = {2, 1, 3, 4};
  Open(four);
  v = setup.view();
  EXPECT_EQ(v.dwellLabel1, "B&A Dwell");
  EXPECT_EQ(v.dwellLabel2, "C&D Dwell");
  // The second field starts as a copy of the first when a layout change brings it.
  Open(PairLayout());
  setup.dwellText[0] = "70";
  setup.DwellsLeft();
  // The 70 ms left in the single field seeds the second field and dwellB when the new layout
  // brings that field in.
  setup.ChangeLayout(Preset(10));
  EXPECT_EQ(setup.dwellText[1], "70");
  EXPECT_DOUBLE_EQ(setup.processing.dwellB, 0.070);
}

TEST_F(SetupTest, ChannelMenuSetsAndSwapsChannels) {
  SetupUnit four;
  four.channelCount = 4;
  // On a four-channel unit, hose 2 is on channel B, so its menu offers the three other channels to
  // set and to swap with. In the texts, && is a literal ampersand and &X marks the menu key.
  Open(Preset(9), four);
  std::vector<std::string> texts;
  for (const ChannelMenuEntry& e : setup.ChannelMenu(2)) texts.push_back(e.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Set as Channel &A", "Set as Channel &C", "Set as Channel &D",
                                             "Swap B && A", "Swap B && C", "Swap B && D"}));
  // Entry 3 swaps B and A, exchanging the first two map entries. Preset 9 still needs only one
  // dwell field after the swap.
  setup.ChooseChannel(2, setup.ChannelMenu(2)[3]);  // swap B and A
  EXPECT_EQ(setup.layout.channelMap, (std::array<std::int32_t, 4>{2, 1, 3, 4}));
  EXPECT_EQ(setup.view().dwellLabel1, "Dwell Time");

  // A two-channel unit offers only A and B; choosing one enables the hose.
  Open(Preset(1, 2));
  texts.clear();
  for (const ChannelMenuEntry& e : setup.ChannelMenu(2)) texts.push_back(e.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Set as Channel &A"}));
  // Setting hose 2 as channel A both enables the hose and maps it to channel 1.
  setup.ChooseChannel(2, setup.ChannelMenu(2)[0]);
  EXPECT_EQ(setup.layout.hoses[1].enabled, 1);
  EXPECT_EQ(setup.layout.channelMap[1], 1);
}

TEST_F(SetupTest, LaneDirectionsSpreadToTheOtherLanesByTravelDirection) {
  // Lane 1 crosses its hoses in the opposite order to lane 2, so naming lane 1 after a direction
  // gives lane 2 the opposite one. A name that is not a direction changes only its own lane.
  Open(Preset(10));  // lane 1 from hose 2 to 1, lane 2 from hose 3 to 4
  setup.LaneNameChanged(1, "Eastbound");
  EXPECT_EQ(setup.laneNames[0], "Eastbound");
  EXPECT_EQ(setup.laneNames[1], "Westbound");
  setup.LaneNameChanged(2, "Main St");  // not one of the four: only its own lane
  EXPECT_EQ(setup.laneNames[0], "Eastbound");
  EXPECT_EQ(setup.laneNames[1], "Main St");
}

TEST_F(SetupTest, TravelDirectionOrdersTheLanesHoses) {
  Open(PairLayout());
  EXPECT_TRUE(setup.view().leftToRight[0] == false);  // hose A 1 below hose B 2
  // Setting lane 1 to travel left to right swaps its hoseA and hoseB, from 1 then 2 to 2 then 1.
  setup.SetTravelDirection(1, true);
  EXPECT_EQ(setup.layout.lanes[0].hoseA, 2);
  EXPECT_EQ(setup.layout.lanes[0].hoseB, 1);
  EXPECT_TRUE(setup.view().leftToRight[0]);

  // Two lanes over one pair travelling the same way cannot be told apart: saved as one lane.
  LAYOUT_DATA twoLanes = Preset(5, 2);
  twoLanes.SetAllSpacings(true, 183);
  Open(twoLanes);
  EXPECT_FALSE(setup.view().singleLaneNote);
  // Lane 2 now runs the same way as lane 1 over the same pair, which the view flags with the
  // single-lane note.
  setup.SetTravelDirection(2, true);
  EXPECT_TRUE(setup.view().singleLaneNote);
  // Continue merges the two lanes into one: the lane count drops to 1 and both hoses end at lane
  // 1.
  setup.Apply();
  EXPECT_EQ(setup.layout.laneCount, 1);
  EXPECT_EQ(setup.layout.hoses[0].lastLane, 1);
  EXPECT_EQ(setup.layout.hoses[1].lastLane, 1);
}

TEST_F(SetupTest, ContinueNamesLanesOfTheSameNameByTheirChannels) {
  LAYOUT_DATA layout = Preset(5, 2);
  layout.SetAllSpacings(true, 183);
  Open(layout);
  setup.laneNames[0] = setup.laneNames[1] = "Northbound";
  // Lanes with equal names get their channels in travel order as a suffix: lane 1 runs from B to
  // A, lane 2 from A to B.
  setup.Apply();
  EXPECT_EQ(setup.layout.lanes[0].name.view(), "Northbound(B-A)");
  EXPECT_EQ(setup.layout.lanes[1].name.view(), "Northbound(A-B)");
  EXPECT_EQ(setup.layout.lanes[2].name.view(), "");  // lanes the layout does not use stay

  Open(Preset(2));  // count only, one hose per lane
  setup.laneNames[0] = setup.laneNames[1] = "Eastbound";
  // With one hose per lane, the suffix is that hose's single channel.
  setup.Apply();
  EXPECT_EQ(setup.layout.lanes[0].name.view(), "Eastbound(A)");
  EXPECT_EQ(setup.layout.lanes[1].name.view(), "Eastbound(B)");
}

TEST_F(SetupTest, ContinueTakesAxleFactorsSiteTextsAndDirectionalVolume) {
  Open(Preset(1, 2));
  // Empty, zero and unreadable factors fall back to 2.0, while 2.5 and 3 are kept.
  setup.axleFactorText = {"", "0", "2.5", "x", "3", "2", "2"};
  setup.location = std::string(200, 'L');
  setup.SetDirectional(true);
  setup.Apply();
  EXPECT_EQ(setup.processing.axleFactors, (std::array<float, 7>{2.0f, 2.0f, 2.5f, 2.0f, 3.0f, 2.0f, 2.0f}));
  // The 200-character location is cut to 127 characters in the settings handed over.
  EXPECT_EQ(setup.settings.location.view().size(), 127u);
  // One hose per lane: no directional volume.
  EXPECT_EQ(setup.processing.countHitPairs, 0);
  // A pair layout with an unknown spacing and directional volumes sets countHitPairs to 1.
  Open(Preset(4, 2));
  setup.SetSpacingUnknown(true);
  setup.SetDirectional(true);
  setup.Apply();
  EXPECT_EQ(setup.processing.countHitPairs, 1);
}

TEST_F(SetupTest, ChangingTheLayoutKeepsTheChannelMapAndSpacing) {
  LAYOUT_DATA layout = PairLayout();
  layout.channelMap = {2, 1, 3, 4};
  Open(layout, {}, /*metric=*/true);
  // The two-lane preset 5 keeps the swapped channel map and gives the new lane 2 the 183 cm of
  // lane 1.
  setup.ChangeLayout(Preset(5, 2));
  EXPECT_EQ(setup.layout.channelMap, (std::array<std::int32_t, 4>{2, 1, 3, 4}));
  EXPECT_EQ(setup.layout.laneCount, 2);
  EXPECT_EQ(setup.layout.lanes[1].spacingCm, 183);
  EXPECT_FALSE(setup.spacingUnknown);
  // Preset 3 has no spacing, so Spacing Unknown is disabled and lane 1's spacing becomes 0.
  setup.ChangeLayout(Preset(3, 2));
  EXPECT_FALSE(setup.view().spacingUnknownEnabled);
  EXPECT_EQ(setup.layout.lanes[0].spacingCm, 0);
}

TEST_F(SetupTest, SchemeListOffersTheFilesSchemeWhenTheListHasNoSameScheme) {
  // Two scheme files go into separate user and default folders: FHWA with id 1 and 13 classes, and
  // a local scheme with id 2000. FHWA is then found by its id, not by its position.
  test::TempDir dir;
  std::filesystem::create_directories(dir.File("user"));
  std::filesystem::create_directories(dir.File("default"));
  ClassificationScheme fhwa;
  fhwa.schemeId = 1;
  fhwa.SetClassCount(13);
  fhwa.rulesChanged = 100.0;
  fhwa.checksum = SchemeChecksum(fhwa);
  ASSERT_EQ(SaveScheme(fhwa, dir.File("default/FHWA.owz")), 0);
  ClassificationScheme other;
  other.schemeId = 2000;
  other.SetClassCount(5);
  other.checksum = SchemeChecksum(other);
  ASSERT_EQ(SaveScheme(other, dir.File("user/Local.owz")), 0);
  schemes.LoadSchemeList(dir.File("user/"), dir.File("default/"));
  ASSERT_EQ(schemes.count(), 2);
  const int fhwaIndex = schemes.IndexOfId(1);

  GenericDeviceSettings s;
  // The same scheme as the list's: no extra item; the entry stands for it.
  setup.Open({}, PairLayout(), "FHWA", &schemes.Entry(fhwaIndex)->scheme, -1, 122, s, processing, schemes);
  ASSERT_EQ(setup.schemeItems.size(), 2u);
  EXPECT_EQ(setup.schemeItems[static_cast<std::size_t>(setup.schemeSelected)].listIndex, fhwaIndex);
  // A changed copy: "FROM FILE: " with its name, selected, and chosen as -1.
  ClassificationScheme changed = fhwa;
  // A copy that differs only in rulesChanged counts as another scheme. It appears as a third item,
  // is selected, and Continue reports the choice as -1.
  changed.rulesChanged = 200.0;
  setup.Open({}, PairLayout(), "FHWA old", &changed, -1, 122, s, processing, schemes);
  ASSERT_EQ(setup.schemeItems.size(), 3u);
  EXPECT_EQ(setup.schemeItems.back().text, "FROM FILE: FHWA old");
  EXPECT_EQ(setup.schemeSelected, 2);
  setup.Apply();
  EXPECT_EQ(setup.schemeChoice, -1);
  // A list index selects its entry; one the list does not have selects the first item.
  setup.Open({}, PairLayout(), "FHWA old", &changed, fhwaIndex, 122, s, processing, schemes);
  EXPECT_EQ(setup.schemeItems[static_cast<std::size_t>(setup.schemeSelected)].listIndex, fhwaIndex);
  setup.Open({}, PairLayout(), "", nullptr, 7, 122, s, processing, schemes);
  EXPECT_EQ(setup.schemeSelected, 0);
}

}  // namespace
}  // namespace owb
