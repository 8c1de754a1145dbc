/*
 * Runs the workbench executable as a child process with its own OWB_HOME and returns its exit
 * code, whether it timed out, and its output. Standard output always goes to a file in the home
 * folder. Standard error goes to a file, or on request to a pseudo-terminal. The parent drains
 * that terminal's master end in WaitForChild's callback and once more after the child ends. LogOf
 * searches the whole home folder tree for the log file.
 */
#include "support/workbench_program.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "support/child_process.h"

namespace owb::test {
namespace {

constexpr auto kProgramTimeLimit = std::chrono::seconds(60);

// Reads what is there without waiting; false once the other side has gone.
bool Drain(int fd, std::string& into) {
  // Each poll has a zero timeout, so the loop returns as soon as nothing is waiting; it returns
  // true while no hangup or error is flagged.
  char buffer[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0)
      return (p.revents & (POLLHUP | POLLERR)) == 0;
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

ProgramResult RunWorkbench(const std::vector<std::string>& words, const TempDir& home,
                           bool stderrTerminal, const std::string& programPath) {
  std::string program = !programPath.empty()
                            ? programPath
                            : std::string(std::getenv("OWB_BINARY_DIR")) + "/bin/orlenta-workbench";
  std::string outPath = home.File("stdout.txt");
  std::string errPath = home.File("stderr.txt");
  // argv points into these copies, which must outlive execv; its first entry is the program path.
  std::vector<std::string> copies = words;
  std::vector<char*> argv{program.data()};
  for (std::string& w : copies) argv.push_back(w.data());
  argv.push_back(nullptr);
  int master = -1;
  int slave = -1;
  // Without a pty, master and slave stay -1, and that later selects the file for standard error.
  if (stderrTerminal && openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return {};
  pid_t child = fork();
  if (child == 0) {
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = stderrTerminal ? slave : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(err, 2);
    setenv("OWB_HOME", home.path().c_str(), 1);
    // No display: a run without batch options must not open a window.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) unsetenv(name);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails; exit code 127 reports that to the parent.
    _exit(127);
  }
  // The parent closes its copy of the slave end, so the master sees a hangup once the child has
  // ended.
  if (slave >= 0) close(slave);
  ProgramResult result;
  // A terminal must be read while the program writes, or its buffer fills and stops it.
  const ChildEnd end = WaitForChild(child, kProgramTimeLimit, [&] {
    if (master >= 0) Drain(master, result.err);
  });
  result.timedOut = end.timedOut;
  // A killed child, or one ended by a signal, leaves exitCode at -1.
  if (end.exited) result.exitCode = end.exitCode;
  result.out = ReadWholeFile(outPath);
  if (master >= 0) {
    // Collects what the child wrote between the last check and its end.
    Drain(master, result.err);
    close(master);
  } else {
    result.err = ReadWholeFile(errPath);
  }
  return result;
}

std::string LogOf(const TempDir& home) {
  // The first owb.log found at any depth is returned; if none is found, the result is an empty
  // string.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
    if (entry.path().filename() == "owb.log") return ReadWholeFile(entry.path().string());
  }
  return {};
}

}  // namespace owb::test
