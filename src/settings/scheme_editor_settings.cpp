/*
 * Reads the scheme editor access code, and gives the default when none or an empty one is stored.
 */
#include "settings/scheme_editor_settings.h"

namespace owb {

std::string LoadSchemeAccessCode(RegistryStore& store, std::string_view preferencesKey) {
  std::string code = kSchemeAccessCodeValue.Read(store, preferencesKey);
  return code.empty() ? std::string(kDefaultSchemeAccessCode) : code;
}

}  // namespace owb
