/*
 * Parses the words of an accuracy run, then runs it: reads the truth file, loads the study into
 * the application, attaches a named scheme if one was asked for, and decodes the study while
 * copying each vehicle it finds into a FoundVehicle record. The decode callback is the only place
 * vehicles are collected, with speeds turned back to km/h and axle spacings copied as centimetres.
 * Truck classes come from whatever scheme the study holds once decoding is done. Each failure
 * writes one line to err and returns kDumpJsonUnreadable; success writes the text or JSON report
 * to out and returns 0.
 */
#include "cli/accuracy_command.h"

#include <algorithm>
#include <string_view>

#include "cli/study_commands.h"
#include "app/owb_base.h"
#include "core/text_util.h"
#include "processing/decode_study.h"
#include "reports/accuracy_report.h"
#include "reports/truth_file.h"

namespace owb {
namespace {

// Vehicle speeds of a study in miles per hour carry the half added for truncating readers.
double SpeedKmhOf(const VEHICLE_DATA& v, bool metric) {
  // Undoes the half added on the mph side before converting: a stored 60.5 mph gives (60.5 - 0.5)
  // / 0.621371192, about 96.56 km/h, while metric speeds pass through unchanged.
  return metric ? v.speed : (v.speed - 0.5) / 0.621371192;
}

// Appends to found without clearing it, one record per vehicle of the derived list, timed by the
// vehicle's first hit on hose A.
void CollectVehicles(const DeviceData& study, std::vector<FoundVehicle>& found) {
  const VehicleList& vehicles = study.derived.vehicles;
  for (const VEHICLE_DATA& v : vehicles) {
    FoundVehicle f;
    f.seconds = v.firstHitA.seconds;
    f.lane = v.lane;
    f.vehicleClass = v.vehicleClass;
    f.speedKmh = SpeedKmhOf(v, study.settings.metric != 0);
    f.axles = v.axleCount;
    for (const std::int16_t cm : vehicles.Spacings(v)) f.spacingsCm.push_back(cm);
    found.push_back(std::move(f));
  }
}

// Class numbers are 1-based: a truck flag on classes[0] yields class 1. A null scheme gives an
// empty list, so no class counts as a truck.
std::vector<int> TruckClasses(const ClassificationScheme* scheme) {
  std::vector<int> trucks;
  if (scheme == nullptr) return trucks;
  for (std::size_t i = 0; i < scheme->classes.size(); ++i) {
    if (scheme->classes[i].truckClass != 0) trucks.push_back(static_cast<int>(i) + 1);
  }
  return trucks;
}

}  // namespace

// --scheme and --cases take the next word only when one follows; a trailing one is kept as a file
// name. A negative --cases is clamped to 0. The first remaining word is the truth file, the second
// the study.
bool ParseAccuracyCommand(int argc, char** argv, int first, AccuracyCommand& command, std::FILE* err) {
  std::vector<std::string_view> files;
  for (int i = first; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--json") {
      command.json = true;
    } else if (word == "--scheme" && i + 1 < argc) {
      command.schemeName = argv[++i];
    } else if (word == "--cases" && i + 1 < argc) {
      const long n = ParseDecimalOrZero(argv[++i]);
      command.cases = static_cast<std::size_t>(std::max(0L, n));
    } else {
      files.push_back(word);
    }
  }
  // Exactly two file words are needed: "--json t.csv" fails, and so do three files.
  if (files.size() != 2) {
    std::fprintf(err, "orlenta-workbench: --accuracy needs a truth file and a study file\n");
    return false;
  }
  command.truthPath = files[0];
  command.studyPath = files[1];
  return true;
}

int RunAccuracyCommand(OWBBase& app, const AccuracyCommand& command, std::FILE* out, std::FILE* err) {
  TruthFile truth;
  std::string error;
  if (!ReadTruthFile(command.truthPath, truth, error)) {
    std::fprintf(err, "orlenta-workbench: %s: %s\n", command.truthPath.c_str(), error.c_str());
    return kDumpJsonUnreadable;
  }
  if (!LoadForDecoding(app, command.studyPath, err)) return kDumpJsonUnreadable;
  DeviceData& study = app.fileStudy;
  // An empty name keeps the study's own scheme; an unknown name makes Entry return null and ends
  // the run before decoding.
  if (!command.schemeName.empty()) {
    const int i = app.schemeList.IndexOfName(command.schemeName);
    const ClassificationSchemeExtended* entry = app.schemeList.Entry(i);
    if (entry == nullptr) {
      std::fprintf(err, "orlenta-workbench: no scheme named \"%s\"\n", command.schemeName.c_str());
      return kDumpJsonUnreadable;
    }
    study.AttachScheme(&entry->scheme, app.schemeList.PlainName(i));
  }

  std::vector<FoundVehicle> found;
  DefaultAnswerPrompt noPrompts;
  // Warnings are off and the prompt gives default answers, so decoding never stops for a person.
  const int decoded = DecodeStudy(study, /*showWarnings=*/false, noPrompts, nullptr,
                                  [&](const DeviceData& s) { CollectVehicles(s, found); });
  // A run that ran out of memory found only part of the vehicles: no figure would be true.
  if (decoded == kDecodeOutOfMemory) {
    std::fprintf(err, "orlenta-workbench: processing %s ran out of memory\n",
                 command.studyPath.c_str());
    return kDumpJsonUnreadable;
  }

  AccuracyOptions options;
  options.truckClasses = TruckClasses(study.studyScheme.get());
  options.studyStart = study.startTime;
  options.caseLimit = command.cases;
  const AccuracyReport report = CompareWithTruth(truth.vehicles, found, options);
  const std::string text = command.json ? AccuracyJson(report) : AccuracyText(report);
  std::fwrite(text.data(), 1, text.size(), out);
  return 0;
}

}  // namespace owb
