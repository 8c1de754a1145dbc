#pragma once
// The counter models this program knows, as data: one row per model code.

#include <cstdint>
#include <span>
#include <string_view>

namespace owb {

struct ModelInfo {
  const char* modelCode;    // as the counter reports it, compared whole and case-sensitively
  std::int32_t deviceKind;
  std::int32_t storageKind;
  const char* displayName;  // for "NEMOTICKER" the variant suffix is added by the caller
};

std::span<const ModelInfo> ModelTable();

// The row of a model code after trimming blanks and control characters at both ends; null for
// an unknown model.
const ModelInfo* FindModel(std::string_view modelCode);

// The first row with the device kind; null when no row has it.
const ModelInfo* FirstModelOfKind(std::int32_t deviceKind);

}  // namespace owb
