#include "study/binned_data.h"

#include <algorithm>
#include <cstring>

#include "study/bin_definitions.h"

namespace owb {
namespace {

// Bins per chunk of cells: a short study takes little, a long one grows to chunks of a few MB.
constexpr std::size_t kFirstChunkBins = 64;
constexpr std::size_t kLargestChunkBins = 4096;

constexpr int kMaxClasses = 64;

}  // namespace

void BinList::SetShape(const BinShape& shape) {
  shape_.speedBins = std::clamp(shape.speedBins, 0, kMaxBins);
  shape_.classes = std::clamp(shape.classes, 0, kMaxClasses);
  shape_.gapBins = std::clamp(shape.gapBins, 0, kMaxBins);
  places_ = std::make_unique<bin_detail::SlotPlaces>();
  bin_detail::SlotPlaces& p = *places_;
  p.position.fill(bin_detail::SlotPlaces::kAside);
  std::int16_t next = 0;
  const auto hold = [&](int slot) { p.position[static_cast<std::size_t>(slot)] = next++; };
  for (int h = 0; h < 4; ++h) hold(bin_slot::Hits(h));
  // A lane's counts lie together, in the order a reader of one lane takes them.
  for (int n = 1; n <= kLanes; ++n) {
    hold(bin_slot::LaneVehicles(n));
    hold(bin_slot::LaneAxles(n));
    for (int c = 1; c <= shape_.classes; ++c) hold(bin_slot::LaneClass(n, c));
    for (int s = 0; s <= shape_.speedBins; ++s) hold(bin_slot::LaneSpeed(n, s));
    for (int g = 0; g <= shape_.gapBins; ++g) hold(bin_slot::LaneGap(n, g));
  }
  p.width = static_cast<std::size_t>(next);
}

std::int32_t* BinList::NewCells() {
  const std::size_t width = places_->width;
  if (chunks_.empty() || chunkBinsUsed_ == chunkBins_) {
    chunkBins_ = chunks_.empty() ? kFirstChunkBins : std::min(chunkBins_ * 2, kLargestChunkBins);
    // Not zeroed here: each bin zeroes its own cells when it is appended, so pages are touched
    // only as bins are used.
    chunks_.push_back(std::unique_ptr<std::int32_t[]>(new std::int32_t[chunkBins_ * width]));
    chunkBinsUsed_ = 0;
  }
  std::int32_t* cells = chunks_.back().get() + chunkBinsUsed_ * width;
  ++chunkBinsUsed_;
  std::memset(cells, 0, width * sizeof(std::int32_t));
  return cells;
}

BINNED_DATA& BinList::Append(QVDateTime start, const BinShape& shape) {
  if (bins_.empty()) {
    Clear();
    SetShape(shape);
  }
  std::int32_t* cells = NewCells();
  firstEntry_.push_back(static_cast<std::uint32_t>(entries_.size()));
  return bins_.emplace_back(BINNED_DATA::Key(), start, static_cast<std::uint32_t>(bins_.size()),
                            cells, places_.get());
}

std::int32_t& BinList::EntryOf(std::size_t i, std::uint32_t cell) {
  const std::size_t first = firstEntry_[i];
  const std::size_t end = EntryEnd(i);
  for (std::size_t e = first; e < end; ++e) {
    if (entries_[e].cell == cell) return entries_[e].count;
  }
  // A new cell goes at the end of the bin's run; the runs of later bins move up by one (only
  // writers of earlier bins pay for that: binning always fills the last bin).
  const auto at = entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(end), MatrixEntry{cell, 0});
  for (std::size_t j = i + 1; j < firstEntry_.size(); ++j) ++firstEntry_[j];
  return at->count;
}

std::int32_t& BinList::MatrixCell(std::size_t i, int n, std::size_t k) {
  const std::size_t cells = MatrixCellCount();
  assert(n >= 1 && n <= kLanes && k < cells);
  if (n < 1 || n > kLanes || k >= cells) return outsideCell_;
  return EntryOf(i, static_cast<std::uint32_t>(static_cast<std::size_t>(n - 1) * cells + k));
}

void BinList::AddToMatrix(std::size_t i, int n, int s, int c, std::int32_t count) {
  if (s < 1 || s > shape_.speedBins || c < 1 || c > shape_.classes) return;
  const std::size_t k = static_cast<std::size_t>(s - 1) * static_cast<std::size_t>(shape_.classes) +
                        static_cast<std::size_t>(c - 1);
  MatrixCell(i, n, k) += count;
}

std::vector<std::int32_t> BinList::Matrix(std::size_t i, int n) const {
  const std::size_t cells = MatrixCellCount();
  std::vector<std::int32_t> matrix(cells, 0);
  if (n < 1 || n > kLanes || cells == 0) return matrix;
  const std::size_t first = static_cast<std::size_t>(n - 1) * cells;
  for (const MatrixEntry& e : MatrixEntries(i)) {
    if (e.cell >= first && e.cell < first + cells) matrix[e.cell - first] += e.count;
  }
  return matrix;
}

void BinList::Clear() {
  bins_.clear();
  chunks_.clear();
  chunkBins_ = chunkBinsUsed_ = 0;
  entries_.clear();
  firstEntry_.clear();
  places_.reset();
  shape_ = BinShape{0, 0, 0};
  outsideCell_ = 0;
}

}  // namespace owb
