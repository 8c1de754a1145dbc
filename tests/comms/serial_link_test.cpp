#include "comms/serial_link.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <map>
#include <thread>

#include "platform/folders.h"
#include "support/temp_dir.h"

namespace owb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A pseudo-terminal: the link opens its device path, the test plays the counter on the master.
class Pty {
 public:
  Pty() {
    termios raw{};
    cfmakeraw(&raw);
    char name[256] = {};
    if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) throw std::runtime_error("openpty failed");
    path_ = name;
  }
  ~Pty() {
    if (master_ >= 0) close(master_);
    close(slave_);
  }
  const std::string& path() const { return path_; }
  void Send(const Bytes& bytes) { ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
  // The next `count` bytes the link sent, or fewer when they do not come within the limit.
  Bytes Receive(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    Bytes out;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (out.size() < count) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd p{master_, POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      std::uint8_t buffer[4096];
      const ssize_t n = read(master_, buffer, std::min(sizeof buffer, count - out.size()));
      if (n <= 0) break;
      out.insert(out.end(), buffer, buffer + n);
    }
    return out;
  }
  // True once the link has sent something the counter has not read yet.
  bool Unread(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    pollfd p{master_, POLLIN, 0};
    return poll(&p, 1, static_cast<int>(limit.count())) > 0 && (p.revents & POLLIN) != 0;
  }
  // Bytes that have reached the link's end of the line and wait there to be read.
  int Waiting() const {
    int n = -1;
    ioctl(slave_, FIONREAD, &n);
    return n;
  }
  // The counter's end goes away, as when an adapter is pulled out.
  void HangUp() {
    close(master_);
    master_ = -1;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

long long ElapsedMs(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
}

// Polls until the condition holds, for at most the limit.
template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Time-outs far longer than any delay of a loaded machine: a transfer that ends well before them
// did not wait for them.
SerialTimeouts LongTimeouts() {
  SerialTimeouts t;
  t.readInterval = 60000;
  t.readTotalConstant = 60000;
  t.writeTotalMultiplier = 0;
  t.writeTotalConstant = 60000;
  return t;
}
constexpr long long kWellBeforeLongTimeouts = 20000;

TEST(EnumerateComPorts, ListsSerialDevicesInOrder) {
  test::TempDir dir;
  const std::string dev = dir.File("dev");
  const std::string sys = dir.File("sys");
  CreateDirectories(dev);
  for (const char* name : {"ttyS0", "ttyS1", "ttyS10", "ttyS2", "ttyUSB0", "ttyACM2", "lp0", "ttyS", "ttySAC0", "tty5"}) {
    test::WriteWholeFile(dev + "/" + name, "");
  }
  for (auto [name, type] : std::map<std::string, std::string>{{"ttyS0", "4"}, {"ttyS1", "0"}, {"ttyS10", "4"}}) {
    CreateDirectories(sys + "/" + name);
    test::WriteWholeFile(sys + "/" + name + "/type", type + "\n");
  }
  ComPortList list = EnumerateComPorts({dev, sys});
  ASSERT_EQ(list.count(), 4u);
  EXPECT_EQ(list.numbers, (std::vector<std::int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(list.paths, (std::vector<std::string>{dev + "/ttyACM2", dev + "/ttyS0", dev + "/ttyS10", dev + "/ttyUSB0"}));
  EXPECT_EQ(list.PathOf(3), dev + "/ttyS10");
  EXPECT_EQ(list.PathOf(5), "");
  EXPECT_EQ(list.NumberOf(dev + "/ttyUSB0"), 4);

  EXPECT_EQ(EnumerateComPorts({dir.File("none"), sys}).count(), 0u);
}

TEST(SerialLink, OpenAndCloseRules) {
  SerialLink link;
  EXPECT_EQ(link.Open(0), -1);
  EXPECT_EQ(link.Open(-4), -1);
  EXPECT_EQ(link.Open(7), 1);  // not in the (empty) list
  EXPECT_EQ(link.OpenPath("/dev/null"), 1);  // not a serial device
  EXPECT_EQ(link.OpenPath("/nonexistent/tty"), 1);
  EXPECT_EQ(link.Close(), 1);

  Pty pty;
  ASSERT_EQ(link.OpenPath(pty.path()), 0);
  EXPECT_TRUE(link.isOpen());
  SerialLink other;
  EXPECT_EQ(other.OpenPath(pty.path()), 1);  // not shared
  EXPECT_EQ(link.Close(), 0);
  EXPECT_EQ(link.Close(), 1);
  EXPECT_EQ(other.OpenPath(pty.path()), 0);  // free again once closed
}

TEST(SerialLink, TransfersAndTimeOutsOnAPseudoTerminal) {
  Pty pty;
  SerialLink link;
  ASSERT_EQ(link.OpenPath(pty.path()), 0);
  EXPECT_EQ(link.highestSpeed(), 921600u);
  EXPECT_EQ(link.SetSpeed(460800), 0);
  EXPECT_EQ(link.SetSpeed(115200), 0);
  EXPECT_EQ(link.SetSpeed(12345), 2);

  const Bytes request = {0, 0, 0x5D, 'C', 0, 'C', 0};
  ASSERT_EQ(link.Write(request.data(), request.size()), request.size());
  EXPECT_EQ(pty.Receive(request.size()), request);

  pty.Send({1, 2, 3});
  std::uint8_t buf[8] = {};
  EXPECT_EQ(link.Read(buf, 3), 3u);
  EXPECT_EQ(buf[2], 3);

  // Silence: the read gives up after the interval time-out.
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(link.Read(buf, 5), 0u);
  EXPECT_GE(ElapsedMs(start), 195);

  // Bytes then silence: returns what came once 200 ms pass without another.
  pty.Send({9, 8});
  start = std::chrono::steady_clock::now();
  EXPECT_EQ(link.Read(buf, 8), 2u);
  EXPECT_GE(ElapsedMs(start), 195);
}

TEST(SerialLink, TimeOutsAreInjectable) {
  Pty pty;
  std::uint8_t buf[4];
  {
    // Longer than the counters' 200 ms: silence is waited out that long.
    SerialLink::Options options;
    options.timeouts.readInterval = 700;
    options.timeouts.readTotalConstant = 700;
    SerialLink link({}, options);
    ASSERT_EQ(link.OpenPath(pty.path()), 0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(link.Read(buf, 4), 0u);
    EXPECT_GE(ElapsedMs(start), 695);
  }
  // A complete read returns at once, without waiting for its time-outs.
  SerialLink::Options options;
  options.timeouts = LongTimeouts();
  SerialLink link({}, options);
  ASSERT_EQ(link.OpenPath(pty.path()), 0);
  pty.Send({1, 2, 3});
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(link.Read(buf, 3), 3u);
  EXPECT_LT(ElapsedMs(start), kWellBeforeLongTimeouts);
}

TEST(SerialLink, PurgeDiscardsInputOnly) {
  Pty pty;
  SerialLink link;
  ASSERT_EQ(link.OpenPath(pty.path()), 0);
  pty.Send({0x06, 0x01, 0x02});
  ASSERT_TRUE(WaitUntil([&] { return pty.Waiting() == 3; }));
  const Bytes request = {'>', 'C'};
  ASSERT_EQ(link.Write(request.data(), request.size()), 2u);
  link.Purge();
  // The request the unit has not read yet survives the purge; the stale reply does not.
  EXPECT_EQ(pty.Waiting(), 0);
  EXPECT_EQ(pty.Receive(request.size()), request);
  std::uint8_t b = 0;
  EXPECT_EQ(link.Read(&b, 1), 0u);
}

// The counter's end of the line goes away while the link waits on it: the read returns what
// came, and the write what left, at once instead of after their time-outs.
TEST(SerialLink, HangUpEndsAReadOrAWriteInProgress) {
  {
    Pty pty;
    SerialLink::Options options;
    options.timeouts = LongTimeouts();
    SerialLink link({}, options);
    ASSERT_EQ(link.OpenPath(pty.path()), 0);
    pty.Send({1, 2});
    ASSERT_TRUE(WaitUntil([&] { return pty.Waiting() == 2; }));
    const auto start = std::chrono::steady_clock::now();
    std::future<std::size_t> reading = std::async(std::launch::async, [&] {
      std::uint8_t buf[8];
      return link.Read(buf, sizeof buf);
    });
    // The read is under way once it has taken the two bytes off the line.
    ASSERT_TRUE(WaitUntil([&] { return pty.Waiting() == 0; }));
    pty.HangUp();
    EXPECT_EQ(reading.get(), 2u);
    EXPECT_LT(ElapsedMs(start), kWellBeforeLongTimeouts);
  }
  {
    Pty pty;
    SerialLink::Options options;
    options.timeouts = LongTimeouts();
    SerialLink link({}, options);
    ASSERT_EQ(link.OpenPath(pty.path()), 0);
    // Far more than the line holds while the counter reads nothing.
    const Bytes image(1 << 20, 0x5A);
    const auto start = std::chrono::steady_clock::now();
    std::future<std::size_t> writing =
        std::async(std::launch::async, [&] { return link.Write(image.data(), image.size()); });
    ASSERT_TRUE(pty.Unread());
    EXPECT_EQ(writing.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    pty.HangUp();
    EXPECT_LT(writing.get(), image.size());
    EXPECT_LT(ElapsedMs(start), kWellBeforeLongTimeouts);
  }
}

// A port whose driver takes only some rates.
class FakePort : public SerialPort {
 public:
  explicit FakePort(std::vector<std::uint32_t> accepted, std::vector<std::uint32_t>* log)
      : accepted_(std::move(accepted)), log_(log) {}
  int SetLineSpeed(std::uint32_t bps) override {
    log_->push_back(bps);
    return std::find(accepted_.begin(), accepted_.end(), bps) != accepted_.end() ? 0 : 3;
  }
  std::size_t Read(std::uint8_t*, std::size_t) override { return 0; }
  std::size_t Write(const std::uint8_t*, std::size_t count) override { return count; }
  void DiscardInput() override {}
  void ClearLineErrors() override {}

 private:
  std::vector<std::uint32_t> accepted_;
  std::vector<std::uint32_t>* log_;
};

TEST(SerialLink, SpeedProbe) {
  std::vector<std::uint32_t> log;
  std::vector<std::uint32_t> accepted;
  SerialLink::Options options;
  options.opener = [&](const std::string&, const SerialTimeouts&) { return std::make_unique<FakePort>(accepted, &log); };
  SerialLink link({}, options);

  accepted = {115200};
  ASSERT_EQ(link.OpenPath("/dev/fake"), 0);
  EXPECT_EQ(link.highestSpeed(), 115200u);
  EXPECT_EQ(log, (std::vector<std::uint32_t>{921600, 460800, 230400, 115200}));

  log.clear();
  accepted = {230400, 460800, 115200};
  ASSERT_EQ(link.OpenPath("/dev/fake"), 0);
  EXPECT_EQ(link.highestSpeed(), 460800u);
  EXPECT_EQ(log, (std::vector<std::uint32_t>{921600, 460800, 115200}));  // ends at the base rate
}

struct RecordingEvents : LinkEvents {
  std::vector<std::string> seen;
  void PortOpened(std::int32_t n, const std::string&) override { seen.push_back("open " + std::to_string(n)); }
  void PortClosed(std::int32_t n, const std::string&) override { seen.push_back("close " + std::to_string(n)); }
  void DeviceConnected() override { seen.push_back("connected"); }
};

TEST(SerialLink, ScanStopsAtTheFirstAnsweringPort) {
  std::vector<std::string> opened;
  ManualClock clock;
  RecordingEvents events;
  SerialLink::Options options;
  options.clock = &clock;
  options.events = &events;
  options.opener = [&](const std::string& path, const SerialTimeouts&) -> std::unique_ptr<SerialPort> {
    opened.push_back(path);
    static std::vector<std::uint32_t> log;
    if (path == "/dev/b") return nullptr;  // in use
    return std::make_unique<FakePort>(std::vector<std::uint32_t>{115200}, &log);
  };
  ComPortList ports;
  ports.numbers = {1, 2, 3, 4};
  ports.paths = {"/dev/a", "/dev/b", "/dev/c", "/dev/d"};
  SerialLink link(ports, options);
  EXPECT_FALSE(link.attemptFinished());
  const std::int32_t order[] = {1, 2, 3, 4};
  int probes = 0;
  ASSERT_EQ(link.ScanPorts(order, [&](SerialLink& l) { return ++probes == 2 && l.portNumber() == 3; }), 0);
  EXPECT_TRUE(link.attemptFinished());
  EXPECT_EQ(opened, (std::vector<std::string>{"/dev/a", "/dev/b", "/dev/c"}));
  EXPECT_EQ(link.portNumber(), 3);
  EXPECT_TRUE(link.isOpen());
  EXPECT_EQ(events.seen, (std::vector<std::string>{"open 1", "close 1", "open 3", "connected"}));
  EXPECT_EQ(clock.NowMs(), 1000000u + 30u);  // 10 ms before each port

  SerialLink none(ports, options);
  EXPECT_EQ(none.ScanPorts({}, [](SerialLink&) { return true; }), 1);
  EXPECT_TRUE(none.attemptFinished());
  EXPECT_EQ(none.ScanPorts(order, [](SerialLink&) { return false; }), 1);
  EXPECT_EQ(none.portNumber(), 0);
  EXPECT_FALSE(none.isOpen());
}

TEST(SerialLink, ConnectToByNumberNameOrPath) {
  Pty pty;
  ComPortList ports;
  ports.numbers = {1, 2};
  ports.paths = {"/dev/missing-port", pty.path()};
  RecordingEvents events;
  SerialLink::Options options;
  options.events = &events;
  {
    SerialLink link(ports, options);
    ASSERT_EQ(link.ConnectTo(std::string_view("COM2")), 0);
    EXPECT_EQ(link.portNumber(), 2);
    EXPECT_TRUE(link.attemptFinished());
  }
  {
    SerialLink link(ports, options);
    ASSERT_EQ(link.ConnectTo(std::string_view(pty.path())), 0);
    EXPECT_EQ(link.portNumber(), 2);
    EXPECT_EQ(link.portPath(), pty.path());
  }
  {
    SerialLink link(ports, options);
    EXPECT_EQ(link.ConnectTo(std::string_view("1")), 1);
    EXPECT_EQ(link.portNumber(), 0);
    EXPECT_TRUE(link.attemptFinished());
    EXPECT_EQ(link.ConnectTo(0), -1);
  }
  EXPECT_EQ(events.seen, (std::vector<std::string>{"open 2", "open 2"}));
}

}  // namespace
}  // namespace owb
