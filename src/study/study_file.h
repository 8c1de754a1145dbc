#pragma once
// The study data file (".owb"): the persistent part of a study record — the counter's identity
// and status, the site texts and units, the processing settings, the road layout, the study's
// classification scheme and the raw counter memory. This program writes version 4, and
// version 3 for the earlier program generation; it reads versions 1 to 4, and hands ".oxd"
// files of the earlier generation to the legacy reader.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/qv_date_time.h"
#include "core/wall_clock.h"
#include "study/device_data.h"
#include "study/legacy_study_file.h"

namespace owb {

enum StudyFileResult : std::int32_t {
  kStudyFileOk = 0,
  kStudyFileCannotOpen = -1,     // cannot be opened; when saving: cannot be created or written
  kStudyFileNotRegular = -2,     // a folder, device or pipe, not a file: refused unread
  kStudyFileTooLarge = -3,       // longer than any study file can be: refused unread
  kStudyFileSeveralStudies = 1,  // an ".oxd" file holding several studies: the first was read
  kStudyFileForeign = 2,         // a MetroCount file: recognised, not read
  kStudyFileBadExtension = 4,
  kStudyFileNewerVersion = 10,      // the file, or the scheme it carries, is of a newer program
  kStudyFileNotTimestamp = 50,      // a "PATHRACERX" file without time-stamp data
  kStudyFileProcessingShort = 101,  // the processing settings are cut short
  kStudyFileBadLayout = 102,        // the layout block is cut short or of an unknown form
  kStudyFileDamaged = 103,          // another block, the scheme or the raw memory is cut short
};

inline constexpr char kStudyFileMagic[] = "OrlentaWorkbench.Data";
inline constexpr std::size_t kStudyFileMagicSize = 21;
inline constexpr std::int32_t kStudyFileVersion = 4;
inline constexpr char kStudyFileProgramName[] = "Orlenta Workbench";

// What a save records about itself: the writing program's version and the local time.
struct SaveStamp {
  std::array<std::int32_t, 4> programVersion{};  // major, minor, release, build
  QVDateTime savedAt;
};

// The stamp for saving now: programVersion is the four-part version text ("1.0.0.1").
SaveStamp MakeSaveStamp(std::string_view programVersion, const WallClock& clock);

// The bytes of a data file of version 4 or 3. Writing sets the embedded scheme's checksum.
std::vector<std::uint8_t> WriteStudyImage(DeviceData& study, std::int32_t version,
                                          const SaveStamp& stamp);

// Reads the bytes of a ".owb" file into a reset record: 0, 10 (also for an embedded scheme of a
// newer program), 101, 102 or 103. Leaves fileName, filePath and modified alone.
std::int32_t ReadStudyImage(DeviceData& study, std::span<const std::uint8_t> bytes);

// Saves version 4: 0, -1 (cannot be created or written, or the existing file may not be
// written; it stays as it was) or 4 (the extension is not ".owb"; nothing is created). The save
// replaces the file atomically, as WriteFileAtomically does. On success the study is no longer
// modified and its fileName and filePath name the file. osError, when given, receives the
// operating system's reason of a failure (0 when there is none).
std::int32_t SaveStudy(DeviceData& study, const std::string& path, const SaveStamp& stamp,
                       int* osError = nullptr);

// Saves version 3 for the earlier program generation, with the legacy settings area as the
// record holds it instead of the processing settings and the layout: 0, -1 or 4.
std::int32_t SaveStudyOldFormat(DeviceData& study, const std::string& path, const SaveStamp& stamp,
                                int* osError = nullptr);

// Reads a data file into a record the caller has reset, choosing the reader by the extension
// (".owb", ".oxd"; ".ec0" to ".ec9" are recognised but not read): a StudyFileResult. The file is
// opened without blocking; anything but a regular file, and a file longer than any study can
// be, is refused before it is read, and so is a ".owb" file whose head is not that of a study
// file. On 0 and 1 the study is not modified and its fileName and filePath name the file. The
// scheme list serves the scheme selector of ".oxd" files. osError, when given, receives the
// operating system's reason of a failure to open or read (0 when there is none).
std::int32_t LoadStudy(DeviceData& study, const std::string& path,
                       const ClassificationSchemeList& schemes, int* osError = nullptr);

// A scheme carried by a study file that is damaged (SchemeIsDamaged) is never used: drops it
// from the study (no scheme, empty name) and returns true; false when the study has a sound
// scheme or none.
bool DropDamagedScheme(DeviceData& study);

// A short English text for a failed load or save, for logs and the command line: the operating
// system's reason when there is one, else what the result code means.
std::string StudyFileProblem(std::int32_t result, int osError);

}  // namespace owb
