#pragma once
// The GNU-style words of the program's own command line (--help, --summary FILE, ...), beside
// the slash options of the batch: which are known, and what an unknown one gets.

#include <optional>
#include <string>
#include <vector>

namespace owb {

// Exit code of a command line whose options the program does not know (the GNU convention).
inline constexpr int kUsageError = 2;

// The first word that is written as an option ("--name", "-x") but is none the program or the
// window knows; nullopt when there is none. Single-dash words after the first slash option are
// values of the batch, as are words that follow a study command's own words.
std::optional<std::string> UnknownProgramOption(const std::vector<std::string>& words);

// The words of argv without the program path and without --quiet; quiet tells whether it was
// there.
std::vector<std::string> ProgramWords(int argc, char** argv, bool& quiet);

// "orlenta-workbench: unrecognized option '--bogus'" and the usage hint, two lines.
std::string UnknownOptionMessage(const std::string& word);

}  // namespace owb
