#include "exports/tmg_export.h"

#include <fmt/format.h>

#include "exports/csv_export.h"
#include "exports/kind_grid.h"
#include "exports/tmg_validator.h"
#include "platform/user_prompt.h"
#include "processing/decode_study.h"
#include "processing/study_copy.h"
#include "settings/bin_defaults.h"

namespace owb {
namespace {

// A separate copy of the study in English units, optionally with the TMG speed bins, ready to be
// processed again; the study itself stays as it was.
void PrepareEnglishCopy(const DeviceData& source, DeviceData& copy, bool tmgSpeedBins) {
  CopyForProcessing(source, copy);
  copy.settings.metric = 0;
  if (tmgSpeedBins) SetTmgSpeedBins(copy.speedBins, kTmgSpeedBins);
}

bool IsRecordKind(std::int32_t kind) {
  return kind == kKindVolume || kind == kKindAxleVolume || kind == kKindClass ||
         kind == kKindSpeed || kind == kKindVehicleList;
}

class TmgRun {
 public:
  explicit TmgRun(ExportJob& job) : job_(job), range_(AlignedRange(job.range)) {}

  int Run() {
    int result = 0;
    for (int n = 1; n <= job_.files.Count(); ++n) {
      std::string path;
      std::int32_t kind = 0;
      std::uint32_t mask = 0;
      job_.files.GetEntry(n, path, kind, mask);
      ExportFile file;
      // A file that cannot be created is skipped; the export says so in its result.
      if (!file.Create(path)) {
        result = kExportFileNotWritten;
        continue;
      }
      job_.written.push_back(path);
      const int written = WriteKind(file, kind, mask);
      if (!file.Close()) {
        result = kExportFileNotWritten;
        continue;
      }
      if (written == kTmgNoLane) {
        job_.notes.push_back(fmt::format("TMG: {}: no lane selected; the file is empty", path));
      } else if (written == kTmgNoData) {
        job_.notes.push_back(fmt::format("TMG: {}: no data in the range; the file is empty", path));
      } else if (IsRecordKind(kind)) {
        Validate(path);
      }
    }
    return result;
  }

 private:
  // Interval records start on a whole interval of the day: a range that starts inside one
  // begins at the next.
  static RangeSelection AlignedRange(const RangeSelection& range) {
    RangeSelection r = range;
    if (r.interval > 0) r.start = r.start.CeilToMinutes(r.interval);
    return r;
  }

  int WriteKind(ExportFile& file, std::int32_t kind, std::uint32_t mask) {
    switch (kind) {
      case kKindVolume:
      case kKindAxleVolume:
      case kKindClass:
        BuildStudyTable();
        if (kind == kKindClass) {
          return StudyRecords().WriteClassification(file, mask);
        }
        return StudyRecords().WriteVolume(file, mask, kind == kKindAxleVolume);
      case kKindSpeed:
        return WriteSpeed(file, mask);
      case kKindVehicleList:
        return WriteVehicles(file);
      case kKindHoseHitList:
        return QVKExport(job_).WriteHoseTimestamps(file);
      default:
        return kTmgWritten;  // no TMG records for this kind
    }
  }

  TMGExport StudyRecords() {
    return TMGExport(job_.fields, job_.provider.custom, TmgDataStart(job_.study));
  }

  // The custom table of the study itself (counts do not depend on the units).
  void BuildStudyTable() {
    if (studyTableBuilt_) return;
    job_.provider.BuildCustomData(job_.study, range_, /*matrix=*/false, /*plainOnly=*/true,
                                  job_.context);
    studyTableBuilt_ = true;
  }

  // Speeds in the TMG bins: a copy processed again with them, and its own table.
  int WriteSpeed(ExportFile& file, std::uint32_t mask) {
    DeviceData copy;
    PrepareEnglishCopy(job_.study, copy, /*tmgSpeedBins=*/true);
    DefaultAnswerPrompt silent;
    if (DecodeStudy(copy, /*showWarnings=*/false, silent) != 0) return kTmgNoData;
    job_.provider.BuildCustomData(copy, range_, /*matrix=*/false, /*plainOnly=*/true, job_.context);
    // The provider's table now holds the copy's bins: the next volume or class file builds the
    // study's table again.
    studyTableBuilt_ = false;
    return TMGExport(job_.fields, job_.provider.custom, TmgDataStart(copy))
        .WriteSpeed(file, mask, copy.speedBins);
  }

  int WriteVehicles(ExportFile& file) {
    if (!file.isOpen()) return kTmgNoFile;
    DeviceData copy;
    PrepareEnglishCopy(job_.study, copy, /*tmgSpeedBins=*/false);
    DefaultAnswerPrompt silent;
    TmgVehicleRecords records(job_.fields, job_.study.startTime, job_.range);
    DecodeStudy(copy, /*showWarnings=*/false, silent, nullptr,
                [&](const DeviceData& segment) { records.Write(file, segment.derived.vehicles); });
    return kTmgWritten;
  }

  void Validate(const std::string& path) {
    std::vector<TmgFinding> findings;
    std::string error;
    if (!ValidateTmgFile(path, findings, error)) {
      job_.notes.push_back(fmt::format("TMG check: {}: {}", path, error));
      return;
    }
    for (const TmgFinding& f : findings) {
      job_.notes.push_back(fmt::format("TMG check: {}: {}", path, FormatTmgFinding(f)));
    }
  }

  ExportJob& job_;
  RangeSelection range_;
  bool studyTableBuilt_ = false;
};

}  // namespace

int WriteTmgExport(ExportJob& job) {
  if (job.files.Count() == 0) return kExportNothingToWrite;
  return TmgRun(job).Run();
}

}  // namespace owb
