#pragma once
// Where an update's files may go. A manifest names files relative to the installation folder;
// a name is taken only when it stays inside that folder: relative, no "." or ".." element, no
// empty element, no control characters. A backslash counts as a separator, so names written
// for either platform are judged alike.

#include <optional>
#include <string>
#include <string_view>

namespace owb {

// The name as a '/'-separated relative path, or nullopt when it could leave the folder.
std::optional<std::string> ConfinedRelativePath(std::string_view name);

// installDir + relative when no folder on the way that already exists leads elsewhere (a
// symbolic link out of the installation); nullopt otherwise. installDir ends with '/'.
std::optional<std::string> PathInsideInstallation(const std::string& installDir,
                                                  const std::string& relative);

// The name appended to the update address: characters a URL path cannot carry (blanks,
// controls, '#', '?', non-ASCII bytes, ...) percent-encoded, everything else unchanged.
std::string UrlPathOf(std::string_view relative);

}  // namespace owb
