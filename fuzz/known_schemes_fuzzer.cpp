// The known-schemes file "list.olz": any bytes end in a result code, and what was read writes
// back and reads again unchanged.
#include <cstddef>
#include <cstdint>

#include "schemes/known_schemes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace owb;
  ClassificationSchemeFileList list;
  ByteReader in(data, size);
  int result = ReadKnownSchemesData(list, in);
  if (result != 0 && result != 2 && result != 3) __builtin_trap();
  if (result != 0) return 0;
  ByteWriter out;
  WriteKnownSchemesData(list, out);
  ClassificationSchemeFileList back;
  ByteReader again(out.bytes());
  if (ReadKnownSchemesData(back, again) != 0 || !(back.records == list.records)) __builtin_trap();
  return 0;
}
