/*
 * Builds the firmware catalogue from the firmware folder and answers lookups on it. Build lists
 * the model subfolders and reads a version from each image's file name. It takes checksum and
 * length from the registry cache, or else by loading the image, and files each image under
 * images_[major][folder] with newer versions first. FindNewest and FindExact both go through
 * ListFor, which maps a display name to its folder and a unit version to its major. Until Build
 * has run, folders_ is empty and every lookup finds nothing.
 */
#include "comms/firmware_list.h"

#include <algorithm>
#include <cctype>

#include "comms/hex_file.h"
#include "core/text_util.h"
#include "platform/folders.h"
#include "settings/firmware_cache.h"

namespace owb {
namespace {

// Images returns this for out-of-range arguments, so its caller always gets a reference to a
// valid, empty list.
const std::vector<FirmwareData> kNoImages;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string FirmwareList::FolderName(std::string_view modelDisplayName) {
  std::string name(modelDisplayName);
  // "Kadence 4100" becomes "kadence_4100"; tolower is given the byte as unsigned char so bytes
  // above 127 never reach it as negative values.
  for (char& c : name) c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

std::optional<std::uint32_t> FirmwareList::VersionFromFileName(std::string_view name) {
  // "..._215.hex": the 8th character from the end is "_", then the three version digits.
  if (name.size() < 8 || !EndsWithIgnoreCase(name, ".hex")) return std::nullopt;
  const std::size_t n = name.size();
  if (name[n - 8] != '_') return std::nullopt;
  const char major = name[n - 7];
  const char tens = name[n - 6];
  const char units = name[n - 5];
  if (!IsDigit(major) || !IsDigit(tens) || !IsDigit(units)) return std::nullopt;
  // "_215.hex" gives 2 x 100000 + 1 x 10 + 5 = 200015; the middle digit counts tens, so one major
  // holds versions 0 to 99.
  return static_cast<std::uint32_t>((major - '0') * 100000 + (tens - '0') * 10 + (units - '0'));
}

void FirmwareList::Build(const std::string& firmwareFolder, RegistryStore& registry, std::string_view registryKey) {
  firmwareFolder_ = WithTrailingSlash(firmwareFolder);
  folders_ = ListFolderEntries(firmwareFolder_, FolderEntryKind::Folders);
  // Each major gets one list per folder in folders_ order, so index f names the same model in
  // every major; assign also discards the previous build.
  for (auto& perMajor : images_) perMajor.assign(folders_.size(), {});

  for (std::size_t f = 0; f < folders_.size(); ++f) {
    const std::string& folder = folders_[f];
    const std::string cacheKey = FirmwareCacheKey(registryKey, folder);
    for (const std::string& file : ListFolderEntries(firmwareFolder_ + folder + "/", FolderEntryKind::Files)) {
      const std::optional<std::uint32_t> parsed = VersionFromFileName(file);
      if (!parsed) continue;
      const std::uint32_t version = *parsed;
      FirmwareData image;
      image.version = version;
      image.path = folder + "/" + file;
      // Paths over 255 characters are skipped before any cache lookup or parse.
      if (image.path.size() > 255) continue;

      if (std::optional<FirmwareCacheEntry> cached = LoadFirmwareCacheEntry(registry, cacheKey, version)) {
        image.checksum = static_cast<std::uint16_t>(cached->checksum);
        image.length = static_cast<std::uint16_t>(cached->length);
      } else {
        HexFile hex;
        // Only a Load result of 0 keeps the values, narrowed to their low 16 bits, and stores them
        // under this folder's cache key and version.
        if (hex.Load(firmwareFolder_ + image.path, 0, 0) == 0) {
          image.checksum = static_cast<std::uint16_t>(hex.checksum() & 0xFFFF);
          image.length = static_cast<std::uint16_t>(hex.length() & 0xFFFF);
          SaveFirmwareCacheEntry({image.checksum, image.length}, registry, cacheKey, version);
        }
        // An unreadable image keeps 0 and 0 and is not cached, so a repaired file is read again.
      }

      // The version came from a one-digit major, so version / 100000 is at most 9 and stays inside
      // images_.
      std::vector<FirmwareData>& list = images_[version / 100000][f];
      // Inserting before the first older image keeps each list newest first; an equal version
      // lands after the one already there, so duplicates are all kept, earliest found first.
      auto at = std::find_if(list.begin(), list.end(), [&](const FirmwareData& d) { return d.version < version; });
      list.insert(at, std::move(image));
    }
  }
}

const std::vector<FirmwareData>& FirmwareList::Images(int major, std::size_t folder) const {
  // A negative or too-large major, or a folder index past the built folders, yields the shared
  // empty list.
  if (major < 0 || major >= kMajorVersions || folder >= images_[static_cast<std::size_t>(major)].size()) return kNoImages;
  return images_[static_cast<std::size_t>(major)][folder];
}

const std::vector<FirmwareData>* FirmwareList::ListFor(std::string_view modelDisplayName, std::uint32_t unitVersion) const {
  const std::string folder = FolderName(modelDisplayName);
  const std::uint32_t major = unitVersion / 100000;
  // Versions of 1000000 or more have no major in the catalogue.
  if (major >= kMajorVersions) return nullptr;
  for (std::size_t f = 0; f < folders_.size(); ++f) {
    // Folder names are compared without regard to case, and the first matching folder wins.
    if (EqualsIgnoreCase(folders_[f], folder)) return &images_[major][f];
  }
  return nullptr;
}

const FirmwareData* FirmwareList::FindNewest(std::string_view modelDisplayName, std::uint32_t unitVersion) const {
  const std::vector<FirmwareData>* list = ListFor(modelDisplayName, unitVersion);
  // front is the newest, by Build's ordering.
  return list == nullptr || list->empty() ? nullptr : &list->front();
}

const FirmwareData* FirmwareList::FindExact(std::string_view modelDisplayName, std::uint32_t unitVersion) const {
  const std::vector<FirmwareData>* list = ListFor(modelDisplayName, unitVersion);
  if (list == nullptr) return nullptr;
  for (const FirmwareData& d : *list) {
    // Among duplicates of one version, this returns the earliest found.
    if (d.version == unitVersion) return &d;
  }
  return nullptr;
}

}  // namespace owb
