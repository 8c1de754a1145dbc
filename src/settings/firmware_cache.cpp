/*
 * Caches each firmware image's checksum and length as two integers named by its version number,
 * under one key per model folder. FirmwareCacheFields serves both the loader and the saver.
 * Loading yields an entry only when both values were read. Errors go to a local list that is
 * dropped.
 */
#include "settings/firmware_cache.h"

#include "settings/registry_fields.h"

namespace owb {
namespace {

// True when both values were read.
template <typename Fields, typename Entry>
bool FirmwareCacheFields(Fields& f, Entry& entry, std::uint32_t version) {
  // Example: version 305 gives the value names 305.CheckSum and 305.Length.
  const std::string number = std::to_string(version);
  // Each read is a separate statement, so a failed checksum read does not skip the length read.
  const bool checksum = f.Value(number + ".CheckSum", kInt, entry.checksum);
  const bool length = f.Value(number + ".Length", kInt, entry.length);
  return checksum && length;
}

}  // namespace

std::string FirmwareCacheKey(std::string_view registryKey, std::string_view folder) {
  return JoinKey(JoinKey(registryKey, "firmware"), folder);
}

std::optional<FirmwareCacheEntry> LoadFirmwareCacheEntry(RegistryStore& store,
                                                         std::string_view cacheKey,
                                                         std::uint32_t version) {
  // A damaged value is simply rebuilt from the image; there is nothing to tell the user.
  RegistryErrors ignored;
  FieldLoader f(store, cacheKey, ignored);
  FirmwareCacheEntry entry;
  // An entry with only one value read counts as absent.
  if (!FirmwareCacheFields(f, entry, version)) return std::nullopt;
  return entry;
}

void SaveFirmwareCacheEntry(const FirmwareCacheEntry& entry, RegistryStore& store,
                            std::string_view cacheKey, std::uint32_t version) {
  RegistryErrors ignored;
  // The batch object lives to the end of the function, so both writes fall inside it.
  RegistryBatch batch(store);
  FieldSaver f(store, cacheKey, ignored);
  FirmwareCacheFields(f, entry, version);
}

}  // namespace owb
