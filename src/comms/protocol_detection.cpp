/*
 * Keeps the newer, older and boot-loader protocol objects of one connection and finds the one the
 * unit answers. Each candidate is woken, then pinged repeatedly, and the protocol used last is
 * tried before the others.
 */
#include "comms/protocol_detection.h"

namespace owb {

CommProtocols::CommProtocols(MonotonicClock* clock, const WallClock* wallClock)
    : newer(clock, wallClock),
      older(clock, wallClock),
      bootLoader(clock),
      clock_(clock ? clock : &DefaultMonotonicClock()) {}

void CommProtocols::Bind(DeviceData* unit, DeviceData* settings, ByteStream* stream) {
  newer.Bind(unit, settings, stream);
  older.Bind(unit, settings, stream);
  bootLoader.Bind(stream);
}

bool CommProtocols::TryProtocol(CommProtocol& protocol) {
  protocol.Wake();
  return PingRepeatedly(protocol);
}

bool CommProtocols::DetectProtocol(DeviceData* unit, DeviceData* settings, ByteStream* stream) {
  Bind(unit, settings, stream);
  CommProtocol* previous = current_;
  if (previous != nullptr && TryProtocol(*previous)) return true;
  for (CommProtocol* candidate : {static_cast<CommProtocol*>(&newer), static_cast<CommProtocol*>(&older)}) {
    if (candidate == previous) continue;  // just tried
    clock_->SleepMs(10);
    // Made current before the try, so a success returns with the answering protocol already in
    // place.
    current_ = candidate;
    if (TryProtocol(*candidate)) return true;
  }
  // No candidate answered, so the earlier protocol (possibly null) comes back rather than the last
  // one tried.
  current_ = previous;
  return false;
}

}  // namespace owb
