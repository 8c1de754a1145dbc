#include "cli/batch_counter.h"

#include <chrono>
#include <thread>

#include "app/owb_base.h"

namespace owb {

CommThreadCounter::CommThreadCounter(OWBBase& app, Limits limits) : app_(app), limits_(limits) {}

bool CommThreadCounter::Succeeded(int result, const char* what) {
  if (result != 0)
    app_.AppendLog(std::string("Batch: ") + what + " ended with result " + std::to_string(result) +
                   ".");
  return result == 0;
}

bool CommThreadCounter::Connect(std::int32_t port, const std::string& device) {
  app_.lostUnitLimitMs = limits_.lostUnitMs;
  // A device path, a port number of the list, or an empty text to scan every listed port.
  std::string name = !device.empty() ? device : port > 0 ? std::to_string(port) : std::string();
  if (app_.Connect(name) != 0) {
    app_.AppendLog(name.empty() ? "Batch: no counter answered on any listed port."
                                : "Batch: the port " + name + " could not be opened.");
    return false;
  }
  // An open port is not yet a counter: wait until the thread has found one answering on it.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits_.connectMs);
  while (!app_.UnitConnected()) {
    if (!app_.IsConnected() || Clock::now() > deadline) {
      app_.Disconnect();
      app_.AppendLog("Batch: no counter answered on the port.");
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool CommThreadCounter::ReadUnitInfo(DeviceData& unit) {
  if (!Succeeded(app_.ReadUnitInfo(), "reading the unit information")) return false;
  unit.CopyUnitInformation(app_.unitInfo);
  return true;
}

bool CommThreadCounter::WriteUnitId(const std::string& newId) {
  return Succeeded(app_.WriteUnitId(newId), "writing the ID");
}

bool CommThreadCounter::Download(DeviceData& unit) {
  if (!Succeeded(app_.Download(), "the download")) return false;
  // The thread's record (identity, status at the time of the download, memory) went into the
  // application's download study when the download completed.
  if (&unit != &app_.downloadStudy) unit.MoveIdentityFrom(&app_.downloadStudy);
  return true;
}

bool CommThreadCounter::ClearUnit() {
  return Succeeded(app_.ClearUnit(), "clearing the unit");
}

bool CommThreadCounter::UpdateFirmware(const std::string& imagePath) {
  return Succeeded(app_.UpdateFirmware(imagePath), "the firmware update");
}

bool CommThreadCounter::Disconnect() {
  return Succeeded(app_.Disconnect(), "disconnecting");
}

}  // namespace owb
