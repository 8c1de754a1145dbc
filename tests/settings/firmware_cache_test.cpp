/*
 * Tests the firmware cache entries kept per image version, and the two update text values, through
 * a recording store. A cache entry is a checksum and a length stored under names prefixed with the
 * version number. It loads only when both are present as integers.
 */
#include "settings/firmware_cache.h"

#include <gtest/gtest.h>

#include "settings/recording_store.h"
#include "settings/update_marks.h"

namespace owb {
namespace {

constexpr const char* kCacheRoot = "\\SOFTWARE\\OrlentaWorkbench";

TEST(FirmwareCache, EntriesRoundTripUnderTheirVersionNumbers) {
  // The key drops the root's leading backslash and appends the firmware subkey and the given name.
  const std::string cacheKey = FirmwareCacheKey(kCacheRoot, "kadence_2100");
  EXPECT_EQ(cacheKey, "SOFTWARE\\OrlentaWorkbench\\firmware\\kadence_2100");
  test::RecordingStore store(cacheKey);
  // 0xBEEF is stored as its decimal value, 48879.
  SaveFirmwareCacheEntry({0xBEEF, 1234}, store, cacheKey, 200015);
  EXPECT_EQ(store.Written(),
            (std::vector<std::string>{"200015.CheckSum int 48879", "200015.Length int 1234"}));
  EXPECT_EQ(LoadFirmwareCacheEntry(store, cacheKey, 200015), (FirmwareCacheEntry{0xBEEF, 1234}));
  EXPECT_EQ(LoadFirmwareCacheEntry(store, cacheKey, 200016), std::nullopt);

  // Half an entry, or a value of another type, is no entry: the image is read again.
  store.DeleteValue(cacheKey, "200015.Length");
  EXPECT_EQ(LoadFirmwareCacheEntry(store, cacheKey, 200015), std::nullopt);
  store.WriteString(cacheKey, "200015.Length", "1234");
  EXPECT_EQ(LoadFirmwareCacheEntry(store, cacheKey, 200015), std::nullopt);
}

TEST(UpdateMarks, TextsRoundTripAndReadEmptyWhenAbsentOrOfAnotherType) {
  test::RecordingStore store(kCacheRoot);
  EXPECT_EQ(kCurVersionValue.Read(store, kCacheRoot), "");
  EXPECT_TRUE(kCurVersionValue.Write(store, kCacheRoot, "1.0.0.1"));
  EXPECT_TRUE(kIgnoreSecondUpdateValue.Write(store, kCacheRoot, "1.0.2.0"));
  EXPECT_EQ(store.Written(), (std::vector<std::string>{"CurVersion string \"1.0.0.1\"",
                                                       "IgnoreSecondUpdate string \"1.0.2.0\""}));
  EXPECT_EQ(kCurVersionValue.Read(store, kCacheRoot), "1.0.0.1");
  EXPECT_EQ(kIgnoreSecondUpdateValue.Read(store, kCacheRoot), "1.0.2.0");
  // An integer under a text name reads as empty, just like an absent value.
  store.WriteInt(kCacheRoot, "CurVersion", 7);
  EXPECT_EQ(kCurVersionValue.Read(store, kCacheRoot), "");
}

}  // namespace
}  // namespace owb
