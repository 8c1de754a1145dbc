#pragma once
// The study record: who the counter is, what it reported about itself, how the study was set
// up, the raw memory downloaded from it, and everything processing derives from that memory.
// One record type serves the study open in the window, the connected counter's description
// (filled by the communications thread) and the settings prepared for configuring a counter.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/fixed_text.h"
#include "core/qv_date_time.h"
#include "core/record_transfer.h"
#include "schemes/classification_scheme.h"
#include "study/bin_definitions.h"
#include "study/counter_data.h"
#include "study/derived_data.h"
#include "study/road_layout.h"

namespace owb {

// Who the counter is: 60 bytes, stored verbatim in the data file.
struct DeviceIdentity {
  std::int32_t deviceKind = 0;        // counter family from the model table, 0 = unknown
  std::uint32_t versionNumber = 0;    // major * 100000 + minor (V2.15 is 200015)
  std::int32_t versionLetter = 0;     // letter following the version number, or 0
  std::int32_t storageKind = 0;       // memory organisation: 3, 4 or 5; 0 = unknown
  FixedText<10> serialNumber;
  FixedText<32> unitId;               // the user-assigned ID stored in the counter

  static constexpr std::size_t kSize = 60;
  void Read(ByteReader& in);
  void Write(ByteWriter& out) const;
  bool operator==(const DeviceIdentity&) const = default;
};

template <class Io>
void Transfer(Io& io, RecordRef<Io, DeviceIdentity> r) {
  io(r.deviceKind, r.versionNumber, r.versionLetter, r.storageKind, r.serialNumber, r.unitId);
}

// What the counter reported about itself: 70 bytes, stored verbatim in the data file.
struct DeviceStatus {
  std::array<std::uint8_t, 2> reserved{};
  double readTime = 0.0;              // the PC's date-time (day-count form) of the reading
  std::array<std::uint8_t, 4> serialExtra{};
  std::uint32_t unitWord = 0;
  std::uint16_t unitSetting = 0;
  std::uint8_t channelCount = 0;      // 2, or 4 for the 4-channel model
  std::uint8_t unitDwell = 0;
  std::int32_t memoryType = 0;        // 1 paged flash, 2 NAND, 0 not known
  std::uint16_t pageSize = 0;
  std::uint16_t pageCount = 0;
  std::uint16_t currentPage = 0;
  std::uint16_t pageOffset = 0;       // next free byte within the current page
  std::uint16_t nandPageSize = 0;
  std::uint16_t pagesPerBlock = 0;
  std::uint16_t blockCount = 0;
  std::uint16_t nandCurrentPage = 0;
  std::uint16_t nandCurrentBlock = 0;
  std::uint16_t nandPageOffset = 0;
  std::uint8_t clockValid = 0;
  std::uint8_t reserved2 = 0;
  DATE_TIME_DATA unitClock;           // the counter's clock when it was read
  std::uint8_t startValid = 0;
  DATE_TIME_DATA studyStart;          // when the counter began recording
  std::array<std::uint8_t, 7> trailerBytes{};

  static constexpr std::size_t kSize = 70;
  void Read(ByteReader& in);
  void Write(ByteWriter& out) const;
  // Bytes of memory in use, from the geometry of the memory type.
  std::uint64_t UsedMemoryBytes() const;
  bool operator==(const DeviceStatus&) const = default;
};

template <class Io>
void Transfer(Io& io, RecordRef<Io, DeviceStatus> r) {
  io(r.reserved, r.readTime, r.serialExtra, r.unitWord, r.unitSetting, r.channelCount, r.unitDwell,
     r.memoryType);
  io(r.pageSize, r.pageCount, r.currentPage, r.pageOffset);  // paged flash
  io(r.nandPageSize, r.pagesPerBlock, r.blockCount, r.nandCurrentPage, r.nandCurrentBlock,
     r.nandPageOffset);  // NAND
  io(r.clockValid, r.reserved2, r.unitClock, r.startValid, r.studyStart, r.trailerBytes);
}

// Site texts and units: 517 bytes, stored verbatim.
struct GenericDeviceSettings {
  FixedText<127> location;
  FixedText<127> comments;
  std::int32_t legacyValue = 0;       // carried from older files
  std::uint8_t metric = 0;            // metric units and day-first dates
  FixedText<255> siteText;

  static constexpr std::size_t kSize = 517;
  void Read(ByteReader& in);
  void Write(ByteWriter& out) const;
  bool operator==(const GenericDeviceSettings&) const = default;
};

template <class Io>
void Transfer(Io& io, RecordRef<Io, GenericDeviceSettings> r) {
  io(r.location, r.comments, r.legacyValue, r.metric, r.siteText);
}

// Battery and firmware-check answers of the unit: 14 bytes.
struct PowerInfo {
  std::uint8_t firmwareCheckSupported = 0;
  std::uint32_t firmwareCheckValue = 0;
  std::uint8_t voltagePresent = 0;
  std::uint8_t voltageState = 0;      // raw voltage status byte
  std::array<std::uint8_t, 3> reserved{};
  std::uint32_t voltage = 0;          // hundredths of a volt

  static constexpr std::size_t kSize = 14;
  void Read(ByteReader& in);
  void Write(ByteWriter& out) const;
  bool operator==(const PowerInfo&) const = default;
};

template <class Io>
void Transfer(Io& io, RecordRef<Io, PowerInfo> r) {
  io(r.firmwareCheckSupported, r.firmwareCheckValue, r.voltagePresent, r.voltageState, r.reserved,
     r.voltage);
}

// Settings that drive processing: 293 bytes on file.
struct ProcessingSettings {
  std::uint8_t postedSpeed = 0;       // km/h
  double dwellA = 0.055;              // seconds
  std::array<float, 7> axleFactors{2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f, 2.0f};  // Sunday..Saturday
  double dwellB = 0.055;
  std::uint8_t countHitPairs = 0;     // "Directional Volume" on count-only layouts
  std::array<std::uint8_t, 2> flags{};
  std::array<std::uint8_t, 245> reserved{};

  static constexpr std::size_t kSize = 293;
  void Read(ByteReader& in);
  void Write(ByteWriter& out) const;
  bool operator==(const ProcessingSettings&) const = default;
};

template <class Io>
void Transfer(Io& io, RecordRef<Io, ProcessingSettings> r) {
  io(r.postedSpeed, r.dwellA, r.axleFactors, r.dwellB, r.countHitPairs, r.flags, r.reserved);
}

using VehicleTableEntry = std::array<std::uint8_t, 11>;
using PatternTableEntry = std::array<std::uint8_t, 32>;

class DeviceData {
 public:
  static constexpr std::size_t kLegacySettingsSize = 419;

  DeviceData();
  ~DeviceData();
  DeviceData(const DeviceData&) = delete;
  DeviceData& operator=(const DeviceData&) = delete;

  // Identity texts.
  FixedText<16> modelCode;
  FixedText<7> versionText;
  FixedText<255> schemeName;

  // The scheme chosen for the study, and the private copy processing works on.
  std::unique_ptr<ClassificationScheme> studyScheme;
  std::unique_ptr<ClassificationScheme> workingScheme;

  DeviceIdentity identity;
  DeviceStatus status;
  std::int32_t memoryVariant = 0;     // "NEMOTICKER": 14 or 18

  GenericDeviceSettings settings;
  std::array<std::uint8_t, kLegacySettingsSize> legacySettings{};  // settings of pre-4 files
  PowerInfo power;
  SpeedBins speedBins;
  GapBins gapBins;
  std::array<VehicleTableEntry, 40> vehicleTable{};
  std::array<PatternTableEntry, 16> patternTable{};
  std::array<std::int16_t, 18> liveValues{};

  // Downloaded memory and the flags of the protocols.
  std::vector<std::uint8_t> rawMemory;
  std::uint8_t versionB = 0;          // seventh character of versionText is "B"
  std::uint8_t protocolFlag = 0;
  std::uint8_t passwordsEnabled = 0;
  FixedText<255> storedSchemeName;    // the scheme name as read from a data file

  // File and processing state.
  std::string fileName;
  std::string filePath;
  std::uint8_t modified = 0;
  QVDateTime startTime;
  QVDateTime firstDataTime;
  std::int32_t maxAxleSpacing = 0;
  std::int32_t groupAxleSpacing = 0;
  GenericDeviceSettings* activeSettings = nullptr;
  ProcessingSettings* activeProcessing = nullptr;
  LAYOUT_DATA* activeLayout = nullptr;
  LAYOUT_DATA layout;
  ProcessingSettings processing;
  COUNTER_DATA totals;
  DerivedData derived;                // chunks, hits, clusters, vehicles, bins
  std::int32_t unclassifiedCarry = 0;
  std::uint8_t processed = 0;
  std::uint8_t removeDwells = 1;
  std::uint8_t highResolution = 1;
  // Gaps between vehicles are taken front axle to front axle (the preference "UseHeadway").
  std::uint8_t useHeadway = 0;
  std::int32_t schemeListIndex = -1;
  std::int32_t maxAxleSpacingIndex = 0;
  std::int32_t maxGroupSpacingIndex = 0;
  std::int32_t maxGroupAxlesIndex = 0;
  std::int32_t maxSpacingFromFirstIndex = 0;

  std::int32_t rawMemorySize() const { return static_cast<std::int32_t>(rawMemory.size()); }

  void Reset();
  void MoveIdentityFrom(DeviceData* other);
  // Takes what a counter reports about itself (model, version and its "B" mark, identity,
  // status, memory variant, power and whether passwords are on); its settings and memory stay.
  void CopyUnitInformation(const DeviceData& unit);
  // Identifies the model from the text the counter reports; 1 for a missing text, else 0.
  int SetModel(const char* text);
  // Parses the firmware version text by storage kind; 1 for a missing text, else 0.
  int SetVersion(const char* text);
  std::string DisplayName() const;
  std::string VersionDisplay() const;
  void AttachScheme(const ClassificationScheme* scheme, std::string_view name);
  void ClearDerived();
  // Points the active group at the record's own settings, processing settings and layout.
  void ResetActive();
};

}  // namespace owb
