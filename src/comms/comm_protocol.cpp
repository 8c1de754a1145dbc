/*
 * Holds what every counter protocol shares: the two clocks, which fall back to the machine's when
 * null, the bound unit and settings records, the stream, and a read-time stamp. PingRepeatedly
 * retries a protocol's Ping.
 */
#include "comms/comm_protocol.h"

#include "comms/result_codes.h"
#include "platform/system_clock.h"

namespace owb {

const char* ProtocolName(ProtocolKind kind) {
  switch (kind) {
    case ProtocolKind::Newer: return "QVv2";
    case ProtocolKind::Older: return "QVv1";
    default: return "Unknown";
  }
}

CommProtocol::CommProtocol(ProtocolKind kind, MonotonicClock* clock, const WallClock* wallClock)
    : kind_(kind),
      clock_(clock ? clock : &DefaultMonotonicClock()),
      wallClock_(wallClock ? wallClock : &DefaultWallClock()) {}

void CommProtocol::Bind(DeviceData* unit, DeviceData* settings, ByteStream* stream) {
  unit_ = unit;
  settings_ = settings;
  stream_ = stream;
}

void CommProtocol::StampReadTime() {
  QVDateTime now;
  now.SetNow(wallClock());
  // unit_ is dereferenced unchecked, so this needs a bound unit record.
  unit_->status.readTime = now.ToDateTime();
}

bool PingRepeatedly(CommProtocol& protocol) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    // Stops at the first success; a failing unit takes all five attempts.
    if (protocol.Ping() == comm::kSuccess) return true;
  }
  return false;
}

}  // namespace owb
