/*
 * Builds the quoted CSV line shapes in an ExportFile's current line buffer. WriteHeaderLine and
 * WriteHeadingLine each end the line they write, so the next write starts on a new line.
 */
#include "exports/csv_lines.h"

namespace owb {

void AppendQuoted(fmt::memory_buffer& out, std::string_view text) {
  out.push_back('"');
  for (std::size_t at = 0;;) {
    const std::size_t quote = text.find('"', at);
    if (quote == std::string_view::npos) {
      out.append(text.substr(at));
      break;
    }
    // The text up to and including the quote is copied, then a second quote is added. For example,
    // a"b becomes "a""b".
    out.append(text.substr(at, quote + 1 - at));
    out.push_back('"');
    at = quote + 1;
  }
  out.push_back('"');
}

void WriteHeaderLine(ExportFile& file, std::string_view label, std::string_view value) {
  AppendQuoted(file.line(), label);
  file.Append(',');
  AppendQuoted(file.line(), value);
  file.EndLine();
}

void WriteHeadingLine(ExportFile& file, std::span<const std::string> headings) {
  for (std::size_t i = 0; i < headings.size(); ++i) {
    if (i > 0) file.Append(',');
    AppendQuoted(file.line(), headings[i]);
  }
  file.EndLine();
}

}  // namespace owb
