#pragma once
// The update manifest "update.nfo": ANSI text with CR LF line ends, kept whole by the updater
// between a check and the update that follows it.
//
//   Version: a.b.c.d      the newest release; must stand at the very start
//   File: <path>          a program file
//   Firmware: <path>      a firmware image
//   Scheme: <path>        a classification scheme file
//   Message: <path>       a text shown to the user after the update
//
// The entries are read the way earlier releases of the program read them, so a manifest means
// the same to every release: the text is consumed from the front, one kind after the other, and
// each entry found removes everything up to the end of its line. Entries of a kind are therefore
// only seen when they stand after every entry of the kinds read before it, and the last
// character of each line (the carriage return) is dropped from its name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace owb {

enum class UpdateItemKind { File, Firmware, Scheme, Message };

struct UpdateItem {
  UpdateItemKind kind;
  std::string name;  // as written in the manifest, relative to the update address
};

// The version offered: the manifest must begin with "Version:"; its first nine characters are
// dropped and the rest of the first line, trimmed, is the version. nullopt when the manifest
// does not begin so.
std::optional<std::string> OfferedVersion(std::string_view manifest);

// The entries in the order the update handles them: every File, then Firmware, Scheme and
// Message entries.
std::vector<UpdateItem> ManifestItems(std::string_view manifest);

const char* UpdateItemKeyword(UpdateItemKind kind);

}  // namespace owb
