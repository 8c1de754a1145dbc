// The recent files list and its registry values; the open and save dialogs' filters.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/recent_files.h"
#include "gui/window_dialogs.h"
#include "platform/memory_registry_store.h"

namespace owb {
namespace {

// Tests that RecentFiles keeps paths newest first with no repeats and at most ten, saves them as
// numbered string values under a RecentFiles subkey of the given key, and loads them back while
// skipping gaps and values that are not strings. They also check that QtFileFilter turns
// pipe-separated description and pattern pairs into Qt's filter text. An in-memory registry store
// holds the values, so Save and Load are checked by reading it directly.
constexpr char kKey[] = "\\SOFTWARE\\OrlentaWorkbench";

TEST(RecentFiles, NewestFirstWithoutRepeatsAndAtMostTen) {
  RecentFiles recent;
  for (int i = 1; i <= 12; ++i) recent.Add("/data/study" + std::to_string(i) + ".owb");
  ASSERT_EQ(recent.paths().size(), 10u);
  EXPECT_EQ(recent.paths().front(), "/data/study12.owb");
  // Adding study1 to study12 pushes out the two oldest, study1 and study2, leaving study12 down to
  // study3.
  EXPECT_EQ(recent.paths().back(), "/data/study3.owb");

  // Opening a listed file again moves it to the top; nothing falls off.
  recent.Add("/data/study5.owb");
  ASSERT_EQ(recent.paths().size(), 10u);
  EXPECT_EQ(recent.paths()[0], "/data/study5.owb");
  EXPECT_EQ(recent.paths()[1], "/data/study12.owb");
  EXPECT_EQ(std::count(recent.paths().begin(), recent.paths().end(), "/data/study5.owb"), 1);
  EXPECT_EQ(recent.paths().back(), "/data/study3.owb");
}

TEST(RecentFiles, StoredAsFile1ToFile10UnderRecentFiles) {
  MemoryRegistryStore store;
  RegistryErrors errors;
  RecentFiles recent;
  recent.Add("/data/b.owb");
  recent.Add("/data/a.owb");
  recent.Save(store, kKey, errors);
  EXPECT_TRUE(errors.empty());
  const std::string sub = std::string(kKey) + "\\RecentFiles";
  // The path added last is newest, so a.owb becomes File1.
  EXPECT_EQ(store.ReadString(sub, "File1").valueOr(""), "/data/a.owb");
  EXPECT_EQ(store.ReadString(sub, "File2").valueOr(""), "/data/b.owb");
  EXPECT_FALSE(store.ReadString(sub, "File3").ok());

  RecentFiles again;
  again.Load(store, kKey, errors);
  EXPECT_EQ(again.paths(), recent.paths());

  // A shorter list removes the values it no longer uses.
  RecentFiles one;
  one.Add("/data/c.owb");
  one.Save(store, kKey, errors);
  // Saving a one-entry list over the same store deletes File2, which the shorter list no longer
  // uses.
  EXPECT_FALSE(store.ReadString(sub, "File2").ok());
}

TEST(RecentFiles, GapsAndValuesOfTheWrongTypeAreSkipped) {
  MemoryRegistryStore store;
  const std::string sub = std::string(kKey) + "\\RecentFiles";
  store.Put(sub, "File1", RegValue(std::string("/data/one.owb")));
  store.Put(sub, "File3", RegValue(std::int32_t{7}));
  store.Put(sub, "File4", RegValue(std::string("/data/four.owb")));
  store.Put(sub, "File5", RegValue(std::string("/data/one.owb")));
  RegistryErrors errors;
  RecentFiles recent;
  recent.Load(store, kKey, errors);
  // The missing File2 is skipped quietly, File5 repeats File1 and is dropped, and only the number
  // in File3 is reported as an error.
  EXPECT_EQ(recent.paths(), (std::vector<std::string>{"/data/one.owb", "/data/four.owb"}));
  EXPECT_EQ(errors.size(), 1u);  // File3 holds a number
}

TEST(FileDialogFilter, PairsBecomeQtFilters) {
  // Each description is kept with its commas turned to spaces, its pattern is dropped, and the
  // pairs are joined with ";;".
  EXPECT_EQ(QtFileFilter("All Traffic Files (*.owb,*.oxd)|*.owb;*.oxd|Orlenta Workbench Data File (*.owb)|*.owb|"
                         "Orlenta Data File (*.oxd)|*.oxd"),
            "All Traffic Files (*.owb *.oxd);;Orlenta Workbench Data File (*.owb);;Orlenta Data File (*.oxd)");
  EXPECT_EQ(QtFileFilter("Old Orlenta Workbench Data File (*.owb)|*.owb"), "Old Orlenta Workbench Data File (*.owb)");
  EXPECT_EQ(QtFileFilter(""), "");
}

}  // namespace
}  // namespace owb
