#pragma once
// The program the user wants run after an export (an upload script, a viewer), with a parameter
// line that names the written files and the study through placeholders: "%C" the study's
// comments, "%F" the file, "%I" the unit ID, "%L" the location, "%P" the export folder, "%S" the
// unit's serial number.
//
// The parameter line is split into words first, as a shell would split it (blanks separate
// words, double quotes keep blanks inside a word and are removed); the placeholders are then
// replaced inside each word, and the program is started directly with those words as its
// arguments. A comment such as `"; rm -rf ~ #` therefore stays one argument and never becomes a
// command or further arguments.

#include <string>
#include <string_view>
#include <vector>

#include "platform/program_start.h"

namespace owb {

// The texts the placeholders stand for (UTF-8, as the program receives them).
struct PlaceholderValues {
  std::string comments;   // %C
  std::string file;       // %F
  std::string unitId;     // %I
  std::string location;   // %L
  std::string directory;  // %P
  std::string serial;     // %S
};

struct ParameterWord {
  std::string text;
  bool quoted = false;  // some part of it was in double quotes
};

// The words of a parameter line. An unclosed quote runs to the end of the line.
std::vector<ParameterWord> SplitParameterLine(std::string_view line);

// Replaces each placeholder, in the order C, F, I, L, P, S, at every occurrence
// (case-sensitive).
std::string ReplacePlaceholders(std::string_view word, const PlaceholderValues& values);

// The program's arguments: every word with its placeholders replaced. A word written without
// quotes that comes out empty is left out, as a shell drops an empty unquoted expansion; a
// quoted word stays an argument even when empty.
std::vector<std::string> ProgramArguments(std::string_view parameterLine,
                                          const PlaceholderValues& values);

// Starts the program once per written file, in the order written, with "%F" the file's full
// path (eachFile), or once with "%F" empty. Every start is tried; false when any failed or
// when there is no way to start programs.
bool RunPostExportProgram(const std::string& program, std::string_view parameterLine,
                          bool eachFile, const std::vector<std::string>& writtenFiles,
                          PlaceholderValues values, ProgramStarter* starter);

}  // namespace owb
