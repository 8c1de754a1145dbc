#pragma once
// What each export or report kind is called where the user meets it: the selection grid, the
// file dialogs and the default file names. One row per kind.

#include <cstdint>
#include <span>
#include <string_view>

#include "settings/selection_entry.h"

namespace owb {

struct KindInfo {
  std::int32_t kind;
  std::string_view gridName;        // heading of the selection grid ("Classifications")
  std::string_view fileKindName;    // name in a file filter ("Class")
  std::string_view wsdotExtension;  // WSDOT files are told apart by their extension
  std::string_view csvSuffix;       // ends the default name of a CSV file ("-VOL"); lanes: "-CLS"
  bool hasLaneRows;                 // chosen per lane in the selection grid
};

std::span<const KindInfo> KindTable();

// The row of a kind; null for a value that is not one kind.
const KindInfo* FindKind(std::int32_t kind);

// Kinds that need classified vehicles, which a layout with a lane lacking a hose pair cannot
// give.
bool KindNeedsClassification(std::int32_t kind);

}  // namespace owb
