#pragma once
// The real program run as a script runs it: its own home folder, the words a shell passes, and
// a time limit after which it is killed, so a program that hangs fails the test instead of
// stopping the suite.

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace owb::test {

struct ProgramResult {
  int exitCode = -1;  // -1 when the program did not exit by itself
  bool timedOut = false;
  std::string out;
  std::string err;
};

// Runs the program with the given words and its own home folder, and kills it when it runs
// longer than the limit. With stderrTerminal its standard error is a pseudo-terminal. program:
// the executable to run instead of the build's orlenta-workbench.
ProgramResult RunWorkbench(const std::vector<std::string>& words, const TempDir& home,
                           bool stderrTerminal = false, const std::string& program = {});

// The application log the program wrote below its home folder.
std::string LogOf(const TempDir& home);

}  // namespace owb::test
