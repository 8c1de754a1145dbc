#pragma once
// Starting other programs: always from an argument vector with posix_spawn, never through a
// shell, so no text that reaches an argument (a file name, a setting) can add words or commands.
// The child inherits the environment; descriptors other than its standard streams are closed.

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace owb {

struct ProcessOutcome {
  bool started = false;     // the program could be started
  bool exited = false;      // it ended by itself within the time limit
  int exitCode = -1;        // its exit status when it ended normally; -1 when killed by a signal
  std::string output;       // what it wrote to standard output
  std::string errorOutput;  // what it wrote to standard error
  std::string error;        // why it could not be started or was stopped, for the log

  bool succeeded() const { return exited && exitCode == 0; }
};

// Runs a program (looked up on PATH when argv[0] holds no '/') and waits for it at most
// timeoutMs; a program still running then is killed. Standard input is /dev/null.
ProcessOutcome RunProcess(const std::vector<std::string>& argv, int timeoutMs);

// Starts a program that goes on after this one ends, in a session of its own, with its standard
// streams on /dev/null. Returns its process id, or -1 (with the reason in error) when it could
// not be started.
pid_t StartDetachedProcess(const std::vector<std::string>& argv, std::string* error);

// Waits at most timeoutMs for a child started by this process to end; true when it has.
bool WaitForChild(pid_t pid, int timeoutMs, int* exitCode);

// A running child whose standard output is read line by line: a helper server of the tests,
// which prints where it listens and then serves until it is stopped.
class ChildProcess {
 public:
  static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv,
                                             std::string* error);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line of its standard output without the line end; false when none came within
  // timeoutMs or the output ended.
  bool ReadLine(std::string& line, int timeoutMs);
  // Asks it to end (SIGTERM), waits at most timeoutMs, then kills it; true when it ended before
  // being killed.
  bool Stop(int timeoutMs);
  pid_t pid() const { return pid_; }

 private:
  ChildProcess(pid_t pid, int outFd) : pid_(pid), outFd_(outFd) {}

  pid_t pid_;
  int outFd_;
  std::string pending_;
  bool reaped_ = false;
};

}  // namespace owb
