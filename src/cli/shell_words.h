#pragma once
// The batch options work on one command line, as the shell of the original platform handed it
// over. On Linux the shell has split it into words; this joins them back, quoting any word that
// holds a blank or a slash (other than an option name itself), so "/O /data/site 4.owb" and
// "/O \"/data/site 4.owb\"" give the same line.

#include <string>

namespace owb {

std::string JoinCommandLine(int argc, char** argv);

}  // namespace owb
