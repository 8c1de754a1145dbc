#pragma once
// "--validate-tmg <file>": checks a TMG file before it is sent to an agency and prints each
// finding on its own line ("line N: ..."). Exit 0 when the file is clean, 1 with findings, 2
// when the file cannot be read.

#include <cstdio>

namespace owb {

inline constexpr int kValidateTmgClean = 0;
inline constexpr int kValidateTmgFindings = 1;
inline constexpr int kValidateTmgUnreadable = 2;

int RunValidateTmg(int argc, char** argv, int i, std::FILE* out, std::FILE* err);

}  // namespace owb
