#include <gtest/gtest.h>

#include <filesystem>

#include "app/owb_base.h"
#include "platform/memory_registry_store.h"
#include "schemes/scheme_file.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

TEST(OWBBase, StartUpLoadsTheSchemeListFromBothFolders) {
  test::TempDir home;
  test::TempDir share;
  std::filesystem::create_directories(share.File("default"));
  ClassificationScheme delivered;
  delivered.schemeId = 1;
  ASSERT_EQ(SaveScheme(delivered, share.File("default/FHWA.owz")), 0);

  OWBBase app({[&](std::string_view name) -> std::optional<std::string> {
                 if (name == "OWB_HOME") return home.path();
                 return std::nullopt;
               },
               share.path(), nullptr, std::make_unique<MemoryRegistryStore>()});
  app.Initialize("1.0.0.1", false, "");
  ClassificationScheme mine;
  mine.schemeId = 40000;
  ASSERT_EQ(app.schemeList.SaveSchemeAs(mine, "Mine.owz"), 0);

  ASSERT_EQ(app.schemeList.count(), 2);
  EXPECT_EQ(app.schemeList.DisplayName(0), "Mine (*)");
  EXPECT_EQ(app.schemeList.DisplayName(1), "FHWA");
  EXPECT_EQ(app.schemeList.IndexOfId(1), 1);
  EXPECT_TRUE(std::filesystem::exists(home.path() + "data/OrlentaWorkbench/schemes/Mine.owz"));
  EXPECT_TRUE(std::filesystem::exists(home.path() + "data/OrlentaWorkbench/schemes/list.olz"));
}

}  // namespace
}  // namespace owb
