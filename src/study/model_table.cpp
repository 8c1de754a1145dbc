#include "study/model_table.h"

#include <array>

#include "core/text_util.h"

namespace owb {
namespace {

// Every conversation starts at 115200 bit/s; for a download the newer protocol can switch a
// unit to up to this speed.
constexpr std::uint32_t kTopLineSpeed = 921600;

constexpr FirmwareUpdateParameters SmallBootLoader(std::uint8_t identity) {
  return {identity, 64, 8192, /*resetAfter=*/true, /*reestablish=*/false};
}
constexpr FirmwareUpdateParameters kKadenceBootLoader = {25, 256, 65536, false, true};

// A model unknown to this program: nothing is decoded, nothing model-dependent is read, and
// its boot loader never matches.
constexpr ModelInfo kUnknownModel = {
    .modelCode = "",
    .displayName = "",
    .deviceKind = 0,
    .storageKind = 0,
    .memoryEncoding = MemoryEncoding::kNone,
    .removeDwells = true,
    .highResolution = true,
    .channelCount = 2,
    .dwellEncoding = DwellEncoding::kHalfStepsDown,
    .batchMinimumVersion = 0,
    .fastestDownloadSpeed = kTopLineSpeed,
    // A unit with a voltage state reads it with the status command unless its row says otherwise.
    .features = {.voltage = kNoVersion,
                 .voltageStateCommand = kEveryVersion,
                 .passwords = kNoVersion,
                 .unitDwell = kNoVersion,
                 .optionByte = kNoVersion,
                 .firmwareCheck = kNoVersion,
                 .memoryVariant = kNoVersion},
    .replies = {.olderModelBlock = 0, .statusBytes = 0, .olderLive = false, .wrongSizeCodeVersion = 0},
    .update = SmallBootLoader(0),
};

// The turning-movement counter: its memory holds turning movements, not hose hits.
constexpr ModelInfo kNemoTicker = [] {
  ModelInfo m = kUnknownModel;
  m.deviceKind = 1;
  m.storageKind = 5;
  m.memoryEncoding = MemoryEncoding::kTurningMovements;
  m.removeDwells = false;
  m.highResolution = false;
  m.features.memoryVariant = FromVersionOn(300004);
  m.replies = {.olderModelBlock = 60, .statusBytes = 16, .olderLive = false, .wrongSizeCodeVersion = 0};
  m.update = SmallBootLoader(16);
  return m;
}();

// The two-hose counters of the first generation: 4096 ticks a second, live counts over the
// older protocol.
constexpr ModelInfo kAmbrel = [] {
  ModelInfo m = kUnknownModel;
  m.deviceKind = 2;
  m.storageKind = 5;
  m.memoryEncoding = MemoryEncoding::kNibble;
  m.highResolution = false;
  m.replies = {.olderModelBlock = 67, .statusBytes = 17, .olderLive = true, .wrongSizeCodeVersion = 0};
  m.update = SmallBootLoader(16);
  return m;
}();

constexpr ModelInfo kPathracer = [] {
  ModelInfo m = kAmbrel;
  m.deviceKind = 4;
  m.storageKind = 4;
  // Its first firmware reports a wrong size code for its 4 MiB flash.
  m.replies.wrongSizeCodeVersion = 200000;
  m.update = SmallBootLoader(2);
  return m;
}();

// The Kadence family: 32768 ticks a second; voltage, passwords, the firmware check and the
// unit's own dwell came with later firmware of the two-channel model.
constexpr ModelInfo kKadence2100 = [] {
  ModelInfo m = kUnknownModel;
  m.deviceKind = 3;
  m.storageKind = 5;
  m.memoryEncoding = MemoryEncoding::kNibble;
  m.batchMinimumVersion = 200025;
  m.features = {.voltage = FromVersionOn(200009),
                .voltageStateCommand = FromVersionOn(200015),
                .passwords = FromVersionOn(200015),
                .unitDwell = FromVersionOn(200016),
                .optionByte = FromVersionOn(200015),
                .firmwareCheck = FromVersionOn(200009),
                .memoryVariant = kNoVersion};
  m.replies = {.olderModelBlock = 67, .statusBytes = 17, .olderLive = false, .wrongSizeCodeVersion = 0};
  m.update = kKadenceBootLoader;
  return m;
}();

constexpr ModelInfo kKadence4100 = [] {
  ModelInfo m = kKadence2100;
  m.deviceKind = 5;
  m.channelCount = 4;
  m.features = {.voltage = kEveryVersion,
                .voltageStateCommand = kEveryVersion,
                .passwords = kEveryVersion,
                .unitDwell = kNoVersion,
                .optionByte = FromVersionOn(200015),
                .firmwareCheck = kEveryVersion,
                .memoryVariant = kNoVersion};
  return m;
}();

// Eight-byte hit records with amplitudes; the dwell byte is in milliseconds.
constexpr ModelInfo kKadence2102 = [] {
  ModelInfo m = kKadence2100;
  m.deviceKind = 8;
  m.memoryEncoding = MemoryEncoding::kEightByte;
  m.dwellEncoding = DwellEncoding::kMilliseconds;
  m.batchMinimumVersion = 0;
  m.features = {.voltage = kEveryVersion,
                .voltageStateCommand = kEveryVersion,
                .passwords = kEveryVersion,
                .unitDwell = kEveryVersion,
                .optionByte = kEveryVersion,
                .firmwareCheck = kEveryVersion,
                .memoryVariant = kNoVersion};
  return m;
}();

// Units without a clock or a hit memory of their own.
constexpr ModelInfo kHoseSignalSimulator = [] {
  ModelInfo m = kUnknownModel;
  m.deviceKind = 6;
  m.storageKind = 5;
  m.replies = {.olderModelBlock = 2, .statusBytes = 10, .olderLive = false, .wrongSizeCodeVersion = 0};
  m.update = kKadenceBootLoader;
  return m;
}();

constexpr ModelInfo kGadabout = [] {
  ModelInfo m = kHoseSignalSimulator;
  m.deviceKind = 7;
  m.update = {12, 64, 8192, false, true};
  return m;
}();

// Interval-count memory at 1200 ticks a second.
constexpr ModelInfo kJV = [] {
  ModelInfo m = kUnknownModel;
  m.deviceKind = 301;
  m.storageKind = 3;
  m.memoryEncoding = MemoryEncoding::kFourByteCarry;
  return m;
}();

constexpr ModelInfo Row(const char* code, const char* name, ModelInfo family) {
  family.modelCode = code;
  family.displayName = name;
  return family;
}

constexpr ModelInfo WithKind(ModelInfo family, std::int32_t deviceKind) {
  family.deviceKind = deviceKind;
  return family;
}

constexpr std::array<ModelInfo, 12> kModels = {{
    Row("NEMOTICKER", "NEMOTICKER", kNemoTicker),
    Row("QZ1", "Ambrel", kAmbrel),
    Row("KD2100", "Kadence 2100", kKadence2100),
    Row("KD2100XE", "Kadence 2100", kKadence2100),
    Row("KD2102", "Kadence 2102", kKadence2102),
    Row("KD4100", "Kadence 4100", kKadence4100),
    Row("WT1", "Kadence 2100", kKadence2100),
    Row("HS Simulator 8", "Hose Signal Simulator 8", kHoseSignalSimulator),
    Row("GX2", "Gadabout II", kGadabout),
    Row("PATHRACERX", "Pathracer", kPathracer),
    Row("JV50", "JV5500", kJV),
    Row("JV55", "JV5600", WithKind(kJV, 302)),
}};

bool IsPagedStorage(std::int32_t storageKind) { return storageKind == 4 || storageKind == 5; }

}  // namespace

double TicksPerSecond(MemoryEncoding encoding, bool highResolution) {
  switch (encoding) {
    case MemoryEncoding::kNibble: return highResolution ? 32768.0 : 4096.0;
    case MemoryEncoding::kEightByte: return 32768.0;
    case MemoryEncoding::kFourByteCarry: return 1200.0;
    case MemoryEncoding::kNone:
    case MemoryEncoding::kTurningMovements: break;
  }
  return 0.0;
}

double ModelInfo::TicksPerSecond() const { return owb::TicksPerSecond(memoryEncoding, highResolution); }

bool ModelInfo::HighResolutionHits() const { return TicksPerSecond() == 32768.0; }

std::span<const ModelInfo> ModelTable() { return kModels; }

const ModelInfo* FindModel(std::string_view modelCode) {
  std::string_view trimmed = TrimBlanksAndControls(modelCode);
  for (const ModelInfo& m : kModels) {
    if (trimmed == m.modelCode) return &m;
  }
  return nullptr;
}

const ModelInfo& UnknownModel() { return kUnknownModel; }

const ModelInfo& ModelOfKind(std::int32_t deviceKind) {
  for (const ModelInfo& m : kModels) {
    if (m.deviceKind == deviceKind) return m;
  }
  return kUnknownModel;
}

std::optional<MemoryEncoding> MemoryEncodingOf(std::int32_t storageKind, std::int32_t deviceKind) {
  if (storageKind == 3) return MemoryEncoding::kFourByteCarry;
  if (!IsPagedStorage(storageKind)) return std::nullopt;
  const ModelInfo& model = ModelOfKind(deviceKind);
  // A kind whose own memory is not paged has no records to read in paged memory.
  return IsPagedStorage(model.storageKind) ? model.memoryEncoding : MemoryEncoding::kNone;
}

}  // namespace owb
