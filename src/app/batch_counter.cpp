#include "app/batch_counter.h"

#include <chrono>
#include <thread>

#include "app/owb_base.h"

namespace owb {

CommThreadCounter::CommThreadCounter(OWBBase& app, Limits limits) : app_(app), limits_(limits) {}

bool CommThreadCounter::Succeeded(int result) {
  if (result != 0) lastResult_ = result;
  return result == 0;
}

bool CommThreadCounter::Connect(std::int32_t port, const std::string& device) {
  app_.lostUnitLimitMs = limits_.lostUnitMs;
  // A device path, a port number of the list, or an empty text to scan every listed port.
  std::string name = !device.empty() ? device : port > 0 ? std::to_string(port) : std::string();
  if (app_.Connect(name) != 0) return Succeeded(1);
  // An open port is not yet a counter: wait until the thread has found one answering on it.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits_.connectMs);
  while (!app_.UnitConnected()) {
    if (!app_.IsConnected() || Clock::now() > deadline) {
      app_.Disconnect();
      return Succeeded(1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool CommThreadCounter::ReadUnitInfo(DeviceData& unit) {
  if (!Succeeded(app_.ReadUnitInfo())) return false;
  const DeviceData& info = app_.unitInfo;
  unit.modelCode = info.modelCode;
  unit.versionText = info.versionText;
  unit.identity = info.identity;
  unit.status = info.status;
  unit.memoryVariant = info.memoryVariant;
  unit.power = info.power;
  unit.passwordsEnabled = info.passwordsEnabled;
  return true;
}

bool CommThreadCounter::WriteUnitId(const std::string& newId) { return Succeeded(app_.WriteUnitId(newId)); }

bool CommThreadCounter::Download(DeviceData& unit) {
  if (!Succeeded(app_.Download())) return false;
  // The thread's record (identity, status at the time of the download, memory) went into the
  // application's download study when the download completed.
  if (&unit != &app_.downloadStudy) unit.MoveIdentityFrom(&app_.downloadStudy);
  return true;
}

bool CommThreadCounter::ClearUnit() { return Succeeded(app_.ClearUnit()); }

bool CommThreadCounter::Disconnect() { return Succeeded(app_.Disconnect()); }

}  // namespace owb
