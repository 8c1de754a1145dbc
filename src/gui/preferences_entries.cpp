/*
 * Converts between stored preference values and the text shown in the preferences dialog's fields,
 * so that saving an unchanged field gives back the stored value. The spacing and dwell parsers
 * share PositiveNumber, and a failed parse keeps the caller's previous value.
 */
#include "gui/preferences_entries.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

#include "core/text_util.h"

namespace owb {
namespace {

// A positive decimal number, allowing blanks around it; nothing otherwise.
std::optional<double> PositiveNumber(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars must consume the whole trimmed text, so "12abc" is rejected, and so is an entry
  // that was empty or blank.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value) || value <= 0 || value > 1e6) return std::nullopt;
  return value;
}

}  // namespace

std::string HoseSpacingEntry(std::int32_t spacingCm, bool metric) {
  if (metric) return std::to_string(spacingCm);
  // Rounded to tenths of an inch: 30 cm is 118.11 tenths, which rounds to 118 and is shown as
  // "11.8".
  const long tenths = std::lround(spacingCm / 2.54 * 10.0);
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0) text += "." + std::to_string(tenths % 10);
  return text;
}

std::int32_t HoseSpacingFromEntry(std::string_view entry, bool metric, std::int32_t previousCm) {
  const std::optional<double> value = PositiveNumber(entry);
  if (!value) return previousCm;
  // Adding 0.5 before truncating rounds to the nearest centimetre: 11.8 inches is 29.97, plus 0.5
  // is 30.47, truncated to 30, the same 30 cm that was shown.
  const double cm = metric ? *value + 0.5 : *value * 2.54 + 0.5;
  const auto spacing = static_cast<std::int32_t>(std::trunc(cm));
  return spacing > 0 ? spacing : previousCm;
}

std::int32_t DwellMilliseconds(double dwellSeconds) {
  // A little above the exact product, so that 0.057 s shows as 57 ms and not 56.
  return static_cast<std::int32_t>(std::trunc(dwellSeconds * 1000.0 + 1e-6));
}

double DwellFromEntry(std::string_view entry, double previousSeconds) {
  const std::optional<double> value = PositiveNumber(entry);
  if (!value) return previousSeconds;
  // A stored 0.0575 s is shown as 57; saving 57 unchanged keeps 0.0575 instead of writing 0.057.
  if (*value == DwellMilliseconds(previousSeconds)) return previousSeconds;
  return *value * 0.001;
}

std::string FolderEntry(std::string_view typed) {
  std::string folder(TrimBlanksAndControls(typed));
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  return folder;
}

}  // namespace owb
