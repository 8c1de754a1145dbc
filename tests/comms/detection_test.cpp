#include "comms/protocol_detection.h"

#include <gtest/gtest.h>

#include "comms/frame_codec.h"
#include "comms/result_codes.h"
#include "comms/scripted_stream.h"

namespace owb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A newer ping is the encoded 0x5D 'C' frame with no payload; it is matched at the end of the
// request, so any bytes written before it in the same request do not hide it.
bool IsNewerPing(const Bytes& request) {
  const Bytes ping = qvk::EncodeRequest(0x5D, 'C', {});
  return request.size() >= ping.size() && std::equal(ping.begin(), ping.end(), request.end() - ping.size());
}

// The older ping is the two bytes '>' 'C' at the end of what was written, which also lets a
// wake-up burst of '>' bytes precede it.
bool IsOlderPing(const Bytes& request) {
  return request.size() >= 2 && request[request.size() - 2] == '>' && request.back() == 'C';
}

struct Counts {
  int newer = 0;
  int older = 0;
};

class DetectionTest : public ::testing::Test {
 protected:
  // Both the stream and the protocols take the manual clock, so every read time-out moves the same
  // time the silent-unit test measures.
  DetectionTest() : stream(&clock), protocols(&clock, &wall) {}

  // A unit that answers only the pings of one protocol (or none).
  void Speak(ProtocolKind kind) {
    // A newer unit answers with an encoded empty reply and an older one with the single byte 0x06;
    // any other request, or the other protocol's ping, gets no bytes, which the protocol sees as a
    // time-out.
    stream.SetResponder([this, kind](const Bytes& request) -> Bytes {
      if (IsNewerPing(request)) {
        ++counts.newer;
        return kind == ProtocolKind::Newer ? qvk::EncodeReply({}) : Bytes{};
      }
      if (IsOlderPing(request)) {
        ++counts.older;
        return kind == ProtocolKind::Older ? Bytes{0x06} : Bytes{};
      }
      return {};
    });
  }
  bool Detect() { return protocols.DetectProtocol(&unit, &settings, &stream); }

  ManualClock clock;
  FixedWallClock wall{{2026, 1, 1, 0, 0, 0, 0}};
  ScriptedStream stream;
  CommProtocols protocols;
  DeviceData unit;
  DeviceData settings;
  Counts counts;
};

TEST_F(DetectionTest, FindsTheNewerProtocolFirst) {
  Speak(ProtocolKind::Newer);
  ASSERT_TRUE(Detect());
  EXPECT_EQ(protocols.currentKind(), ProtocolKind::Newer);
  EXPECT_EQ(counts.newer, 1);
  EXPECT_EQ(counts.older, 0);
  // After detection the stream and unit are bound to every protocol object, not just the one that
  // answered.
  EXPECT_EQ(protocols.newer.stream(), &stream);
  EXPECT_EQ(protocols.older.unit(), &unit);
  EXPECT_EQ(protocols.bootLoader.stream(), &stream);
}

TEST_F(DetectionTest, FallsBackToTheOlderProtocolAfterFivePings) {
  Speak(ProtocolKind::Older);
  ASSERT_TRUE(Detect());
  EXPECT_EQ(protocols.currentKind(), ProtocolKind::Older);
  EXPECT_EQ(counts.newer, 5);
  EXPECT_EQ(counts.older, 1);
  // The older units are woken with a burst of 1502 command bytes before the ping.
  EXPECT_EQ(std::count(stream.written().begin(), stream.written().end(), '>'), 1502 + 1);

  // The current protocol is tried first next time.
  counts = {};
  // The older protocol is now current, so a single older ping succeeds and no newer ping is sent.
  ASSERT_TRUE(Detect());
  EXPECT_EQ(counts.newer, 0);
  EXPECT_EQ(counts.older, 1);
}

TEST_F(DetectionTest, SilentUnitKeepsThePreviousProtocol) {
  Speak(ProtocolKind::Older);
  ASSERT_TRUE(Detect());
  Speak(ProtocolKind::None);
  counts = {};
  const std::uint64_t start = clock.NowMs();
  EXPECT_FALSE(Detect());
  EXPECT_EQ(counts.older, 5);
  EXPECT_EQ(counts.newer, 5);
  EXPECT_EQ(protocols.currentKind(), ProtocolKind::Older);
  // Ten silent pings at one read time-out each, plus the pause before the other protocol.
  EXPECT_EQ(clock.NowMs() - start, 10u * 200u + 10u);

  // A fresh set of protocols has nothing to fall back on, so after all ten pings fail it reports
  // no current protocol at all.
  CommProtocols fresh(&clock, &wall);
  counts = {};
  EXPECT_FALSE(fresh.DetectProtocol(&unit, &settings, &stream));
  EXPECT_EQ(counts.newer, 5);
  EXPECT_EQ(counts.older, 5);
  EXPECT_EQ(fresh.current(), nullptr);
}

TEST_F(DetectionTest, SwitchesWhenTheUnitChangedProtocol) {
  Speak(ProtocolKind::Newer);
  ASSERT_TRUE(Detect());
  Speak(ProtocolKind::Older);
  counts = {};
  clock.Advance(1000);
  ASSERT_TRUE(Detect());
  EXPECT_EQ(protocols.currentKind(), ProtocolKind::Older);
  EXPECT_EQ(counts.newer, 5);  // tried once as current, not again
  EXPECT_EQ(counts.older, 1);
}

TEST(ProtocolNames, LogNames) {
  EXPECT_STREQ(ProtocolName(ProtocolKind::None), "Unknown");
  EXPECT_STREQ(ProtocolName(ProtocolKind::Newer), "QVv2");
  EXPECT_STREQ(ProtocolName(ProtocolKind::Older), "QVv1");
}

// Ping maps 0x06 to 0, 0x15 to 2, no reply to 1 and a failed write to -2; Identify returns 0 for
// four id bytes and 1 for a short answer.
TEST(BootLoaderProtocol, Exchanges) {
  ManualClock clock;
  ScriptedStream stream(&clock);
  BootstrapProtocol boot(&clock);
  boot.Bind(&stream);

  stream.Reply({0x06});
  EXPECT_EQ(boot.Ping(), 0);
  stream.Reply({0x15});
  EXPECT_EQ(boot.Ping(), 2);
  EXPECT_EQ(boot.Ping(), 1);

  std::array<std::uint8_t, 4> id{};
  stream.Reply({1, 2, 30, 25});
  ASSERT_EQ(boot.Identify(id), 0);
  EXPECT_TRUE(BootstrapProtocol::InBootLoader(id, 25));
  EXPECT_FALSE(BootstrapProtocol::InBootLoader(id, 16));
  EXPECT_FALSE(BootstrapProtocol::InBootLoader({0, 0, 30, 0}, 0));
  stream.Reply({1, 2});
  EXPECT_EQ(boot.Identify(id), 1);

  stream.ClearWritten();
  Bytes block(64, 0x02);
  stream.Reply({0x06});
  stream.Reply({0x06, 0, 0});
  ASSERT_EQ(boot.WriteBlock(0x1240, block), 0);
  // The write frame is '>', 'W', the address low byte first (0x1240 gives 0x40, 0x12), the 64 data
  // bytes, then the two bytes 128 and 0.
  Bytes expected = {'>', 'W', 0x40, 0x12};
  expected.insert(expected.end(), block.begin(), block.end());
  expected.push_back(128);
  expected.push_back(0);
  EXPECT_EQ(stream.written(), expected);

  // The failure codes: no reply 4, a 0x15 first acknowledgement 1, a short second reply 2, a 0x15
  // in the second reply 3, and -3 when only 14 bytes can be written, cutting the frame after 10
  // data bytes.
  EXPECT_EQ(boot.WriteBlock(0, block), 4);
  stream.Reply({0x15});
  EXPECT_EQ(boot.WriteBlock(0, block), 1);
  stream.Reply({0x06});
  stream.Reply({0x06, 0});
  EXPECT_EQ(boot.WriteBlock(0, block), 2);
  stream.Reply({0x06});
  stream.Reply({0x15, 0, 0});
  EXPECT_EQ(boot.WriteBlock(0, block), 3);
  stream.Reply({0x06});
  stream.LimitWrites(4 + 10);
  EXPECT_EQ(boot.WriteBlock(0, block), -3);

  ScriptedStream quiet(&clock);
  boot.Bind(&quiet);
  quiet.Reply({0x06});
  // Run gives 0 on an acknowledgement, 1 on silence and -1 once writes are refused; Ping then
  // fails with -2 for the same reason.
  EXPECT_EQ(boot.Run(), 0);
  EXPECT_EQ(boot.Run(), 1);
  quiet.LimitWrites(0);
  EXPECT_EQ(boot.Run(), -1);
  EXPECT_EQ(boot.Ping(), -2);
}

}  // namespace
}  // namespace owb
