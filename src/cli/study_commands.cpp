/*
 * Loads one study file and decodes it without prompts for two terminal commands. LoadForDecoding
 * resets the application's file study, reads the file into it, and gives it a scheme and the
 * preferred bins. SummarizeStudy then feeds each decoded segment's vehicles into a StudySummary,
 * while DumpStudyJson streams them into a JSON writer between Begin and End. Both work on
 * app.fileStudy, so each call replaces what the previous one loaded.
 */
#include "cli/study_commands.h"

#include "app/owb_base.h"
#include "cli/batch_messages.h"
#include "cli/study_summary.h"
#include "core/code_page.h"
#include "exports/json_dump.h"
#include "processing/decode_study.h"
#include "study/study_file.h"

namespace owb {
namespace {

// An attached scheme is kept; otherwise the scheme list's entry named "FHWA" is attached, and when
// the list yields no entry for that index the study stays without a scheme.
void AttachDefaultScheme(const OWBBase& app, DeviceData& study) {
  if (study.studyScheme != nullptr) return;
  const int i = app.schemeList.IndexOfName("FHWA");
  const ClassificationSchemeExtended* entry = app.schemeList.Entry(i);
  if (entry == nullptr) return;
  study.AttachScheme(&entry->scheme, app.schemeList.PlainName(i));
}

// Out of memory exits with the same code as an unreadable file, 10, after naming the file on err.
int ReportOutOfMemory(const std::string& path, std::FILE* err) {
  std::fprintf(err, "orlenta-workbench: processing %s ran out of memory\n", path.c_str());
  return kDumpJsonUnreadable;
}

}  // namespace

bool LoadForDecoding(OWBBase& app, const std::string& path, std::FILE* err) {
  DeviceData& study = app.fileStudy;
  study.Reset();
  int osError = 0;
  const std::int32_t loaded = LoadStudy(study, path, app.schemeList, &osError);
  // LoadStudy's 0 and 1 both mean loaded; any other value is turned, together with the system
  // error it set, into the reason printed.
  if (loaded != 0 && loaded != 1) {
    std::fprintf(err, "orlenta-workbench: cannot open %s: %s\n", path.c_str(),
                 OpenProblem(path, loaded, osError).c_str());
    return false;
  }
  // Dropping a damaged scheme first leaves the study without one, so the next step attaches the
  // default in its place.
  if (DropDamagedScheme(study)) {
    std::fprintf(err,
                 "orlenta-workbench: the scheme in %s is damaged; the default scheme is used\n",
                 path.c_str());
  }
  AttachDefaultScheme(app, study);
  study.speedBins = app.preferences.speedBins;
  study.gapBins = app.preferences.gapBins;
  study.useHeadway = app.preferences.useHeadway;
  return true;
}


int SummarizeStudy(OWBBase& app, const std::string& path, std::FILE* out, std::FILE* err) {
  if (!LoadForDecoding(app, path, err)) return kDumpJsonUnreadable;
  DeviceData& study = app.fileStudy;
  DefaultAnswerPrompt noPrompts;
  DecodeCounts counts;
  StudySummary summary;
  // Each segment's vehicles go into the summary as DecodeStudy hands them over.
  const int decoded = DecodeStudy(study, false, noPrompts, &counts, {}, DayThreads::kOverlapped,
                                  MergedHits::kWhenBinned,
                                  [&](const VehicleList& vehicles) { summary.AddVehicles(vehicles); });
  // Out of memory prints nothing to out; any other decoding failure still prints the header lines
  // and exits with 0.
  if (decoded == kDecodeOutOfMemory) return ReportOutOfMemory(path, err);
  std::fprintf(out, "Study:          %s\n", path.c_str());
  std::fprintf(out, "Counter:        %s, serial %s, unit ID %s\n",
               Cp1252ToUtf8(study.DisplayName()).c_str(),
               Cp1252ToUtf8(study.identity.serialNumber.view()).c_str(),
               Cp1252ToUtf8(study.identity.unitId.view()).c_str());
  std::fprintf(out, "Site:           %s\n", Cp1252ToUtf8(study.settings.location.view()).c_str());
  if (decoded != 0) {
    std::fprintf(out, "Scheme:         %s\n", Cp1252ToUtf8(study.schemeName.view()).c_str());
    std::fprintf(out, "The memory of this counter cannot be decoded.\n");
    return 0;
  }
  summary.Print(study, counts, app.preferences.meters, out);
  return 0;
}

int DumpStudyJson(OWBBase& app, const std::string& path, std::FILE* out, std::FILE* err, bool explain) {
  if (!LoadForDecoding(app, path, err)) return kDumpJsonUnreadable;
  DeviceData& study = app.fileStudy;
  StudyJsonWriter json(out, explain);
  // Begin is written before decoding, and the vehicles follow segment by segment from the
  // callback.
  json.Begin(study);
  DefaultAnswerPrompt noPrompts;
  DecodeCounts counts;
  const int decoded = DecodeStudy(study, /*showWarnings=*/false, noPrompts, &counts,
                                  [&](const DeviceData& s) { json.Vehicles(s); });
  json.End(study, counts);
  // The document is complete but holds only what was processed before memory ran out.
  if (decoded == kDecodeOutOfMemory) return ReportOutOfMemory(path, err);
  return 0;
}

}  // namespace owb
