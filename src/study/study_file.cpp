#include "study/study_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/text_util.h"
#include "platform/file_io.h"
#include "schemes/scheme_file.h"
#include "study/legacy_settings.h"

namespace owb {
namespace {

constexpr std::uint32_t kFlagRawMemory = 1u << 0;
constexpr std::uint32_t kFlagSettings = 1u << 1;
constexpr std::uint32_t kFlagScheme = 1u << 4;

constexpr std::size_t kProgramNameSize = 50;
constexpr std::size_t kSchemeNameSize = 256;
constexpr std::int32_t kLayoutRecordsWritten = 4;

// Version 1 files hold only the start of the site settings (location, comments, the carried
// value and the unit flag) and of the legacy settings area (up to the axle factors).
constexpr std::size_t kVersion1SettingsSize = 261;
constexpr std::size_t kVersion1LegacySize = 135;

// Larger than any file this program writes: a raw memory of up to 2 GiB plus everything else.
constexpr std::size_t kLargestStudyFile =
    static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) + (64u << 20);

bool StartsWithMagic(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kStudyFileMagicSize &&
         std::memcmp(bytes.data(), kStudyFileMagic, kStudyFileMagicSize) == 0;
}

void WriteLayoutBlock(ByteWriter& out, const LAYOUT_DATA& layout) {
  out.I32(0);  // layout format
  out.I32(kLayoutRecordsWritten);
  out.I32(kLayoutRecordsWritten);
  layout.Write(out);
}

// The layout block in its current form (four hose and four lane records, the whole record) or
// in the earlier form that stored only the records in use.
bool ReadLayoutBlock(ByteReader& in, LAYOUT_DATA& layout) {
  const std::int32_t format = in.I32();
  const std::int32_t hoseRecords = in.I32();
  const std::int32_t laneRecords = in.I32();
  if (in.failed() || format >= 1) return false;

  if (hoseRecords == 4 && laneRecords == 4) {
    layout.Read(in);  // lane texts are terminated at byte 255 as they are read
    return in.ok();
  }

  layout.Clear();
  layout.hoseCount = in.I32();
  layout.laneCount = in.I32();
  layout.medianLanes = in.I32();
  if (layout.hoseCount > 4) layout.hoseCount = 4;
  if (layout.laneCount > 4) layout.laneCount = 4;
  if (layout.medianLanes > 4) layout.medianLanes = 0;
  if (hoseRecords > 3) return false;
  for (std::int32_t h = 0; h < hoseRecords; ++h) layout.hoses[h].Read(in);
  for (std::int32_t lane = 1; lane <= 4; ++lane) {
    if (lane <= laneRecords) layout.lanes[lane - 1].ReadEarlierForm(in);
  }
  layout.channelMap = {0, 0, 0, 0};
  for (std::int32_t h = 0; h < hoseRecords; ++h) layout.channelMap[h] = in.I32();
  return in.ok();
}

// The site settings and the legacy settings area of files before version 4, and what is
// rebuilt from them.
bool ReadOldSettings(ByteReader& in, std::int32_t version, DeviceData& study) {
  LegacySettingsArea& area = study.legacySettings;
  if (version == 1) {
    ByteReader head(in.Take(kVersion1SettingsSize));
    const std::span<const std::uint8_t> legacyHead = in.Take(kVersion1LegacySize);
    if (in.failed()) return false;
    study.settings.location.Read(head);
    study.settings.comments.Read(head);
    study.settings.legacyValue = head.I32();
    study.settings.metric = head.U8();
    study.settings.siteText.Clear();
    std::copy(legacyHead.begin(), legacyHead.end(), area.begin());
    SetLegacyDefaultAxleFactors(area);
    std::fill(area.begin() + legacy::kCarriedTail, area.end(), 0);
  } else {
    study.settings.Read(in);
    in.Bytes(area.data(), area.size());
    if (in.failed()) return false;
  }
  const bool metric = study.settings.metric != 0;
  BuildLayoutFromLegacy(area, metric, study.layout);
  BuildProcessingFromLegacy(area, metric, study.processing);
  return true;
}

// The length of a scheme's stream form at the start of bytes, through the closing rule record;
// 0 when it is cut short. The study file marks the scheme's end only by that closing record, so
// it is found here by the reader's own rule (after the first record, the first one without any
// link marker) even when the rule tree inside is damaged.
std::size_t SchemeStreamLength(std::span<const std::uint8_t> bytes) {
  ByteReader in(bytes);
  const std::uint32_t version = in.U32();
  const std::span<const std::uint8_t> header = in.Take(kSchemeHeaderSize);
  if (in.failed()) return 0;
  const std::size_t classCount = header[72];
  const std::uint32_t rulesPresent = ByteReader(header.subspan(1132, 4)).U32();
  in.Skip(classCount * (kClassRecordSize + (version == 1 ? kTableEntrySize : 0)));
  if (in.failed()) return 0;
  if (rulesPresent == 0) return in.position();
  for (std::size_t records = 1;; ++records) {
    const std::span<const std::uint8_t> record = in.Take(kRuleRecordSize);
    if (in.failed()) return 0;
    const bool linked =
        std::any_of(record.begin() + 72, record.end(), [](std::uint8_t b) { return b != 0; });
    if (records > 1 && !linked) return in.position();
  }
}

std::int32_t ReadEmbeddedSchemeBlock(ByteReader& in, DeviceData& study) {
  study.storedSchemeName.Read(in);
  if (in.failed() || !in.has(4)) return kStudyFileDamaged;
  const std::span<const std::uint8_t> rest = in.Take(in.remaining());
  // A scheme of a newer program makes the file one of a newer program.
  if (ByteReader(rest).U32() >= 2) return kStudyFileNewerVersion;
  const std::size_t length = SchemeStreamLength(rest);
  if (length == 0) return kStudyFileDamaged;
  in.Seek(in.position() - rest.size() + length);

  ClassificationScheme scheme;
  ByteReader schemeBytes(rest.first(length));
  int result = kSchemeOk;
  try {
    result = ReadSchemeData(scheme, schemeBytes);
  } catch (const SchemeVersionError&) {
    return kStudyFileNewerVersion;
  }
  // Positive results mean a damaged rule tree: the scheme is still attached, and its checksum
  // tells the scheme reconciliation to drop it.
  if (result < 0) return kStudyFileDamaged;
  study.AttachScheme(&scheme, study.storedSchemeName.view());
  return kStudyFileOk;
}

std::int32_t SaveImage(DeviceData& study, const std::string& path, std::int32_t version,
                       const SaveStamp& stamp) {
  const std::vector<std::uint8_t> image = WriteStudyImage(study, version, stamp);
  if (WriteFileAtomically(path, image) != FileWriteResult::Ok) return kStudyFileCannotOpen;
  return kStudyFileOk;
}

}  // namespace

SaveStamp MakeSaveStamp(std::string_view programVersion, const WallClock& clock) {
  SaveStamp stamp;
  std::size_t part = 0;
  std::size_t start = 0;
  while (part < stamp.programVersion.size() && start <= programVersion.size()) {
    std::size_t dot = programVersion.find('.', start);
    if (dot == std::string_view::npos) dot = programVersion.size();
    stamp.programVersion[part++] =
        static_cast<std::int32_t>(ParseDecimalOrZero(programVersion.substr(start, dot - start)));
    start = dot + 1;
  }
  stamp.savedAt.SetNow(clock);
  return stamp;
}

std::vector<std::uint8_t> WriteStudyImage(DeviceData& study, std::int32_t version,
                                          const SaveStamp& stamp) {
  ByteWriter out;
  out.Bytes(kStudyFileMagic, kStudyFileMagicSize);
  out.I32(version);
  out.I32(1);
  out.Text(kStudyFileProgramName, kProgramNameSize);
  for (std::int32_t part : stamp.programVersion) out.I32(part);
  out.U64(stamp.savedAt.value());

  const bool hasScheme = study.studyScheme != nullptr;
  out.U32(kFlagRawMemory | kFlagSettings | (hasScheme ? kFlagScheme : 0));
  study.identity.Write(out);
  study.status.Write(out);

  study.settings.Write(out);
  if (version >= 4) {
    study.processing.Write(out);
    WriteLayoutBlock(out, study.layout);
  } else {
    out.Bytes(study.legacySettings.data(), study.legacySettings.size());
  }

  study.status.studyStart.Write(out);
  if (hasScheme) {
    out.Text(study.schemeName.view(), kSchemeNameSize);
    WriteSchemeData(*study.studyScheme, out);
  }
  out.I32(study.rawMemorySize());
  out.Bytes(study.rawMemory.data(), study.rawMemory.size());
  return out.Release();
}

std::int32_t ReadStudyImage(DeviceData& study, std::span<const std::uint8_t> bytes) {
  ByteReader in(bytes);
  // Files of the first generation begin directly with the version.
  if (StartsWithMagic(bytes)) in.Skip(kStudyFileMagicSize);

  const std::int32_t version = in.I32();
  if (in.failed()) return kStudyFileDamaged;
  if (version > kStudyFileVersion) return kStudyFileNewerVersion;
  if (version < 1) return kStudyFileDamaged;
  // The value after the version, the program name and version and the save time are not used.
  in.Skip(4 + kProgramNameSize + 16 + 8);

  const std::uint32_t flags = in.U32();
  study.identity.Read(in);
  // Older files of this family stored another storage kind.
  if (study.identity.deviceKind == 3) study.identity.storageKind = 5;
  // Every writer put the status block right after the identity block.
  study.status.Read(in);
  if (in.failed()) return kStudyFileDamaged;
  if (version < 4) study.status.channelCount = 2;

  if (flags & kFlagSettings) {
    if (version == 4) {
      study.settings.Read(in);
      if (in.failed()) return kStudyFileDamaged;
      study.processing.Read(in);
      if (in.failed()) return kStudyFileProcessingShort;
      if (study.processing.dwellB == 0.0) study.processing.dwellB = study.processing.dwellA;
      if (!ReadLayoutBlock(in, study.layout)) return kStudyFileBadLayout;
    } else if (!ReadOldSettings(in, version, study)) {
      return kStudyFileDamaged;
    }
  }

  study.status.studyStart.Read(in);
  if (in.failed()) return kStudyFileDamaged;

  if (flags & kFlagScheme) {
    const std::int32_t result = ReadEmbeddedSchemeBlock(in, study);
    if (result != kStudyFileOk) return result;
  }

  if (flags & kFlagRawMemory) {
    study.rawMemory.clear();
    const std::int32_t length = in.I32();
    if (in.failed() || length < 0 || !in.has(static_cast<std::size_t>(length))) {
      return kStudyFileDamaged;
    }
    const std::span<const std::uint8_t> memory = in.Take(static_cast<std::size_t>(length));
    study.rawMemory.assign(memory.begin(), memory.end());
  }
  return kStudyFileOk;
}

std::int32_t SaveStudy(DeviceData& study, const std::string& path, const SaveStamp& stamp) {
  // ".oxd" files belong to the earlier program generation; this writer does not make them.
  if (LowerCaseExtension(path) != ".owb") return kStudyFileBadExtension;
  const std::int32_t result = SaveImage(study, path, kStudyFileVersion, stamp);
  if (result == kStudyFileOk) {
    study.modified = 0;
    study.fileName = FileNamePart(path);
    study.filePath = path;
  }
  return result;
}

std::int32_t SaveStudyOldFormat(DeviceData& study, const std::string& path,
                                const SaveStamp& stamp) {
  if (LowerCaseExtension(path) != ".owb") return kStudyFileBadExtension;
  return SaveImage(study, path, 3, stamp);
}

std::int32_t LoadStudy(DeviceData& study, const std::string& path,
                       const ClassificationSchemeList& schemes) {
  const std::string ext = LowerCaseExtension(path);
  if (IsForeignDataExtension(ext)) return kStudyFileForeign;
  if (ext != ".owb" && ext != ".oxd") return kStudyFileBadExtension;

  std::vector<std::uint8_t> bytes;
  switch (ReadFileBytes(path, bytes, kLargestStudyFile)) {
    case FileReadResult::Ok:
      break;
    case FileReadResult::TooLarge:
      return kStudyFileDamaged;
    default:
      return kStudyFileCannotOpen;
  }

  const std::int32_t result =
      ext == ".owb" ? ReadStudyImage(study, bytes) : LoadLegacyStudy(study, bytes, schemes);
  if (result == kStudyFileOk || result == kStudyFileSeveralStudies) {
    study.modified = 0;
    study.fileName = FileNamePart(path);
    study.filePath = path;
  }
  return result;
}

}  // namespace owb
