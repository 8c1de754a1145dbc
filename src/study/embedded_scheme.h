#pragma once
// The classification scheme a study file carries, in the stream form of scheme files.
// TEMPORARY seam until the scheme file reader is available.

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "schemes/classification_scheme.h"

namespace owb {

int ReadEmbeddedScheme(ClassificationScheme& scheme, ByteReader& in);
void WriteEmbeddedScheme(ClassificationScheme& scheme, ByteWriter& out);

}  // namespace owb
