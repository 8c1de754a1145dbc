/*
 * Decides which kinds the selection dialog offers and builds the grid of check rows from them.
 * KindsOffered takes a fixed list per mode or export type and drops the kinds that need
 * classification when the layout lacks hose pairs. KindGrid expands each offer into a heading row,
 * lane rows and perhaps a Total row. SetChecked keeps headings in step with their lane rows and,
 * for one-kind-at-a-time types, clears other kinds. Entries folds checked rows back into selection
 * entries with lane masks, and CheckEntries replays saved entries onto a fresh grid.
 */
#include "exports/kind_grid.h"

#include <algorithm>

#include "exports/export_kinds.h"
#include "exports/export_types.h"
#include "settings/range_selection.h"

namespace owb {
namespace {

// The "Pathracer" family stores its own data format, which only the standard exports describe.
constexpr std::int32_t kPathracerDeviceKind = 4;

// Whether rows are per lane comes from KindInfo; a kind FindKind does not know gets no lane rows.
KindOffer Offer(std::int32_t kind, bool total) {
  const KindInfo* info = FindKind(kind);
  return {kind, info != nullptr && info->hasLaneRows, total};
}

OfferedKinds OfferedForType(SelectionMode mode, std::int32_t exportType) {
  // T and N keep the long lists readable as the total flag of each offer.
  constexpr bool T = true;
  constexpr bool N = false;
  OfferedKinds o;
  // Report mode ignores the export type entirely.
  if (mode == SelectionMode::Report) {
    o.kinds = {Offer(kKindVolume, T), Offer(kKindWeeklyVolume, N), Offer(kKindClass, T),
               Offer(kKindSpeed, T), Offer(kKindGap, T)};
    return o;
  }
  switch (exportType) {
    case kExportCsv:
      o.kinds = {Offer(kKindVolume, T),      Offer(kKindAxleVolume, T), Offer(kKindClass, T),
                 Offer(kKindSpeed, T),       Offer(kKindAllInOne, N),   Offer(kKindGap, T),
                 Offer(kKindVehicleList, N), Offer(kKindHoseHitList, N)};
      break;
    case kExportPdf:
      o.kinds = {Offer(kKindVolume, T), Offer(kKindClass, T), Offer(kKindSpeed, T),
                 Offer(kKindGap, T)};
      break;
    case kExportPrn:
    case kExportConnDot:
    case kExportFdot:
    case kExportHdot:
    case kExportIndot: {
      // The PRN speed-by-class matrix is written per lane, so it is chosen per lane too.
      const bool total = exportType != kExportHdot && exportType != kExportIndot;
      // The all-in-one kind is offered per lane here whatever KindInfo says.
      o.kinds = {Offer(kKindVolume, total),
                 Offer(kKindClass, total),
                 Offer(kKindSpeed, total),
                 {kKindAllInOne, true, total}};
      // HDOT and INDOT show at most two lanes per kind and no Total row.
      if (!total) o.laneLimit = 2;
      break;
    }
    case kExportOdot:
    case kExportMndot:
      o.kinds = {Offer(kKindVolume, N), Offer(kKindClass, N)};
      break;
    case kExportNysdot:
    case kExportWsdot:
      o.kinds = {Offer(kKindVolume, N), Offer(kKindClass, N), Offer(kKindSpeed, N)};
      break;
    case kExportGeocounts:
      o.kinds = {Offer(kKindAxleVolume, N), Offer(kKindVehicleList, N)};
      break;
    case kExportTmg:
      o.kinds = {Offer(kKindVolume, N), Offer(kKindClass, N), Offer(kKindSpeed, N),
                 Offer(kKindVehicleList, N)};
      o.oneKindAtATime = true;
      break;
    // Any other type offers nothing, which leaves the grid empty.
    default:
      break;
  }
  return o;
}

}  // namespace

std::int32_t EffectiveExportType(std::int32_t exportType, const DeviceData& study) {
  // PDF and CSV pass through unchanged; every other type becomes CSV for this device kind.
  if (study.identity.deviceKind == kPathracerDeviceKind && exportType != kExportCsv &&
      exportType != kExportPdf) {
    return kExportCsv;
  }
  return exportType;
}

bool LayoutHasHosePairs(const LAYOUT_DATA& layout) {
  for (int i = 0; i < layout.LaneSlots(); ++i) {
    const LANE_DATA& lane = layout.lanes[static_cast<std::size_t>(i)];
    // One lane slot missing hose A or hose B is enough to fail. A layout with no lane slots
    // passes.
    if (lane.hoseA == 0 || lane.hoseB == 0) return false;
  }
  return true;
}

OfferedKinds KindsOffered(SelectionMode mode, std::int32_t exportType, bool hosePairs) {
  OfferedKinds o = OfferedForType(mode, exportType);
  if (!hosePairs) {
    std::erase_if(o.kinds, [](const KindOffer& k) { return KindNeedsClassification(k.kind); });
  }
  return o;
}

const LAYOUT_DATA& StudyLayout(const DeviceData& study) {
  return study.activeLayout != nullptr ? *study.activeLayout : study.layout;
}

std::vector<std::string> StudyLaneNames(const DeviceData& study) {
  const LAYOUT_DATA& layout = StudyLayout(study);
  std::vector<std::string> names;
  for (int i = 0; i < layout.LaneSlots(); ++i) {
    std::string name = layout.lanes[static_cast<std::size_t>(i)].name.str();
    // An unnamed third lane (index 2) shows as "Lane 3".
    names.push_back(name.empty() ? "Lane " + std::to_string(i + 1) : name);
  }
  return names;
}

KindGrid::KindGrid(SelectionMode mode, const OfferedKinds& offered,
                   const std::vector<std::string>& lanes)
    : mode_(mode), oneKindAtATime_(offered.oneKindAtATime) {
  const int laneCount = static_cast<int>(lanes.size());
  // Lane rows stop at laneLimit: six lanes with a limit of 4 show four lane rows, yet Total still
  // follows because laneCount is over 1.
  const int shown = std::min(laneCount, offered.laneLimit);
  for (const KindOffer& offer : offered.kinds) {
    const KindInfo* info = FindKind(offer.kind);
    KindGridRow heading;
    heading.kind = offer.kind;
    heading.heading = true;
    heading.text = info != nullptr ? std::string(info->gridName) : std::string();
    // With a single lane and lane rows, the lone lane row carries the check and the heading has no
    // box.
    heading.hasCheckBox = laneCount > 1 || !offer.laneRows;
    rows_.push_back(heading);
    if (!offer.laneRows) continue;
    for (int lane = 0; lane < shown; ++lane) {
      rows_.push_back(
          {offer.kind, false, lanes[static_cast<std::size_t>(lane)], true, 1u << lane, false});
    }
    if (offer.total && laneCount > 1) {
      rows_.push_back({offer.kind, false, "Total", true, kLaneTotal, false});
    }
  }
}

std::string_view KindGrid::Title() const {
  return mode_ == SelectionMode::Report ? "Report Selection" : "Export Selection";
}

void KindGrid::SetKindRows(std::int32_t kind, bool checked) {
  for (KindGridRow& row : rows_) {
    if (row.kind == kind && row.hasCheckBox) row.checked = checked;
  }
}

// The heading is checked only when every lane row of the kind is. A kind without lane rows keeps
// its heading state.
void KindGrid::UpdateHeading(std::int32_t kind) {
  KindGridRow* heading = nullptr;
  bool any = false;
  bool all = true;
  for (KindGridRow& row : rows_) {
    if (row.kind != kind) continue;
    if (row.heading) {
      heading = &row;
    } else {
      any = true;
      all = all && row.checked;
    }
  }
  if (heading != nullptr && any) heading->checked = all;
}

void KindGrid::SetChecked(std::size_t index, bool checked) {
  if (index >= rows_.size() || !rows_[index].hasCheckBox) return;
  const std::int32_t kind = rows_[index].kind;
  // Other kinds are cleared before this row is set, so only one kind can stay checked.
  if (checked && oneKindAtATime_) {
    for (KindGridRow& row : rows_) {
      if (row.kind != kind) row.checked = false;
    }
  }
  if (rows_[index].heading) {
    SetKindRows(kind, checked);
  } else {
    rows_[index].checked = checked;
    UpdateHeading(kind);
  }
}

void KindGrid::CheckEntries(const SelectionEntries& entries) {
  for (const SelectionEntry& entry : entries) {
    bool offered = false;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      const KindGridRow& row = rows_[i];
      if (row.kind != entry.kind) continue;
      offered = true;
      // A mask of 0 checks the heading and with it every row of the kind. Otherwise only lane rows
      // whose bit is in the mask are checked, and UpdateHeading sets the heading afterwards.
      const bool wanted = entry.laneMask == 0 || (!row.heading && (entry.laneMask & row.laneBit));
      if (wanted) SetChecked(i, true);
    }
    // In one-kind mode, replay stops after the first entry the grid offers.
    if (offered && oneKindAtATime_) break;
  }
}

bool KindGrid::AnyChecked() const {
  return std::any_of(rows_.begin(), rows_.end(), [](const KindGridRow& r) { return r.checked; });
}

bool KindGrid::IsKindChecked(std::int32_t kind) const {
  return std::any_of(rows_.begin(), rows_.end(),
                     [kind](const KindGridRow& r) { return r.kind == kind && r.checked; });
}

std::int32_t KindGrid::FirstCheckedKind() const {
  for (const KindGridRow& row : rows_) {
    if (row.checked) return row.kind;
  }
  return 0;
}

SelectionEntries KindGrid::Entries() const {
  SelectionEntries entries;
  std::int32_t lastKind = 0;
  for (const KindGridRow& row : rows_) {
    if (!row.checked) continue;
    // Rows of one kind are contiguous, so comparing with the last kind joins them. Lanes 1 and 3
    // checked give mask 0b101, and a heading's laneBit of 0 adds nothing.
    if (!entries.empty() && lastKind == row.kind) {
      entries.back().laneMask |= row.laneBit;
    } else if (static_cast<int>(entries.size()) < kMaxSelectionEntries) {
      entries.push_back({row.kind, row.laneBit});
      lastKind = row.kind;
    }
  }
  return entries;
}

}  // namespace owb
