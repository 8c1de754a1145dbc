#pragma once
// The machine's local wall clock, injected so that "now" can be frozen in tests.

namespace owb {

struct LocalTimeParts {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

class WallClock {
 public:
  virtual ~WallClock() = default;
  virtual LocalTimeParts Now() const = 0;
};

// A clock that always reads the same moment.
class FixedWallClock : public WallClock {
 public:
  explicit FixedWallClock(LocalTimeParts now) : now_(now) {}
  LocalTimeParts Now() const override { return now_; }
  void Set(LocalTimeParts now) { now_ = now; }

 private:
  LocalTimeParts now_;
};

}  // namespace owb
