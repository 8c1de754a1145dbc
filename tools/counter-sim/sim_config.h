#pragma once
// What a simulated counter is: its model and firmware, the protocol it speaks, its memory, and
// the settings it keeps (clock, site identifier, dwell, passwords).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/qv_date_time.h"

namespace owb {
class DeviceData;
}

namespace owb::sim {

enum class SimProtocol { Newer, Older };
enum class SimMemory { Flash, Nand, Unknown };  // Unknown: the unit reports memory kind 0

struct SimulatorConfig {
  std::string modelCode = "KD2100";   // any text; unknown models get device kind 0
  std::string versionText = "V2.16";
  SimProtocol protocol = SimProtocol::Newer;
  SimMemory memory = SimMemory::Flash;  // the older protocol always reports flash

  // Flash geometry (the older protocol's size codes: 264x2048, 528x4096, 528x8192, 1056x8192).
  std::uint16_t pageSize = 528;
  std::uint16_t pageCount = 4096;
  // NAND geometry.
  std::uint16_t nandPageSize = 2048;
  std::uint16_t pagesPerBlock = 64;
  std::uint16_t blockCount = 1024;
  std::vector<std::uint8_t> memoryImage;  // the bytes recorded so far

  std::string serialNumber = "SIM0000001";  // up to 10 characters
  std::string siteId;                        // up to 32 characters; empty reads as erased
  std::int64_t clockOffsetSeconds = 0;       // unit clock minus the computer's clock
  DATE_TIME_DATA studyStart{0, 0, 8, 1, 1, 2026};
  std::uint8_t memoryVariant = 14;           // NEMOTICKER only: 14 or 18
  std::uint8_t dwellRaw = 0xC4;              // the unit's own encoding (30 on most models)
  std::uint32_t voltage = 300;               // hundredths of a volt
  std::uint8_t voltageState = 1;
  std::uint8_t optionByte = 0;
  std::uint32_t unitWord = 1;
  std::uint32_t firmwareCheckValue = 0;     // until a new image was written
  // Firmware updates: the version text the unit reports once its boot loader has run a new
  // image (empty keeps the version), and how many block writes its flash refuses first.
  std::string updatedVersionText;
  int rejectedBlockWrites = 0;
  bool passwordsEnabled = false;
  std::string workingPassword;
  std::string adminPassword;

  std::string frameLogPath;  // empty: frames are only kept in memory
};

// Deterministic page data of the given size (a simple generator, the same for the same seed).
std::vector<std::uint8_t> GeneratePageData(std::size_t bytes, std::uint32_t seed = 1);

// Loads the raw memory image of a file: 0, or -1 when it cannot be read.
int LoadRawMemory(const std::string& path, std::vector<std::uint8_t>& image);

// Takes the memory, model, firmware version, serial number, site identifier and geometry of a
// study data file: 0, or the study file's result code.
int LoadStudyMemory(const std::string& path, SimulatorConfig& config);

// The same from a study record (a study file, or the traffic generator's study).
void TakeStudy(DeviceData& study, SimulatorConfig& config);

// Generates traffic with the traffic generator from scenario text ("name = value" lines, as in
// a scenario file) and takes its study: empty on success, else the reason.
std::string LoadGeneratedTraffic(std::string_view scenarioText, SimulatorConfig& config);

}  // namespace owb::sim
