/*
 * Makes or takes back the user's association of study files with the program's desktop entry.
 * SetStudyFileAssociation runs xdg-mime default only when associating, then in either case reads
 * the user's mimeapps.list (found by UserMimeAppsListPath), passes its text through
 * EditMimeAppsList and writes the result atomically when it changed. EditMimeAppsList walks the
 * list line by line while tracking the current section; it splits lines of the form "type=a;b;"
 * into entries with EntriesFor and rebuilds them with JoinEntries, and every other line passes
 * through as it stands.
 */
#include "platform/file_association.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/child_process.h"
#include "platform/file_io.h"
#include "platform/folders.h"

namespace owb {
namespace {

constexpr int kXdgMimeTimeoutMs = 30000;
// A list longer than 1u << 20 = 1,048,576 bytes comes back from ReadFileBytes as TooLarge, which
// SetStudyFileAssociation reports as a read failure.
constexpr std::size_t kMaxListBytes = 1u << 20;

constexpr std::string_view kDefaultSection = "[Default Applications]";
constexpr std::string_view kAddedSection = "[Added Associations]";
constexpr std::string_view kRemovedSection = "[Removed Associations]";

// A trailing carriage return is stripped too, so lists with CRLF line ends still match section
// headers and type names.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// The '\n' is not kept, and a final newline adds no empty line: "a\nb\n" gives two lines. Inner
// blank lines stay as empty strings, so unchanged input that ends in a newline comes back
// identical once EditMimeAppsList appends '\n' to each line.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The desktop entries of "type=a.desktop;b.desktop;" when the line is about mimeType.
std::optional<std::vector<std::string>> EntriesFor(const std::string& line,
                                                  std::string_view mimeType) {
  // Only the first '=' separates the name from the value. A line without '=' (a blank line or a
  // header) yields nullopt.
  const std::size_t eq = line.find('=');
  if (eq == std::string::npos || Trim(std::string_view(line).substr(0, eq)) != mimeType) {
    return std::nullopt;
  }
  std::vector<std::string> entries;
  std::string_view rest = Trim(std::string_view(line).substr(eq + 1));
  // Empty items from doubled or trailing ';' are dropped: " a.desktop;;b.desktop; " gives
  // a.desktop and b.desktop.
  while (!rest.empty()) {
    const std::size_t semi = rest.find(';');
    const std::string_view item = Trim(rest.substr(0, semi));
    if (!item.empty()) entries.emplace_back(item);
    if (semi == std::string_view::npos) break;
    rest.remove_prefix(semi + 1);
  }
  return entries;
}

std::string JoinEntries(std::string_view mimeType, const std::vector<std::string>& entries) {
  std::string line(mimeType);
  line += '=';
  for (const std::string& e : entries) line += e + ";";
  return line;
}

}  // namespace

std::string EditMimeAppsList(std::string_view list, std::string_view mimeType,
                             std::string_view desktopId, bool associate) {
  std::vector<std::string> lines = SplitLines(list);
  std::vector<std::string> out;
  // Empty until the first header, so lines before any section are never edited.
  std::string_view section;
  bool listedAsRemoved = false;
  std::optional<std::size_t> removedSectionEnd;  // where a new "removed" line would go
  for (const std::string& line : lines) {
    const std::string_view trimmed = Trim(line);
    if (!trimmed.empty() && trimmed.front() == '[') {
      // On leaving the removed section, this records where its lines end in out, so a new removed
      // line can be inserted there later. If there are several removed sections, the last one
      // wins.
      if (section == kRemovedSection) removedSectionEnd = out.size();
      // Unknown headers map to "other", whose lines are never edited.
      section = trimmed == kDefaultSection   ? kDefaultSection
                : trimmed == kAddedSection   ? kAddedSection
                : trimmed == kRemovedSection ? kRemovedSection
                                             : std::string_view("other");
      out.push_back(line);
      continue;
    }
    std::optional<std::vector<std::string>> entries = EntriesFor(line, mimeType);
    // Associating takes desktopId out of the removed section; taking back takes it out of the
    // default and added sections.
    const bool takeOut = associate ? section == kRemovedSection
                                   : section == kDefaultSection || section == kAddedSection;
    if (entries && takeOut) {
      std::erase(*entries, std::string(desktopId));
      // A line whose only entry was desktopId vanishes rather than staying as an empty "type=".
      if (!entries->empty()) out.push_back(JoinEntries(mimeType, *entries));
      continue;
    }
    // Taking back where the type already has a removed line: desktopId is appended once, never
    // twice, and the line is rewritten in joined form either way.
    if (entries && !associate && section == kRemovedSection) {
      listedAsRemoved = true;
      if (std::find(entries->begin(), entries->end(), desktopId) == entries->end()) {
        entries->emplace_back(desktopId);
      }
      out.push_back(JoinEntries(mimeType, *entries));
      continue;
    }
    out.push_back(line);
  }
  // Covers a removed section that runs to the end of the text.
  if (section == kRemovedSection) removedSectionEnd = out.size();

  // With "[Removed Associations]", "x=y;", "", "[Other]" the recorded end is 3. The blank line
  // moves it to 2, so the new line lands right after "x=y;".
  if (!associate && !listedAsRemoved) {
    const std::string line = JoinEntries(mimeType, {std::string(desktopId)});
    if (removedSectionEnd) {
      // Before the blank lines that separate the section from the next one.
      std::size_t at = *removedSectionEnd;
      while (at > 0 && Trim(out[at - 1]).empty()) --at;
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), line);
    } else {
      // Otherwise a fresh section is appended, set off by a blank line unless the text already
      // ends in one.
      if (!out.empty() && !Trim(out.back()).empty()) out.emplace_back();
      out.emplace_back(kRemovedSection);
      out.push_back(line);
    }
  }

  std::string text;
  for (const std::string& line : out) text += line + "\n";
  return text;
}

// XDG_CONFIG_HOME wins when it is set and non-empty, else $HOME/.config. The empty result tells
// callers there is nowhere to write.
std::string UserMimeAppsListPath() {
  const EnvLookup env = ProcessEnvironment();
  std::optional<std::string> config = env("XDG_CONFIG_HOME");
  if (!config || config->empty()) {
    const std::optional<std::string> home = env("HOME");
    if (!home || home->empty()) return {};
    config = *home + "/.config";
  }
  return *config + "/mimeapps.list";
}

bool SetStudyFileAssociation(bool open, std::string* error) {
  if (open) {
    const ProcessOutcome made = RunProcess(
        {"xdg-mime", "default", std::string(kDesktopEntryId), std::string(kStudyMimeType)},
        kXdgMimeTimeoutMs);
    // The reason given prefers RunProcess's own error, then the child's error output, then a fixed
    // text.
    if (!made.succeeded()) {
      if (error) {
        *error = !made.error.empty()       ? made.error
                 : !made.errorOutput.empty() ? made.errorOutput
                                             : "xdg-mime default failed";
      }
      return false;
    }
  }
  const std::string path = UserMimeAppsListPath();
  if (path.empty()) {
    if (error) *error = "no home folder";
    return false;
  }
  std::vector<std::uint8_t> bytes;
  const FileReadResult read = ReadFileBytes(path, bytes, kMaxListBytes);
  // CannotOpen is treated as an empty list, so taking back can create one. Every other failure,
  // including TooLarge and NotRegularFile, stops here.
  if (read != FileReadResult::Ok && read != FileReadResult::CannotOpen) {
    if (error) *error = "cannot read " + path;
    return false;
  }
  const std::string before(bytes.begin(), bytes.end());
  const std::string after = EditMimeAppsList(before, kStudyMimeType, kDesktopEntryId, open);
  // Unchanged text is not written back, so the file is left untouched.
  if (after == before) return true;
  const std::size_t slash = path.rfind('/');
  // The configuration folder may not exist yet when there was no list. Its creation result is not
  // checked, because a failed write reports the problem.
  if (slash != std::string::npos) CreateDirectories(path.substr(0, slash));
  const std::span<const std::uint8_t> out(reinterpret_cast<const std::uint8_t*>(after.data()),
                                          after.size());
  if (WriteFileAtomically(path, out) != FileWriteResult::Ok) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace owb
