#include "study/model_table.h"

#include <array>

#include "core/text_util.h"

namespace owb {
namespace {

constexpr std::array<ModelInfo, 12> kModels = {{
    {"NEMOTICKER", 1, 5, "NEMOTICKER"},
    {"QZ1", 2, 5, "Ambrel"},
    {"KD2100", 3, 5, "Kadence 2100"},
    {"KD2100XE", 3, 5, "Kadence 2100"},
    {"KD2102", 8, 5, "Kadence 2102"},
    {"KD4100", 5, 5, "Kadence 4100"},
    {"WT1", 3, 5, "Kadence 2100"},
    {"HS Simulator 8", 6, 5, "Hose Signal Simulator 8"},
    {"GX2", 7, 5, "Gadabout II"},
    {"PATHRACERX", 4, 4, "Pathracer"},
    {"JV50", 301, 3, "JV5500"},
    {"JV55", 302, 3, "JV5600"},
}};

}  // namespace

std::span<const ModelInfo> ModelTable() { return kModels; }

const ModelInfo* FindModel(std::string_view modelCode) {
  std::string_view trimmed = TrimBlanksAndControls(modelCode);
  for (const ModelInfo& m : kModels) {
    if (trimmed == m.modelCode) return &m;
  }
  return nullptr;
}

const ModelInfo* FirstModelOfKind(std::int32_t deviceKind) {
  for (const ModelInfo& m : kModels) {
    if (m.deviceKind == deviceKind) return &m;
  }
  return nullptr;
}

}  // namespace owb
