#pragma once
// One-minute interval bins of a study. Each bin's counts are addressed by numbered 32-bit slots
// (the numbering exports and reports use, through bin_slot), and each lane of a bin has a
// class-by-speed matrix.
//
// A list keeps only what its study can count: the hits of the four channels and, per lane, its
// vehicles, its axles, the classes of the study's scheme and the speed and gap bins in force (the
// list's shape). A busy minute of a four-lane classified study so costs about 700 bytes instead
// of the 3 KB of every numbered slot. A slot outside the shape still reads 0 and can be written:
// such counts (a class above the scheme's count, say) are kept aside, keyed by bin and slot. The
// matrices are sparse: a minute holds only the cells its vehicles fell into, and a reader that
// wants a whole matrix gets it built on demand.
//
// The slots of all bins live in chunks that are never moved or copied as the list grows, so a
// bin's counts stay where they are while later bins are appended.

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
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

// What a list's bins hold for every lane: speed bins 0..speedBins (the matrices' rows), classes
// 1..classes (their columns) and gap bins 0..gapBins. Values outside 0..63 (1..64 for classes)
// are clamped.
struct BinShape {
  int speedBins = 0;
  int classes = 0;
  int gapBins = 63;
};

class BinList;

namespace bin_detail {

// Where each slot of a list's bins lives, and the counts kept aside. Owned by the list on the
// heap, so its bins can point at it while the list itself is moved.
struct SlotPlaces {
  static constexpr std::int16_t kAside = -1;

  std::array<std::int16_t, bin_slot::kCount> position{};  // index in a bin's cells, or kAside
  std::size_t width = 0;                                  // cells per bin
  std::unordered_map<std::uint64_t, std::int32_t> aside;  // by (bin, slot)

  static std::uint64_t Key(std::uint32_t bin, int slot) {
    return (std::uint64_t{bin} << 32) | static_cast<std::uint32_t>(slot);
  }
  std::int32_t AsideValue(std::uint32_t bin, int slot) const {
    if (aside.empty()) return 0;
    const auto it = aside.find(Key(bin, slot));
    return it == aside.end() ? 0 : it->second;
  }
  int PositionOf(int slot) const {
    return static_cast<unsigned>(slot) < static_cast<unsigned>(bin_slot::kCount)
               ? position[static_cast<std::size_t>(slot)]
               : kAside;
  }
};

}  // namespace bin_detail

struct BINNED_DATA {
  // Only a bin list makes bins.
  class Key {
    friend class BinList;
    Key() = default;
  };

  QVDateTime binStart;
  std::int32_t emptyAfter = 0;  // empty one-minute windows between this bin and the next

  BINNED_DATA(Key, QVDateTime start, std::uint32_t index, std::int32_t* cells,
              bin_detail::SlotPlaces* places)
      : binStart(start), index_(index), cells_(cells), places_(places) {}
  // A bin's counts belong to its list: a copy would share them.
  BINNED_DATA(const BINNED_DATA&) = delete;
  BINNED_DATA& operator=(const BINNED_DATA&) = delete;
  BINNED_DATA(BINNED_DATA&&) noexcept = default;
  BINNED_DATA& operator=(BINNED_DATA&&) noexcept = default;

  std::int32_t& operator[](int slot) {
    const int k = places_->PositionOf(slot);
    if (k >= 0) return cells_[k];
    return places_->aside[bin_detail::SlotPlaces::Key(index_, slot)];
  }
  std::int32_t operator[](int slot) const {
    const int k = places_->PositionOf(slot);
    if (k >= 0) return cells_[k];
    return places_->AsideValue(index_, slot);
  }
  // The bin's first cell; a slot's count lies at the list's CellOffset of it.
  const std::int32_t* Cells() const { return cells_; }

 private:
  std::uint32_t index_ = 0;
  std::int32_t* cells_ = nullptr;
  bin_detail::SlotPlaces* places_ = nullptr;
};

// One non-zero cell of a bin's class-by-speed matrices.
struct MatrixEntry {
  std::uint32_t cell = 0;  // ((lane - 1) x rows + speed bin - 1) x columns + class - 1
  std::int32_t count = 0;
};

class BinList {
 public:
  static constexpr int kLanes = 4;

  // Writable cells of one lane's matrix of one bin, row-major [speed bin s - 1][class c - 1].
  // A cell that is not there yet is made (0) when it is asked for.
  class MatrixCells {
   public:
    MatrixCells(BinList& list, std::size_t bin, int lane) : list_(list), bin_(bin), lane_(lane) {}
    std::int32_t& operator[](std::size_t k) const { return list_.MatrixCell(bin_, lane_, k); }
    std::size_t size() const { return list_.MatrixCellCount(); }

   private:
    BinList& list_;
    std::size_t bin_;
    int lane_;
  };

  BinList() = default;
  BinList(const BinList&) = delete;
  BinList& operator=(const BinList&) = delete;
  BinList(BinList&&) noexcept = default;
  BinList& operator=(BinList&&) noexcept = default;
  ~BinList() = default;

  bool empty() const { return bins_.empty(); }
  std::size_t size() const { return bins_.size(); }
  BINNED_DATA& operator[](std::size_t i) { return bins_[i]; }
  const BINNED_DATA& operator[](std::size_t i) const { return bins_[i]; }
  BINNED_DATA& back() { return bins_.back(); }
  const BINNED_DATA& back() const { return bins_.back(); }
  auto begin() const { return bins_.begin(); }
  auto end() const { return bins_.end(); }
  auto begin() { return bins_.begin(); }
  auto end() { return bins_.end(); }

  // The shape of the list's bins, set by the first Append after the list was empty.
  const BinShape& shape() const { return shape_; }
  // Rows (speed bins) and columns (classes) of the matrices.
  int matrixRows() const { return shape_.speedBins; }
  int matrixColumns() const { return shape_.classes; }
  // Where a slot's count lies in every bin, in bytes from the bin's Cells(); -1 for a slot kept
  // aside (or before the first bin). For readers that fetch bins ahead of a walk.
  int CellOffset(int slot) const {
    if (!places_) return -1;
    const int k = places_->PositionOf(slot);
    return k < 0 ? -1 : k * static_cast<int>(sizeof(std::int32_t));
  }

  // Appends a zero-filled bin with empty matrices. The shape counts only for the first bin of an
  // empty list; later bins take the list's shape. The form with rows and columns holds every gap
  // bin.
  BINNED_DATA& Append(QVDateTime start, const BinShape& shape);
  BINNED_DATA& Append(QVDateTime start, int rows, int columns) {
    return Append(start, BinShape{rows, columns, 63});
  }

  // Lane n's (1..4) matrix of bin i: writable cells, or, read-only, the whole matrix built from
  // its cells (rows x columns counts, row-major).
  MatrixCells Matrix(std::size_t i, int n) { return MatrixCells(*this, i, n); }
  std::vector<std::int32_t> Matrix(std::size_t i, int n) const;
  // Adds count to lane n's cell [speed bin s][class c] of bin i (s and c from 1, inside the
  // shape); cheapest on the last bin.
  void AddToMatrix(std::size_t i, int n, int s, int c, std::int32_t count = 1);
  // The non-zero cells of all lanes' matrices of bin i, for readers that add them up.
  std::span<const MatrixEntry> MatrixEntries(std::size_t i) const {
    return std::span<const MatrixEntry>(entries_).subspan(firstEntry_[i], EntryEnd(i) - firstEntry_[i]);
  }

  void Clear();
  void Release() { *this = BinList(); }

 private:
  std::size_t MatrixCellCount() const {
    return static_cast<std::size_t>(shape_.speedBins) * static_cast<std::size_t>(shape_.classes);
  }
  std::size_t EntryEnd(std::size_t i) const {
    return i + 1 < firstEntry_.size() ? firstEntry_[i + 1] : entries_.size();
  }
  void SetShape(const BinShape& shape);
  std::int32_t* NewCells();
  std::int32_t& MatrixCell(std::size_t i, int n, std::size_t k);
  std::int32_t& EntryOf(std::size_t i, std::uint32_t cell);

  std::vector<BINNED_DATA> bins_;
  BinShape shape_{0, 0, 0};
  std::unique_ptr<bin_detail::SlotPlaces> places_;
  // The bins' cells, in chunks that are never moved; the last one fills up first.
  std::vector<std::unique_ptr<std::int32_t[]>> chunks_;
  std::size_t chunkBins_ = 0;      // bins the last chunk holds
  std::size_t chunkBinsUsed_ = 0;  // of them in use
  // The matrices' non-zero cells, bin after bin; bin i's run starts at firstEntry_[i].
  std::vector<MatrixEntry> entries_;
  std::vector<std::uint32_t> firstEntry_;
  std::int32_t outsideCell_ = 0;  // what a write outside a matrix lands on
};

}  // namespace owb
