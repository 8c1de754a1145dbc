/*
 * Maps ExportSettings onto values under one key. ExportSettingsFields names each member once, and
 * both the load and the save function pass that same list to LoadFields or SaveFields, so the two
 * cannot drift apart. Helpers add the shared range values and the numbered selection entries. The
 * custom file name format goes to its own subkey through its own load and save functions.
 */
#include "settings/export_settings.h"

#include "settings/registry_fields.h"
#include "settings/selection_fields.h"
#include "settings/shared_range_fields.h"

namespace owb {
namespace {

template <typename Fields, typename Settings>
void ExportSettingsFields(Fields& f, Settings& s) {
  // The interval and the two extra column flags are handed to SharedRangeFields together rather
  // than named here.
  SharedRangeFields(f, s.interval, s.column85thPercentile, s.columnMeanSpeed);
  f.Value("ExportType", kInt, s.exportType);
  f.Value("TimestampFormat", kInt, s.timestampFormat);
  f.Value("PRNSplitByDay", kBool, s.prnSplitByDay);
  f.Value("PRNFileFormat", kInt, s.prnFileFormat);
  f.Value("CustomText", kString, s.customText);
  f.Value("StateFIPSCode", kInt, s.stateFipsCode);
  f.Value("NumAxleSpacings", kInt, s.numAxleSpacings);
  f.Value("RunProgramAfterExport", kBool, s.runProgramAfterExport);
  f.Value("RunProgramAfterEachFile", kBool, s.runProgramAfterEachFile);
  f.Value("ProgramToRun", kString, s.programToRun);
  f.Value("ProgramParameters", kString, s.programParameters);
  // SelectionFields stores the entries under names built from the two strings passed here.
  SelectionFields(f, s.entries, "ExportSelection", "NumExports");
  // Record gives the nested format its subkey and its pair of functions, so it is kept as a key of
  // its own rather than as values beside these.
  f.Record(kCustomFilenameFormatSubkey, s.customFormat, LoadCustomFilenameFormat,
           SaveCustomFilenameFormat);
}

}  // namespace

void LoadExportSettings(ExportSettings& settings, RegistryStore& store, std::string_view keyPath,
                        RegistryErrors& errors) {
  LoadFields(settings, store, keyPath, errors,
             [](auto& f, auto& record) { ExportSettingsFields(f, record); });
}

void SaveExportSettings(const ExportSettings& settings, RegistryStore& store,
                        std::string_view keyPath, RegistryErrors& errors) {
  SaveFields(settings, store, keyPath, errors,
             [](auto& f, auto& record) { ExportSettingsFields(f, record); });
}

}  // namespace owb
