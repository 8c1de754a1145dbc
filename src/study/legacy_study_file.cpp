/*
 * Loads a study from the older fixed-layout data file into a DeviceData record: a 94-byte header,
 * a 412-byte settings block, then the counter's raw memory. The header supplies the model,
 * version, identity and a paged-flash status. The settings block is recast as a legacy settings
 * area, and the processing settings and layout are rebuilt from that area. The length of the raw
 * memory follows from the stored page position, and a scheme is attached when the stored selector
 * names one found in the list.
 */
#include "study/legacy_study_file.h"

#include <array>
#include <string>

#include "core/byte_reader.h"
#include "study/legacy_settings.h"

namespace owb {
namespace {

constexpr std::size_t kHeaderSize = 94;
constexpr std::size_t kSettingsSize = 412;
constexpr std::int32_t kPathracerKind = 4;
// The trailer starts at offset 87, after 69 text bytes, one reserved byte, two 6-byte dates, two
// words and the geometry code.
constexpr std::size_t kFormatCodeInTrailer = 3;  // header offset 90
constexpr std::size_t kLaneNameSize = 32;

struct OxdHeader {
  std::string modelCode;
  std::string versionText;
  std::string serialNumber;
  std::string unitId;
  std::uint8_t clockReserved = 0;
  DATE_TIME_DATA unitClock;
  DATE_TIME_DATA studyStart;
  std::uint16_t currentPage = 0;
  std::uint16_t pageOffset = 0;
  std::uint8_t geometryCode = 0;
  std::array<std::uint8_t, 7> trailer{};
};

struct OxdSettings {
  std::string location;
  std::array<std::uint8_t, 96> laneNames{};
  std::string comments;
  std::int32_t severalStudies = 0;
  std::uint8_t carried = 0;
  std::uint8_t postedSpeed = 0;
  std::uint8_t schemeSelector = 0;
  std::uint8_t metric = 0;
  double dwellA = 0;
  double dwellB = 0;
  std::array<std::int32_t, 3> swapValues{};
  std::int32_t layoutFlags = 0;
  std::int32_t spacing = 0;
};

// Counters of that generation stored the year as an offset from 2000 in one byte.
DATE_TIME_DATA ReadShortDate(ByteReader& in) {
  DATE_TIME_DATA d;
  d.second = in.U8();
  d.minute = in.U8();
  d.hour = in.U8();
  d.day = in.U8();
  d.month = in.U8();
  d.year = static_cast<std::uint16_t>(2000 + in.U8());
  return d;
}

OxdHeader ReadHeader(ByteReader& in) {
  OxdHeader h;
  h.modelCode = in.Text(17);
  h.versionText = in.Text(8);
  h.serialNumber = in.Text(11);
  h.unitId = in.Text(33);
  h.clockReserved = in.U8();
  h.unitClock = ReadShortDate(in);
  h.studyStart = ReadShortDate(in);
  h.currentPage = in.U16();
  h.pageOffset = in.U16();
  h.geometryCode = in.U8();
  in.Bytes(h.trailer.data(), h.trailer.size());
  return h;
}

// With its skips, this consumes exactly 412 bytes, matching kSettingsSize; the lane names stay as
// three raw 32-byte fields.
OxdSettings ReadSettings(ByteReader& in) {
  OxdSettings s;
  s.location = in.Text(128);
  in.Bytes(s.laneNames.data(), s.laneNames.size());
  s.comments = in.Text(128);
  s.severalStudies = in.I32();
  in.Skip(15);
  s.carried = in.U8();
  in.Skip(1);
  s.postedSpeed = in.U8();
  s.schemeSelector = in.U8();
  s.metric = in.U8();
  s.dwellA = in.F64();
  s.dwellB = in.F64();
  for (std::int32_t& v : s.swapValues) v = in.I32();
  s.layoutFlags = in.I32();
  s.spacing = in.I32();
  return s;
}

struct PageGeometry {
  std::uint16_t pageSize;
  std::uint16_t pageCount;
};

// Any code other than 4, 8 and 16 falls back to 2048 pages of 264 bytes.
PageGeometry GeometryOfCode(std::uint8_t code) {
  switch (code) {
    case 4:
      return {528, 4096};
    case 8:
      return {528, 8192};
    case 16:
      return {1056, 8192};
    default:
      return {264, 2048};
  }
}

// The settings block in the form of the legacy settings area of newer files.
LegacySettings LegacySettingsOf(const OxdSettings& s) {
  LegacySettings legacy;
  legacy.carried = s.carried;
  legacy.postedSpeed = s.postedSpeed;
  legacy.schemeSelector = s.schemeSelector;
  legacy.dwellA = s.dwellA;
  legacy.dwellB = s.dwellB;
  for (int lane = 1; lane <= 3; ++lane) {
    ByteReader field(s.laneNames.data() + (lane - 1) * kLaneNameSize, kLaneNameSize);
    legacy.SetLaneName(lane, field.Text(kLaneNameSize));  // at most 31 characters
  }
  legacy.swapValues = s.swapValues;
  legacy.layoutFlags = s.layoutFlags;
  legacy.spacing = s.spacing;
  legacy.axleFactors.fill(2.0f);
  return legacy;
}

const char* SchemeOfSelector(std::uint8_t selector) {
  switch (selector) {
    case 0:
      return "FHWA";
    case 1:
      return "AustRoads";
    case 2:
      return "Swedish";
    default:
      return "";
  }
}

}  // namespace

// The extension must be exactly four characters and matches case-sensitively: .ec0 to .ec9 match,
// while .EC3 and .ec10 do not.
bool IsForeignDataExtension(std::string_view ext) {
  return ext.size() == 4 && ext.substr(0, 3) == ".ec" && ext[3] >= '0' && ext[3] <= '9';
}

std::int32_t LoadLegacyStudy(DeviceData& study, std::span<const std::uint8_t> bytes,
                             const ClassificationSchemeList& schemes) {
  constexpr std::int32_t kDamaged = 103;
  ByteReader in(bytes);
  // The header and settings reads together consume exactly these 506 bytes, so this one check
  // covers them all; only the memory read needs its own check.
  if (!in.has(kHeaderSize + kSettingsSize)) return kDamaged;
  const OxdHeader header = ReadHeader(in);
  const OxdSettings settings = ReadSettings(in);

  study.SetModel(header.modelCode.c_str());
  study.SetVersion(header.versionText.c_str());
  study.identity.versionLetter = 2;
  // Units with firmware 2.0 wrote a wrong geometry code; they all had the larger memory.
  const std::uint8_t geometryCode =
      study.identity.versionNumber == 200000 ? 8 : header.geometryCode;
  study.identity.serialNumber = header.serialNumber;
  study.identity.unitId = header.unitId;

  const std::uint8_t formatCode = header.trailer[kFormatCodeInTrailer];
  // Other formats stop here with 50, before the settings, status or memory are touched, although
  // the identity fields are already set.
  if (study.identity.deviceKind == kPathracerKind && formatCode != 4 && formatCode != 10) {
    return 50;  // only the time-stamp formats can be processed
  }

  study.settings = GenericDeviceSettings();
  study.settings.location = settings.location;
  study.settings.comments = settings.comments;
  study.settings.legacyValue = settings.severalStudies;
  study.settings.metric = settings.metric;

  const LegacySettings legacy = LegacySettingsOf(settings);
  // The rebuilt area is also kept in the record in its 419-byte form.
  study.legacySettings = WriteLegacySettings(legacy);
  const bool metric = settings.metric != 0;
  // The processing flags and reserved bytes keep whatever the record held before.
  BuildProcessingFromLegacy(legacy, metric, study.processing);
  BuildLayoutFromLegacy(legacy, metric, study.layout);

  DeviceStatus& status = study.status;
  // The reset zeroes the NAND fields and any other member not set below; memory type 1 marks paged
  // flash.
  status = DeviceStatus();
  status.memoryType = 1;
  const PageGeometry geometry = GeometryOfCode(geometryCode);
  status.pageSize = geometry.pageSize;
  status.pageCount = geometry.pageCount;
  status.currentPage = header.currentPage;
  status.pageOffset = header.pageOffset;
  status.clockValid = 1;
  status.reserved2 = header.clockReserved;
  status.unitClock = header.unitClock;
  status.startValid = 1;
  status.studyStart = header.studyStart;
  status.trailerBytes = header.trailer;

  // For example, page 3 with 264-byte pages and offset 10 gives 3 * 264 + 10 = 802 bytes, read
  // right after the settings block.
  const std::size_t memorySize =
      std::size_t{status.currentPage} * status.pageSize + status.pageOffset;
  const std::span<const std::uint8_t> memory = in.Take(memorySize);
  // A file shorter than the computed memory returns 103 with the header-derived fields and
  // settings already stored.
  if (in.failed()) return kDamaged;
  study.rawMemory.assign(memory.begin(), memory.end());

  const std::string_view schemeName = SchemeOfSelector(settings.schemeSelector);
  if (!schemeName.empty()) {
    const int index = schemes.IndexOfName(schemeName);
    // A selector outside 0 to 2, or a name not found in the list, leaves the scheme as it was.
    if (index >= 0) study.AttachScheme(&schemes.Entry(index)->scheme, schemeName);
  }
  // After a full load, returns 1 when the stored several-studies value is nonzero, else 0.
  return settings.severalStudies != 0 ? 1 : 0;
}

}  // namespace owb
