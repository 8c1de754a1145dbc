#pragma once
// The checksum and length of each firmware image of the catalogue, kept so that start-up need
// not parse every image again: under the preferences key, subkey firmware, then the image's
// model folder, two integers per image named by its version number.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry_store.h"

namespace owb {

struct FirmwareCacheEntry {
  std::int32_t checksum = 0;  // low 16 bits of the sum of the image's data bytes
  std::int32_t length = 0;    // low 16 bits of its data byte count

  bool operator==(const FirmwareCacheEntry&) const = default;
};

// The key that holds the entries of one model folder.
std::string FirmwareCacheKey(std::string_view registryKey, std::string_view folder);

// The stored entry of an image; nullopt unless both values are stored as integers (the image is
// then read again and its entry rewritten).
std::optional<FirmwareCacheEntry> LoadFirmwareCacheEntry(RegistryStore& store,
                                                         std::string_view cacheKey,
                                                         std::uint32_t version);
// Writes both values as one batch; a cache that cannot be written is only slower next time.
void SaveFirmwareCacheEntry(const FirmwareCacheEntry& entry, RegistryStore& store,
                            std::string_view cacheKey, std::uint32_t version);

}  // namespace owb
