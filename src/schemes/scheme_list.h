#pragma once
// The scheme list: every scheme file of the user's schemes folder and of the delivered folder,
// gathered into one list with a stable identity per scheme. A user file with the same name as a
// delivered file hides the delivered one. Only usable entries (kind 0) are offered when a
// scheme is chosen; a scheme editor may show every entry.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/fixed_text.h"
#include "schemes/classification_scheme.h"
#include "schemes/known_schemes.h"

namespace owb {

inline constexpr char kSchemeFileExtension[] = ".owz";

enum SchemeKind : std::uint8_t {
  kSchemeUsable = 0,
  kSchemeChangedOutside = 1,      // the checksum in the file does not match, or it cannot be read
  kSchemeIdOutOfRange = 2,        // user scheme with identity 0..999, delivered scheme without
  kSchemeDeliveredRenumbered = 3, // a delivered scheme whose identity clashed, now 999
};

// Identity given to a delivered scheme whose identity clashed with a known scheme.
inline constexpr std::int32_t kClashedDeliveredId = 999;

struct ClassificationSchemeExtended {
  FixedText<255> userFileName;     // in the user folder; empty for an unchanged delivered scheme
  FixedText<255> defaultFileName;  // in the delivered folder (also set for a user file that
                                   // hides a delivered one)
  std::uint32_t storedChecksum = 0;  // SchemeChecksum of the scheme as loaded or saved
  ClassificationScheme scheme;
  std::uint8_t kind = kSchemeUsable;
};

class ClassificationSchemeList {
 public:
  explicit ClassificationSchemeList(RandomSource random = DefaultRandomSource());

  // Loads both folders (each path names a folder, with or without a final '/') and rewrites the
  // user folder's "list.olz". Returns 0.
  int LoadSchemeList(const std::string& userFolder, const std::string& defaultFolder);
  // Loads again from the same folders.
  int Reload() { return LoadSchemeList(userFolder_, defaultFolder_); }

  const std::string& userFolder() const { return userFolder_; }
  const std::string& defaultFolder() const { return defaultFolder_; }

  // Entries by position, of every kind.
  int count() const { return static_cast<int>(entries_.size()); }
  const ClassificationSchemeExtended* Entry(int i) const;
  const std::vector<ClassificationSchemeExtended>& entries() const { return entries_; }

  // Lookups over usable entries; -1 when none matches.
  int IndexOfUserFileName(std::string_view fileName) const;
  int IndexOfName(std::string_view plainName) const;
  int IndexOfId(std::int32_t schemeId) const;
  int IndexOfIdExcept(std::int32_t schemeId, int skippedIndex) const;
  // By the scheme's identity; -2 without a scheme.
  int IndexOfScheme(const ClassificationScheme* scheme) const;

  // The user file name without extension, else the delivered one, else empty.
  std::string PlainName(int i) const;
  // The plain name, with " (*)" for a scheme of the user folder (as the selection lists show).
  std::string DisplayName(int i) const;

  // Deletes entry i's user file and loads the list again: 0; 1 when i is not valid or the entry
  // has no user file (delivered schemes cannot be deleted); 2 when the file could not be removed
  // (the list is loaded again).
  int DeleteScheme(int i);
  // Saves the scheme into the user folder under fileName (a plain file name) and loads the list
  // again. Returns SaveScheme's result; -2 for a name that would leave the folder.
  int SaveSchemeAs(ClassificationScheme& scheme, std::string_view fileName);

 private:
  std::string UserPath(std::string_view fileName) const;
  std::string DefaultPath(std::string_view fileName) const;
  bool IdTakenByOther(std::int32_t id, std::size_t self) const;
  void Renumber(ClassificationSchemeExtended& e, std::size_t self);
  void MarkDeliveredClash(ClassificationSchemeExtended& e);
  void LoadEntry(ClassificationSchemeExtended& e, const std::string& path, bool delivered);

  RandomSource random_;
  std::string userFolder_;
  std::string defaultFolder_;
  std::vector<ClassificationSchemeExtended> entries_;
};

// The scheme file names of a folder ("*.owz"), sorted; empty when the folder cannot be read.
std::vector<std::string> ListSchemeFiles(const std::string& folder);

// True when a name names a file inside its folder: not empty, no path separator, not "." or "..".
bool IsPlainFileName(std::string_view name);

// A scheme name made usable as a file name: every control character and each of < > : " / \ |
// ? * becomes a hyphen, and so does a full stop at the end. The result never leaves its folder
// (it has no separator and is never "." or ".."); an empty name stays empty.
std::string SafeSchemeFileName(std::string_view name);

}  // namespace owb
