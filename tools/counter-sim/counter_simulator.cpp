/*
 * Emulates a traffic counter behind a pseudo-terminal, so the product can open it like a serial
 * device. Start opens the pty pair and a wake pipe, then runs Serve on its own thread. Serve polls
 * the master side, passes each byte to ProcessByte and, while the unit streams, sends a live line
 * every 100 ms. ProcessByte sends bytes to the newer frame parser or, in boot-loader mode or for
 * older-protocol units, to FeedCommand. Each finished request goes to the SimulatedUnit, and
 * Answer may spoil the reply with an injected fault, records it and writes it. mutex_ guards the
 * unit, parsers, fault queues and frame list; replies are written after it is released.
 */
#include "counter_simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "comms/result_codes.h"
#include "platform/system_clock.h"

namespace owb::sim {
namespace {

// A unit drops a request whose bytes stop coming for this long.
constexpr auto kRequestGiveUp = std::chrono::milliseconds(500);
// The older units send a live line about ten times a second.
constexpr auto kLiveLineInterval = std::chrono::milliseconds(100);

// Prints at most max bytes as space-separated hex pairs and gives the full count when it cuts off.
// For example, 70 bytes give 64 pairs followed by " ... (70 bytes)".
std::string Hex(const Bytes& bytes, std::size_t max = 64) {
  std::string out;
  char buf[4];
  for (std::size_t i = 0; i < bytes.size() && i < max; ++i) {
    std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
    if (i) out += ' ';
    out += buf;
  }
  if (bytes.size() > max) out += " ... (" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

struct FaultInfo {
  Fault fault;
  const char* name;
};
// FaultName and ParseFault share this one table, so every name round-trips. A value not listed
// prints as "?", and an unknown name gives nullopt.
constexpr FaultInfo kFaults[] = {
    {Fault::Silence, "silence"}, {Fault::DropByte, "drop"}, {Fault::ExtraByte, "extra"},
    {Fault::WrongChecksum, "checksum"}, {Fault::Nak, "nak"}, {Fault::Can, "can"},
    {Fault::Esc, "esc"}, {Fault::Slow, "slow"},
};

}  // namespace

const char* FaultName(Fault fault) {
  for (const FaultInfo& f : kFaults) {
    if (f.fault == fault) return f.name;
  }
  return "?";
}

std::optional<Fault> ParseFault(std::string_view name) {
  for (const FaultInfo& f : kFaults) {
    if (name == f.name) return f.fault;
  }
  return std::nullopt;
}

CounterSimulator::CounterSimulator(SimulatorConfig config, const WallClock* clock)
    : config_(std::move(config)), clock_(clock ? clock : &DefaultWallClock()) {
  // unit_ is built from config_ and *clock_, so it is created only after both are set. A null
  // clock falls back to the default wall clock.
  unit_ = std::make_unique<SimulatedUnit>(config_, *clock_);
}

CounterSimulator::~CounterSimulator() { Stop(); }

bool CounterSimulator::Start(std::string* error) {
  // A second Start while running returns true without opening anything. The pty is raw at 115200
  // baud, and name receives the terminal-side device path.
  if (running_) return true;
  termios raw{};
  cfmakeraw(&raw);
  cfsetspeed(&raw, B115200);
  char name[256] = {};
  if (openpty(&master_, &slave_, name, &raw, nullptr) != 0) {
    if (error) *error = std::string("openpty: ") + std::strerror(errno);
    return false;
  }
  // The simulator keeps the terminal side open too, so the device stays while the product
  // closes and opens it again.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // The wake pipe lets Stop interrupt the poll calls in Serve and SendBytes. If it cannot be
  // created, both pty ends are closed again.
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    if (error) *error = std::string("pipe: ") + std::strerror(errno);
    close(master_);
    close(slave_);
    return false;
  }
  devicePath_ = name;
  // started_ and lastByte_ are set before the thread starts, so the give-up timer and ElapsedMs
  // both count from here.
  started_ = std::chrono::steady_clock::now();
  lastByte_ = started_;
  running_ = true;
  thread_ = std::thread([this] { Serve(); });
  return true;
}

void CounterSimulator::Stop() {
  if (!running_) return;
  // running_ is cleared first. The byte on the wake pipe then ends Serve's loop, and the thread is
  // joined before the descriptors it polls are closed.
  running_ = false;
  const char stop = 'x';
  (void)!write(wake_[1], &stop, 1);
  if (thread_.joinable()) thread_.join();
  close(wake_[0]);
  close(wake_[1]);
  close(master_);
  close(slave_);
  master_ = slave_ = wake_[0] = wake_[1] = -1;
}

void CounterSimulator::InjectFault(Fault fault, int count) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (int i = 0; i < count; ++i) faults_.push_back(fault);
}

void CounterSimulator::InjectFaultOn(std::uint8_t lead, std::uint8_t letter, Fault fault, int count, int skip) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A count of zero or less is ignored. A lead of 0 matches frames with any lead, as TakeFault
  // shows.
  if (count > 0) targetedFaults_.push_back({lead, letter, fault, count, skip});
}

void CounterSimulator::ClearFaults() {
  std::lock_guard<std::mutex> lock(mutex_);
  faults_.clear();
  targetedFaults_.clear();
}

// Called from Answer with mutex_ held. The first matching targeted entry wins: it either uses up a
// skip, giving no fault (not even a queued one), or gives its fault and is removed when its count
// reaches zero. For example, with skip 1 and count 2, the first matching frame passes clean and
// the next two are spoiled. The FIFO queue is used only when no targeted entry matches.
std::optional<Fault> CounterSimulator::TakeFault(const SeenFrame& frame) {
  for (auto it = targetedFaults_.begin(); it != targetedFaults_.end(); ++it) {
    if (it->letter != frame.letter || (it->lead != 0 && it->lead != frame.lead)) continue;
    if (it->skip > 0) {
      --it->skip;
      return std::nullopt;
    }
    const Fault fault = it->fault;
    if (--it->count == 0) targetedFaults_.erase(it);
    return fault;
  }
  if (faults_.empty()) return std::nullopt;
  const Fault fault = faults_.front();
  faults_.pop_front();
  return fault;
}

void CounterSimulator::SetSlowReplyMs(int ms) {
  std::lock_guard<std::mutex> lock(mutex_);
  slowMs_ = ms;
}

void CounterSimulator::SetUnplugged(bool unplugged) {
  std::lock_guard<std::mutex> lock(mutex_);
  unplugged_ = unplugged;
  // Resetting the parsers stops a request that was half received before the unplug from being
  // finished by later bytes.
  newerParser_.Reset();
  commandParser_.Reset();
}

std::vector<SeenFrame> CounterSimulator::Frames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return frames_;
}

void CounterSimulator::ClearFrames() {
  std::lock_guard<std::mutex> lock(mutex_);
  frames_.clear();
}

std::uint64_t CounterSimulator::ElapsedMs() const {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started_).count());
}

void CounterSimulator::Serve() {
  std::uint8_t buffer[4096];
  for (;;) {
    // The 20 ms timeout keeps the give-up and live-line timing running even when no input arrives.
    // A wake byte or a real poll error ends the loop.
    pollfd fds[2] = {{master_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, 20) < 0 && errno != EINTR) break;
    if (fds[1].revents != 0) break;
    if ((fds[0].revents & POLLIN) != 0) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      for (ssize_t i = 0; i < n; ++i) ProcessByte(buffer[i]);
      if (n > 0) lastByte_ = std::chrono::steady_clock::now();
    }
    const auto now = std::chrono::steady_clock::now();
    std::string line;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // If no byte has come for 500 ms, a partly received request is dropped by resetting both
      // parsers.
      if (now - lastByte_ > kRequestGiveUp) {
        newerParser_.Reset();
        commandParser_.Reset();
      }
      // The live line is taken under the lock but written after the lock is released.
      if (unit_->liveStreaming() && !unplugged_ && now - lastLiveLine_ >= kLiveLineInterval) {
        lastLiveLine_ = now;
        line = unit_->NextLiveLine();
      }
    }
    if (!line.empty()) SendBytes(Bytes(line.begin(), line.end()));
  }
}

void CounterSimulator::ProcessByte(std::uint8_t byte) {
  std::unique_lock<std::mutex> lock(mutex_);
  // Bytes are thrown away while unplugged, and are not kept for later.
  if (unplugged_) return;
  // Any command ends the older units' live stream.
  if (unit_->liveStreaming()) unit_->StopLiveStream();
  const SimulatedUnit::Mode mode = unit_->mode();
  // When the unit changes mode, both parsers are reset so bytes of one mode are never parsed under
  // another.
  if (mode != parsedMode_) {
    newerParser_.Reset();
    commandParser_.Reset();
    parsedMode_ = mode;
  }
  if (mode == SimulatedUnit::Mode::BootLoader || unit_->protocol() == SimProtocol::Older) {
    std::optional<std::pair<SeenFrame, Bytes>> done = FeedCommand(byte, mode == SimulatedUnit::Mode::BootLoader);
    // The lock is released before Answer, which takes mutex_ itself.
    lock.unlock();
    if (done) Answer(std::move(done->first), std::move(done->second));
    return;
  }
  std::optional<qvk::Request> request = newerParser_.Feed(byte);
  if (!request) return;
  SeenFrame frame;
  frame.channel = "newer";
  frame.lead = request->lead;
  frame.letter = request->letter;
  frame.payload = request->payload;
  frame.checksumOk = request->checksumOk;
  Bytes reply = unit_->HandleNewer(*request).reply;
  lock.unlock();
  Answer(std::move(frame), std::move(reply));
}

// Hunt waits for '>'. Letter takes the command letter and asks argBytes how many argument bytes
// follow; a negative count means an unknown letter and sends the parser back to Hunt. Once all
// arguments have arrived, the unit handles the command. If the unit asks for moreBytes, the parser
// stays in Args for the same letter, so each continuation block is handled and logged as its own
// frame.
std::optional<std::pair<SeenFrame, Bytes>> CounterSimulator::FeedCommand(std::uint8_t byte, bool boot) {
  CommandParser& p = commandParser_;
  auto argBytes = boot ? SimulatedUnit::BootArgumentBytes : SimulatedUnit::OlderArgumentBytes;
  switch (p.state) {
    case CommandParser::State::Hunt:
      if (byte == '>') p.state = CommandParser::State::Letter;
      return std::nullopt;
    case CommandParser::State::Letter: {
      if (byte == '>') return std::nullopt;  // the wake burst, or a repeated lead-in
      int need = argBytes(byte);
      if (need < 0) {
        p.Reset();
        return std::nullopt;
      }
      p.letter = byte;
      p.args.clear();
      p.need = static_cast<std::size_t>(need);
      if (need > 0) {
        p.state = CommandParser::State::Args;
        return std::nullopt;
      }
      break;
    }
    case CommandParser::State::Args:
      p.args.push_back(byte);
      if (p.args.size() < p.need) return std::nullopt;
      break;
  }
  // A whole command (or the continuation of one) has arrived.
  SeenFrame frame;
  frame.channel = boot ? "boot" : "older";
  frame.letter = p.letter;
  frame.payload = p.args;
  sim::Answer answer = boot ? unit_->HandleBoot(p.letter, p.args) : unit_->HandleOlder(p.letter, p.args);
  if (answer.moreBytes > 0) {
    p.state = CommandParser::State::Args;
    p.args.clear();
    p.need = answer.moreBytes;
  } else {
    p.Reset();
  }
  return std::make_pair(std::move(frame), std::move(answer.reply));
}

void CounterSimulator::Answer(SeenFrame frame, Bytes reply) {
  int delayMs = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    frame.atMs = ElapsedMs();
    // Faults wait for a request that has an answer to spoil.
    const std::optional<Fault> fault = reply.empty() ? std::nullopt : TakeFault(frame);
    if (fault) {
      frame.fault = FaultName(*fault);
      switch (*fault) {
        case Fault::Silence: reply.clear(); break;
        case Fault::DropByte: reply.pop_back(); break;
        case Fault::ExtraByte: reply.insert(reply.end() - 1, 0x5A); break;
        case Fault::WrongChecksum: reply.back() ^= 0x01; break;
        case Fault::Nak: reply = {comm::kNakByte}; break;
        case Fault::Can: reply = {comm::kCan}; break;
        case Fault::Esc: reply = {comm::kEsc}; break;
        case Fault::Slow: delayMs = slowMs_; break;
      }
    }
    frame.reply = reply;
    LogFrame(frame);
    frames_.push_back(std::move(frame));
    ++seen_;
  }
  // The Slow delay sleeps outside the lock, so Frames and fault injection still work while the
  // reply is held back.
  if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
  if (!reply.empty()) SendBytes(reply);
  ++answered_;
}

// Keeps writing until every byte is sent, resuming after partial writes. On EAGAIN it waits up to
// 100 ms for room and tries again. It gives up without a word on other errors or once Stop signals
// the wake pipe.
void CounterSimulator::SendBytes(const Bytes& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = write(master_, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return;
    pollfd fds[2] = {{master_, POLLOUT, 0}, {wake_[0], POLLIN, 0}};
    if (poll(fds, 2, 100) < 0 && errno != EINTR) return;
    if (fds[1].revents != 0) return;  // stopping
  }
}

void CounterSimulator::LogFrame(const SeenFrame& frame) {
  // Reopens the log in append mode for each frame and writes nothing when no path is set. Each
  // line holds the elapsed ms and the channel, the lead in hex for newer frames, the letter, the
  // payload, the reply and any fault.
  if (config_.frameLogPath.empty()) return;
  std::ofstream out(config_.frameLogPath, std::ios::app);
  char head[64];
  std::snprintf(head, sizeof head, "%8llu ms %-5s ", static_cast<unsigned long long>(frame.atMs), frame.channel.c_str());
  out << head;
  if (frame.channel == "newer") {
    std::snprintf(head, sizeof head, "%02X ", frame.lead);
    out << head;
  }
  out << static_cast<char>(frame.letter) << " [" << Hex(frame.payload) << "]" << (frame.checksumOk ? "" : " bad checksum")
      << " -> [" << Hex(frame.reply) << "]";
  if (!frame.fault.empty()) out << " fault " << frame.fault;
  out << '\n';
}

}  // namespace owb::sim
