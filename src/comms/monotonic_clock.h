#pragma once
// The processor clock of the communications code: milliseconds that only move forward, and
// sleeping. Injected so that tests of rate limits and time-outs run without waiting.

#include <cstdint>

namespace owb {

class MonotonicClock {
 public:
  virtual ~MonotonicClock() = default;
  virtual std::uint64_t NowMs() const = 0;
  virtual void SleepMs(std::uint32_t ms) = 0;
};

// The machine's steady clock.
class SteadyClock : public MonotonicClock {
 public:
  std::uint64_t NowMs() const override;
  void SleepMs(std::uint32_t ms) override;
};

// A shared steady clock for code that has none injected.
MonotonicClock& DefaultMonotonicClock();

// A clock that moves only when told to (sleeping moves it at once).
class ManualClock : public MonotonicClock {
 public:
  explicit ManualClock(std::uint64_t startMs = 1000000) : now_(startMs) {}
  std::uint64_t NowMs() const override { return now_; }
  void SleepMs(std::uint32_t ms) override { now_ += ms; }
  void Advance(std::uint64_t ms) { now_ += ms; }

 private:
  std::uint64_t now_;
};

}  // namespace owb
