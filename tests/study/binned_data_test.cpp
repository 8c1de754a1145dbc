#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "study/binned_data.h"

namespace owb {
namespace {

QVDateTime Minute(int m) { return QVDateTime(QVDateTime::FromParts(2024, 3, 5).value() + m * QVDateTime::kMinute); }

// Every slot number of a bin, written with a value of its own, reads back as written: the slots
// of the shape and the ones kept aside alike, in every bin, also after later bins were appended.
TEST(BinList, EverySlotReadsBackWhatWasWrittenInsideAndOutsideTheShape) {
  BinList bins;
  const BinShape shape{15, 13, 9};
  constexpr int kBins = 70;  // more than the first chunk of cells holds
  for (int b = 0; b < kBins; ++b) {
    BINNED_DATA& bin = bins.Append(Minute(b), shape);
    bin.emptyAfter = b;
  }
  for (int b = 0; b < kBins; ++b) {
    for (int slot = 3; slot < bin_slot::kCount; ++slot) {
      if ((slot + b) % 3 == 0) bins[static_cast<std::size_t>(b)][slot] += b * 1000 + slot;
    }
  }
  for (int b = 0; b < kBins; ++b) {
    const BINNED_DATA& bin = std::as_const(bins)[static_cast<std::size_t>(b)];
    EXPECT_EQ(bin.binStart, Minute(b));
    EXPECT_EQ(bin.emptyAfter, b);
    for (int slot = 3; slot < bin_slot::kCount; ++slot) {
      ASSERT_EQ(bin[slot], (slot + b) % 3 == 0 ? b * 1000 + slot : 0) << "bin " << b << " slot " << slot;
    }
  }
}

TEST(BinList, TheShapeOfTheFirstBinHoldsForTheWholeListUntilItIsCleared) {
  BinList bins;
  bins.Append(Minute(0), BinShape{15, 13, 9});
  bins.Append(Minute(1), BinShape{3, 2, 1});
  EXPECT_EQ(bins.matrixRows(), 15);
  EXPECT_EQ(bins.matrixColumns(), 13);
  EXPECT_EQ(bins.shape().gapBins, 9);
  bins.Clear();
  EXPECT_TRUE(bins.empty());
  bins.Append(Minute(0), 4, 2);  // the older form holds every gap bin
  EXPECT_EQ(bins.matrixRows(), 4);
  EXPECT_EQ(bins.matrixColumns(), 2);
  EXPECT_EQ(bins.shape().gapBins, 63);
  // Shapes beyond what the numbering has are clamped.
  bins.Clear();
  bins.Append(Minute(0), BinShape{99, 300, -4});
  EXPECT_EQ(bins.shape().speedBins, 63);
  EXPECT_EQ(bins.shape().classes, 64);
  EXPECT_EQ(bins.shape().gapBins, 0);
}

TEST(BinList, MatricesKeepTheCellsTheirVehiclesFellInto) {
  BinList bins;
  const BinShape shape{15, 13, 9};
  bins.Append(Minute(0), shape);
  bins.AddToMatrix(0, 1, 14, 2);
  bins.AddToMatrix(0, 1, 14, 2);
  bins.AddToMatrix(0, 4, 1, 13);
  bins.AddToMatrix(0, 1, 16, 2);  // outside the shape: no cell
  bins.AddToMatrix(0, 1, 3, 14);
  bins.Append(Minute(1), shape);
  bins.AddToMatrix(1, 2, 15, 1, 5);
  // A writer may still fill an earlier bin: the later bins keep their cells.
  bins.Matrix(0, 3)[2 * 13 + 6] += 7;

  const BinList& read = bins;
  std::vector<std::int32_t> expected(15 * 13, 0);
  expected[13 * 13 + 1] = 2;
  EXPECT_EQ(read.Matrix(0, 1), expected);
  expected.assign(15 * 13, 0);
  expected[2 * 13 + 6] = 7;
  EXPECT_EQ(read.Matrix(0, 3), expected);
  expected.assign(15 * 13, 0);
  expected[0 * 13 + 12] = 1;
  EXPECT_EQ(read.Matrix(0, 4), expected);
  EXPECT_EQ(read.Matrix(0, 2), std::vector<std::int32_t>(15 * 13, 0));
  expected.assign(15 * 13, 0);
  expected[14 * 13 + 0] = 5;
  EXPECT_EQ(read.Matrix(1, 2), expected);
  EXPECT_EQ(read.Matrix(1, 1), std::vector<std::int32_t>(15 * 13, 0));

  EXPECT_EQ(read.MatrixEntries(0).size(), 3u);
  ASSERT_EQ(read.MatrixEntries(1).size(), 1u);
  EXPECT_EQ(read.MatrixEntries(1)[0].cell, 15u * 13u + 14u * 13u);
  EXPECT_EQ(read.MatrixEntries(1)[0].count, 5);
  EXPECT_EQ(bins.Matrix(1, 2).size(), 15u * 13u);
}

TEST(BinList, AMovedListKeepsItsCountsAndAReleasedOneStartsAfresh) {
  BinList bins;
  bins.Append(Minute(0), BinShape{15, 13, 9})[bin_slot::LaneClass(2, 40)] = 3;  // aside
  bins[0][bin_slot::LaneVehicles(2)] = 4;
  bins.AddToMatrix(0, 2, 1, 1);
  BinList moved = std::move(bins);
  EXPECT_EQ(moved[0][bin_slot::LaneClass(2, 40)], 3);
  EXPECT_EQ(moved[0][bin_slot::LaneVehicles(2)], 4);
  EXPECT_EQ(std::as_const(moved).Matrix(0, 2)[0], 1);
  moved.Release();
  EXPECT_TRUE(moved.empty());
  moved.Append(Minute(5), BinShape{15, 13, 9});
  EXPECT_EQ(moved[0][bin_slot::LaneClass(2, 40)], 0);
  EXPECT_EQ(moved[0][bin_slot::LaneVehicles(2)], 0);
  EXPECT_TRUE(moved.MatrixEntries(0).empty());
}

}  // namespace
}  // namespace owb
