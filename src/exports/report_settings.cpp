/*
 * Loads and saves the report options under one registry key. Loading resets the settings to
 * defaults, reads each named value over them, and then replaces the entries with the numbered
 * report selection. Saving writes the same names and passes the entries to the selection store
 * under "ReportSelection" and "NumReports", so a save followed by a load finds every value under
 * the key it was written to.
 */
#include "exports/report_settings.h"

#include "exports/selection_store.h"

namespace owb {

void LoadReportSettings(ReportSettings& settings, RegistryStore& store, std::string_view keyPath,
                        RegistryErrors& errors) {
  RegistryReader in(store, keyPath, errors);
  // With the reset first, any value the reader leaves untouched holds its default, not whatever
  // the caller's settings held before the call.
  settings = ReportSettings();
  in.Read("Interval", settings.interval);
  in.Read("WeekStart", settings.weekStart);
  in.Read("ShowComments", settings.showComments);
  in.Read("HideFilePath", settings.hideFilePath);
  in.Read("Column85thPercentile", settings.column85thPercentile);
  in.Read("ColumnMeanSpeed", settings.columnMeanSpeed);
  // The entries come back whole from the selection store, which also folds in any older
  // single-value selection stored under "ReportSelection".
  settings.entries = ReadSelectionEntries(in, "ReportSelection", "NumReports");
}

void SaveReportSettings(const ReportSettings& settings, RegistryStore& store,
                        std::string_view keyPath, RegistryErrors& errors) {
  RegistryWriter out(store, keyPath, errors);
  out.Int("Interval", settings.interval);
  out.Int("WeekStart", settings.weekStart);
  out.Bool("ShowComments", settings.showComments);
  out.Bool("HideFilePath", settings.hideFilePath);
  out.Bool("Column85thPercentile", settings.column85thPercentile);
  out.Bool("ColumnMeanSpeed", settings.columnMeanSpeed);
  WriteSelectionEntries(out, "ReportSelection", "NumReports", settings.entries);
}

}  // namespace owb
