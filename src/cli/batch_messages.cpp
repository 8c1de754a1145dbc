/*
 * Puts a failed load or save into words by checking the path and its folder in the file system
 * before falling back on the loader's result code and the operating system's error number. It also
 * formats vehicle counts and the span of a study's data for the batch messages.
 */
#include "cli/batch_messages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "study/study_file.h"

namespace owb {
namespace {

// Common error numbers get plain wording; any other falls back on strerror's text.
std::string OsText(int error) {
  if (error == ENOENT) return "no such file";
  if (error == EACCES || error == EPERM) return "permission denied";
  if (error == ENOSPC) return "the disk is full";
  if (error == EROFS) return "the file system is read-only";
  if (error == EISDIR) return "it is a folder";
  return std::strerror(error);
}

// True only when the full magic could be read and matches; a shorter file, or one that cannot be
// opened, gives false.
bool StartsWithStudyMagic(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char head[kStudyFileMagicSize] = {};
  in.read(head, sizeof head);
  return in.gcount() == static_cast<std::streamsize>(sizeof head) &&
         std::memcmp(head, kStudyFileMagic, sizeof head) == 0;
}

// What the file system says about a file that could not be read.
std::string ReadProblem(const std::string& path, int osError) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return OsText(errno);
  if (S_ISDIR(info.st_mode)) return "it is a folder";
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  if (access(path.c_str(), R_OK) != 0) return OsText(errno);
  if (osError != 0) return OsText(osError);
  return "it could not be read";
}

// The folder part of a path: "a/b.owb" gives "a", "/b.owb" gives "/", and "b.owb" gives ".".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Checks from the outside in: the folder must exist and be a folder, an existing target must be a
// writable non-folder, and the folder must be writable; only then is osError used.
std::string WriteProblem(const std::string& path, int osError) {
  const std::string folder = FolderOf(path);
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? "the folder does not exist" : OsText(errno);
  }
  if (!S_ISDIR(info.st_mode)) return folder + " is not a folder";
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return "it is a folder";
    if (access(path.c_str(), W_OK) != 0) return "the file is read-only";
  }
  if (access(folder.c_str(), W_OK) != 0) return "the folder is not writable";
  if (osError != 0) return OsText(osError);
  return "it could not be written (is the disk full?)";
}

}  // namespace

std::string OpenProblem(const std::string& path, std::int32_t result, int osError) {
  // What the file system says comes first: a missing file is missing whatever its name.
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return ReadProblem(path, osError);
  switch (result) {
    case kStudyFileBadExtension:
      return "not a study data file (the name must end in .owb or .oxd)";
    case kStudyFileForeign:
      return "a MetroCount file, which this program does not read";
    case kStudyFileNewerVersion:
      // The magic tells a real study file from a newer program apart from a file that merely
      // failed the version check.
      return StartsWithStudyMagic(path) ? "written by a newer version of the program"
                                        : "not a study data file";
    case kStudyFileNotTimestamp:
      return "it holds no time-stamp data";
    case kStudyFileTooLarge:
      return "larger than any study data file can be";
    case kStudyFileProcessingShort:
    case kStudyFileBadLayout:
    case kStudyFileDamaged:
      return StartsWithStudyMagic(path) ? "the study data file is damaged or cut short"
                                        : "not a study data file";
    default:
      return ReadProblem(path, osError);
  }
}

std::string SaveProblem(const std::string& path, std::int32_t result, int osError) {
  if (result == kStudyFileBadExtension) return "the file name must end in .owb";
  return WriteProblem(path, osError);
}

// Digits come from the absolute value, and a blank goes before each position whose remaining count
// is a multiple of three: 46709 has 5 digits, so at i = 2 three remain, giving "46 709".
std::string GroupedNumber(long long value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text.push_back(' ');
    text.push_back(digits[i]);
  }
  return value < 0 ? "-" + text : text;
}

std::string DataLengthText(const DeviceData& study) {
  const BinList& bins = study.derived.binnedData;
  if (bins.empty()) return {};
  const double start = study.firstDataTime.ToDateTime();
  // Times are in days here (a minute is 1/1440 and hours come from multiplying by 24); the last
  // bin's start plus one minute ends its busy minute.
  const double end = bins[bins.size() - 1].binStart.ToDateTime() + 1.0 / 1440.0;
  // A start after the end counts as zero length. 167 hours gives 6 days with 23 h left, so "6 days
  // 23 h"; 5 hours gives 0 days and just "5 h".
  const long hours = std::lround((end - (start < end ? start : end)) * 24.0);
  const long days = hours / 24;
  const std::string dayText = std::to_string(days) + (days == 1 ? " day" : " days");
  if (days == 0) return std::to_string(hours) + " h";
  return hours % 24 == 0 ? dayText : dayText + " " + std::to_string(hours % 24) + " h";
}

std::string StudyExtentText(const DeviceData& study) {
  const long long vehicles = study.totals[totals_slot::kVehicles];
  std::string text = GroupedNumber(vehicles) + (vehicles == 1 ? " vehicle" : " vehicles");
  const std::string length = DataLengthText(study);
  return length.empty() ? text : text + ", " + length;
}

}  // namespace owb
