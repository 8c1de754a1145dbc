#pragma once
// The machine's local wall clock (C library time and local-time conversion).

#include "core/wall_clock.h"

namespace owb {

class SystemWallClock : public WallClock {
 public:
  LocalTimeParts Now() const override;
};

// A clock shared by code that has none injected.
const WallClock& DefaultWallClock();

}  // namespace owb
