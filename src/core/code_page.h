#pragma once
// Texts in files, in counters and in exports are single-byte Windows-1252. These helpers are
// the one place where they meet UTF-8 (the window and the terminal).

#include <string>
#include <string_view>

namespace owb {

// Every byte maps to a character; the five bytes that Windows-1252 leaves undefined map to the
// C1 control of the same value, so conversion there and back is lossless.
std::string Cp1252ToUtf8(std::string_view text);

// Characters outside Windows-1252 (and malformed UTF-8 sequences) become '?'.
std::string Utf8ToCp1252(std::string_view text);

}  // namespace owb
