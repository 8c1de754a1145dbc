#pragma once
// File names built from outside text (station IDs, lane names, locations, comments, typed names)
// must name a file in the export folder and nowhere else.

#include <string>
#include <string_view>

namespace owb {

// A name that stays in its folder: not empty, no path separator ('/' or '\'), no control
// character, and not "." or "..".
bool IsUsableFileName(std::string_view name);

// Outside text made usable inside a file name: each separator and control character becomes a
// hyphen; a text that is only dots has every dot made a hyphen. An empty text stays empty.
std::string SafeFileNamePart(std::string_view text);

// The full path of a name in a folder: the folder, one '/', the name; the name alone for an
// empty folder.
std::string JoinExportPath(std::string_view folder, std::string_view name);

}  // namespace owb
