#pragma once
// The help of the command line: the batch options' message (the text /HELP shows) and, for
// --help, the options for people at a terminal after it.

#include <cstdio>
#include <string>

namespace owb {

// The batch options' message as the program stores it, with CR LF line ends.
std::string CommandLineHelpText();

// The message with the terminal's line ends on out; withProgramOptions adds the "--" options.
void PrintHelp(std::FILE* out, bool withProgramOptions);

}  // namespace owb
