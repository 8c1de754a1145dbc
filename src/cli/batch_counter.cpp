/*
 * Drives the application's communications thread as a batch counter: each method calls the
 * matching OWBBase command and turns a non-zero result into problem_ text plus a log line,
 * returning true only on 0. Connect must come first; it sets the lost-unit limit, opens a port,
 * then polls until the thread reports an answering unit or connectMs runs out. problem_ holds the
 * text of the most recent failure; Connect clears it at its start, and Problem() returns it.
 */
#include "cli/batch_counter.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "app/owb_base.h"
#include "core/text_util.h"

namespace owb {

CommThreadCounter::CommThreadCounter(OWBBase& app, Limits limits) : app_(app), limits_(limits) {}

// E.g. result 3 with "the download" records "the download ended with result 3" and logs it.
bool CommThreadCounter::Succeeded(int result, const char* what) {
  if (result != 0) {
    problem_ = std::string(what) + " ended with result " + std::to_string(result);
    app_.AppendLog("Batch: " + problem_ + ".");
  }
  return result == 0;
}

std::string CommThreadCounter::OpenProblem(const std::string& name) const {
  std::string path = name;
  // A name without a slash is taken as a port number and looked up in the port list.
  if (name.find('/') == std::string::npos) {
    path = app_.commOptions.ports.PathOf(static_cast<std::int32_t>(ParseDecimalOrZero(name)));
  }
  // Only a known path is checked, and only EACCES is reported as a permission problem; any other
  // outcome falls through to the general message.
  if (!path.empty() && access(path.c_str(), R_OK | W_OK) != 0 && errno == EACCES) {
    return "the port " + path + " may not be used by this user (permission denied; on most " +
           "systems members of the group dialout may)";
  }
  return "the port " + (path.empty() ? name : path) +
         " could not be opened (it is in use, or not a terminal)";
}

bool CommThreadCounter::Connect(std::int32_t port, const std::string& device) {
  // Set before connecting, so every later command waits this long for a unit that stops answering.
  app_.lostUnitLimitMs = limits_.lostUnitMs;
  // A device path, a port number of the list, or an empty text to scan every listed port.
  std::string name = !device.empty() ? device : port > 0 ? std::to_string(port) : std::string();
  problem_.clear();
  if (app_.Connect(name) != 0) {
    const std::size_t listed = app_.commOptions.ports.count();
    // A named port gets the file-system reason; otherwise the message depends on whether any port
    // was listed at all.
    problem_ = !name.empty() ? OpenProblem(name)
               : listed == 0 ? "no serial ports were found on this computer"
                             : "no counter answered on any of the " + std::to_string(listed) +
                                   " serial ports found";
    app_.AppendLog("Batch: " + problem_ + ".");
    return false;
  }
  // An open port is not yet a counter: wait until the thread has found one answering on it.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limits_.connectMs);
  // Polls every 5 ms; a closed port or a passed deadline disconnects first, so no port is left
  // open after a failure.
  while (!app_.UnitConnected()) {
    if (!app_.IsConnected() || Clock::now() > deadline) {
      app_.Disconnect();
      const std::string path = device.empty() ? app_.commOptions.ports.PathOf(port) : device;
      problem_ = (path.empty() ? std::string("a port") : "port " + path) +
                 " opened, but no counter answered within " +
                 (limits_.connectMs % 1000 == 0 ? std::to_string(limits_.connectMs / 1000) + " s"
                                                : std::to_string(limits_.connectMs) + " ms");
      app_.AppendLog("Batch: " + problem_ + ".");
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
