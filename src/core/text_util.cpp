/*
 * Small text helpers: trimming, lenient integer parsing, and case-blind equality and suffix
 * checks, all on views that are never copied.
 */
#include "core/text_util.h"

#include <cctype>
#include <charconv>

namespace owb {

std::string_view TrimBlanksAndControls(std::string_view text) {
  // Every byte up to the space is trimmed, so tabs, CR, LF and NUL go with blanks; bytes above 127
  // are kept because the char is read as unsigned.
  auto isTrim = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && isTrim(text.front())) text.remove_prefix(1);
  while (!text.empty() && isTrim(text.back())) text.remove_suffix(1);
  return text;
}

long ParseDecimalOrZero(std::string_view text) {
  long value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars takes a minus sign but not a plus sign, so a single leading '+' is stepped over
  // here; "+7" gives 7 and "-3" gives -3.
  if (!text.empty() && *first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, value);
  // Trailing characters ("12a"), overflow, an empty text, or a lone "+" all give 0.
  if (ec != std::errc() || ptr != last || first == last) return 0;
  return value;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool EndsWithIgnoreCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace owb
