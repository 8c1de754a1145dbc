// traffic-gen: writes a generated study, its counter memory and its ground truth.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/folders.h"
#include "traffic-gen/command_line.h"
#include "traffic-gen/generator.h"
#include "traffic-gen/study_builder.h"
#include "traffic-gen/study_output.h"
#include "traffic-gen/truth_csv.h"

namespace {

using namespace owb;
using namespace owb::trafficgen;

// The whole file is read in binary. The result is false only when the file cannot be opened or the
// stream goes bad, and `contents` is replaced when it succeeds.
bool ReadFile(const std::string& path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  contents = s.str();
  return !in.bad();
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose runs even after a short write, and both the write and the close must succeed.
  return std::fclose(f) == 0 && ok;
}

// Follows the same pattern as WriteBytes, so a failure while writing the truth or while closing
// the file both report false.
bool WriteTruthFile(const std::string& path, const Scenario& scenario, const LAYOUT_DATA& layout,
                    const GeneratedTraffic& traffic) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = WriteTruth(f, scenario, layout, traffic.vehicles, traffic.faults);
  return std::fclose(f) == 0 && ok;
}

// Returns 2 for a bad command line, bad scenario or failed study preparation, all before any file
// is written; 1 when an output cannot be written; 0 on success or help.
int Run(const std::vector<std::string>& args) {
  CommandLine cl;
  if (std::string error = ParseCommandLine(args, &ReadFile, cl); !error.empty()) {
    std::cerr << "traffic-gen: " << error << "\n";
    return 2;
  }
  // Help is honoured only after the whole line parses, so a bad argument together with --help
  // still exits with 2.
  if (cl.help) {
    std::cout << HelpText();
    return 0;
  }
  if (cl.studyPath.empty() && cl.truthPath.empty() && cl.memoryPath.empty()) {
    std::cerr << "traffic-gen: nothing to write; give --out, --truth or --memory (see --help)\n";
    return 2;
  }
  if (std::string error = CheckScenario(cl.scenario); !error.empty()) {
    std::cerr << "traffic-gen: " << error << "\n";
    return 2;
  }
  // Study output is prepared before the possibly long generation, so a failure there ends the run
  // without generating anything.
  StudyOutput output;
  if (!cl.studyPath.empty()) {
    const std::string schemes = ProgramShareDir() + "default/";
    if (std::string error = PrepareStudyOutput(cl.scenario, cl.studyPath, schemes, output); !error.empty()) {
      std::cerr << "traffic-gen: " << error << "\n";
      return 2;
    }
  }

  const LAYOUT_DATA layout = BuildLayout(cl.scenario);
  // With keepHits false, traffic.hits stays empty; the hits are only counted in hitCount and
  // encoded into the memory.
  const GeneratedTraffic traffic = GenerateTraffic(cl.scenario, layout, false);

  // Outputs are written as memory, then truth, then study. A failure stops the later ones, but
  // files already written remain.
  if (!cl.memoryPath.empty() && !WriteBytes(cl.memoryPath, traffic.memory)) {
    std::cerr << "traffic-gen: cannot write " << cl.memoryPath << "\n";
    return 1;
  }
  if (!cl.truthPath.empty() && !WriteTruthFile(cl.truthPath, cl.scenario, layout, traffic)) {
    std::cerr << "traffic-gen: cannot write " << cl.truthPath << "\n";
    return 1;
  }
  if (!cl.studyPath.empty()) {
    if (std::string error = WriteStudy(cl.scenario, layout, traffic, output, cl.studyPath); !error.empty()) {
      std::cerr << "traffic-gen: " << error << "\n";
      return 1;
    }
  }
  std::cout << traffic.vehicles.size() << " vehicles, " << traffic.hitCount << " hits, "
            << traffic.memory.size() << " bytes of " << InfoOf(cl.scenario.format).name << " memory\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The program name is dropped, because ParseCommandLine expects only the arguments after it.
  std::vector<std::string> args(argv + 1, argv + argc);
  return Run(args);
}
