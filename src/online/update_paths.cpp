/*
 * Turns manifest names into paths and URL text: ConfinedRelativePath judges a name by its text
 * alone, PathInsideInstallation by resolving it on disk, and UrlPathOf encodes it for the download
 * address.
 */
#include "online/update_paths.h"

#include <filesystem>
#include <system_error>

namespace owb {
namespace {

bool IsControl(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7f;
}

// Characters that stand in a URL path as they are.
bool UrlSafe(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-._~/!$&'()*+,;=:@%").find(c) != std::string_view::npos;
}

}  // namespace

std::optional<std::string> ConfinedRelativePath(std::string_view name) {
  if (name.empty()) return std::nullopt;
  std::string path;
  std::string_view rest = name;
  while (true) {
    const std::size_t sep = rest.find_first_of("/\\");
    const std::string_view element = rest.substr(0, sep);
    // Examples: "bin\owb.exe" becomes "bin/owb.exe"; "/etc", "a//b", "a/" and "../x" each yield an
    // empty, "." or ".." element and are refused.
    if (element.empty() || element == "." || element == "..") return std::nullopt;
    for (char c : element) {
      if (IsControl(c)) return std::nullopt;
    }
    if (!path.empty()) path += '/';
    path += element;
    if (sep == std::string_view::npos) break;
    rest.remove_prefix(sep + 1);
  }
  return path;
}

std::optional<std::string> PathInsideInstallation(const std::string& installDir,
                                                  const std::string& relative) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // weakly_canonical resolves symbolic links among the parts that exist, so a linked folder is
  // judged by where it really leads.
  const fs::path root = fs::weakly_canonical(installDir, ec);
  if (ec || root.empty()) return std::nullopt;
  const fs::path target = fs::weakly_canonical(fs::path(installDir) / relative, ec);
  if (ec) return std::nullopt;
  // Every element of the canonical root must start the canonical target.
  auto t = target.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++t) {
    if (r->empty()) continue;  // the empty element after a trailing separator
    if (t == target.end() || *t != *r) return std::nullopt;
  }
  // A target equal to the root names the folder itself, not a file in it, and is refused.
  if (t == target.end()) return std::nullopt;
  return installDir + relative;
}

std::string UrlPathOf(std::string_view relative) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url;
  for (char c : relative) {
    if (UrlSafe(c)) {
      url += c;
    } else {
      const auto u = static_cast<unsigned char>(c);
      url += '%';
      // High nibble then low nibble: a blank (0x20) becomes "%20".
      url += kHex[u >> 4];
      url += kHex[u & 15];
    }
  }
  return url;
}

}  // namespace owb
