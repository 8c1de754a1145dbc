#pragma once
// One-minute interval bins of a study. Each bin holds its counts in numbered 32-bit slots (the
// numbering exports and reports address them by) and four per-lane class-by-speed matrices. All
// bins of a study live in one vector and all matrices in one shared store, so a month of busy
// minutes costs no allocation per bin beyond the vectors' growth.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/qv_date_time.h"

namespace owb {

// Slot numbers of a bin. Lanes n = 1..4, classes c = 1..64, speed bins s = 1..63 (0 = fits no
// bin), gap bins g = 1..63 (0 = fits no bin), channels h = 0..3 (A..D).
namespace bin_slot {
constexpr int Hits(int h) { return 3 + h; }
constexpr int LaneVehicles(int n) { return 6 + n; }
constexpr int LaneClass(int n, int c) { return 10 + 64 * (n - 1) + c; }
constexpr int LaneSpeed(int n, int s) { return 203 + 64 * n + s; }
constexpr int LaneGap(int n, int g) { return 459 + 64 * n + g; }
constexpr int LaneAxles(int n) { return 778 + n; }
constexpr int kCount = 783;
}  // namespace bin_slot

struct BINNED_DATA {
  QVDateTime binStart;
  std::int32_t emptyAfter = 0;  // empty one-minute windows between this bin and the next
  std::array<std::int32_t, bin_slot::kCount> slots{};  // slots 0..2 are the two fields above

  std::int32_t& operator[](int slot) { return slots[static_cast<std::size_t>(slot)]; }
  std::int32_t operator[](int slot) const { return slots[static_cast<std::size_t>(slot)]; }
};

class BinList {
 public:
  static constexpr int kLanes = 4;

  bool empty() const { return bins_.empty(); }
  std::size_t size() const { return bins_.size(); }
  BINNED_DATA& operator[](std::size_t i) { return bins_[i]; }
  const BINNED_DATA& operator[](std::size_t i) const { return bins_[i]; }
  BINNED_DATA& back() { return bins_.back(); }
  auto begin() const { return bins_.begin(); }
  auto end() const { return bins_.end(); }
  auto begin() { return bins_.begin(); }
  auto end() { return bins_.end(); }

  // Rows (speed bins) and columns (classes) of the matrices of the bins appended from now on;
  // every bin of one list has the same shape.
  int matrixRows() const { return rows_; }
  int matrixColumns() const { return columns_; }

  // Appends a zero-filled bin with zero matrices of the given shape (the list's shape when it
  // already holds bins).
  BINNED_DATA& Append(QVDateTime start, int rows, int columns) {
    if (bins_.empty()) {
      rows_ = rows < 0 ? 0 : rows;
      columns_ = columns < 0 ? 0 : columns;
    }
    BINNED_DATA& bin = bins_.emplace_back();
    bin.binStart = start;
    matrices_.resize(matrices_.size() + MatrixCells() * kLanes, 0);
    return bin;
  }

  // Makes room for `count` bins of the given shape, so a study's bins are not copied as the
  // list grows (an empty list only; the shape is the one the first Append will set).
  void Reserve(std::size_t count, int rows, int columns) {
    if (!bins_.empty()) return;
    bins_.reserve(count);
    matrices_.reserve(count * static_cast<std::size_t>(rows < 0 ? 0 : rows) *
                      static_cast<std::size_t>(columns < 0 ? 0 : columns) * kLanes);
  }

  // The matrix of lane n (1..4) of bin i, row-major [speed bin s - 1][class c - 1].
  std::span<std::int32_t> Matrix(std::size_t i, int n) {
    return std::span<std::int32_t>(matrices_).subspan(CellOffset(i, n), MatrixCells());
  }
  std::span<const std::int32_t> Matrix(std::size_t i, int n) const {
    return std::span<const std::int32_t>(matrices_).subspan(CellOffset(i, n), MatrixCells());
  }

  void Clear() {
    bins_.clear();
    matrices_.clear();
    rows_ = columns_ = 0;
  }
  void Release() { *this = BinList(); }

 private:
  std::size_t MatrixCells() const {
    return static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_);
  }
  std::size_t CellOffset(std::size_t i, int n) const {
    return (i * kLanes + static_cast<std::size_t>(n - 1)) * MatrixCells();
  }

  std::vector<BINNED_DATA> bins_;
  std::vector<std::int32_t> matrices_;
  int rows_ = 0;
  int columns_ = 0;
};

}  // namespace owb
