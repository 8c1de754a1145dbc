#pragma once
// What a command of the communications thread works with: the unit's protocol and link, the
// thread's record of the unit, the command block, the listener and the log.

#include <functional>
#include <string>
#include <string_view>

#include "comms/comm_events.h"
#include "comms/comm_protocol.h"
#include "comms/command_block.h"
#include "comms/firmware_list.h"
#include "comms/serial_link.h"

namespace owb {

struct CommandContext {
  CommProtocol* protocol = nullptr;     // the protocol the unit speaks; null before detection
  SerialLink* link = nullptr;           // speed switches; null keeps the line speed
  DeviceData* unit = nullptr;           // the thread's record of the unit
  CommandBlock* block = nullptr;
  CommEvents* events = nullptr;         // may be null: nobody listens
  const FirmwareList* catalogue = nullptr;
  MonotonicClock* clock = nullptr;
  std::function<bool()> terminationRequested;
  std::function<void(std::string_view)> log;
  std::string message;                  // the last status or error text

  bool Terminating() const { return terminationRequested && terminationRequested(); }
  bool Stopping() const { return Terminating() || (block != nullptr && block->IsSet(cmd::kAbort)); }
  void Log(std::string_view text) const {
    if (log) log(text);
  }
  template <typename F>
  void Notify(F f) const {
    if (events != nullptr) f(*events);
  }
};

// After an operation returned `code`: true when the operation is to be repeated because the
// unit was locked and the automatic login with the default password just succeeded.
bool AutoLoginRetry(CommandContext& context, int code);

// Before a download or a firmware update: 0 when the unit may be used (logging in with the
// default password when it is locked and automatic login is allowed), else 121.
int LoginCheck(CommandContext& context);

}  // namespace owb
