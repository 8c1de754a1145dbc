/*
 * Gives unattended exports the period and files the dialogs would give by default.
 * DefaultExportFiles clears the selection, sets its folder and asks ChooseExportDestination where
 * the export goes. For CSV and WSDOT it lets MultipleFileNames accept its rows, with a prompt that
 * answers every overwrite question with Yes. Other single-file types get one entry, named from the
 * moment `now` or by the TMG rule.
 */
#include "exports/default_export_files.h"

#include <fmt/format.h>

#include "exports/export_destination.h"
#include "exports/export_types.h"
#include "exports/lane_section.h"
#include "exports/multiple_file_names.h"
#include "exports/selection_range.h"

namespace owb {
namespace {

// Nobody is asked: the files of an unattended export replace what is there.
class OverwritePrompt : public UserPrompt {
 public:
  // Every question gets Yes, whatever its kind, buttons or default answer.
  PromptAnswer Ask(std::string_view, std::string_view, PromptKind, PromptButtons,
                   PromptAnswer) override {
    return PromptAnswer::Yes;
  }
};

}  // namespace

void SetWholeDaysOfData(const DeviceData& study, RangeSelection& range) {
  // For data from 10:00 on a first day to 08:00 on the third, the range runs from the first day's
  // midnight to the fourth day's midnight: three whole days.
  range.start = DataStart(study).StartOfDay();
  QVDateTime end = DataStop(study).StartOfDay();
  end.AddDays(1);
  range.end = end;
  range.byDays = true;
  range.numberOfDays = static_cast<std::int32_t>(range.start.WholeDaysBetween(range.end));
}

void DefaultExportFiles(const DeviceData& study, const RangeSelection& range,
                        const ExportFields& fields, std::string_view directory, QVDateTime now,
                        FilenameSelection& files) {
  files.Clear();
  files.SetDirectory(directory);
  const std::int32_t type = range.exportType;
  const ExportDestination destination = ChooseExportDestination(type, study, range, fields);
  // For None and Folder, the selection keeps only its folder and no file entries.
  if (destination == ExportDestination::None || destination == ExportDestination::Folder) return;
  if (type == kExportCsv || type == kExportWsdot) {
    MultipleFileNames names(study, range, type, directory, now);
    // The last directory that Accept fills in is dropped: an unattended export records none.
    std::string lastDirectory;
    OverwritePrompt overwrite;
    names.Accept(files, lastDirectory, overwrite);
    return;
  }
  // With no entries, a default-constructed entry supplies the kind and lane mask.
  const SelectionEntry first = range.entries.empty() ? SelectionEntry{} : range.entries.front();
  const std::string extension = ExportExtension(type, first.kind);
  const std::string name =
      type == kExportTmg
          ? TmgDefaultFileName(fields.stateFipsCode, fields.stationNumber, range.start, extension)
          : fmt::format("{:04d}-{:02d}-{:02d}_{:02d}{:02d}.{}", now.Year(), now.Month(), now.Day(),
                        now.Hour(), now.Minute(), extension);
  files.Append(name, first.kind, FileValueFromLaneMask(type, first.kind, first.laneMask));
}

}  // namespace owb
