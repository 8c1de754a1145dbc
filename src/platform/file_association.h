#pragma once
// Whether ".owb" study files open with Orlenta Workbench, for the current user. The package
// installs the MIME type and a desktop entry that can open it; this makes the program the
// type's default (through xdg-mime, started without a shell) or takes the association back.

#include <string>
#include <string_view>

namespace owb {

inline constexpr std::string_view kStudyMimeType = "application/x-orlenta-workbench-study";
inline constexpr std::string_view kDesktopEntryId = "orlenta-workbench.desktop";

// open: `xdg-mime default` makes the desktop entry the default for study files (and drops an
// earlier taking-back). !open: the entry is removed as default and listed among the removed
// associations of the user's mimeapps.list, which xdg-mime itself cannot do (desktops then no
// longer offer the program for the type, although its desktop entry names it). False (with the
// reason in error) when xdg-mime is missing or fails, or the list cannot be written.
bool SetStudyFileAssociation(bool open, std::string* error);

// The user's mimeapps.list text with desktopId associated with mimeType (dropped from the
// "Removed Associations" section) or not (dropped from "Default Applications" and "Added
// Associations", added to "Removed Associations"). Every other line is kept as it stands.
std::string EditMimeAppsList(std::string_view list, std::string_view mimeType,
                             std::string_view desktopId, bool associate);

// $XDG_CONFIG_HOME/mimeapps.list, else ~/.config/mimeapps.list; empty without either.
std::string UserMimeAppsListPath();

}  // namespace owb
