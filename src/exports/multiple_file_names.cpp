/*
 * Builds the list of files that a multi-file export writes, and keeps their names while the user
 * edits them. ExportFileRows turns each selection entry into rows: one per lane section for class,
 * speed and gap, one for any other kind. The constructor then fills the base list from the current
 * time and the study's texts, and applies the first base. SetBase, SetName and SetDirectory change
 * names and folder. Accept checks the names and asks before overwriting. It then fills a
 * FilenameSelection with each file's name, kind and the lane value its writer reads.
 */
#include "exports/multiple_file_names.h"

#include <fmt/format.h>

#include "core/text_util.h"
#include "exports/export_kinds.h"
#include "exports/export_types.h"
#include "exports/kind_grid.h"
#include "exports/lane_section.h"
#include "exports/safe_file_name.h"

namespace owb {
namespace {

// A non-empty title marks a kind that is split into sections; ExportFileRows uses the empty string
// to tell the other kinds apart.
std::string_view SectionRowTitle(std::int32_t kind) {
  switch (kind) {
    case kKindClass:
      return "Classes, ";
    case kKindSpeed:
      return "Speeds, ";
    case kKindGap:
      return "Gaps, ";
    default:
      return "";
  }
}

// Agencies tell their direction files apart by the compass abbreviation.
std::string DirectionSuffix(std::string_view laneName) {
  if (laneName == "Eastbound" || laneName == "East Bound") return "-EB";
  if (laneName == "Westbound" || laneName == "West Bound") return "-WB";
  if (laneName == "Northbound" || laneName == "North Bound") return "-NB";
  if (laneName == "Southbound" || laneName == "South Bound") return "-SB";
  // Any other lane name is kept, made fit for a file name, after a dash.
  return "-" + SafeFileNamePart(laneName);
}

// In Other mode only sectioned rows get a suffix, namely the direction: "Northbound" gives "-NB".
// In Csv mode every known kind gets its CSV suffix, with the lane name in front for sectioned
// rows, so a class row for "Northbound" gets "-Northbound" followed by that suffix.
std::string RowSuffix(FileNamingMode mode, std::int32_t kind, std::string_view laneName,
                      bool sectioned) {
  if (mode == FileNamingMode::Other) return sectioned ? DirectionSuffix(laneName) : "";
  const KindInfo* info = FindKind(kind);
  if (info == nullptr) return "";
  if (sectioned) return "-" + SafeFileNamePart(laneName) + std::string(info->csvSuffix);
  return std::string(info->csvSuffix);
}

std::string RowTitle(std::int32_t kind) {
  const KindInfo* info = FindKind(kind);
  // A kind missing from the kind table is shown by its number.
  return info != nullptr ? std::string(info->gridName) : std::to_string(kind);
}

}  // namespace

std::vector<ExportFileRow> ExportFileRows(const DeviceData& study, const RangeSelection& range,
                                          FileNamingMode mode) {
  const std::vector<std::string> lanes = StudyLaneNames(study);
  std::vector<ExportFileRow> rows;
  for (const SelectionEntry& entry : range.entries) {
    const std::string_view sectionTitle = SectionRowTitle(entry.kind);
    if (sectionTitle.empty()) {
      // Kinds without sections keep the entry's mask unchanged and section 0; Accept reads section
      // 0 as "use the lane mask".
      rows.push_back({RowTitle(entry.kind), entry.kind, 0, entry.laneMask,
                      RowSuffix(mode, entry.kind, "", false), ""});
      continue;
    }
    // An empty mask with two named lanes becomes bits 0, 1 and the total. That gives three rows:
    // lane 1, lane 2 and Total.
    const std::uint32_t mask =
        LaneMaskOrEveryLane(entry.laneMask, static_cast<int>(lanes.size()));
    for (std::int32_t section = 1; section <= kTotalSectionNumber; ++section) {
      const std::uint32_t bit = LaneMaskOfSection(section);
      if ((mask & bit) == 0) continue;
      std::string laneName = "Total";
      // Section 5 stays "Total". A section past the study's named lanes is called "Lane n".
      if (section < kTotalSectionNumber) {
        laneName = static_cast<std::size_t>(section) <= lanes.size()
                       ? lanes[static_cast<std::size_t>(section - 1)]
                       : "Lane " + std::to_string(section);
      }
      rows.push_back({std::string(sectionTitle) + laneName, entry.kind, section, bit,
                      RowSuffix(mode, entry.kind, laneName, true), ""});
    }
  }
  return rows;
}

MultipleFileNames::MultipleFileNames(const DeviceData& study, const RangeSelection& range,
                                     std::int32_t exportType, std::string_view lastExportDirectory,
                                     QVDateTime now)
    : exportType_(exportType),
      mode_(exportType == kExportCsv ? FileNamingMode::Csv : FileNamingMode::Other),
      rows_(ExportFileRows(study, range, mode_)),
      directory_(lastExportDirectory) {
  // The first base is always the time, as zero-padded year-month-day, an underscore, then hour and
  // minute.
  baseList_.push_back(fmt::format("{:04d}-{:02d}-{:02d}_{:02d}{:02d}", now.Year(), now.Month(),
                                  now.Day(), now.Hour(), now.Minute()));
  for (std::string_view text : {study.settings.location.view(), study.settings.comments.view(),
                                study.identity.unitId.view(), study.identity.serialNumber.view()}) {
    // Empty study texts add no candidate.
    if (!text.empty()) baseList_.push_back(SafeFileNamePart(text));
  }
  // baseList_ holds at least the time, so front() exists. Every row name is still empty here, so
  // each becomes the base plus the row's suffix.
  SetBase(baseList_.front());
}

std::string_view MultipleFileNames::Hint() const {
  return mode_ == FileNamingMode::Csv ? kCsvExtensionHint : kOtherExtensionHint;
}

void MultipleFileNames::SetBase(std::string_view typed) {
  // The old base is kept so that names beginning with it can have it swapped for the new one.
  const std::string previous = base_;
  base_ = SafeFileNamePart(typed);
  for (ExportFileRow& row : rows_) {
    if (base_.empty()) {
      row.name.clear();
    } else if (row.name.empty()) {
      row.name = base_ + row.suffix;
    } else if (!previous.empty() && row.name.starts_with(previous)) {
      row.name = base_ + row.name.substr(previous.size());
    } else {
      row.name = base_ + row.name;
    }
  }
}

bool MultipleFileNames::SetName(std::size_t row, std::string_view typed) {
  if (row >= rows_.size()) return false;
  std::string name(TrimBlanksAndControls(typed));
  // Only the first ".csv" is removed, wherever it stands and case-sensitively, so "a.csv.csv"
  // becomes "a.csv".
  if (const std::size_t at = name.find(".csv"); at != std::string::npos) name.erase(at, 4);
  if (!IsUsableFileName(name)) return false;
  rows_[row].name = name;
  return true;
}

bool MultipleFileNames::SaveEnabled() const {
  // Save needs a base and at least one row, and every row name must be usable.
  if (base_.empty() || rows_.empty()) return false;
  for (const ExportFileRow& row : rows_) {
    if (!IsUsableFileName(row.name)) return false;
  }
  return true;
}

int MultipleFileNames::Accept(FilenameSelection& files, std::string& lastExportDirectory,
                              UserPrompt& prompt, const FileExistsFn& exists) const {
  if (!SaveEnabled()) return 0;
  // The trimmed folder is both remembered and used for every path, so the existence check and the
  // selection see the same folder.
  const std::string directory(TrimBlanksAndControls(directory_));
  lastExportDirectory = directory;
  std::vector<std::string> names;
  bool anyExists = false;
  for (const ExportFileRow& row : rows_) {
    std::string name = row.name;
    // An empty extension leaves the name bare. Existence is checked on the full path with its
    // extension.
    const std::string ext = ExportExtension(exportType_, row.kind);
    if (!ext.empty()) name += "." + ext;
    anyExists = anyExists || exists(JoinExportPath(directory, name));
    names.push_back(std::move(name));
  }
  // The prompt defaults to No, and any answer but Yes returns 0 before files is touched.
  if (anyExists && prompt.Ask(kOverwriteFilesTitle, kOverwriteFilesText, PromptKind::Question,
                              PromptButtons::YesNo, PromptAnswer::No) != PromptAnswer::Yes) {
    return 0;
  }
  // The selection is cleared only after the overwrite question is settled, so a declined save
  // leaves the earlier selection in place.
  files.Clear();
  files.SetDirectory(directory);
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const ExportFileRow& row = rows_[i];
    // A sectioned row converts its section and any other row its mask. A CSV class row for section
    // 5 carries 5; the same row in any other export carries the total bit.
    const std::uint32_t value = row.section != 0
                                    ? FileValueFromSection(exportType_, row.kind, row.section)
                                    : FileValueFromLaneMask(exportType_, row.kind, row.laneMask);
    files.Append(names[i], row.kind, value);
  }
  return files.Count();
}

}  // namespace owb
