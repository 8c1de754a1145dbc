// The program's entry: reads its version, creates the application object, runs start-up, and
// then either the batch of the command line or the window.

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "app/owb_base.h"
#include "cli/program_entry.h"
#include "platform/version.h"

int main(int argc, char** argv) {
  pthread_setname_np(pthread_self(), "Main Thread");
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  return owb::RunProgram(argc, argv, owb::kProgramVersion, owb::kPrerelease);
}
