#include "platform/program_start.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

#include <thread>

extern char** environ;

namespace owb {

bool SpawnProgramStarter::Start(const std::string& program,
                                const std::vector<std::string>& arguments) {
  if (program.empty()) return false;
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp reports a program that cannot be executed (missing, not executable) as its
  // result, so a failed start is known here.
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    return false;
  }
  // Nobody waits for the program; a detached waiter collects its exit status.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace owb
