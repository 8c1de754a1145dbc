/*
 * Loads and saves the report defaults through one field list, ReportSettingsFields, which both
 * walkers run, so each value is read and written under the same name and type.
 */
#include "settings/report_settings.h"

#include "settings/registry_fields.h"
#include "settings/selection_fields.h"
#include "settings/shared_range_fields.h"

namespace owb {
namespace {

template <typename Fields, typename Settings>
void ReportSettingsFields(Fields& f, Settings& s) {
  SharedRangeFields(f, s.interval, s.column85thPercentile, s.columnMeanSpeed);
  f.Value("WeekStart", kInt, s.weekStart);
  f.Value("ShowComments", kBool, s.showComments);
  f.Value("HideFilePath", kBool, s.hideFilePath);
  // Entries are counted by NumReports and named ReportSelection<n>. The old unnumbered
  // ReportSelection bit set is merged after them when loading and deleted when saving.
  SelectionFields(f, s.entries, "ReportSelection", "NumReports");
}

}  // namespace

void LoadReportSettings(ReportSettings& settings, RegistryStore& store, std::string_view keyPath,
                        RegistryErrors& errors) {
  LoadFields(settings, store, keyPath, errors,
             [](auto& f, auto& record) { ReportSettingsFields(f, record); });
}

void SaveReportSettings(const ReportSettings& settings, RegistryStore& store,
                        std::string_view keyPath, RegistryErrors& errors) {
  SaveFields(settings, store, keyPath, errors,
             [](auto& f, auto& record) { ReportSettingsFields(f, record); });
}

}  // namespace owb
