// Firmware images from the firmware folder: Intel HEX text of any shape. Whatever loads must
// keep every block inside its bounds and account for every data byte.

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "comms/hex_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The length picks the model geometry: 8 KiB in blocks of 64, or 64 KiB in blocks of 256.
  const bool large = (size & 1) != 0;
  std::vector<std::uint8_t> text(data, data + size);
  owb::HexFile hex;
  if (hex.Parse(text, large ? 65536 : 8192, large ? 256 : 64) != 0) return 0;
  std::uint64_t filled = 0;
  std::uint32_t sum = 0;
  std::size_t used = 0;
  for (const owb::HexBlock& block : hex.blocks()) {
    if (block.fill == 0) continue;
    ++used;
    if (block.fill > hex.blockSize() || block.bytes.size() != hex.blockSize()) std::abort();
    filled += block.fill;
    for (std::uint32_t i = 0; i < block.fill; ++i) sum += block.bytes[i];
  }
  if (used != hex.blocksUsed() || filled != hex.length() || sum != hex.checksum()) std::abort();
  return 0;
}
