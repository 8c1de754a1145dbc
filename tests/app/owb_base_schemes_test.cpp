/*
 * Checks that start-up builds the scheme list from both the home and the share folders and reads
 * the firmware catalogue and the built-in firmware from the share folder. Each test points
 * OWB_HOME at a temporary home and passes a temporary share folder and an in-memory registry.
 * Initialize then runs before the loaded lists are examined.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/owb_base.h"
#include "platform/memory_registry_store.h"
#include "schemes/scheme_file.h"
#include "settings/firmware_cache.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

TEST(OWBBase, StartUpLoadsTheSchemeListFromBothFolders) {
  test::TempDir home;
  test::TempDir share;
  std::filesystem::create_directories(share.File("default"));
  ClassificationScheme delivered;
  delivered.schemeId = 1;
  // A scheme saved under default/ in the share folder is taken as a delivered scheme.
  ASSERT_EQ(SaveScheme(delivered, share.File("default/FHWA.owz")), 0);

  OWBBase app({[&](std::string_view name) -> std::optional<std::string> {
                 if (name == "OWB_HOME") return home.path();
                 return std::nullopt;
               },
               share.path(), nullptr, std::make_unique<MemoryRegistryStore>()});
  app.Initialize("1.0.0.1", false, "");
  ClassificationScheme mine;
  mine.schemeId = 40000;
  // Saving through the list writes the file into the home's schemes folder, along with the list
  // file checked below.
  ASSERT_EQ(app.schemeList.SaveSchemeAs(mine, "Mine.owz"), 0);

  ASSERT_EQ(app.schemeList.count(), 2);
  // The user's scheme comes first and is marked with (*); the delivered one follows under its
  // plain name.
  EXPECT_EQ(app.schemeList.DisplayName(0), "Mine (*)");
  EXPECT_EQ(app.schemeList.DisplayName(1), "FHWA");
  EXPECT_EQ(app.schemeList.IndexOfId(1), 1);
  EXPECT_TRUE(std::filesystem::exists(home.path() + "data/OrlentaWorkbench/schemes/Mine.owz"));
  EXPECT_TRUE(std::filesystem::exists(home.path() + "data/OrlentaWorkbench/schemes/list.olz"));
}

TEST(OWBBase, StartUpReadsTheFirmwareBesideTheProgram) {
  test::TempDir home;
  test::TempDir share;
  std::filesystem::create_directories(share.File("firmware/kadence_2100"));
  std::filesystem::create_directories(share.File("firmware-builtin/limited"));
  // An Intel HEX file with one data record of the four bytes 01 to 04, so the image's checksum is
  // 10 and its length 4.
  test::WriteWholeFile(share.File("firmware/kadence_2100/kd_231.hex"), ":0400000001020304F2\r\n:00000001FF\r\n");
  test::WriteWholeFile(share.File("firmware-builtin/limited/kadence_4100_225.hex"), ":00000001FF\r\n");
  test::WriteWholeFile(share.File("firmware-builtin/serial_numbers.txt"), "K2100-0007\n");
  OWBBase app({[&](std::string_view name) -> std::optional<std::string> {
                 if (name == "OWB_HOME") return home.path();
                 return std::nullopt;
               },
               share.path(), nullptr, std::make_unique<MemoryRegistryStore>()});
  app.Initialize("1.0.0.1", false, "");

  // The catalogue is there for the unit information's firmware check, with its checksum cached.
  const FirmwareData* image = app.firmwareList.FindExact("Kadence 2100", 200031);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->checksum, 1 + 2 + 3 + 4);
  EXPECT_EQ(image->length, 4);
  // Start-up also stores the checksum in the registry under the program's key, keyed by the
  // firmware folder name.
  EXPECT_TRUE(LoadFirmwareCacheEntry(app.registry(), FirmwareCacheKey(app.registryKey(), "kadence_2100"), 200031));
  EXPECT_TRUE(app.builtInFirmware.ListsSerial("K2100-0007"));
  EXPECT_TRUE(app.builtInFirmware.LimitedReleaseImage("Kadence 4100").has_value());
}

}  // namespace
}  // namespace owb
