/*
 * Loads the firmware the product carries from a folder. Load reads the serial-number list and
 * lists the image files in the serial and limited subfolders, keeping only names from which
 * FirmwareList reads a version. ListsSerial matches a trimmed serial exactly against the list.
 * SerialImage and LimitedReleaseImage both pick, through ImageIn, the highest-versioned image
 * whose name is the model's folder name, an underscore and seven more characters.
 */
#include "comms/builtin_firmware.h"

#include "comms/firmware_list.h"
#include "core/text_util.h"
#include "platform/file_io.h"
#include "platform/folders.h"

namespace owb {
namespace {

// A list of serial numbers is a few kilobytes; anything far larger is not the list.
constexpr std::size_t kSerialListMaxBytes = 1u << 20;

std::vector<std::string> ReadSerialList(const std::string& path) {
  std::vector<std::string> serials;
  std::vector<std::uint8_t> bytes;
  // Any result other than Ok yields an empty list, so units are then simply not listed.
  if (ReadFileBytes(path, bytes, kSerialListMaxBytes) != FileReadResult::Ok) return serials;
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = TrimBlanksAndControls(text.substr(start, end - start));
    // Blank lines and lines whose first kept character is '#' are skipped.
    if (!line.empty() && line.front() != '#') serials.emplace_back(line);
    // Moves past the newline; on the last line this goes beyond the size and ends the loop.
    start = end + 1;
  }
  return serials;
}

std::vector<BuiltInImage> ListImages(const std::string& folder) {
  std::vector<BuiltInImage> images;
  for (const std::string& name : ListFolderEntries(folder, FolderEntryKind::Files)) {
    if (std::optional<std::uint32_t> version = FirmwareList::VersionFromFileName(name)) {
      // The folder already ends in a slash, so the stored path is the folder followed by the file
      // name.
      images.push_back({folder + name, *version});
    }
  }
  return images;
}

}  // namespace

void BuiltInFirmware::Load(const std::string& folder) {
  folder_ = WithTrailingSlash(folder);
  serialNumbers_.clear();
  serialImages_.clear();
  limitedImages_.clear();
  // With no folder every list stays cleared, and every later lookup finds nothing.
  if (folder_.empty()) return;
  serialNumbers_ = ReadSerialList(folder_ + kSerialListFile);
  serialImages_ = ListImages(folder_ + kSerialFolder + "/");
  limitedImages_ = ListImages(folder_ + kLimitedFolder + "/");
}

bool BuiltInFirmware::ListsSerial(std::string_view serialText) const {
  const std::string_view serial = TrimBlanksAndControls(serialText);
  // A blank serial never matches, even if the list held an empty entry.
  if (serial.empty()) return false;
  for (const std::string& listed : serialNumbers_) {
    if (listed == serial) return true;
  }
  return false;
}

std::optional<BuiltInImage> BuiltInFirmware::ImageIn(const std::vector<BuiltInImage>& images,
                                                     std::string_view modelDisplayName) const {
  if (modelDisplayName.empty()) return std::nullopt;
  // "<model folder>_Mtu.hex": the model's folder name, then the version part.
  const std::string prefix = FirmwareList::FolderName(modelDisplayName) + "_";
  constexpr std::size_t kVersionPart = 7;  // "Mtu.hex"
  std::optional<BuiltInImage> newest;
  for (const BuiltInImage& image : images) {
    const std::string name = FileNamePart(image.path);
    // For example, the prefix "kadence_2100_" has 13 characters, so only 20-character names pass.
    // This keeps a longer name that starts with the same prefix from matching.
    if (name.size() != prefix.size() + kVersionPart) continue;
    // The prefix is compared without regard to case; the version part is not checked here, since
    // Load only kept names that carry a version.
    if (!EqualsIgnoreCase(std::string_view(name).substr(0, prefix.size()), prefix)) continue;
    // The comparison is strict, so among equal versions the first listed image is kept.
    if (!newest || image.version > newest->version) newest = image;
  }
  return newest;
}

std::optional<BuiltInImage> BuiltInFirmware::SerialImage(std::string_view modelDisplayName) const {
  return ImageIn(serialImages_, modelDisplayName);
}

std::optional<BuiltInImage> BuiltInFirmware::LimitedReleaseImage(std::string_view modelDisplayName) const {
  return ImageIn(limitedImages_, modelDisplayName);
}

}  // namespace owb
