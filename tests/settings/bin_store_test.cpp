/*
 * Tests loading and saving speed bins, gap bins and quality meter settings through an in-memory
 * registry store. Values live under per-item names numbered from 1, such as KPHBin2Max or
 * Meter3Color1. Each load fills a structure from the store, and a value of the wrong type is added
 * to the RegistryErrors list and read as absent. A missing or non-positive bin count, or an unset
 * last meter level, makes the load give the defaults instead of the stored values.
 */
#include "settings/bin_store.h"

#include <gtest/gtest.h>

#include "platform/memory_registry_store.h"
#include "settings/bin_defaults.h"
#include "settings/meter_store.h"

namespace owb {
namespace {

constexpr const char* kSpeedKey = "\\SOFTWARE\\OrlentaWorkbench\\SpeedBins";
constexpr const char* kGapKey = "\\SOFTWARE\\OrlentaWorkbench\\GapBins";
constexpr const char* kMeterKey = "\\SOFTWARE\\OrlentaWorkbench\\QualityMeters";

// Speed bins as SetDefaultSpeedBins fills them, for comparing with loads that fall back to
// defaults.
SpeedBins Defaults() {
  SpeedBins bins;
  SetDefaultSpeedBins(bins);
  return bins;
}

TEST(BinStore, SpeedAndGapBinsRoundTrip) {
  MemoryRegistryStore store;
  RegistryErrors errors;
  SpeedBins speed;
  speed.numBins = kMaxBins;
  GapBins gap;
  gap.numBins = 3;
  // Every field differs per bin and per unit, so a value saved or read under the wrong name would
  // show up.
  for (std::size_t i = 0; i < kMaxBins; ++i) {
    speed.mph[i] = {"mph " + std::to_string(i), static_cast<std::uint8_t>(i % 2), 2.5f * i,
                    2.5f * i + 2};
    speed.kph[i] = {"kph " + std::to_string(i), 1, 4.0f * i, 4.0f * i + 3.75f};
  }
  gap.bins[0] = {"short", 0, 0.0f, 0.75f};
  gap.bins[1] = {"", 1, 0.75f, 3.5f};
  gap.bins[2] = {"long", 1, 3.5f, 9999.0f};
  SaveSpeedBins(speed, store, kSpeedKey, errors);
  SaveGapBins(gap, store, kGapKey, errors);
  EXPECT_TRUE(errors.empty());

  SpeedBins speedBack;
  GapBins gapBack;
  LoadSpeedBins(speedBack, store, kSpeedKey, errors);
  LoadGapBins(gapBack, store, kGapKey, errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(speedBack, speed);
  EXPECT_EQ(gapBack, gap);
  // Names are 1-based: KPHBin2Max holds kph[1].max, 4 * 1 + 3.75 = 7.75, and Bin3Name holds the
  // name of gap.bins[2].
  EXPECT_EQ(store.ReadDouble(kSpeedKey, "KPHBin2Max").value, 7.75);
  EXPECT_EQ(store.ReadString(kGapKey, "Bin3Name").value, "long");
}

TEST(BinStore, CountsAreClampedAndNoBinsMeansDefaults) {
  struct Case {
    bool write;
    std::int32_t count;
    std::int32_t loaded;  // -1: the default bins
  };
  // Absent, zero and negative counts give the defaults. Counts above 63 are clamped, so 64 and
  // 100000 both load 63 bins.
  const Case cases[] = {{false, 0, -1}, {true, 0, -1},  {true, -3, -1},    {true, 2, 2},
                        {true, 63, 63}, {true, 64, 63}, {true, 100000, 63}};
  for (const Case& c : cases) {
    MemoryRegistryStore store;
    RegistryErrors errors;
    if (c.write) {
      store.WriteInt(kSpeedKey, "NumBins", c.count);
      store.WriteInt(kGapKey, "NumBins", c.count);
    }
    SpeedBins speed;
    GapBins gap;
    LoadSpeedBins(speed, store, kSpeedKey, errors);
    LoadGapBins(gap, store, kGapKey, errors);
    if (c.loaded < 0) {
      EXPECT_EQ(speed, Defaults()) << c.count;
      GapBins defaults;
      SetDefaultGapBins(defaults);
      EXPECT_EQ(gap, defaults) << c.count;
    } else {
      EXPECT_EQ(speed.numBins, c.loaded);
      EXPECT_EQ(gap.numBins, c.loaded);
      // Values that are absent read as 0 and empty; range names default to on.
      EXPECT_EQ(speed.mph[0], (BinInfo{"", 1, 0.0f, 0.0f}));
      EXPECT_EQ(gap.bins[static_cast<std::size_t>(c.loaded - 1)], (BinInfo{"", 1, 0.0f, 0.0f}));
    }
    EXPECT_TRUE(errors.empty());
  }
}

TEST(BinStore, SharedBoundsAreMarkedPerUnitAfterLoading) {
  MemoryRegistryStore store;
  RegistryErrors errors;
  store.WriteInt(kSpeedKey, "NumBins", 3);
  // Min and max pairs for bins 1 to 3. The mph maxima 20 and 30 equal the next bins' minima, while
  // each kph maximum sits one below the next bin's minimum.
  const double mph[] = {10, 20, 20, 30, 30, 40};
  const double kph[] = {10, 19, 20, 29, 30, 39};
  for (int n = 1; n <= 3; ++n) {
    const auto i = static_cast<std::size_t>(2 * (n - 1));
    store.WriteDouble(kSpeedKey, "MPHBin" + std::to_string(n) + "Min", mph[i]);
    store.WriteDouble(kSpeedKey, "MPHBin" + std::to_string(n) + "Max", mph[i + 1]);
    store.WriteDouble(kSpeedKey, "KPHBin" + std::to_string(n) + "Min", kph[i]);
    store.WriteDouble(kSpeedKey, "KPHBin" + std::to_string(n) + "Max", kph[i + 1]);
  }
  SpeedBins bins;
  LoadSpeedBins(bins, store, kSpeedKey, errors);
  // The shared-bound flag is worked out separately for each unit from the loaded values.
  EXPECT_EQ(bins.sharedBoundsMph, 1);
  EXPECT_EQ(bins.sharedBoundsKph, 0);

  // One bin alone has no bound to share.
  store.WriteInt(kSpeedKey, "NumBins", 1);
  // Reloading with a count of 1 clears the flag that the previous load set.
  LoadSpeedBins(bins, store, kSpeedKey, errors);
  EXPECT_EQ(bins.sharedBoundsMph, 0);
}

TEST(BinStore, AValueOfTheWrongTypeIsReportedAndReadsAsAbsent) {
  MemoryRegistryStore store;
  RegistryErrors errors;
  // A string where a double is expected is reported with its key and value name, and only that
  // value falls back to 0; the max beside it still loads.
  store.WriteInt(kSpeedKey, "NumBins", 1);
  store.WriteString(kSpeedKey, "MPHBin1Min", "ten");
  store.WriteDouble(kSpeedKey, "MPHBin1Max", 20);
  SpeedBins bins;
  LoadSpeedBins(bins, store, kSpeedKey, errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("SpeedBins\\MPHBin1Min"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("holds a string, expected a double"), std::string::npos) << errors[0];
  EXPECT_EQ(bins.mph[0].min, 0.0f);
  EXPECT_EQ(bins.mph[0].max, 20.0f);

  errors.clear();
  // A bin count stored as a string counts as absent, so the gap bins fall back to their defaults,
  // which hold nine bins.
  store.WriteString(kGapKey, "NumBins", "9");
  GapBins gaps;
  LoadGapBins(gaps, store, kGapKey, errors);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(gaps.numBins, 9);  // the defaults
}

TEST(MeterStore, MissingKeyOrAnUnsetLastChannelLevelGivesTheDefaults) {
  MeterSettings defaults;
  SetDefaultMeters(defaults);
  MemoryRegistryStore store;
  RegistryErrors errors;
  MeterSettings meters;
  // With nothing stored under the key, the load gives the defaults.
  LoadMeterSettings(meters, store, kMeterKey, errors);
  EXPECT_EQ(meters, defaults);

  // Settings saved before the channel meter existed have no sixth channel level.
  store.WriteBool(kMeterKey, "Meter1Show", false);
  store.WriteInt(kMeterKey, "Meter1Percent2", 50);
  // Meter3Percent6 is the sixth level of the third meter. A stored 0 counts as unset, so the
  // values written above are ignored and the defaults load without errors.
  store.WriteInt(kMeterKey, "Meter3Percent6", 0);
  LoadMeterSettings(meters, store, kMeterKey, errors);
  EXPECT_EQ(meters, defaults);
  EXPECT_TRUE(errors.empty());

  // A non-zero last level makes the stored values load, and values that are still absent read as 0
  // or empty.
  store.WriteInt(kMeterKey, "Meter3Percent6", 80);
  LoadMeterSettings(meters, store, kMeterKey, errors);
  EXPECT_EQ(meters.meters[0].show, 0);
  EXPECT_EQ(meters.meters[0].percent[1], 50);
  EXPECT_EQ(meters.meters[0].text[1], "");  // absent values read as empty, not as defaults
  EXPECT_EQ(meters.meters[2].percent[5], 80);
}

TEST(MeterStore, RoundTripOfChangedMeters) {
  // Every value differs from its default and from the others, so that a value written but not
  // read back, or read under another name, shows.
  MeterSettings meters;
  SetDefaultMeters(meters);
  for (std::size_t m = 0; m < meters.meters.size(); ++m) {
    QualityMeter& meter = meters.meters[m];
    meter.show = 0;
    for (std::size_t k = 0; k < meter.percent.size(); ++k) {
      // n = 10 * m + k gives each level its own value; for example, meter 2 level 5 gets 25, so
      // percent 125, colour 0x10019 and text 'level 25'.
      const auto n = static_cast<std::int32_t>(10 * m + k);
      meter.percent[k] = 100 + n;
      meter.color[k] = 0x10000 + n;
      meter.fontColor[k] = 0x20000 + n;
      meter.text[k] = "level " + std::to_string(n);
    }
  }
  meters.meters[0].text[3] = "Passable";
  // kColorButtonFace must come back unchanged after saving and loading, as Meter3Color1 checks
  // below.
  meters.meters[2].color[0] = kColorButtonFace;
  MemoryRegistryStore store;
  RegistryErrors errors;
  SaveMeterSettings(meters, store, kMeterKey, errors);
  MeterSettings back;
  LoadMeterSettings(back, store, kMeterKey, errors);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(back, meters);
  // text[3] of meter 0 is saved as Meter1Text4, which confirms the 1-based names.
  EXPECT_EQ(store.ReadString(kMeterKey, "Meter1Text4").value, "Passable");
  EXPECT_EQ(store.ReadInt(kMeterKey, "Meter3Color1").value, kColorButtonFace);
}

}  // namespace
}  // namespace owb
