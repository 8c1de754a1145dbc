/*
 * Loads and saves the export settings under one registry key path. Load and Save must use the same
 * value name for each field, or a saved value will not be read back. Booleans are written with
 * Bool, numbers with Int and text with String. The selection entries are stored as a list, and the
 * custom file name format is kept in its own subkey. Problems go to the caller's RegistryErrors.
 */
#include "exports/export_settings.h"

#include "exports/selection_store.h"

namespace owb {

void LoadExportSettings(ExportSettings& settings, RegistryStore& store, std::string_view keyPath,
                        RegistryErrors& errors) {
  RegistryReader in(store, keyPath, errors);
  // Reset before reading, so any field the reader leaves untouched holds its default rather than
  // an earlier value.
  settings = ExportSettings();
  in.Read("Interval", settings.interval);
  in.Read("ExportType", settings.exportType);
  in.Read("TimestampFormat", settings.timestampFormat);
  in.Read("PRNSplitByDay", settings.prnSplitByDay);
  in.Read("PRNFileFormat", settings.prnFileFormat);
  in.Read("CustomText", settings.customText);
  in.Read("StateFIPSCode", settings.stateFipsCode);
  in.Read("NumAxleSpacings", settings.numAxleSpacings);
  in.Read("Column85thPercentile", settings.column85thPercentile);
  in.Read("ColumnMeanSpeed", settings.columnMeanSpeed);
  in.Read("RunProgramAfterExport", settings.runProgramAfterExport);
  in.Read("RunProgramAfterEachFile", settings.runProgramAfterEachFile);
  in.Read("ProgramToRun", settings.programToRun);
  in.Read("ProgramParameters", settings.programParameters);
  // The entry list is read under the same two names that WriteSelectionEntries uses in
  // SaveExportSettings.
  settings.entries = ReadSelectionEntries(in, "ExportSelection", "NumExports");
  // The custom format comes from kCustomFilenameFormatSubkey joined to keyPath, and it reports to
  // the same errors list.
  LoadCustomFilenameFormat(settings.customFormat, store,
                           JoinKey(keyPath, kCustomFilenameFormatSubkey), errors);
}

void SaveExportSettings(const ExportSettings& settings, RegistryStore& store,
                        std::string_view keyPath, RegistryErrors& errors) {
  RegistryWriter out(store, keyPath, errors);
  out.Int("Interval", settings.interval);
  out.Int("ExportType", settings.exportType);
  out.Int("TimestampFormat", settings.timestampFormat);
  out.Bool("PRNSplitByDay", settings.prnSplitByDay);
  out.Int("PRNFileFormat", settings.prnFileFormat);
  out.String("CustomText", settings.customText);
  out.Int("StateFIPSCode", settings.stateFipsCode);
  out.Int("NumAxleSpacings", settings.numAxleSpacings);
  out.Bool("Column85thPercentile", settings.column85thPercentile);
  out.Bool("ColumnMeanSpeed", settings.columnMeanSpeed);
  out.Bool("RunProgramAfterExport", settings.runProgramAfterExport);
  out.Bool("RunProgramAfterEachFile", settings.runProgramAfterEachFile);
  out.String("ProgramToRun", settings.programToRun);
  out.String("ProgramParameters", settings.programParameters);
  // The entry list is written under the same key path as the other fields, so the loader can find
  // it with the same names.
  WriteSelectionEntries(out, "ExportSelection", "NumExports", settings.entries);
  SaveCustomFilenameFormat(settings.customFormat, store,
                           JoinKey(keyPath, kCustomFilenameFormatSubkey), errors);
}

}  // namespace owb
