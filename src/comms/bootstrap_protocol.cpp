/*
 * Speaks the counters' boot-loader commands over a bound ByteStream. Each public command purges
 * the stream, sends a two-byte command through Send, then gathers the reply with Collect. Collect
 * reads until it has the bytes asked for or one second of the clock has passed. WriteBlock chains
 * several such steps and reports which one failed. Bind must come before any command: with no
 * stream, each command returns a negative code without touching it.
 */
#include "comms/bootstrap_protocol.h"

#include "comms/result_codes.h"

namespace owb {
namespace {

// The limit for each Collect, measured from that call's first clock reading.
constexpr std::uint64_t kAnswerWindowMs = 1000;

}  // namespace

BootstrapProtocol::BootstrapProtocol(MonotonicClock* clock)
    : clock_(clock ? clock : &DefaultMonotonicClock()) {}

bool BootstrapProtocol::Send(std::span<const std::uint8_t> bytes) {
  return stream_ != nullptr && stream_->Write(bytes.data(), bytes.size()) == bytes.size();
}

// Callers check stream_ before calling, because it is dereferenced here unchecked.
std::size_t BootstrapProtocol::Collect(std::uint8_t* buffer, std::size_t count) {
  const std::uint64_t start = clock_->NowMs();
  std::size_t got = 0;
  while (got < count) {
    const std::uint64_t before = clock_->NowMs();
    std::size_t n = stream_->Read(buffer + got, count - got);
    got += n;
    const std::uint64_t now = clock_->NowMs();
    // Stops once the count is reached or a second has passed since start, whichever comes first.
    if (got >= count || now - start >= kAnswerWindowMs) break;
    // A read that returned nothing while the clock stood still would otherwise loop forever, since
    // the window would never close.
    if (n == 0 && now == before) break;  // a stream that lets no time pass
  }
  return got;
}

int BootstrapProtocol::AckAnswer() {
  std::uint8_t answer = 0;
  if (Collect(&answer, 1) != 1) return 1;
  return answer == comm::kAck ? 0 : 2;
}

int BootstrapProtocol::Ping() {
  if (stream_ == nullptr) return -2;
  stream_->Purge();
  const std::uint8_t command[] = {'>', 'C'};
  if (!Send(command)) return -2;
  return AckAnswer();
}

int BootstrapProtocol::Identify(std::array<std::uint8_t, 4>& identity) {
  if (stream_ == nullptr) return -2;
  stream_->Purge();
  const std::uint8_t command[] = {'>', 'I'};
  if (!Send(command)) return -2;
  return Collect(identity.data(), identity.size()) == identity.size() ? 0 : 1;
}

int BootstrapProtocol::WriteBlock(std::uint32_t address, std::span<const std::uint8_t> block) {
  if (stream_ == nullptr) return -1;
  stream_->Purge();
  const std::uint8_t command[] = {'>', 'W'};
  if (!Send(command)) return -1;
  // Only the low 16 bits of the address are sent, low byte first. For example, 0x12345 sends 0x45
  // then 0x23.
  const std::uint8_t start[] = {static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>((address >> 8) & 0xFF)};
  if (!Send(start)) return -2;
  std::uint8_t answer = 0;
  if (Collect(&answer, 1) != 1) return 4;
  if (answer != comm::kAck) return 1;
  if (!Send(block)) return -3;
  std::uint16_t sum = 0;
  // The sum wraps at 16 bits. For example, bytes 0xFF and 0x02 give 0x0101, sent as 0x01 then
  // 0x01.
  for (std::uint8_t b : block) sum = static_cast<std::uint16_t>(sum + b);
  const std::uint8_t sumBytes[] = {static_cast<std::uint8_t>(sum & 0xFF), static_cast<std::uint8_t>(sum >> 8)};
  if (!Send(sumBytes)) return -4;
  std::uint8_t final[3] = {};
  // All three final bytes must arrive, but only the first is checked for ACK.
  if (Collect(final, 3) != 3) return 2;
  return final[0] == comm::kAck ? 0 : 3;
}

int BootstrapProtocol::Run() {
  if (stream_ == nullptr) return -1;
  stream_->Purge();
  const std::uint8_t command[] = {'>', 'R'};
  if (!Send(command)) return -1;
  return AckAnswer();
}

bool BootstrapProtocol::InBootLoader(const std::array<std::uint8_t, 4>& identity, std::uint8_t expected) {
  return expected != 0 && identity[2] == 30 && identity[3] == expected;
}

}  // namespace owb
