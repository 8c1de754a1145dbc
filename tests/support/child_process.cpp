/*
 * Implements time-limited waits on child processes and a two-pipe rendezvous between a parent and
 * its forked child. WaitForChild checks the child with a non-blocking waitpid every 2 ms and runs
 * the optional callback before each check. Once the deadline passes, it kills the child with
 * SIGKILL and reaps it. ChildGuard's destructor calls WaitForChild with a zero limit unless Wait
 * ran first, so a child nobody waited for is killed at once. StartLine makes both pipes in its
 * constructor, Fork splits their ends between the two sides, and Arrive exchanges one byte in each
 * direction.
 */
#include "support/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace owb::test {
namespace {

// Sets fd to -1 after closing it, so a second call (the destructor after Fork) does nothing.
void CloseEnd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

ChildEnd WaitForChild(pid_t child, std::chrono::milliseconds limit,
                      const std::function<void()>& whileWaiting) {
  ChildEnd end;
  // A failed fork (-1) gives the default ChildEnd, with neither flag set.
  if (child <= 0) return end;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    if (whileWaiting) whileWaiting();
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0 && errno != EINTR) return end;  // not our child, or already reaped
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      // A blocking wait after the kill reaps the child so no zombie is left; it is retried only on
      // EINTR.
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      end.timedOut = true;
      return end;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  end.exited = WIFEXITED(status);
  if (end.exited) end.exitCode = WEXITSTATUS(status);
  return end;
}

ChildGuard::~ChildGuard() {
  // With a zero limit, the deadline is already reached at the first check that finds the child
  // still running, so it is killed there.
  if (child_ > 0) WaitForChild(child_, std::chrono::milliseconds(0));
}

ChildEnd ChildGuard::Wait(std::chrono::milliseconds limit) {
  const ChildEnd end = WaitForChild(child_, limit);
  // Marks the child as handled, so the destructor does not wait for it again.
  child_ = -1;
  return end;
}

StartLine::StartLine() {
  // If either pipe fails, all four ends are closed, so Fork later returns -1.
  if (pipe(toChild_) != 0 || pipe(toParent_) != 0) {
    CloseEnd(toChild_[0]);
    CloseEnd(toChild_[1]);
    CloseEnd(toParent_[0]);
    CloseEnd(toParent_[1]);
  }
}

StartLine::~StartLine() {
  CloseEnd(toChild_[0]);
  CloseEnd(toChild_[1]);
  CloseEnd(toParent_[0]);
  CloseEnd(toParent_[1]);
}

pid_t StartLine::Fork() {
  if (toChild_[0] < 0 || toParent_[0] < 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) return pid;
  // fork returns 0 in the child, so child_ records which side this is.
  child_ = pid == 0;
  // Each side reads from one pipe and writes to the other.
  CloseEnd(child_ ? toChild_[1] : toParent_[1]);
  CloseEnd(child_ ? toParent_[0] : toChild_[0]);
  return pid;
}

bool StartLine::Arrive(std::chrono::milliseconds limit) {
  const int out = child_ ? toParent_[1] : toChild_[1];
  const int in = child_ ? toChild_[0] : toParent_[0];
  if (out < 0 || in < 0) return false;
  const char mark = 'r';
  // Each side writes its mark before it waits, so neither blocks the other; the byte stays in the
  // pipe until the other side reads it.
  if (write(out, &mark, 1) != 1) return false;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The time left is recomputed after every EINTR, so retries never run past the deadline.
    if (left.count() <= 0) return false;
    pollfd p{in, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char got = 0;
    // If the other side closed its end, read returns 0 and Arrive returns false.
    return read(in, &got, 1) == 1;
  }
}

}  // namespace owb::test
