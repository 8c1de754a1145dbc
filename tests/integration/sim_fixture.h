#pragma once
// A simulated counter on a pseudo-terminal and the product's own link and protocols talking
// to it.

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <thread>

#include "comms/protocol_detection.h"
#include "comms/serial_link.h"
#include "counter_simulator.h"

namespace owb::test {

class SimulatorTest : public ::testing::Test {
 protected:
  // Starts a simulator and opens the link to it.
  void Connect(sim::SimulatorConfig config, SerialTimeouts timeouts = {}) {
    link.reset();
    simulator = std::make_unique<sim::CounterSimulator>(std::move(config));
    std::string error;
    ASSERT_TRUE(simulator->Start(&error)) << error;
    SerialLink::Options options;
    options.timeouts = timeouts;
    link = std::make_unique<SerialLink>(ComPortList{}, options);
    ASSERT_EQ(link->OpenPath(simulator->devicePath()), 0);
    // A new connection gets new protocol objects, as the communications thread makes them.
    protocolSet = std::make_unique<CommProtocols>();
    protocolSet->Bind(&unit, &settings, link.get());
  }

  bool Detect() { return protocolSet->DetectProtocol(&unit, &settings, link.get()); }
  // Skips the search when a test is not about detection (an older unit costs five newer pings).
  void Assume(ProtocolKind kind) {
    protocolSet->SetCurrent(kind == ProtocolKind::Newer ? static_cast<CommProtocol*>(&protocolSet->newer)
                                                        : static_cast<CommProtocol*>(&protocolSet->older));
    ASSERT_TRUE(Detect());
    ASSERT_EQ(protocolSet->currentKind(), kind);
  }
  CommProtocols& protocols() { return *protocolSet; }

  // How many requests the simulator saw with this letter (and lead, for the newer protocol).
  std::size_t Seen(std::uint8_t letter, const std::string& channel, std::uint8_t lead = 0) {
    std::size_t n = 0;
    for (const sim::SeenFrame& f : simulator->Frames()) {
      if (f.letter == letter && f.channel == channel && (lead == 0 || f.lead == lead)) ++n;
    }
    return n;
  }

  // Waits until the simulator has seen more than `requestsBefore` requests and put every answer
  // on the line, late ones included, so that nothing more arrives unasked; false after the limit.
  bool AnswersAllIn(std::size_t requestsBefore,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      const std::size_t seen = simulator->RequestsSeen();
      if (seen > requestsBefore && simulator->Answered() == seen) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  void TearDown() override {
    link.reset();
    simulator.reset();
    protocolSet.reset();
  }

  std::unique_ptr<sim::CounterSimulator> simulator;
  std::unique_ptr<SerialLink> link;
  std::unique_ptr<CommProtocols> protocolSet;
  DeviceData unit;
  DeviceData settings;
};

inline long long MillisSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace owb::test
