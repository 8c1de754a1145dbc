#pragma once
// The grid of kinds in the selection dialog: which kinds a report or an export type offers, a
// heading row per kind and a row per lane (and "Total"), and the entries the checked rows make.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/selection_entry.h"
#include "study/device_data.h"

namespace owb {

enum class SelectionMode { Report, Export };

struct KindOffer {
  std::int32_t kind;
  bool laneRows;  // chosen per lane
  bool total;     // a "Total" row follows the lanes when the study has more than one lane
};

struct OfferedKinds {
  std::vector<KindOffer> kinds;
  int laneLimit = 4;            // lanes shown per kind
  bool oneKindAtATime = false;  // checking a kind clears the others
};

// Exports of a "Pathracer" unit are written as CSV whatever type is chosen (PDF stays PDF).
std::int32_t EffectiveExportType(std::int32_t exportType, const DeviceData& study);

// Whether every lane of the layout has its pair of hoses, which the kinds that need classified
// vehicles require.
bool LayoutHasHosePairs(const LAYOUT_DATA& layout);

// The kinds offered in report mode, or for an export type, in grid order.
OfferedKinds KindsOffered(SelectionMode mode, std::int32_t exportType, bool hosePairs);

// The layout the study is processed with.
const LAYOUT_DATA& StudyLayout(const DeviceData& study);

// The names of the study's lanes as the selection shows them ("Lane n" for a lane without one).
std::vector<std::string> StudyLaneNames(const DeviceData& study);

struct KindGridRow {
  std::int32_t kind = 0;
  bool heading = false;  // the kind's own row
  std::string text;      // kind name, lane name or "Total"
  bool hasCheckBox = false;
  std::uint32_t laneBit = 0;  // lane rows: the lane's bit, or the total bit
  bool checked = false;
};

class KindGrid {
 public:
  KindGrid() = default;
  // Lane names of the study's lanes, in order.
  KindGrid(SelectionMode mode, const OfferedKinds& offered, const std::vector<std::string>& lanes);

  // "Report Selection" or "Export Selection".
  std::string_view Title() const;
  const std::vector<KindGridRow>& rows() const { return rows_; }

  // Checks or clears a row: a heading sets every row of its kind; a kind's heading shows whether
  // all its lane rows are checked. Rows without a check box are left alone.
  void SetChecked(std::size_t row, bool checked);
  // Checks the rows of earlier entries: an entry's lane bits, or every row of its kind when it
  // gives no lane. Kinds the grid does not offer are passed over.
  void CheckEntries(const SelectionEntries& entries);

  bool AnyChecked() const;
  bool IsKindChecked(std::int32_t kind) const;
  // The first checked kind in grid order; 0 when none is.
  std::int32_t FirstCheckedKind() const;

  // Checked rows in grid order, each kind's rows joined into one entry with their lane bits.
  SelectionEntries Entries() const;

 private:
  void SetKindRows(std::int32_t kind, bool checked);
  void UpdateHeading(std::int32_t kind);

  SelectionMode mode_ = SelectionMode::Export;
  bool oneKindAtATime_ = false;
  std::vector<KindGridRow> rows_;
};

}  // namespace owb
