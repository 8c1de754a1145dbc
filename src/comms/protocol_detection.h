#pragma once
// The protocol objects of one connection and the detection of which protocol the unit speaks.

#include "comms/bootstrap_protocol.h"
#include "comms/new_qvk_protocol.h"
#include "comms/old_qvk_protocol.h"

namespace owb {

class CommProtocols {
 public:
  explicit CommProtocols(MonotonicClock* clock = nullptr, const WallClock* wallClock = nullptr);

  // Binds every protocol object to the records and the stream.
  void Bind(DeviceData* unit, DeviceData* settings, ByteStream* stream);

  // Finds the protocol the unit answers: the current one first, then the newer and the older.
  // True with it current; false with the previous one put back.
  bool DetectProtocol(DeviceData* unit, DeviceData* settings, ByteStream* stream);

  CommProtocol* current() const { return current_; }
  void SetCurrent(CommProtocol* protocol) { current_ = protocol; }
  ProtocolKind currentKind() const { return current_ ? current_->kind() : ProtocolKind::None; }

  NewQVKProtocol newer;
  OldQVKProtocol older;
  BootstrapProtocol bootLoader;

 private:
  bool TryProtocol(CommProtocol& protocol);

  MonotonicClock* clock_;
  CommProtocol* current_ = nullptr;
};

}  // namespace owb
