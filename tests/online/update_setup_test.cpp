/*
 * Checks where the updater gets its download address and how it describes the running program.
 * UpdateAddress reads a string setting from the registry store and falls back to a built-in
 * folder, choosing a separate beta folder only for that default. RunningProgramUpdateSetup bundles
 * the address with the install folder, program path, public key and the caller's callbacks.
 */
#include "online/update_setup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "online/minisign.h"
#include "platform/memory_registry_store.h"
#include "platform/program_path.h"

namespace owb {
namespace {

constexpr const char* kKey = "\\SOFTWARE\\OrlentaWorkbench";

TEST(UpdateSetup, TheAddressIsASettingWithTheMakersFolderAsDefault) {
  MemoryRegistryStore store;
  EXPECT_EQ(UpdateAddress(store, kKey, false), "https://www.brenmoor.com/downloads/owb-update/");
  EXPECT_EQ(UpdateAddress(store, kKey, true),
            "https://www.brenmoor.com/downloads/owb-update-beta/");
  // An empty setting counts as unset.
  store.WriteString(kKey, "UpdateAddress", "");
  EXPECT_EQ(UpdateAddress(store, kKey, false), "https://www.brenmoor.com/downloads/owb-update/");
  // A set address is used for both channels and gets a trailing slash, so file names can be
  // appended directly.
  store.WriteString(kKey, "UpdateAddress", "https://mirror.example/owb");
  EXPECT_EQ(UpdateAddress(store, kKey, false), "https://mirror.example/owb/");
  EXPECT_EQ(UpdateAddress(store, kKey, true), "https://mirror.example/owb/");
}

TEST(UpdateSetup, TheRunningProgramIsFoundBelowItsPrefixWithTheCompiledInKey) {
  MemoryRegistryStore store;
  int compared = 0;
  std::vector<std::string> logged;
  // The version and log callbacks are passed through as given, which the counters below prove by
  // calling each once; the last argument turns on logExchange.
  const UpdateSetup setup = RunningProgramUpdateSetup(
      store, kKey, false, [&](std::string_view) { return ++compared; },
      [&](std::string_view line) { logged.emplace_back(line); }, true);
  // The tests run from <build>/tests/, as the program runs from <prefix>/bin/.
  EXPECT_EQ(setup.installDir,
            std::filesystem::canonical(OWB_TEST_BINARY_DIR).string() + "/");
  EXPECT_EQ(setup.executable, "tests/online_tests");
  // installDir followed by the relative executable must rebuild the path of the running binary.
  EXPECT_EQ(setup.installDir + setup.executable, RunningExecutablePath());
  EXPECT_EQ(setup.address, "https://www.brenmoor.com/downloads/owb-update/");
  // The compiled-in key must parse as a minisign public key.
  EXPECT_TRUE(ParseMinisignPublicKey(setup.publicKey)) << setup.publicKey;
  EXPECT_TRUE(setup.logExchange);
  setup.compareVersion("1.0");
  setup.log("line");
  EXPECT_EQ(compared, 1);
  EXPECT_EQ(logged, std::vector<std::string>{"line"});
}

}  // namespace
}  // namespace owb
