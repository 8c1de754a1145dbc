// The program's entry: reads its version, creates the application object, runs start-up, and
// then either the batch of the command line or the window.
//
// Built twice. orlenta-workbench (OWB_STUDY_PROGRAM) answers the commands that read a study and
// write to the terminal without loading the window's libraries (their start-up took 33 ms, more
// than a small study's processing, and their pages about 19 MB of the month's peak), and hands
// every other command line to orlenta-workbench-full beside it, which runs them all.

#include <pthread.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "platform/memory_release.h"
#include "platform/version.h"
#ifdef OWB_STUDY_PROGRAM
#include "cli/study_program.h"
#include "platform/program_path.h"
#else
#include "cli/program_entry.h"
#endif

int main(int argc, char** argv) {
  pthread_setname_np(pthread_self(), "Main Thread");
  owb::ReturnLargeBlocksWhenFreed();
  std::srand(static_cast<unsigned>(std::time(nullptr)));
#ifdef OWB_STUDY_PROGRAM
  if (std::optional<int> code = owb::RunStudyProgram(argc, argv, owb::kProgramVersion, owb::kPrerelease)) {
    return *code;
  }
  const std::string full = owb::SiblingExecutablePath(owb::kFullProgramName);
  const int error = full.empty() ? ENOENT : owb::ReplaceProgram(full, argv);
  std::fprintf(stderr,
               "orlenta-workbench: cannot start %s: %s\n"
               "The installation is incomplete: install the program again.\n",
               full.empty() ? owb::kFullProgramName : full.c_str(), std::strerror(error));
  return 1;
#else
  return owb::RunProgram(argc, argv, owb::kProgramVersion, owb::kPrerelease);
#endif
}
