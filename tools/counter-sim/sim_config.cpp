#include "sim_config.h"

#include <fstream>
#include <iterator>

#include "study/device_data.h"
#include "study/model_table.h"
#include "study/study_file.h"

namespace owb::sim {

std::vector<std::uint8_t> GeneratePageData(std::size_t bytes, std::uint32_t seed) {
  std::vector<std::uint8_t> out(bytes);
  std::uint32_t x = seed == 0 ? 0x9E3779B9u : seed;
  for (std::uint8_t& b : out) {
    // xorshift32: cheap, deterministic and without long runs of equal bytes.
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<std::uint8_t>(x >> 24);
  }
  return out;
}

int LoadRawMemory(const std::string& path, std::vector<std::uint8_t>& image) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return -1;
  image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return in.bad() ? -1 : 0;
}

int LoadStudyMemory(const std::string& path, SimulatorConfig& config) {
  std::vector<std::uint8_t> bytes;
  if (LoadRawMemory(path, bytes) != 0) return -1;
  DeviceData study;
  std::int32_t result = ReadStudyImage(study, bytes);
  if (result != 0) return result;
  if (const ModelInfo* model = FirstModelOfKind(study.identity.deviceKind)) config.modelCode = model->modelCode;
  char version[16];
  std::snprintf(version, sizeof version, "V%u.%02u", study.identity.versionNumber / 100000,
                study.identity.versionNumber % 100000);
  config.versionText = version;
  config.serialNumber = study.identity.serialNumber.str();
  config.siteId = study.identity.unitId.str();
  const DeviceStatus& s = study.status;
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
  config.memoryImage = std::move(study.rawMemory);
  return 0;
}

}  // namespace owb::sim
