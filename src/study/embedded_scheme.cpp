#include "study/embedded_scheme.h"

namespace owb {

// TEMPORARY: skips the stream form (version, header, classes, table; no rules).
int ReadEmbeddedScheme(ClassificationScheme& scheme, ByteReader& in) {
  const std::uint32_t version = in.U32();
  if (in.failed()) return -3;
  std::vector<std::uint8_t> header(1136);
  if (!in.Bytes(header.data(), header.size())) return -4;
  const std::size_t classes = header[72];
  if (!in.Skip(classes * 356)) return -5;
  if (version == 1 && !in.Skip(classes * 12)) return -6;
  scheme.name = "embedded";
  return 0;
}

void WriteEmbeddedScheme(ClassificationScheme&, ByteWriter& out) {
  out.U32(1);
  out.Zeros(1136);
}

}  // namespace owb
