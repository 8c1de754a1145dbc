#include "online/update_manifest.h"

#include <algorithm>

#include "core/text_util.h"

namespace owb {

const char* UpdateItemKeyword(UpdateItemKind kind) {
  switch (kind) {
    case UpdateItemKind::File: return "File: ";
    case UpdateItemKind::Firmware: return "Firmware: ";
    case UpdateItemKind::Scheme: return "Scheme: ";
    case UpdateItemKind::Message: return "Message: ";
  }
  return "";
}

std::optional<std::string> OfferedVersion(std::string_view manifest) {
  // The version line opens the manifest: one that starts otherwise, be it with a blank line,
  // offers nothing.
  if (manifest.substr(0, 8) != "Version:") return std::nullopt;
  std::string_view text = manifest.substr(std::min<std::size_t>(9, manifest.size()));
  text = text.substr(0, text.find('\n'));
  return std::string(TrimBlanksAndControls(text));
}

std::vector<UpdateItem> ManifestItems(std::string_view manifest) {
  std::vector<UpdateItem> items;
  std::string_view rest = manifest;
  for (UpdateItemKind kind : {UpdateItemKind::File, UpdateItemKind::Firmware,
                              UpdateItemKind::Scheme, UpdateItemKind::Message}) {
    const std::string_view keyword = UpdateItemKeyword(kind);
    for (std::size_t at = rest.find(keyword); at != std::string_view::npos;
         at = rest.find(keyword)) {
      std::string_view line = rest.substr(at + keyword.size());
      const std::size_t end = line.find('\n');
      line = line.substr(0, end);
      // The carriage return before the line feed: the last character goes whatever it is.
      if (!line.empty()) line.remove_suffix(1);
      items.push_back({kind, std::string(line)});
      rest = end == std::string_view::npos ? std::string_view()
                                           : rest.substr(at + keyword.size() + end + 1);
    }
  }
  return items;
}

}  // namespace owb
