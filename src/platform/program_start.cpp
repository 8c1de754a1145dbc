/*
 * Starts a program through StartDetachedProcess, with the program itself as argv[0]. The child's
 * pid goes to a detached thread that waits for it, so Start returns at once.
 */
#include "platform/program_start.h"

#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "platform/child_process.h"

namespace owb {

bool SpawnProgramStarter::Start(const std::string& program,
                                const std::vector<std::string>& arguments) {
  if (program.empty()) return false;
  std::vector<std::string> argv;
  argv.reserve(arguments.size() + 1);
  argv.push_back(program);
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t pid = StartDetachedProcess(argv, nullptr);
  if (pid < 0) return false;
  // Nobody waits for the program; a detached waiter collects its exit status.
  std::thread([pid] {
    int status = 0;
    // Retried only when interrupted by a signal.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace owb
