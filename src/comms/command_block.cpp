/*
 * Moves text in and out of NUL-terminated fields of the command block, one atomic byte at a time.
 */
#include "comms/command_block.h"

namespace owb {

void CommandBlock::SetText(int first, int bytes, std::string_view text) {
  for (int i = 0; i < bytes; ++i) {
    std::uint8_t c = 0;
    // The last byte of the field stays zero, so a 20-byte field holds at most 19 characters.
    if (i < bytes - 1 && static_cast<std::size_t>(i) < text.size()) c = static_cast<std::uint8_t>(text[i]);
    Store(first + i, c);
  }
}

std::string CommandBlock::Text(int first, int bytes) const {
  std::string text;
  for (int i = 0; i < bytes; ++i) {
    std::uint8_t c = Load(first + i);
    if (c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  return text;
}

}  // namespace owb
