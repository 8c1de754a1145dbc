#include "study/study_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <optional>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/fixed_text.h"
#include "core/record_transfer.h"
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

// What a file says about itself before the study: its version, the writing program and the time
// of saving, and which blocks follow. Reading uses only the version and the flags.
struct StudyFileHeader {
  std::int32_t version = kStudyFileVersion;
  FixedText<kProgramNameSize - 1> programName{kStudyFileProgramName};
  SaveStamp stamp;
  std::uint32_t flags = 0;
};

template <class Io>
void Transfer(Io& io, RecordRef<Io, StudyFileHeader> h) {
  io(h.version);
  io.Ignored(std::int32_t{1});
  io(h.programName, h.stamp.programVersion, h.stamp.savedAt, h.flags);
}

// What precedes the layout record: its form and how many hose and lane records it holds.
struct LayoutBlockHead {
  std::int32_t format = 0;
  std::int32_t hoseRecords = kLayoutRecordsWritten;
  std::int32_t laneRecords = kLayoutRecordsWritten;
};

template <class Io>
void Transfer(Io& io, RecordRef<Io, LayoutBlockHead> h) {
  io(h.format, h.hoseRecords, h.laneRecords);
}

// The earlier layout form, which stored only the hose and lane records in use; only read.
bool ReadEarlierLayout(ByteReader& in, const LayoutBlockHead& head, LAYOUT_DATA& layout) {
  layout.Clear();
  layout.hoseCount = in.I32();
  layout.laneCount = in.I32();
  layout.medianLanes = in.I32();
  if (layout.hoseCount > 4) layout.hoseCount = 4;
  if (layout.laneCount > 4) layout.laneCount = 4;
  if (layout.medianLanes > 4) layout.medianLanes = 0;
  if (head.hoseRecords > 3) return false;
  for (std::int32_t h = 0; h < head.hoseRecords; ++h) layout.hoses[h].Read(in);
  for (std::int32_t lane = 1; lane <= 4; ++lane) {
    if (lane <= head.laneRecords) layout.lanes[lane - 1].ReadEarlierForm(in);
  }
  layout.channelMap = {0, 0, 0, 0};
  for (std::int32_t h = 0; h < head.hoseRecords; ++h) layout.channelMap[h] = in.I32();
  return in.ok();
}

// The layout block: its head, then the whole record (lane texts end at byte 255 both ways), or,
// when reading a file of the earlier form, the records it holds.
template <class Io>
bool TransferLayoutBlock(Io& io, RecordRef<Io, LAYOUT_DATA> layout) {
  LayoutBlockHead head;
  io(head);
  if (!io.ok() || head.format >= 1) return false;
  if (head.hoseRecords == kLayoutRecordsWritten && head.laneRecords == kLayoutRecordsWritten) {
    io(layout);
    return io.ok();
  }
  if constexpr (Io::kReading) return ReadEarlierLayout(io.reader(), head, layout);
  return false;
}

// Version 1 files hold only the start of the site settings and of the legacy settings area;
// no writer makes them any more.
bool ReadVersion1Settings(ByteReader& in, DeviceData& study) {
  ByteReader head(in.Take(kVersion1SettingsSize));
  const std::span<const std::uint8_t> legacyHead = in.Take(kVersion1LegacySize);
  if (in.failed()) return false;
  study.settings.location.Read(head);
  study.settings.comments.Read(head);
  study.settings.legacyValue = head.I32();
  study.settings.metric = head.U8();
  study.settings.siteText.Clear();
  LegacySettingsArea area{};
  std::copy(legacyHead.begin(), legacyHead.end(), area.begin());
  LegacySettings legacy = ReadLegacySettings(area);
  legacy.axleFactors.fill(2.0f);
  study.legacySettings = WriteLegacySettings(legacy);
  return true;
}

// Files before version 4 keep the layout and the processing settings in the legacy settings
// area; they are rebuilt from it as it is read.
void RebuildFromLegacySettings(DeviceData& study) {
  const LegacySettings legacy = ReadLegacySettings(study.legacySettings);
  const bool metric = study.settings.metric != 0;
  BuildLayoutFromLegacy(legacy, metric, study.layout);
  BuildProcessingFromLegacy(legacy, metric, study.processing);
}

// The site settings and then, from version 4 on, the processing settings and the layout block,
// before that the legacy settings area.
template <class Io>
std::int32_t TransferSettingsBlocks(Io& io, std::int32_t version, DeviceData& study) {
  if constexpr (Io::kReading) {
    if (version == 1) {
      if (!ReadVersion1Settings(io.reader(), study)) return kStudyFileDamaged;
      RebuildFromLegacySettings(study);
      return kStudyFileOk;
    }
  }
  io(study.settings);
  if (version < 4) {
    io(study.legacySettings);
    if (!io.ok()) return kStudyFileDamaged;
    if constexpr (Io::kReading) RebuildFromLegacySettings(study);
    return kStudyFileOk;
  }
  if (!io.ok()) return kStudyFileDamaged;
  io(study.processing);
  if (!io.ok()) return kStudyFileProcessingShort;
  if constexpr (Io::kReading) {
    if (study.processing.dwellB == 0.0) study.processing.dwellB = study.processing.dwellA;
  }
  if (!TransferLayoutBlock(io, study.layout)) return kStudyFileBadLayout;
  return kStudyFileOk;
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

// The scheme block: the scheme's name, then its stream form. The stream carries no length of its
// own, so reading finds its end first and tells a damaged scheme from a damaged file.
std::int32_t TransferSchemeBlock(FieldReader& io, DeviceData& study) {
  return ReadEmbeddedSchemeBlock(io.reader(), study);
}

std::int32_t TransferSchemeBlock(FieldWriter& io, DeviceData& study) {
  io.writer().Text(study.schemeName.view(), kSchemeNameSize);
  WriteSchemeData(*study.studyScheme, io.writer());
  return kStudyFileOk;
}

// Where the raw memory's bytes lie in a file whose blocks before them were read from its first
// piece only: the memory is then read straight from the file into the study.
struct RawMemoryPlace {
  bool present = false;
  std::size_t offset = 0;  // of the first byte, from the start of the file
  std::size_t length = 0;
};

// The raw memory: its signed 32-bit length, then the bytes. With a place to note, the bytes are
// not taken from the image: only where they lie is noted.
bool TransferRawMemory(FieldReader& io, std::vector<std::uint8_t>& memory, RawMemoryPlace* place) {
  ByteReader& in = io.reader();
  memory.clear();
  const std::int32_t length = in.I32();
  if (in.failed() || length < 0) return false;
  if (place != nullptr) {
    *place = RawMemoryPlace{true, in.position(), static_cast<std::size_t>(length)};
    return true;
  }
  if (!in.has(static_cast<std::size_t>(length))) return false;
  const std::span<const std::uint8_t> bytes = in.Take(static_cast<std::size_t>(length));
  memory.assign(bytes.begin(), bytes.end());
  return true;
}

bool TransferRawMemory(FieldWriter& io, const std::vector<std::uint8_t>& memory,
                       RawMemoryPlace* /*place*/) {
  io.writer().I32(static_cast<std::int32_t>(memory.size()));
  io.writer().Bytes(memory.data(), memory.size());
  return true;
}

// The file after its magic, in order. Writing walks it with the study's values. Reading fills the
// study, stops at the first failure with its result code, and mends block by block what older
// writers stored otherwise.
template <class Io>
std::int32_t TransferStudy(Io& io, StudyFileHeader& header, DeviceData& study,
                           RawMemoryPlace* memoryPlace = nullptr) {
  io(header);
  // A version cut short reads as 0.
  if (header.version > kStudyFileVersion) return kStudyFileNewerVersion;
  if (header.version < 1) return kStudyFileDamaged;

  io(study.identity);
  if constexpr (Io::kReading) {
    // Older files of this family stored another storage kind.
    if (study.identity.deviceKind == 3) study.identity.storageKind = 5;
  }
  // Every writer put the status block right after the identity block.
  io(study.status);
  if (!io.ok()) return kStudyFileDamaged;
  if constexpr (Io::kReading) {
    if (header.version < 4) study.status.channelCount = 2;
  }

  if (header.flags & kFlagSettings) {
    const std::int32_t result = TransferSettingsBlocks(io, header.version, study);
    if (result != kStudyFileOk) return result;
  }

  io(study.status.studyStart);
  if (!io.ok()) return kStudyFileDamaged;

  if (header.flags & kFlagScheme) {
    const std::int32_t result = TransferSchemeBlock(io, study);
    if (result != kStudyFileOk) return result;
  }

  if ((header.flags & kFlagRawMemory) && !TransferRawMemory(io, study.rawMemory, memoryPlace)) {
    return kStudyFileDamaged;
  }
  return kStudyFileOk;
}

std::int32_t SaveImage(DeviceData& study, const std::string& path, std::int32_t version,
                       const SaveStamp& stamp, int* osError) {
  const std::vector<std::uint8_t> image = WriteStudyImage(study, version, stamp);
  if (WriteFileAtomically(path, image, osError) != FileWriteResult::Ok) return kStudyFileCannotOpen;
  return kStudyFileOk;
}

// 0 when the head is that of a study file this program reads, else the result of reading it.
std::int32_t CheckStudyImageHead(std::span<const std::uint8_t> head) {
  ByteReader in(head);
  if (StartsWithMagic(head)) in.Skip(kStudyFileMagicSize);
  const std::int32_t version = in.I32();
  if (in.failed() || version < 1) return kStudyFileDamaged;
  if (version > kStudyFileVersion) return kStudyFileNewerVersion;
  return kStudyFileOk;
}

std::int32_t ReadResultOf(FileReadResult read) {
  switch (read) {
    case FileReadResult::Ok:
      return kStudyFileOk;
    case FileReadResult::NotRegularFile:
      return kStudyFileNotRegular;
    case FileReadResult::TooLarge:
      return kStudyFileTooLarge;
    default:
      return kStudyFileCannotOpen;
  }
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
  StudyFileHeader header;
  header.version = version;
  header.stamp = stamp;
  header.flags = kFlagRawMemory | kFlagSettings | (study.studyScheme ? kFlagScheme : 0);
  FieldWriter io(out);
  TransferStudy(io, header, study);
  return out.Release();
}

namespace {

std::int32_t ReadImage(DeviceData& study, std::span<const std::uint8_t> bytes,
                       RawMemoryPlace* memoryPlace) {
  ByteReader in(bytes);
  // Files of the first generation begin directly with the version.
  if (StartsWithMagic(bytes)) in.Skip(kStudyFileMagicSize);
  StudyFileHeader header;
  FieldReader io(in);
  return TransferStudy(io, header, study, memoryPlace);
}

// The blocks before the raw memory are read from a first piece of this size; only a study whose
// scheme is larger than that reads its whole file into memory first.
constexpr std::size_t kStudyFileHeadBytes = std::size_t{1} << 20;

// Reads an opened ".owb" file: its head first, so a large file that is no study is refused
// without reading it all; then, for a large file, the blocks before the raw memory from a first
// piece and the memory straight from the file into the study, so no copy of the file is made.
std::int32_t ReadOwbFile(DeviceData& study, InputFile& file) {
  std::vector<std::uint8_t> bytes;
  const auto first = static_cast<std::size_t>(std::min<std::uint64_t>(kStudyFileHeadBytes, file.remaining()));
  std::int32_t result = ReadResultOf(file.ReadAppend(bytes, first));
  if (result == kStudyFileOk) result = CheckStudyImageHead(bytes);
  if (result != kStudyFileOk) return result;
  if (file.remaining() > 0) {
    RawMemoryPlace place;
    result = ReadImage(study, bytes, &place);
    if (result == kStudyFileOk) {
      if (!place.present) return kStudyFileOk;
      if (place.offset + place.length > file.size()) return kStudyFileDamaged;
      study.rawMemory.resize(place.length);
      if (file.ReadAt(place.offset, study.rawMemory) != FileReadResult::Ok) {
        study.rawMemory.clear();
        return kStudyFileDamaged;
      }
      return kStudyFileOk;
    }
    // The blocks before the memory may run past the first piece: the whole file decides.
    // Reading it again sets every field the first attempt set, from the same bytes.
    result = ReadResultOf(file.ReadAppend(bytes, file.remaining()));
    if (result != kStudyFileOk) return result;
  }
  return ReadImage(study, bytes, nullptr);
}

}  // namespace

std::int32_t ReadStudyImage(DeviceData& study, std::span<const std::uint8_t> bytes) {
  return ReadImage(study, bytes, nullptr);
}

std::int32_t SaveStudy(DeviceData& study, const std::string& path, const SaveStamp& stamp,
                       int* osError) {
  if (osError != nullptr) *osError = 0;
  // ".oxd" files belong to the earlier program generation; this writer does not make them.
  if (LowerCaseExtension(path) != ".owb") return kStudyFileBadExtension;
  const std::int32_t result = SaveImage(study, path, kStudyFileVersion, stamp, osError);
  if (result == kStudyFileOk) {
    study.modified = 0;
    study.fileName = FileNamePart(path);
    study.filePath = path;
  }
  return result;
}

std::int32_t SaveStudyOldFormat(DeviceData& study, const std::string& path,
                                const SaveStamp& stamp, int* osError) {
  if (osError != nullptr) *osError = 0;
  if (LowerCaseExtension(path) != ".owb") return kStudyFileBadExtension;
  return SaveImage(study, path, 3, stamp, osError);
}

std::int32_t LoadStudy(DeviceData& study, const std::string& path,
                       const ClassificationSchemeList& schemes, int* osError) {
  if (osError != nullptr) *osError = 0;
  const std::string ext = LowerCaseExtension(path);
  if (IsForeignDataExtension(ext)) return kStudyFileForeign;
  if (ext != ".owb" && ext != ".oxd") return kStudyFileBadExtension;

  InputFile file;
  const bool owb = ext == ".owb";
  std::int32_t result = ReadResultOf(file.Open(path, owb ? kLargestStudyFile : kLargestLegacyStudyFile));
  int readError = 0;
  try {
    if (result == kStudyFileOk) {
      if (owb) {
        result = ReadOwbFile(study, file);
      } else {
        std::vector<std::uint8_t> bytes;
        result = ReadResultOf(file.ReadAppend(bytes, file.remaining()));
        if (result == kStudyFileOk) result = LoadLegacyStudy(study, bytes, schemes);
      }
    }
    readError = file.osError();
  } catch (const std::bad_alloc&) {
    // A study larger than the memory left: the file cannot be opened, and the reason says why.
    study.rawMemory.clear();
    study.rawMemory.shrink_to_fit();
    result = kStudyFileCannotOpen;
    readError = ENOMEM;
  }
  if (osError != nullptr) *osError = readError;
  if (result == kStudyFileOk || result == kStudyFileSeveralStudies) {
    study.modified = 0;
    study.fileName = FileNamePart(path);
    study.filePath = path;
  }
  return result;
}

bool DropDamagedScheme(DeviceData& study) {
  if (study.studyScheme == nullptr || !SchemeIsDamaged(*study.studyScheme)) return false;
  study.AttachScheme(nullptr, "");
  return true;
}

std::string StudyFileProblem(std::int32_t result, int osError) {
  if (osError != 0) return OsErrorText(osError);
  switch (result) {
    case kStudyFileCannotOpen:
      return "cannot be opened or written";
    case kStudyFileNotRegular:
      return "not a regular file";
    case kStudyFileTooLarge:
      return "larger than any study file can be";
    case kStudyFileForeign:
      return "a MetroCount file, which cannot be read";
    case kStudyFileBadExtension:
      return "not a study data file (.owb or .oxd)";
    case kStudyFileNewerVersion:
      return "written by a newer version of the program";
    case kStudyFileNotTimestamp:
      return "holds no time-stamp data";
    case kStudyFileProcessingShort:
    case kStudyFileBadLayout:
    case kStudyFileDamaged:
      return "damaged or cut short";
    default:
      return "failed";
  }
}

}  // namespace owb
