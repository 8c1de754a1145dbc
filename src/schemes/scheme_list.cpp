/*
 * Builds one list of schemes from a user folder and a delivered folder, and settles identity
 * clashes between them. LoadSchemeList reads the known-schemes record, loads the user files, then
 * loads the delivered files that no user file of the same name hides, and rewrites the record from
 * the usable entries. Each clash is settled as soon as it is found: the file the record names
 * keeps the identity. A losing user scheme gets a fresh random identity and a losing delivered one
 * gets 999, and both are saved back at once. Every lookup reads entries_, and each Reload rebuilds
 * entries_, so indices and Entry pointers must be looked up again after a delete or a save.
 */
#include "schemes/scheme_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "schemes/scheme_file.h"

namespace owb {
namespace {

// A '/' is added only when the folder is not empty and does not already end in one: ("schemes",
// "a.owz") gives "schemes/a.owz", and an empty folder gives the bare name.
std::string JoinPath(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path.append(name);
  return path;
}

// The name is cut at its last full stop: "a.b.owz" gives "a.b", a name without a full stop stays
// whole, and ".owz" gives an empty name.
std::string WithoutExtension(std::string_view name) {
  std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

bool IsUsable(const ClassificationSchemeExtended& e) { return e.kind == kSchemeUsable; }

}  // namespace

std::vector<std::string> ListSchemeFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  std::vector<std::string> names;
  if (folder.empty()) return names;
  std::error_code ec;
  // The error_code overload lets a folder that cannot be opened give an empty list instead of
  // throwing.
  fs::directory_iterator it(folder, ec);
  if (ec) return names;
  for (const fs::directory_entry& entry : it) {
    std::error_code typeError;
    // An entry whose type cannot be read counts as not a regular file and is skipped.
    if (!entry.is_regular_file(typeError)) continue;
    std::string name = entry.path().filename().string();
    if (name.size() > 255) continue;  // longer than any name a list record can hold
    // extension() of a file named only ".owz" is empty, so such a file is not listed.
    if (entry.path().extension() == kSchemeFileExtension) names.push_back(std::move(name));
  }
  // The names are sorted so that LoadSchemeList can test membership by binary search, and so that
  // files, and their clashes, are met in name order.
  std::sort(names.begin(), names.end());
  return names;
}

bool IsPlainFileName(std::string_view name) {
  // Both '/' and '\\' are refused on every platform, and so is an embedded NUL.
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

std::string SafeSchemeFileName(std::string_view name) {
  std::string safe(name);
  for (char& c : safe) {
    const bool control = static_cast<unsigned char>(c) < 32;
    if (control || std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) c = '-';
  }
  // Only the last character changes: "." becomes "-", ".." becomes ".-" and "a.." becomes "a.-",
  // so the result is never "." or "..".
  if (!safe.empty() && safe.back() == '.') safe.back() = '-';
  return safe;
}

ClassificationSchemeList::ClassificationSchemeList(RandomSource random)
    : random_(std::move(random)) {}

std::string ClassificationSchemeList::UserPath(std::string_view fileName) const {
  return JoinPath(userFolder_, fileName);
}

std::string ClassificationSchemeList::DefaultPath(std::string_view fileName) const {
  return JoinPath(defaultFolder_, fileName);
}

// Only usable entries already in entries_ count, so a later file with the same identity is met as
// a clash when that file is loaded.
bool ClassificationSchemeList::IdTakenByOther(std::int32_t id, std::size_t self) const {
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (i != self && IsUsable(entries_[i]) && entries_[i].scheme.schemeId == id) return true;
  }
  return false;
}

// A user scheme that lost an identity clash gets a new identity and is written back, keeping
// the identity it had as its original one.
void ClassificationSchemeList::Renumber(ClassificationSchemeExtended& e, std::size_t self) {
  e.scheme.originalId = e.scheme.schemeId;
  std::int32_t id;
  do {
    // self is skipped, so the entry's own old identity does not block the draw.
    id = NewSchemeId(random_);
  } while (IdTakenByOther(id, self));
  e.scheme.schemeId = id;
  // The save's result is not checked. The checksum is taken after the save because saving changes
  // the scheme's checksum and cleared areas.
  SaveScheme(e.scheme, UserPath(e.userFileName.view()));
  e.storedChecksum = SchemeChecksum(e.scheme);
}

// A delivered scheme that lost an identity clash is set aside under the identity 999.
void ClassificationSchemeList::MarkDeliveredClash(ClassificationSchemeExtended& e) {
  // Kind 3 removes the entry from the usable set, so lookups and later clash checks no longer see
  // it.
  e.kind = kSchemeDeliveredRenumbered;
  e.scheme.originalId = e.scheme.schemeId;
  e.scheme.schemeId = kClashedDeliveredId;
  SaveScheme(e.scheme, DefaultPath(e.defaultFileName.view()));
  e.storedChecksum = SchemeChecksum(e.scheme);
}

void ClassificationSchemeList::LoadEntry(ClassificationSchemeExtended& e, const std::string& path,
                                         bool delivered) {
  int result;
  try {
    result = LoadScheme(e.scheme, path);
  } catch (const SchemeVersionError&) {
    // A scheme of a newer program: listed, never offered.
    e.scheme.Clear();
    // The error is mapped to a negative result so that the check below gives kind 1.
    result = kSchemeVersionShort;
  }
  // This is set after loading because reading resets protectedId to 0. The delivered clash check
  // and the record's file name both depend on it.
  e.scheme.protectedId = delivered ? 1 : 0;
  // Positive results (rules read, tree repaired) are not failures here; such a scheme is unusable
  // only when SchemeIsDamaged says so.
  e.storedChecksum = SchemeChecksum(e.scheme);
  // A file that cannot be read leaves an all-zero scheme, whose checksum would match; it is
  // not usable all the same.
  if (result < 0 || SchemeIsDamaged(e.scheme)) e.kind = kSchemeChangedOutside;
}

int ClassificationSchemeList::LoadSchemeList(const std::string& userFolder,
                                             const std::string& defaultFolder) {
  userFolder_ = userFolder;
  defaultFolder_ = defaultFolder;
  entries_.clear();

  ClassificationSchemeFileList known;
  // Without a user folder no record is read or written. An unreadable record counts as empty, so
  // every clash then takes the else branch below.
  const std::string knownPath = userFolder_.empty() ? "" : UserPath(kKnownSchemesFileName);
  if (ReadKnownSchemes(known, knownPath) != 0) known.records.clear();

  const std::vector<std::string> userNames = ListSchemeFiles(userFolder_);
  const std::vector<std::string> defaultNames = ListSchemeFiles(defaultFolder_);
  auto inUserFolder = [&](const std::string& name) {
    return std::binary_search(userNames.begin(), userNames.end(), name);
  };
  auto inDefaultFolder = [&](const std::string& name) {
    return std::binary_search(defaultNames.begin(), defaultNames.end(), name);
  };
  std::size_t deliveredCount = 0;
  // Hidden delivered files get no entry, so this reserve matches the final size.
  for (const std::string& name : defaultNames) deliveredCount += inUserFolder(name) ? 0 : 1;
  entries_.reserve(userNames.size() + deliveredCount);

  for (const std::string& name : userNames) {
    const std::size_t self = entries_.size();
    entries_.emplace_back();
    ClassificationSchemeExtended& e = entries_.back();
    e.userFileName = name;
    LoadEntry(e, UserPath(name), false);
    if (IsUsable(e)) {
      for (std::size_t t = 0; t < self; ++t) {
        ClassificationSchemeExtended& earlier = entries_[t];
        // Earlier usable user entries already hold distinct identities, so at most one of them can
        // match. With a.owz and b.owz both holding 5000 and neither recorded, a.owz is renumbered
        // and b.owz keeps 5000.
        if (!IsUsable(earlier) || earlier.scheme.schemeId != e.scheme.schemeId) continue;
        // The file that the known-schemes file remembers with this identity keeps it.
        if (known.Records(earlier.userFileName.view(), e.scheme.schemeId)) {
          Renumber(e, self);
        } else {
          Renumber(earlier, t);
        }
        break;
      }
    }
    // This runs after clash handling, so a renumbered scheme is judged by its new identity. The
    // unsigned cast makes a negative identity count as 1000 or more.
    if (static_cast<std::uint32_t>(e.scheme.schemeId) < 1000) e.kind = kSchemeIdOutOfRange;
    // A user file that hides a delivered one keeps both names; PlainName prefers the user name.
    if (inDefaultFolder(name)) e.defaultFileName = name;
  }

  for (const std::string& name : defaultNames) {
    if (inUserFolder(name)) continue;
    const std::size_t self = entries_.size();
    entries_.emplace_back();
    ClassificationSchemeExtended& e = entries_.back();
    e.defaultFileName = name;
    LoadEntry(e, DefaultPath(name), true);
    if (IsUsable(e)) {
      // Usable user schemes never hold a delivered identity, so a clash is between two
      // delivered files.
      for (std::size_t u = 0; u < self; ++u) {
        ClassificationSchemeExtended& earlier = entries_[u];
        // Only delivered entries (protectedId 1) take part. The record is looked up by the earlier
        // entry's delivered file name.
        if (!IsUsable(earlier) || !earlier.scheme.protectedId ||
            earlier.scheme.schemeId != e.scheme.schemeId) {
          continue;
        }
        if (known.Records(earlier.defaultFileName.view(), e.scheme.schemeId)) {
          MarkDeliveredClash(e);
        } else {
          MarkDeliveredClash(earlier);
        }
        break;
      }
    }
    // Delivered identities must be 0..999, and the cast makes a negative one out of range too. An
    // entry set to 999 keeps kind 3.
    if (static_cast<std::uint32_t>(e.scheme.schemeId) > 999) e.kind = kSchemeIdOutOfRange;
  }

  ClassificationSchemeFileList remembered;
  // Only usable entries are remembered, each under the name it was loaded from and with the
  // scheme's own checksum field, so damaged or set-aside files drop out of the record.
  for (const ClassificationSchemeExtended& e : entries_) {
    if (!IsUsable(e)) continue;
    ClassificationSchemeFileRecord r;
    r.fileName = e.scheme.protectedId ? e.defaultFileName : e.userFileName;
    r.schemeId = e.scheme.schemeId;
    r.checksum = e.scheme.checksum;
    remembered.records.push_back(r);
  }
  // The write's result is ignored; the function returns 0 in every case.
  if (!knownPath.empty()) WriteKnownSchemes(remembered, knownPath);
  return 0;
}

const ClassificationSchemeExtended* ClassificationSchemeList::Entry(int i) const {
  if (i < 0 || i >= count()) return nullptr;
  return &entries_[static_cast<std::size_t>(i)];
}

int ClassificationSchemeList::IndexOfUserFileName(std::string_view fileName) const {
  for (int i = 0; i < count(); ++i) {
    const ClassificationSchemeExtended& e = entries_[static_cast<std::size_t>(i)];
    if (IsUsable(e) && e.userFileName.view() == fileName) return i;
  }
  return -1;
}

int ClassificationSchemeList::IndexOfName(std::string_view plainName) const {
  for (int i = 0; i < count(); ++i) {
    // The first usable match wins, and user entries come before delivered ones in entries_.
    if (IsUsable(entries_[static_cast<std::size_t>(i)]) && PlainName(i) == plainName) return i;
  }
  return -1;
}

int ClassificationSchemeList::IndexOfId(std::int32_t schemeId) const {
  return IndexOfIdExcept(schemeId, -1);
}

int ClassificationSchemeList::IndexOfIdExcept(std::int32_t schemeId, int skippedIndex) const {
  for (int i = 0; i < count(); ++i) {
    const ClassificationSchemeExtended& e = entries_[static_cast<std::size_t>(i)];
    if (i != skippedIndex && IsUsable(e) && e.scheme.schemeId == schemeId) return i;
  }
  return -1;
}

int ClassificationSchemeList::IndexOfScheme(const ClassificationScheme* scheme) const {
  if (!scheme) return -2;
  // This finds the usable entry with the same identity, which need not be the entry holding this
  // object.
  return IndexOfId(scheme->schemeId);
}

std::string ClassificationSchemeList::PlainName(int i) const {
  const ClassificationSchemeExtended* e = Entry(i);
  if (!e) return "";
  if (!e->userFileName.empty()) return WithoutExtension(e->userFileName.view());
  if (!e->defaultFileName.empty()) return WithoutExtension(e->defaultFileName.view());
  return "";
}

std::string ClassificationSchemeList::DisplayName(int i) const {
  const ClassificationSchemeExtended* e = Entry(i);
  if (!e) return "";
  std::string name = PlainName(i);
  if (!e->userFileName.empty()) name += " (*)";
  return name;
}

int ClassificationSchemeList::DeleteScheme(int i) {
  const ClassificationSchemeExtended* e = Entry(i);
  if (!e || e->userFileName.empty()) return 1;
  // The path is copied before Reload, because Reload rebuilds entries_ and e then no longer names
  // this entry.
  const std::string path = UserPath(e->userFileName.view());
  std::error_code ec;
  std::filesystem::remove(path, ec);
  std::error_code stillThere;
  // Removal is judged by whether the path still exists, not by remove's error code. symlink_status
  // judges a link as itself rather than by its target.
  const bool removed = !std::filesystem::exists(std::filesystem::symlink_status(path, stillThere));
  // The list is reloaded whether or not the file went away, so callers must look up indices again.
  Reload();
  return removed ? 0 : 2;
}

int ClassificationSchemeList::SaveSchemeAs(ClassificationScheme& scheme,
                                           std::string_view fileName) {
  // 255 is the capacity of userFileName. The name is used as given, so a name without ".owz" is
  // saved but not listed after the reload.
  if (!IsPlainFileName(fileName) || fileName.size() > 255 || userFolder_.empty()) {
    return kSchemeCannotCreate;
  }
  // SaveScheme also changes the scheme passed in, setting its checksum and cleared areas before
  // writing.
  int result = SaveScheme(scheme, UserPath(fileName));
  Reload();
  return result;
}

}  // namespace owb
