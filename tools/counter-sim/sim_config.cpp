/*
 * Fills a SimulatorConfig with the unit's memory and the identity that comes with it. The memory
 * comes from a raw file, from a study file, from scenario text run through the traffic generator,
 * or from seeded pseudo-random bytes. The study file and the scenario text both end in TakeStudy,
 * which copies model, version, serial number, site identifier, geometry and study start from a
 * DeviceData into the config and moves its raw memory in. The generated bytes are the same for the
 * same seed and size.
 */
#include "sim_config.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "study/device_data.h"
#include "study/model_table.h"
#include "study/study_file.h"
#include "traffic-gen/generator.h"
#include "traffic-gen/scenario.h"
#include "traffic-gen/study_builder.h"

namespace owb::sim {

std::vector<std::uint8_t> GeneratePageData(std::size_t bytes, std::uint32_t seed) {
  std::vector<std::uint8_t> out(bytes);
  // Xorshift maps 0 to 0, so a seed of 0 would make every byte zero; it is replaced by a fixed
  // nonzero start.
  std::uint32_t x = seed == 0 ? 0x9E3779B9u : seed;
  for (std::uint8_t& b : out) {
    // xorshift32: cheap, deterministic and without long runs of equal bytes.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    // The top byte of each state is taken as one byte of output.
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return out;
}

int LoadRawMemory(const std::string& path, std::vector<std::uint8_t>& image) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A file that cannot be opened or read gives -1; an empty file gives an empty image and 0.
  return in.bad() ? -1 : 0;
}

int LoadStudyMemory(const std::string& path, SimulatorConfig& config) {
  std::vector<std::uint8_t> bytes;
  if (LoadRawMemory(path, bytes) != 0) return -1;
  DeviceData study;
  std::int32_t result = ReadStudyImage(study, bytes);
  // The study reader's nonzero result is passed on, and config is left untouched.
  if (result != 0) return result;
  TakeStudy(study, config);
  return 0;
}

void TakeStudy(DeviceData& study, SimulatorConfig& config) {
  // A study file carries the device kind but not the model code: the family's first model.
  if (!study.modelCode.empty()) {
    config.modelCode = study.modelCode.str();
  } else if (const ModelInfo& model = ModelOfKind(study.identity.deviceKind); model.Known()) {
    config.modelCode = model.modelCode;
  }
  if (!study.versionText.empty()) {
    config.versionText = study.versionText.str();
  } else {
    char version[16];
    // versionNumber holds the major part times 100000 plus the minor part, e.g. 200016 gives 2 and
    // 16, which prints as "V2.16".
    std::snprintf(version, sizeof version, "V%u.%02u", study.identity.versionNumber / 100000,
                  study.identity.versionNumber % 100000);
    config.versionText = version;
  }
  config.serialNumber = study.identity.serialNumber.str();
  config.siteId = study.identity.unitId.str();
  const DeviceStatus& s = study.status;
  // Geometry is taken only for a known memory type with nonzero sizes; otherwise config keeps the
  // geometry it had.
  if (s.memoryType == 2 && s.nandPageSize != 0 && s.pagesPerBlock != 0) {
    config.memory = SimMemory::Nand;
    config.nandPageSize = s.nandPageSize;
    config.pagesPerBlock = s.pagesPerBlock;
    config.blockCount = s.blockCount;
  } else if (s.memoryType == 1 && s.pageSize != 0) {
    config.memory = SimMemory::Flash;
    config.pageSize = s.pageSize;
    config.pageCount = s.pageCount;
  }
  if (s.startValid) config.studyStart = s.studyStart;
  // The memory is moved, not copied, so the study's rawMemory is not meant to be used afterwards.
  config.memoryImage = std::move(study.rawMemory);
}

std::string LoadGeneratedTraffic(std::string_view scenarioText, SimulatorConfig& config) {
  trafficgen::Scenario scenario;
  scenario.scheme.clear();  // the unit's memory does not need one
  std::string error = trafficgen::ApplyScenarioText(scenario, scenarioText);
  if (error.empty()) error = trafficgen::CheckScenario(scenario);
  if (!error.empty()) return error;
  // The layout is built once and used both to generate the traffic and to fill the study.
  const LAYOUT_DATA layout = trafficgen::BuildLayout(scenario);
  const trafficgen::GeneratedTraffic traffic = trafficgen::GenerateTraffic(scenario, layout);
  DeviceData study;
  trafficgen::FillStudy(study, scenario, layout, traffic, nullptr);
  TakeStudy(study, config);
  return {};
}

}  // namespace owb::sim
