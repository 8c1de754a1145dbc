/*
 * Reads a truth file: comma-separated text whose first non-blank line is a header naming the
 * columns. Every later row whose record field is "vehicle" is checked and added to the vehicle
 * list. Rows with any other record value are only counted as fault rows. ReadTruthFile loads the
 * bytes up to a size limit and hands them to ParseTruthText. That function walks the text line by
 * line, uses SplitFields and FindColumns on the header, and uses ReadVehicle on each row.
 */
#include "reports/truth_file.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fmt/format.h>
#include <optional>

#include "platform/file_io.h"

namespace owb {
namespace {

// A truth file of a month on four busy lanes is a few hundred megabytes; anything far beyond
// that is not a truth file.
constexpr std::size_t kMaxTruthBytes = std::size_t{2} << 30;

// Splits one line of comma-separated text; a field in double quotes may hold commas, and a
// doubled quote inside it stands for one quote. False when a quote is left open.
bool SplitFields(std::string_view line, std::vector<std::string>& fields) {
  // Example: a,"b,""c""",d splits into a | b,"c" | d.
  fields.clear();
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c != '"') {
        field.push_back(c);
      } else if (i + 1 < line.size() && line[i + 1] == '"') {
        field.push_back('"');
        ++i;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      // A quote opens quoting anywhere in a field, and text after the closing quote is appended to
      // the same field.
      quoted = true;
    } else if (c == ',') {
      fields.push_back(std::move(field));
      field.clear();
    } else {
      field.push_back(c);
    }
  }
  // The last field is always pushed, so n commas give n + 1 fields and a trailing comma adds an
  // empty one.
  fields.push_back(std::move(field));
  return !quoted;
}

std::optional<double> ParseNumber(std::string_view text) {
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be a number: "12x", " 12" and an empty field fail, and infinities and NaN
  // are refused.
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<long> ParseWhole(std::string_view text, long low, long high) {
  long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both bounds are inclusive, and text with anything after the digits fails.
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

// The columns this reader needs, found by name in the header so that columns may be added.
enum Column { kRecord, kSeconds, kLane, kClass, kAxles, kSpeed, kSpacings, kDetail, kColumnCount };
constexpr std::array<std::string_view, kColumnCount> kColumnNames = {
    "record", "seconds", "lane", "class", "axles", "speed_kmh", "spacings_cm", "detail"};

bool FindColumns(const std::vector<std::string>& header, std::array<int, kColumnCount>& at) {
  // -1 marks a column not found. When a name appears twice in the header, the later column is the
  // one used.
  at.fill(-1);
  for (std::size_t i = 0; i < header.size(); ++i) {
    for (int c = 0; c < kColumnCount; ++c) {
      if (header[i] == kColumnNames[static_cast<std::size_t>(c)]) at[static_cast<std::size_t>(c)] = static_cast<int>(i);
    }
  }
  // Every column before the detail column is required; detail may be missing and then reads as
  // empty.
  for (int c = 0; c < kDetail; ++c) {
    if (at[static_cast<std::size_t>(c)] < 0) return false;
  }
  return true;
}

// Reads the vehicle row in fields; an empty text on success, else what is wrong with it.
std::string ReadVehicle(const std::vector<std::string>& fields, const std::array<int, kColumnCount>& at,
                        TruthVehicle& v) {
  auto field = [&](Column c) -> std::string_view {
    const int i = at[static_cast<std::size_t>(c)];
    // A row shorter than the header reads its missing fields as empty text.
    return i >= 0 && static_cast<std::size_t>(i) < fields.size() ? std::string_view(fields[static_cast<std::size_t>(i)])
                                                                 : std::string_view();
  };
  const auto seconds = ParseNumber(field(kSeconds));
  // The fields are checked in column order, and the first one that fails is named in the error.
  if (!seconds || *seconds < 0.0) return "seconds";
  const auto lane = ParseWhole(field(kLane), 1, 4);
  if (!lane) return "lane";
  const auto vehicleClass = ParseWhole(field(kClass), 1, 255);
  if (!vehicleClass) return "class";
  const auto axles = ParseWhole(field(kAxles), 1, 255);
  if (!axles) return "axles";
  const auto speed = ParseNumber(field(kSpeed));
  if (!speed || *speed <= 0.0) return "speed_kmh";
  v.seconds = *seconds;
  v.lane = static_cast<int>(*lane);
  v.vehicleClass = static_cast<int>(*vehicleClass);
  v.axles = static_cast<int>(*axles);
  v.speedKmh = *speed;
  v.spacingsCm.clear();
  std::string_view spacings = field(kSpacings);
  // Spacings are separated by ';'. Example: "300;120" gives two spacings. An empty piece, as in
  // "300;;120", fails, but a trailing ';' ends the loop without a piece.
  while (!spacings.empty()) {
    const std::size_t end = spacings.find(';');
    const auto cm = ParseWhole(spacings.substr(0, end), 0, 100000);
    if (!cm) return "spacings_cm";
    v.spacingsCm.push_back(static_cast<std::int32_t>(*cm));
    spacings = end == std::string_view::npos ? std::string_view() : spacings.substr(end + 1);
  }
  // Example: 3 axles need exactly 2 spacings, and a one-axle vehicle needs an empty spacings
  // field.
  if (v.spacingsCm.size() + 1 != static_cast<std::size_t>(v.axles)) return "spacings_cm (one per axle after the first)";
  v.detail = std::string(field(kDetail));
  return {};
}

}  // namespace

bool ParseTruthText(std::string_view text, TruthFile& out, std::string& error) {
  // The output is reset first. When parsing fails, it keeps the vehicles and fault rows read
  // before the failing line.
  out = TruthFile{};
  std::array<int, kColumnCount> at{};
  std::vector<std::string> fields;
  bool haveHeader = false;
  long lineNumber = 0;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Blank lines are counted too, so the line numbers in errors match the file's own lines.
    ++lineNumber;
    // A Windows line end leaves a '\r' before the '\n', which is dropped here so the last field is
    // not spoiled.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (!SplitFields(line, fields)) {
      error = fmt::format("line {}: a quoted field is not closed", lineNumber);
      return false;
    }
    if (!haveHeader) {
      if (!FindColumns(fields, at)) {
        error = "line 1: not a truth file (the header needs record, seconds, lane, class, axles, speed_kmh and "
                "spacings_cm)";
        return false;
      }
      haveHeader = true;
      continue;
    }
    // Rows of any other record kind are tallied in faultRows and never parsed as vehicles.
    if (fields[static_cast<std::size_t>(at[kRecord])] != "vehicle") {
      out.faultRows += 1;
      continue;
    }
    TruthVehicle v;
    const std::string wrong = ReadVehicle(fields, at, v);
    if (!wrong.empty()) {
      error = fmt::format("line {}: the vehicle's {} cannot be read", lineNumber, wrong);
      return false;
    }
    out.vehicles.push_back(std::move(v));
  }
  // A file that is empty or holds only blank lines never reaches a header.
  if (!haveHeader) {
    error = "the truth file is empty";
    return false;
  }
  return true;
}

bool ReadTruthFile(const std::string& path, TruthFile& out, std::string& error) {
  std::vector<std::uint8_t> bytes;
  // The read is capped at kMaxTruthBytes, so a file beyond it fails as too large instead of being
  // loaded.
  const FileReadResult read = ReadFileBytes(path, bytes, kMaxTruthBytes);
  if (read != FileReadResult::Ok) {
    error = read == FileReadResult::TooLarge ? "the truth file is too large" : "the truth file cannot be read";
    return false;
  }
  // The view borrows the bytes, which live until this function returns, so the text is not copied.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return ParseTruthText(text, out, error);
}

}  // namespace owb
