#pragma once
// The program's own commands that read a study or a file and write to the terminal (--summary,
// --dump-json, --accuracy, --validate-tmg, --help, --version): the part of the command line the
// study program answers without the window's libraries. Everything else (the window, the batch,
// --export, --reports-pdf) is the full program's.

#include <optional>

namespace owb {

// Runs the command line when its command is one of the above (or its options are wrong) and
// returns the exit code; nullopt when the full program has to run it.
std::optional<int> RunStudyProgram(int argc, char** argv, const char* programVersion,
                                   bool prerelease);

// The full program's executable, beside the study program's.
inline constexpr const char* kFullProgramName = "orlenta-workbench-full";

}  // namespace owb
