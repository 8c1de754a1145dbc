/*
 * Stores an ExportFields record as named values, under a key built from the program key, the
 * exporting subkey and LastExportFields. ExportFieldsList names each member once and is shared by
 * loading and saving, so both use identical names and types. Per-index value names come from fixed
 * tables rather than being built at run time.
 */
#include "settings/last_export_fields.h"

#include <array>

#include "platform/registry_store.h"
#include "settings/export_settings.h"
#include "settings/registry_fields.h"

namespace owb {
namespace {

// Index k of each table names slot k of the matching array, so slot 0 is the value ending in 1.
constexpr std::array<std::string_view, 4> kDirectionTexts = {"DirectionText1", "DirectionText2",
                                                             "DirectionText3", "DirectionText4"};
constexpr std::array<std::string_view, 4> kDirectionCodes = {"DirectionCode1", "DirectionCode2",
                                                             "DirectionCode3", "DirectionCode4"};
constexpr std::array<std::string_view, 4> kTmgLanes = {"TMGLane1", "TMGLane2", "TMGLane3",
                                                       "TMGLane4"};
constexpr std::array<std::string_view, 2> kLaneCounts = {"LaneCount1", "LaneCount2"};

template <typename Fields, typename Record>
void ExportFieldsList(Fields& f, Record& r) {
  f.Value("StationNumber", kString, r.stationNumber);
  f.Value("IDNumber", kString, r.idNumber);
  f.Value("City", kString, r.city);
  f.Value("County", kString, r.county);
  f.Value("LocationData", kString, r.locationData);
  // The bound 4 matches the three four-entry tables and the arrays they index. Changing an array's
  // size means changing its table and this bound with it.
  for (std::size_t k = 0; k < 4; ++k) {
    f.Value(kDirectionTexts[k], kString, r.directionTexts[k]);
    f.Value(kDirectionCodes[k], kInt, r.directionCodes[k]);
    f.Value(kTmgLanes[k], kInt, r.tmgLanes[k]);
  }
  // Only two lane counts exist, matching both laneCounts and kLaneCounts.
  for (std::size_t k = 0; k < 2; ++k) f.Value(kLaneCounts[k], kInt, r.laneCounts[k]);
  f.Value("LaneConfigCode", kString, r.laneConfigCode);
  f.Value("StateFIPSCode", kInt, r.stateFipsCode);
  f.Value("Restrictions", kInt, r.restrictions);
  f.Value("FunctionalClass", kString, r.functionalClass);
}

}  // namespace

// The result is the program key, then Exporting, then LastExportFields, each joined by JoinKey.
// This places the record under the export settings key.
std::string LastExportFieldsKey(std::string_view registryKey) {
  return JoinKey(JoinKey(registryKey, kExportingSubkey), kLastExportFieldsSubkey);
}

void LoadExportFields(ExportFields& fields, RegistryStore& store, std::string_view keyPath,
                      RegistryErrors& errors) {
  LoadFields(fields, store, keyPath, errors,
             [](auto& f, auto& record) { ExportFieldsList(f, record); });
}

void SaveExportFields(const ExportFields& fields, RegistryStore& store, std::string_view keyPath,
                      RegistryErrors& errors) {
  SaveFields(fields, store, keyPath, errors,
             [](auto& f, auto& record) { ExportFieldsList(f, record); });
}

}  // namespace owb
