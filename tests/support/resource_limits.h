#pragma once
// Failures that are hard to bring about otherwise: a resource limit of the test process lowered
// for the length of one call.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

namespace owb::test {

// Runs fn with a resource limit lowered, restoring it afterwards.
template <typename Fn>
void WithLimit(int resource, rlim_t soft, Fn fn) {
  rlimit saved{};
  ASSERT_EQ(getrlimit(resource, &saved), 0);
  rlimit lowered = saved;
  lowered.rlim_cur = soft;
  ASSERT_EQ(setrlimit(resource, &lowered), 0);
  fn();
  setrlimit(resource, &saved);
}

// Runs fn while files may not grow past `bytes`: a write beyond fails as on a full disk, instead
// of the signal ending the test program.
template <typename Fn>
void WithFileSizeLimit(rlim_t bytes, Fn fn) {
  sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
  WithLimit(RLIMIT_FSIZE, bytes, fn);
  signal(SIGXFSZ, previous);
}

}  // namespace owb::test
