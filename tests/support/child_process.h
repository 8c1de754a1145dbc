#pragma once
// Child processes of a test: every wait has a limit, and a child that outlives it is killed,
// so a hung child fails its test instead of stopping the suite.

#include <sys/types.h>

#include <chrono>
#include <functional>

namespace owb::test {

struct ChildEnd {
  bool timedOut = false;  // killed at the limit
  bool exited = false;    // ended by itself through exit
  int exitCode = -1;      // when it exited
};

// Waits for the child to end; kills and reaps it once the limit has passed. whileWaiting, when
// given, runs between looks (to read a pipe the child would otherwise block on).
ChildEnd WaitForChild(pid_t child, std::chrono::milliseconds limit,
                      const std::function<void()>& whileWaiting = {});

// A started child that is killed and reaped when the scope ends before it was waited for (a
// failed assertion left it running).
class ChildGuard {
 public:
  explicit ChildGuard(pid_t child) : child_(child) {}
  ~ChildGuard();
  ChildGuard(const ChildGuard&) = delete;
  ChildGuard& operator=(const ChildGuard&) = delete;

  // WaitForChild; afterwards the guard has nothing left to do.
  ChildEnd Wait(std::chrono::milliseconds limit);

 private:
  pid_t child_;
};

// Two processes made to start together, so that what they race for overlaps: each side calls
// Arrive once it is ready, and neither returns before both have arrived.
//
//   StartLine line;
//   pid_t child = line.Fork();
//   ... prepare ...
//   line.Arrive();
//   ... race ...
class StartLine {
 public:
  StartLine();
  ~StartLine();
  StartLine(const StartLine&) = delete;
  StartLine& operator=(const StartLine&) = delete;

  // fork(); each side keeps only its own ends of the pipes. -1 when the pipes or fork failed.
  pid_t Fork();
  // False when the other side did not arrive within the limit (it died, or hangs).
  bool Arrive(std::chrono::milliseconds limit = std::chrono::seconds(30));

 private:
  int toChild_[2] = {-1, -1};
  int toParent_[2] = {-1, -1};
  bool child_ = false;
};

}  // namespace owb::test
