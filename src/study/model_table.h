#pragma once
// The counter models this program knows, as data: one row per model code, saying what the
// model has — its family and memory, how its memory records hits, its channels, how it keeps
// its dwell, what its firmware offers from which version on, how its replies are laid out, and
// how it takes a firmware image. Code that depends on the model asks the row.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace owb {

// How a counter's memory records its hits.
enum class MemoryEncoding : std::uint8_t {
  kNone,              // no hose hits this program decodes (simulators, unknown models)
  kTurningMovements,  // the turning-movement counter's own records: not hose hits
  kNibble,            // channel nibble and 1..6 count bytes: paged memory of the hose counters
  kEightByte,         // 8-byte hit records with attributes, and status records
  kFourByteCarry,     // 2..5 byte records carrying the count's low bits: interval-count memory
};

// How a unit keeps its own dwell in one byte.
enum class DwellEncoding : std::uint8_t {
  kHalfStepsDown,  // the byte is 256 - 2 x dwell in milliseconds
  kMilliseconds,   // the byte is the dwell in milliseconds
};

// The first firmware version that has a feature, or never.
struct FromVersion {
  static constexpr std::uint32_t kNeverVersion = 0xFFFFFFFF;
  std::uint32_t first = kNeverVersion;

  // Whether any firmware of the model has it.
  constexpr bool Ever() const { return first != kNeverVersion; }
  constexpr bool At(std::uint32_t versionNumber) const { return Ever() && versionNumber >= first; }
  bool operator==(const FromVersion&) const = default;
};

inline constexpr FromVersion kEveryVersion{0};
inline constexpr FromVersion kNoVersion{};
constexpr FromVersion FromVersionOn(std::uint32_t versionNumber) { return FromVersion{versionNumber}; }

// What the unit's firmware offers, by version.
struct UnitFeatures {
  FromVersion voltage;              // battery voltage and its state
  FromVersion voltageStateCommand;  // the state by status command; before it, configuration byte 246
  FromVersion passwords;
  FromVersion unitDwell;            // the unit's own dwell setting
  FromVersion optionByte;
  FromVersion firmwareCheck;        // the checksum of the unit's own firmware
  FromVersion memoryVariant;        // the 14/18 variant byte of the older identity reply
  bool operator==(const UnitFeatures&) const = default;
};

// How the unit's replies are laid out where they differ by model.
struct UnitReplies {
  // Older model blocks of this length or more carry the unit's clock and memory use, and of
  // kOlderBlockWithSizeCode bytes also the flash size code and a trailer.
  static constexpr std::size_t kOlderBlockWithClock = 60;
  static constexpr std::size_t kOlderBlockWithSizeCode = 67;
  // Newer status replies of this length or more carry the unit's clock and the study start.
  static constexpr std::size_t kStatusWithClock = 16;

  std::uint8_t olderModelBlock;  // bytes after the older identity reply; 0: no block and no checksum
  std::uint8_t statusBytes;      // the newer protocol's status reply; 0: the model has no status
  bool olderLive;                // streams live counts over the older protocol
  // A firmware version that reports a wrong flash size code; its flash is that of size code 8.
  // 0: none.
  std::uint32_t wrongSizeCodeVersion;
  bool operator==(const UnitReplies&) const = default;
};

// How the model takes a firmware image through its boot loader.
struct FirmwareUpdateParameters {
  std::uint8_t bootIdentity;     // the boot loader's identity byte; 0 never matches
  std::uint32_t blockSize;       // bytes per block write
  std::uint32_t maximumAddress;  // the image must lie below it
  bool resetAfter;               // the unit's data is cleared after the update
  bool reestablish;              // the program reconnects to the unit after the update
  bool operator==(const FirmwareUpdateParameters&) const = default;
};

struct ModelInfo {
  const char* modelCode;    // as the counter reports it, compared whole and case-sensitively
  const char* displayName;  // for "NEMOTICKER" the variant suffix is added by the caller
  std::int32_t deviceKind;  // 0: not a known model
  std::int32_t storageKind;
  MemoryEncoding memoryEncoding;
  // Processing switches the study takes at every decoding of this model's memory: the hits are
  // filtered by dwell, and the counter's timer runs at 32768 ticks a second (4096 otherwise),
  // which lets its nibble records carry six count bytes.
  bool removeDwells;
  bool highResolution;
  std::uint8_t channelCount;
  DwellEncoding dwellEncoding;
  std::uint32_t batchMinimumVersion;   // unattended runs refuse older firmware; 0: any
  std::uint32_t fastestDownloadSpeed;  // bits per second the unit can be switched to for a download
  UnitFeatures features;
  UnitReplies replies;
  FirmwareUpdateParameters update;

  bool Known() const { return deviceKind != 0; }
  // Ticks per second of the running count in the model's memory; 0 when it holds no hits.
  double TicksPerSecond() const;
  // A counter whose hose hits are timed at 32768 ticks a second.
  bool HighResolutionHits() const;
};

std::span<const ModelInfo> ModelTable();

// The row of a model code after trimming blanks and control characters at both ends; null for
// an unknown model.
const ModelInfo* FindModel(std::string_view modelCode);

// The row of every model this program does not know.
const ModelInfo& UnknownModel();

// The first row of the device kind (a study file carries the kind, not the model code); the row
// of unknown models when no row has it.
const ModelInfo& ModelOfKind(std::int32_t deviceKind);

// Ticks per second of an encoding's running count; 0 for encodings without hose hits.
double TicksPerSecond(MemoryEncoding encoding, bool highResolution);

// The encoding a study's memory is decoded with: interval-count memory (storage kind 3) has its
// own, paged memory (storage kinds 4 and 5) is read as the device kind's row says. Empty when
// the storage kind has no decoder.
std::optional<MemoryEncoding> MemoryEncodingOf(std::int32_t storageKind, std::int32_t deviceKind);

}  // namespace owb
