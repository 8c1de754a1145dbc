#pragma once
// The line shapes of the standard CSV files: header lines (a label and a value, both quoted),
// heading lines (every heading quoted) and quoted values inside data rows. A double quote inside
// a quoted value is doubled, as every CSV reader expects; a location or lane name holding one
// therefore stays one value.

#include <fmt/format.h>

#include <span>
#include <string>
#include <string_view>

#include "exports/export_file.h"

namespace owb {

// Appends text in double quotes, each double quote inside written twice.
void AppendQuoted(fmt::memory_buffer& out, std::string_view text);

// "label","value" CR LF.
void WriteHeaderLine(ExportFile& file, std::string_view label, std::string_view value);

// "heading","heading",... CR LF.
void WriteHeadingLine(ExportFile& file, std::span<const std::string> headings);

}  // namespace owb
