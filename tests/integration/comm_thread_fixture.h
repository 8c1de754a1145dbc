#pragma once
// The application with its communications thread connected to a simulated counter, and a
// listener that records what the thread reports.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/owb_base.h"
#include "comms/command_block.h"
#include "comms/result_codes.h"
#include "counter_simulator.h"
#include "platform/memory_registry_store.h"

namespace owb::test {

// Records what the thread reports; its calls arrive on the thread, the checks on the test.
class Listener : public CommEvents {
 public:
  void DeviceConnected() override { connectedCount++; }
  void DeviceInfoReady(const DeviceData&) override { infoReady++; }
  void DeviceDisconnected(bool timedOut) override {
    std::lock_guard lock(mutex);
    (timedOut ? timedOutCount : disconnectCount)++;
  }
  void PortClosed(std::int32_t, const std::string&) override { portClosed = true; }
  void ErrorText(const std::string& text) override {
    std::lock_guard lock(mutex);
    errors.push_back(text);
  }
  void StatusText(const std::string& text) override {
    std::lock_guard lock(mutex);
    statuses.push_back(text);
  }
  void DownloadFailed(const std::string& text) override {
    std::lock_guard lock(mutex);
    failures.push_back(text);
  }
  void DownloadProgressed(const DownloadProgress& p) override {
    {
      std::lock_guard lock(mutex);
      progress.push_back(p);
    }
    if (onProgress) onProgress(p);
  }
  void DownloadComplete(DeviceData& unit) override { downloadedImage = unit.rawMemory.data(); }
  void LiveStarted() override { liveStarts++; }
  void LiveValuesChanged(const DeviceData& unit) override {
    {
      std::lock_guard lock(mutex);
      lastLive = unit.liveValues;
    }
    liveChanges++;
  }
  void LiveEnded() override { liveEnds++; }
  void TablesRead(const DeviceData& unit) override {
    std::lock_guard lock(mutex);
    patternTable = unit.patternTable;
    vehicleTable = unit.vehicleTable;
    tablesRead++;
  }
  void FirmwareMessage(const std::string& text) override {
    std::lock_guard lock(mutex);
    firmwareMessages.push_back(text);
  }
  void FirmwareStarted() override { firmwareStarts++; }
  void FirmwareProgressed(const FirmwareProgressInfo& p) override {
    {
      std::lock_guard lock(mutex);
      firmwareProgress.push_back(p);
    }
    if (onFirmwareProgress) onFirmwareProgress(p);
  }
  void FirmwareComplete() override { firmwareCompletes++; }

  int TimedOut() {
    std::lock_guard lock(mutex);
    return timedOutCount;
  }
  int Disconnects() {
    std::lock_guard lock(mutex);
    return disconnectCount;
  }
  bool HasStatus(const std::string& text) {
    std::lock_guard lock(mutex);
    return std::find(statuses.begin(), statuses.end(), text) != statuses.end();
  }

  std::mutex mutex;
  std::vector<std::string> statuses;
  std::vector<std::string> failures;
  std::vector<std::string> errors;
  std::vector<std::string> firmwareMessages;
  std::vector<DownloadProgress> progress;
  std::vector<FirmwareProgressInfo> firmwareProgress;
  std::atomic<int> firmwareStarts{0};
  std::atomic<int> firmwareCompletes{0};
  std::function<void(const FirmwareProgressInfo&)> onFirmwareProgress;
  std::array<std::int16_t, 18> lastLive{};
  std::array<PatternTableEntry, 16> patternTable{};
  std::array<VehicleTableEntry, 40> vehicleTable{};
  int tablesRead = 0;
  int timedOutCount = 0;
  int disconnectCount = 0;
  std::atomic<int> connectedCount{0};
  std::atomic<int> infoReady{0};
  std::atomic<bool> portClosed{false};
  std::atomic<int> liveStarts{0};
  std::atomic<int> liveChanges{0};
  std::atomic<int> liveEnds{0};
  std::atomic<const std::uint8_t*> downloadedImage{nullptr};  // where the thread read the memory to
  std::function<void(const DownloadProgress&)> onProgress;
};

// A serial port that takes no speed above the base speed, like many adapters.
class BaseSpeedOnlyPort : public SerialPort {
 public:
  explicit BaseSpeedOnlyPort(std::unique_ptr<SerialPort> inner) : inner_(std::move(inner)) {}
  int SetLineSpeed(std::uint32_t bps) override { return bps > 115200 ? 3 : inner_->SetLineSpeed(bps); }
  std::size_t Read(std::uint8_t* b, std::size_t n) override { return inner_->Read(b, n); }
  std::size_t Write(const std::uint8_t* d, std::size_t n) override { return inner_->Write(d, n); }
  void DiscardInput() override { inner_->DiscardInput(); }
  void ClearLineErrors() override { inner_->ClearLineErrors(); }

 private:
  std::unique_ptr<SerialPort> inner_;
};

inline sim::SimulatorConfig Unit(sim::SimMemory memory, std::size_t bytes) {
  sim::SimulatorConfig c;
  c.modelCode = "KD2100";
  c.versionText = "V2.16";
  c.memory = memory;
  c.pagesPerBlock = 4;  // small NAND blocks: a short image still spans several blocks
  c.memoryImage = sim::GeneratePageData(bytes, 11);
  c.siteId = "Elm Street";
  return c;
}

// A unit with passwords switched on; it starts locked.
inline sim::SimulatorConfig LockedUnit() {
  sim::SimulatorConfig c = Unit(sim::SimMemory::Flash, 528 * 4 + 50);
  c.passwordsEnabled = true;
  c.workingPassword = "4711";
  c.adminPassword = "9999";
  return c;
}

inline constexpr std::uint8_t kUnitLead = 0x5D;
inline constexpr std::uint8_t kDataLead = 0x40;

// Polls until the condition holds or the time is up; every wait of these tests is bounded, so
// a thread that stops answering fails the test instead of hanging it.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

inline SerialTimeouts PatientTimeouts() {
  SerialTimeouts t;
  t.readInterval = 1000;
  t.readTotalConstant = 1000;
  return t;
}

class CommThreadTest : public ::testing::Test {
 protected:
  static constexpr int kNeverLowered = -9999;

  void Start(sim::SimulatorConfig config, bool baseSpeedOnly = false) {
    simulator = std::make_unique<sim::CounterSimulator>(std::move(config));
    std::string error;
    ASSERT_TRUE(simulator->Start(&error)) << error;
    OWBBase::Environment env;
    env.env = [](std::string_view) { return std::optional<std::string>(); };
    env.registry = std::make_unique<MemoryRegistryStore>();
    app = std::make_unique<OWBBase>(std::move(env));
    app->commListener = &listener;
    app->commOptions.log = [this](std::string_view text) {
      std::lock_guard lock(logMutex);
      log.emplace_back(text);
    };
    app->commOptions.operatorTimeoutMs = operatorTimeoutMs;
    app->commOptions.clock = clock;
    app->commOptions.link.timeouts = timeouts;
    if (baseSpeedOnly) {
      app->commOptions.link.opener = [](const std::string& path, const SerialTimeouts& t) -> std::unique_ptr<SerialPort> {
        auto port = OpenPosixSerialPort(path, t);
        if (!port) return nullptr;
        return std::make_unique<BaseSpeedOnlyPort>(std::move(port));
      };
    }
    if (prepare) prepare(*app);
    ASSERT_EQ(app->Connect(simulator->devicePath()), 0);
  }

  void TearDown() override {
    if (app) app->Disconnect();
    app.reset();
    simulator.reset();
  }

  // Raises a command as the application's RunUnitCommand does (with the preferences' default
  // password for the automatic login) and waits a bounded time for the thread to lower it.
  int Run(int entry) {
    const std::string& password = app->preferences.defaultUnitPassword;
    app->commandBlock.SetDefaultPassword(password);
    app->commandBlock.Store(cmd::kAutoLogin, password.empty() ? 0 : 1);
    app->commandBlock.Raise(entry);
    if (!WaitFor([&] { return !app->commandBlock.IsSet(entry); })) {
      ADD_FAILURE() << "command entry " << entry << " was never lowered";
      return kNeverLowered;
    }
    return app->commandResult.Get();
  }
  int RunWithText(int entry, const std::string& text) {
    app->commandBlock.SetPasswordText(text);
    return Run(entry);
  }

  std::vector<std::uint8_t> SimulatorMemory() {
    return simulator->WithUnit([](sim::SimulatedUnit& u) { return u.memory(); });
  }
  std::vector<sim::SeenFrame> SeenFrames(std::uint8_t lead, std::uint8_t letter) {
    std::vector<sim::SeenFrame> found;
    for (const sim::SeenFrame& f : simulator->Frames())
      if (f.channel == "newer" && f.lead == lead && f.letter == letter) found.push_back(f);
    return found;
  }
  std::size_t Seen(std::uint8_t lead, std::uint8_t letter) { return SeenFrames(lead, letter).size(); }
  std::size_t LogCount(const std::string& line) {
    std::lock_guard lock(logMutex);
    return static_cast<std::size_t>(std::count(log.begin(), log.end(), line));
  }
  bool Logged(const std::string& line) { return LogCount(line) > 0; }
  // The "Command: ..." lines in the order written.
  std::vector<std::string> CommandLines() {
    std::lock_guard lock(logMutex);
    std::vector<std::string> lines;
    for (const std::string& line : log)
      if (line.rfind("Command: ", 0) == 0) lines.push_back(line);
    return lines;
  }
  bool Failed(const std::string& text) {
    std::lock_guard lock(listener.mutex);
    return std::find(listener.failures.begin(), listener.failures.end(), text) != listener.failures.end();
  }

  std::uint64_t operatorTimeoutMs = 180000;
  MonotonicClock* clock = nullptr;  // the thread's clock; null: the steady clock
  // Runs on the application before it connects (catalogues, preferences, the port opener).
  std::function<void(OWBBase&)> prepare;
  // Five times the counters' 200 ms, so that a simulator held back by a loaded machine still
  // answers in time; tests about a unit that goes away choose shorter ones.
  SerialTimeouts timeouts = PatientTimeouts();
  Listener listener;
  std::unique_ptr<sim::CounterSimulator> simulator;
  std::unique_ptr<OWBBase> app;
  std::mutex logMutex;
  std::vector<std::string> log;
};

}  // namespace owb::test
