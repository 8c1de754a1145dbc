#pragma once
// The scheme editor's access code: typing it on the editor's page opens the advanced mode
// (identities shown and editable, schemes of every kind listed). Kept under the preferences key
// so that a site can change it; a store without the value gives the default.

#include <string>
#include <string_view>

#include "platform/registry_store.h"
#include "settings/registry_fields.h"

namespace owb {

inline constexpr char kDefaultSchemeAccessCode[] = "owbadv";
inline constexpr StoredValue<std::string> kSchemeAccessCodeValue{"SchemeEditorAccessCode"};

// The stored code, or the default when none (or an empty one) is stored.
std::string LoadSchemeAccessCode(RegistryStore& store, std::string_view preferencesKey);

}  // namespace owb
