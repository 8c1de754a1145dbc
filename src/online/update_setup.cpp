/*
 * Builds the updater's setup for the running program. It reads the address override from the
 * preferences key and otherwise falls back to the release or pre-release folder. It then splits
 * the running executable's path into the installation prefix and the program's path below that
 * prefix. Finally it adds the compiled-in public key and the caller's callbacks.
 */
#include "online/update_setup.h"

#include <algorithm>

#include "online/update_key.h"
#include "platform/program_path.h"

namespace owb {

std::string UpdateAddress(RegistryStore& store, std::string_view registryKey, bool prerelease) {
  std::string address = store.ReadString(registryKey, kUpdateAddressValue).valueOr("");
  if (address.empty()) {
    address = std::string(prerelease ? kBetaUpdateAddress : kReleaseUpdateAddress);
  }
  // Fetch appends file names straight after the address, so an override ending in "dir" becomes
  // "dir/" and names land inside that folder.
  if (address.back() != '/') address.push_back('/');
  return address;
}

UpdateSetup RunningProgramUpdateSetup(RegistryStore& store, std::string_view registryKey,
                                      bool prerelease,
                                      std::function<int(std::string_view)> compareVersion,
                                      std::function<void(std::string_view)> log,
                                      bool logExchange) {
  UpdateSetup setup;
  setup.address = UpdateAddress(store, registryKey, prerelease);
  const std::string program = RunningExecutablePath();
  setup.installDir = InstallationPrefixOf(program);
  // std::min keeps substr in range when the prefix is longer than the path. In that case
  // executable comes out empty, and KnowsItsInstallation then refuses to write anything.
  setup.executable = program.substr(std::min(program.size(), setup.installDir.size()));
  setup.publicKey = kUpdatePublicKey;
  setup.compareVersion = std::move(compareVersion);
  setup.log = std::move(log);
  setup.logExchange = logExchange;
  return setup;
}

}  // namespace owb
