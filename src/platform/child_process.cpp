/*
 * Starts child programs with posix_spawnp from argument vectors. A child can be run to completion
 * while its output is collected until a deadline, detached, or kept behind a handle whose output
 * is read line by line. SpawnSetup holds the file actions every spawn shares, and Pipe carries
 * output back through close-on-exec ends. Drain and WaitForChild serve all the waiting paths, and
 * every wait is bounded by a steady-clock deadline turned into remaining milliseconds.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

extern char** environ;

namespace owb {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 so that a passed deadline reads as 0. Callers treat 0 as "time is up", and poll
// treats it as "do not wait".
int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Pointers into argv's own strings, followed by the null that spawn requires. They stay valid only
// while argv is unchanged.
std::vector<char*> ArgumentPointers(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  out.reserve(argv.size() + 1);
  for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}

// The spawn's file actions and attributes, released on every path.
struct SpawnSetup {
  posix_spawn_file_actions_t actions{};
  posix_spawnattr_t attr{};
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  // Standard input from /dev/null.
  void Common() { posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0); }
  // Descriptors from 3 up are not handed on; the last action, after the dup2 of the pipes.
  void CloseTheRest() { posix_spawn_file_actions_addclosefrom_np(&actions, 3); }
};

// CloseTheRest is added here, as the last action, so the callers' dup2 actions run first. The pipe
// ends at 3 and above are closed only after being copied onto 1 and 2.
pid_t Spawn(const std::vector<std::string>& argv, SpawnSetup& setup, std::string* error) {
  if (argv.empty() || argv[0].empty()) {
    if (error) *error = "no program given";
    return -1;
  }
  setup.CloseTheRest();
  std::vector<char*> args = ArgumentPointers(argv);
  pid_t pid = -1;
  // posix_spawnp looks the name up on PATH unless it holds a '/'.
  const int rc = posix_spawnp(&pid, args[0], &setup.actions, &setup.attr, args.data(), environ);
  if (rc != 0) {
    if (error) *error = argv[0] + ": " + std::strerror(rc);
    return -1;
  }
  return pid;
}

struct Pipe {
  int read = -1;
  int write = -1;
  bool Open() {
    int fds[2];
    // O_CLOEXEC keeps both ends out of the child. The dup2 copies onto 1 and 2 do not carry the
    // flag, so only the standard streams reach the child.
    if (pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  void CloseRead() {
    if (read >= 0) ::close(read);
    read = -1;
  }
  void CloseWrite() {
    if (write >= 0) ::close(write);
    write = -1;
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
};

// A normal end gives the exit status, and a death by signal gives -1, as ProcessOutcome expects.
int DecodeStatus(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Reads what is ready on fd into out; false at the end of the stream.
bool Drain(int fd, std::string& out) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<std::size_t>(n));
      // A short read means the pipe is empty for now, which saves a read that would only return
      // EAGAIN. A full buffer reads again.
      if (static_cast<std::size_t>(n) < sizeof buffer) return true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EAGAIN can only come from a non-blocking descriptor, and every caller sets one. End of
    // stream (0) or any other error returns false.
    if (n < 0 && errno == EAGAIN) return true;
    return false;
  }
}

}  // namespace

bool WaitForChild(pid_t pid, int timeoutMs, int* exitCode) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  // A pidfd becomes readable when the child ends, so the wait needs no polling loop; kernels
  // without it fall back to checking every few milliseconds.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  // waitpid runs before each wait, so a child that has already ended is reaped at once. With
  // timeoutMs 0 the function makes a single check.
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (pidfd >= 0) ::close(pidfd);
      if (exitCode) *exitCode = DecodeStatus(status);
      return true;
    }
    // Any error other than EINTR, such as a pid that is not this process's child or was already
    // reaped, ends the wait with false.
    if (done < 0 && errno != EINTR) {
      if (pidfd >= 0) ::close(pidfd);
      return false;
    }
    const int left = RemainingMs(deadline);
    if (left == 0) break;
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      ::poll(&p, 1, left);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 10)));
    }
  }
  if (pidfd >= 0) ::close(pidfd);
  return false;
}

ProcessOutcome RunProcess(const std::vector<std::string>& argv, int timeoutMs) {
  ProcessOutcome outcome;
  Pipe out;
  Pipe err;
  if (!out.Open() || !err.Open()) {
    outcome.error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return outcome;
  }
  SpawnSetup setup;
  setup.Common();
  posix_spawn_file_actions_adddup2(&setup.actions, out.write, 1);
  posix_spawn_file_actions_adddup2(&setup.actions, err.write, 2);
  const pid_t pid = Spawn(argv, setup, &outcome.error);
  // The parent closes its write ends right after spawning, so its reads see end of stream once the
  // child closes its own ends.
  out.CloseWrite();
  err.CloseWrite();
  if (pid < 0) return outcome;
  outcome.started = true;

  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  ::fcntl(out.read, F_SETFL, O_NONBLOCK);
  ::fcntl(err.read, F_SETFL, O_NONBLOCK);
  bool outOpen = true;
  bool errOpen = true;
  // Reading both pipes in one loop keeps the child from blocking on a full standard-error pipe
  // while standard output is being read, or the other way round.
  while ((outOpen || errOpen) && RemainingMs(deadline) > 0) {
    // poll skips an entry whose descriptor is -1, so a stream that has ended is no longer watched.
    pollfd fds[2] = {{outOpen ? out.read : -1, POLLIN, 0}, {errOpen ? err.read : -1, POLLIN, 0}};
    const int ready = ::poll(fds, 2, RemainingMs(deadline));
    if (ready < 0 && errno != EINTR) break;
    if (outOpen && fds[0].revents != 0) outOpen = Drain(out.read, outcome.output);
    if (errOpen && fds[1].revents != 0) errOpen = Drain(err.read, outcome.errorOutput);
  }
  int code = -1;
  // The remaining time may already be 0, which gives one non-blocking check.
  if (WaitForChild(pid, RemainingMs(deadline), &code)) {
    outcome.exited = true;
    outcome.exitCode = code;
    return outcome;
  }
  ::kill(pid, SIGKILL);
  // The killed child is reaped so it does not stay a zombie, and 5000 ms bounds that wait.
  WaitForChild(pid, 5000, nullptr);
  outcome.error = argv[0] + ": still running after " + std::to_string(timeoutMs) + " ms, stopped";
  return outcome;
}

// Standard input, output and error all go to /dev/null. This function only returns the pid and
// never waits for the child.
pid_t StartDetachedProcess(const std::vector<std::string>& argv, std::string* error) {
  SpawnSetup setup;
  setup.Common();
  posix_spawn_file_actions_addopen(&setup.actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&setup.actions, 2, "/dev/null", O_WRONLY, 0);
  // A session of its own: closing this program's terminal does not end the new one.
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETSID);
  return Spawn(argv, setup, error);
}

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv,
                                                  std::string* error) {
  Pipe out;
  if (!out.Open()) {
    if (error) *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return nullptr;
  }
  SpawnSetup setup;
  setup.Common();
  posix_spawn_file_actions_adddup2(&setup.actions, out.write, 1);
  const pid_t pid = Spawn(argv, setup, error);
  out.CloseWrite();
  if (pid < 0) return nullptr;
  ::fcntl(out.read, F_SETFL, O_NONBLOCK);
  // The read end moves into the ChildProcess, and out.read is reset so that Pipe's destructor does
  // not close it.
  std::unique_ptr<ChildProcess> child(new ChildProcess(pid, out.read));
  out.read = -1;
  return child;
}

// Stop ends and reaps the child, giving it up to 10000 ms after SIGTERM, before the output
// descriptor closes.
ChildProcess::~ChildProcess() {
  Stop(10000);
  if (outFd_ >= 0) ::close(outFd_);
}

// Lines already in pending_ are returned before anything more is read, so one read that brought
// several lines serves several calls. A '\r' before the newline is dropped.
bool ChildProcess::ReadLine(std::string& line, int timeoutMs) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const std::size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      line = pending_.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      pending_.erase(0, end + 1);
      return true;
    }
    // Once the output has ended, only whole buffered lines remain. A final line without a newline
    // is never returned.
    if (outFd_ < 0 || RemainingMs(deadline) == 0) return false;
    pollfd p{outFd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, RemainingMs(deadline));
    if (ready < 0 && errno != EINTR) return false;
    // Drain returning false means end of stream, so the descriptor is closed and set to -1.
    if (ready > 0 && !Drain(outFd_, pending_)) {
      ::close(outFd_);
      outFd_ = -1;
    }
  }
}

// reaped_ makes a second Stop, including the one in the destructor, do nothing. The return value
// says whether SIGTERM alone was enough.
bool ChildProcess::Stop(int timeoutMs) {
  if (reaped_) return true;
  ::kill(pid_, SIGTERM);
  bool ended = WaitForChild(pid_, timeoutMs, nullptr);
  if (!ended) {
    ::kill(pid_, SIGKILL);
    WaitForChild(pid_, 5000, nullptr);
  }
  reaped_ = true;
  return ended;
}

}  // namespace owb
