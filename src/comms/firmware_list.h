#pragma once
// The catalogue of firmware images: one folder per model below the firmware folder, named
// after the model's display name in lower case with underscores for spaces
// ("kadence_4100"), holding Intel HEX images whose names end in "_Mtu.hex" (version
// M x 100000 + t x 10 + u, so "_215" is 2.15). Checksum and length of each image are cached in
// the registry store so that start-up need not parse every image again.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry_store.h"

namespace owb {

struct FirmwareData {
  std::uint32_t version = 0;
  std::string path;              // subfolder "/" file name, relative to the firmware folder
  std::uint16_t checksum = 0;    // low 16 bits of the sum of the image's data bytes
  std::uint16_t length = 0;      // data bytes in the image (low 16 bits)
};

class FirmwareList {
 public:
  static constexpr int kMajorVersions = 10;

  // Scans firmwareFolder; checksums come from the cache below registryKey + "\firmware\" +
  // subfolder, or from parsing the image (then cached). Replaces whatever was listed before.
  void Build(const std::string& firmwareFolder, RegistryStore& registry, std::string_view registryKey);

  // The newest image in the model's folder with the unit's major version; null when none.
  const FirmwareData* FindNewest(std::string_view modelDisplayName, std::uint32_t unitVersion) const;
  // The image with exactly the unit's version; null when none.
  const FirmwareData* FindExact(std::string_view modelDisplayName, std::uint32_t unitVersion) const;

  const std::vector<std::string>& folders() const { return folders_; }
  // Images of one major version and folder, newest first.
  const std::vector<FirmwareData>& Images(int major, std::size_t folder) const;
  const std::string& firmwareFolder() const { return firmwareFolder_; }

  // The folder name of a model: lower case, spaces as underscores.
  static std::string FolderName(std::string_view modelDisplayName);
  // The version a file name carries; none when the name does not follow the pattern.
  static std::optional<std::uint32_t> VersionFromFileName(std::string_view fileName);

 private:
  const std::vector<FirmwareData>* ListFor(std::string_view modelDisplayName, std::uint32_t unitVersion) const;

  std::string firmwareFolder_;
  std::vector<std::string> folders_;
  // images_[major][folder]
  std::array<std::vector<std::vector<FirmwareData>>, kMajorVersions> images_;
};

}  // namespace owb
