#pragma once
// The known-schemes file "list.olz" in the user's schemes folder: which file owned which scheme
// identity when the list was last loaded, so that two files claiming one identity can be told
// apart. Marker "OrlentaWorkbench.SchemeList", a 32-bit version 1, then 520-byte records.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/fixed_text.h"
#include "core/record_transfer.h"

namespace owb {

inline constexpr char kKnownSchemesMarker[] = "OrlentaWorkbench.SchemeList";
inline constexpr std::size_t kKnownSchemesMarkerSize = 27;
inline constexpr std::size_t kKnownSchemeRecordSize = 520;
inline constexpr char kKnownSchemesFileName[] = "list.olz";

struct ClassificationSchemeFileRecord {
  FixedText<255> fileName;
  std::int32_t schemeId = 0;
  std::uint32_t checksum = 0;          // the scheme's stored checksum
  std::array<std::uint8_t, 256> reserved{};

  bool operator==(const ClassificationSchemeFileRecord&) const = default;
};

template <class Io>
void Transfer(Io& io, RecordRef<Io, ClassificationSchemeFileRecord> r) {
  io(r.fileName, r.schemeId, r.checksum, r.reserved);
}

struct ClassificationSchemeFileList {
  std::vector<ClassificationSchemeFileRecord> records;

  // True when a record names this file with this identity.
  bool Records(std::string_view fileName, std::int32_t schemeId) const;
};

// Reads the records from the file's bytes (marker, version, records; a partial last record is
// ignored): 0, 2 wrong marker, 3 version other than 1.
int ReadKnownSchemesData(ClassificationSchemeFileList& list, ByteReader& in);
// 0, 1 for an empty path, -1 when the file cannot be opened, 2 wrong marker, 3 wrong version.
int ReadKnownSchemes(ClassificationSchemeFileList& list, const std::string& path);

void WriteKnownSchemesData(const ClassificationSchemeFileList& list, ByteWriter& out);
// Replaces the file: 0, 1 for an empty path, -1 when it cannot be created.
int WriteKnownSchemes(const ClassificationSchemeFileList& list, const std::string& path);

}  // namespace owb
