/*
 * Converts between Windows-1252 and UTF-8. Only bytes 0x80 to 0x9F differ from their Unicode code
 * points, so kHighControls holds just those 32. Decoding indexes that table, while encoding
 * searches it.
 */
#include "core/code_page.h"

#include <array>
#include <cstdint>

namespace owb {
namespace {

// Unicode code points of bytes 0x80..0x9F.
constexpr std::array<std::uint16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// ASCII and bytes 0xA0 to 0xFF equal their code points.
std::uint32_t CodePointOf(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

// At most three bytes are written, which covers every value CodePointOf returns, since none
// exceeds 0x2122.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// 0x20AC is found at index 0, giving byte 0x80. 0x81 is found at index 1, giving 0x81 back. A code
// point in no table slot becomes '?'.
char ByteOf(std::uint32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
  for (std::size_t i = 0; i < kHighControls.size(); ++i) {
    if (kHighControls[i] == cp) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) AppendUtf8(out, CodePointOf(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToCp1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto lead = static_cast<unsigned char>(text[i]);
    // Counts the continuation bytes the lead byte announces; a stray continuation byte or an
    // invalid lead gives -1.
    int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
                                : (lead & 0xF8) == 0xF0 ? 3 : -1;
    // A sequence cut off by the end of the text gives '?' and moves on by one byte only, so the
    // bytes after it are examined again.
    if (extra < 0 || (extra > 0 && i + extra >= text.size())) {
      out.push_back('?');
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte: 0x1F for two-byte, 0x0F for three-byte and 0x07 for
    // four-byte sequences.
    std::uint32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      auto cont = static_cast<unsigned char>(text[i + k]);
      if ((cont & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (cont & 0x3F);
    }
    if (!valid) {
      out.push_back('?');
      ++i;
      continue;
    }
    // Four-byte sequences decode above 0xFFFF, so they always come out as '?'.
    out.push_back(ByteOf(cp));
    i += extra + 1;
  }
  return out;
}

}  // namespace owb
