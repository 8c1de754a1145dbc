/*
 * Reads and writes the known-schemes list as the marker, version 1 and fixed-size records through
 * ReadRecord and WriteRecord. The return codes tell an empty path, a failed open, a wrong marker
 * and a wrong version apart.
 */
#include "schemes/known_schemes.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace owb {

bool ClassificationSchemeFileList::Records(std::string_view fileName, std::int32_t schemeId) const {
  for (const ClassificationSchemeFileRecord& r : records) {
    // Both the identity and the file name have to match; a linear search.
    if (r.schemeId == schemeId && r.fileName.view() == fileName) return true;
  }
  return false;
}

int ReadKnownSchemesData(ClassificationSchemeFileList& list, ByteReader& in) {
  // Cleared first, so a failed read leaves the list empty.
  list.records.clear();
  std::span<const std::uint8_t> marker = in.Take(kKnownSchemesMarkerSize);
  if (marker.size() != kKnownSchemesMarkerSize ||
      std::memcmp(marker.data(), kKnownSchemesMarker, kKnownSchemesMarkerSize) != 0) {
    return 2;
  }
  // has(4) is checked first, so bytes that end right after the marker give 3.
  if (!in.has(4) || in.U32() != 1) return 3;
  list.records.reserve(in.remaining() / kKnownSchemeRecordSize);
  // Bytes after the last whole record are ignored, e.g. 1100 bytes give two records and leave 60
  // unread.
  while (in.has(kKnownSchemeRecordSize)) {
    ClassificationSchemeFileRecord r;
    ReadRecord(in, r);
    list.records.push_back(r);
  }
  return 0;
}

int ReadKnownSchemes(ClassificationSchemeFileList& list, const std::string& path) {
  list.records.clear();
  if (path.empty()) return 1;
  std::ifstream file(path, std::ios::binary);
  if (!file) return -1;
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                  std::istreambuf_iterator<char>());
  ByteReader in(bytes);
  return ReadKnownSchemesData(list, in);
}

void WriteKnownSchemesData(const ClassificationSchemeFileList& list, ByteWriter& out) {
  out.Bytes(kKnownSchemesMarker, kKnownSchemesMarkerSize);
  out.U32(1);
  for (const ClassificationSchemeFileRecord& r : list.records) WriteRecord(out, r);
}

int WriteKnownSchemes(const ClassificationSchemeFileList& list, const std::string& path) {
  if (path.empty()) return 1;
  std::error_code ec;
  // Errors from remove, such as a missing file, are ignored through ec.
  std::filesystem::remove(path, ec);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return -1;
  ByteWriter out;
  WriteKnownSchemesData(list, out);
  bool written = std::fwrite(out.bytes().data(), 1, out.size(), file) == out.size();
  // fclose runs even after a short write, and a failing close also counts as not written.
  written = std::fclose(file) == 0 && written;
  return written ? 0 : -1;
}

}  // namespace owb
