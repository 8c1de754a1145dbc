/*
 * Checks the output path and loads the scenario's classification scheme before any traffic is
 * generated, then saves the generated study through the study-file writer. PrepareStudyOutput must
 * run first, because it fills the StudyOutput that WriteStudy reads to decide whether a scheme is
 * attached. WriteStudy stamps the save with a fixed clock at the counter's read time rather than
 * the current time.
 */
#include "traffic-gen/study_output.h"

#include <fmt/format.h>

#include "core/wall_clock.h"
#include "platform/version.h"
#include "schemes/scheme_file.h"
#include "schemes/scheme_list.h"
#include "study/study_file.h"
#include "traffic-gen/study_builder.h"

namespace owb::trafficgen {
namespace {

// Only '/' counts as a separator: "a.b/Study.OWB" gives ".owb", while "a.b/study" gives an empty
// string because its last dot lies in a directory name.
std::string LowerExtension(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext;
}

}  // namespace

std::string PrepareStudyOutput(const Scenario& scenario, const std::string& path, const std::string& schemesFolder,
                               StudyOutput& output) {
  const std::string ext = LowerExtension(path);
  if (ext == ".oxd") {
    return "the program writes no .oxd files (it only reads them); write a .owb study";
  }
  if (ext != ".owb") return fmt::format("\"{}\": a study file ends in .owb", path);
  // Cleared only after the path checks, so a scenario without a scheme, or a failed load, returns
  // with it false.
  output.hasScheme = false;
  if (scenario.scheme.empty()) return {};
  // The name must be a plain file name before it is joined onto the folder.
  if (!IsPlainFileName(scenario.scheme)) return fmt::format("\"{}\" is not a scheme name", scenario.scheme);
  std::string folder = schemesFolder;
  // An empty folder gets no slash, so the scheme is looked for as a bare "name.owz".
  if (!folder.empty() && folder.back() != '/') folder += '/';
  const std::string schemePath = folder + scenario.scheme + ".owz";
  // A non-zero load result and a thrown exception both become error text instead of propagating.
  try {
    if (LoadScheme(output.scheme, schemePath) != 0) {
      return fmt::format("cannot read the scheme \"{}\" from {}", scenario.scheme, schemePath);
    }
  } catch (const std::exception& e) {
    return fmt::format("cannot read the scheme \"{}\": {}", scenario.scheme, e.what());
  }
  output.hasScheme = true;
  return {};
}

std::string WriteStudy(const Scenario& scenario, const LAYOUT_DATA& layout, const GeneratedTraffic& traffic,
                       const StudyOutput& output, const std::string& path) {
  DeviceData study;
  FillStudy(study, scenario, layout, traffic, output.hasScheme ? &output.scheme : nullptr);
  const QVDateTime readAt = ReadTimeOf(scenario);
  // The fraction of a second is zero, so the stamp depends only on the read time.
  const FixedWallClock clock(LocalTimeParts{readAt.Year(), readAt.Month(), readAt.Day(), readAt.Hour(),
                                            readAt.Minute(), readAt.Second(), 0});
  const SaveStamp stamp = MakeSaveStamp(kProgramVersion, clock);
  const std::int32_t result = SaveStudy(study, path, stamp);
  if (result != 0) return fmt::format("cannot save the study {} (result {})", path, result);
  return {};
}

}  // namespace owb::trafficgen
