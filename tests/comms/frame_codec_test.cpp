/*
 * Checks the qvk framing. A request is two zero bytes, a lead byte, a command letter, a length,
 * the payload and a 16-bit checksum, low byte first, over the letter, the length field and the
 * payload. A reply is ACK, a length, the data and a checksum over the length field and the data.
 * RequestParser rebuilds requests one byte at a time from a noisy stream. FrameChannel::Transact
 * purges, writes one request and sorts the reply into result codes, and TracingStream logs each
 * purge, write and read it passes on.
 */
#include "comms/frame_codec.h"

#include <gtest/gtest.h>

#include "comms/frame_channel.h"
#include "comms/result_codes.h"
#include "comms/scripted_stream.h"

namespace owb {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(FrameCodec, RequestWithoutPayloadSumsLetterAndLength) {
  // Neither the zero bytes nor lead 0x5D are summed: 'C' (0x43) plus length 0 gives 0x0043, sent
  // as 0x43 0x00.
  EXPECT_EQ(qvk::EncodeRequest(0x5D, 'C', {}), (Bytes{0x00, 0x00, 0x5D, 0x43, 0x00, 0x43, 0x00}));
}

TEST(FrameCodec, RequestChecksumSkipsPreambleAndLead) {
  const Bytes payload = {0x34, 0x12};
  // 'E' + length 2 + 0x34 + 0x12 = 0x8D
  EXPECT_EQ(qvk::EncodeRequest(0x5D, 'E', payload), (Bytes{0, 0, 0x5D, 'E', 0x02, 0x34, 0x12, 0x8D, 0x00}));
}

// Here 300 = 0x012C becomes 0xFF 0x2C 0x01, and all three bytes enter the sum: 0xFF + 0x2C + 0x01
// + 300 x 1 = 600 = 0x0258, so the checksum bytes are 0x58 then 0x02.
TEST(FrameCodec, LongFormLengthFieldIsSummedWhole) {
  Bytes data(300, 0x01);
  Bytes reply = qvk::EncodeReply(data);
  ASSERT_EQ(reply.size(), 1u + 3u + 300u + 2u);
  EXPECT_EQ(reply[0], 0x06);
  EXPECT_EQ(reply[1], 0xFF);
  EXPECT_EQ(reply[2], 0x2C);
  EXPECT_EQ(reply[3], 0x01);
  const std::uint16_t expected = 0xFF + 0x2C + 0x01 + 300;
  EXPECT_EQ(reply[304], expected & 0xFF);
  EXPECT_EQ(reply[305], expected >> 8);

  // A 254-byte payload still has the one-byte length; 255 needs the long form.
  EXPECT_EQ(qvk::EncodeRequest(0x40, 'p', Bytes(254, 0))[4], 254);
  Bytes longRequest = qvk::EncodeRequest(0x40, 'p', Bytes(255, 0));
  // Because 0xFF marks the long form, 255 itself must go long: 0xFF, then 0x00FF low byte first.
  // Offset 4 skips the two zeros, the lead and the letter.
  EXPECT_EQ(Bytes(longRequest.begin() + 4, longRequest.begin() + 7), (Bytes{0xFF, 0xFF, 0x00}));
}

TEST(FrameCodec, ParserFindsFramesBetweenNoise) {
  // The parser has to skip these stray bytes, '>' being what the wake burst sends, and lock onto
  // the real preamble.
  Bytes stream = {'>', '>', '>', 'C', 0x00};  // an older command and a stray zero
  Bytes frame = qvk::EncodeRequest(0x40, 'R', Bytes{0x05, 0x01});
  stream.insert(stream.end(), frame.begin(), frame.end());
  Bytes longFrame = qvk::EncodeRequest(0x5D, 'i', Bytes(300, 0xAB));
  stream.insert(stream.end(), longFrame.begin(), longFrame.end());

  qvk::RequestParser parser;
  std::vector<qvk::Request> found;
  for (std::uint8_t b : stream) {
    if (auto r = parser.Feed(b)) found.push_back(*r);
  }
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].lead, 0x40);
  EXPECT_EQ(found[0].letter, 'R');
  EXPECT_EQ(found[0].payload, (Bytes{0x05, 0x01}));
  EXPECT_TRUE(found[0].checksumOk);
  EXPECT_EQ(found[0].raw, frame);
  EXPECT_EQ(found[1].payload.size(), 300u);
  EXPECT_TRUE(found[1].checksumOk);

  Bytes bad = qvk::EncodeRequest(0x5D, 'C', {});
  bad.back() ^= 1;
  std::optional<qvk::Request> r;
  // The same parser, already past two frames, still returns the damaged frame, flagged rather than
  // dropped.
  for (std::uint8_t b : bad) r = parser.Feed(b);
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(r->checksumOk);
}

struct ExchangeCase {
  const char* name;
  Bytes reply;
  int expected;
};

TEST(FrameChannel, ExchangeOutcomes) {
  // A unit's short reply as it stands on the line: ACK, length 3, the data, and the sum of the
  // length and the data (3 + 1 + 2 + 3 = 9) low byte first. The simulator frames its replies
  // with the same code as the product, so only these literal bytes catch a mistake both share.
  const Bytes good = {0x06, 0x03, 0x01, 0x02, 0x03, 0x09, 0x00};
  EXPECT_EQ(qvk::EncodeReply(Bytes{1, 2, 3}), good);
  Bytes badSum = good;
  badSum.back() ^= 0x01;
  Bytes cut(good.begin(), good.end() - 1);
  Bytes noData = {0x06, 0x03, 1};
  // Each byte that stands in place of ACK maps to its own code. No byte at all means no reply. A
  // reply that stops anywhere after the ACK, even inside the long length field, is incomplete.
  const ExchangeCase cases[] = {
      {"ack", good, comm::kSuccess},
      {"nak", {0x15}, comm::kNak},
      {"can", {0x18}, comm::kCancelled},
      {"esc", {0x1B}, comm::kLocked},
      {"other", {0x41}, comm::kUnexpectedByte},
      {"silence", {}, comm::kNoReply},
      {"checksum", badSum, comm::kChecksum},
      {"checksum cut", cut, comm::kIncomplete},
      {"data cut", noData, comm::kIncomplete},
      {"length only", {0x06}, comm::kIncomplete},
      {"long length cut", {0x06, 0xFF, 0x2C}, comm::kIncomplete},
  };
  for (const ExchangeCase& c : cases) {
    ManualClock clock;
    ScriptedStream stream(&clock);
    stream.Reply(c.reply);
    qvk::FrameChannel channel(&stream);
    // The reply starts non-empty, so the cases show Transact replacing it on success and emptying
    // it on every failure.
    Bytes reply = {9, 9};
    EXPECT_EQ(channel.Transact(0x5D, 'V', {}, reply), c.expected) << c.name;
    if (c.expected == comm::kSuccess) {
      EXPECT_EQ(reply, (Bytes{1, 2, 3}));
    } else {
      EXPECT_TRUE(reply.empty()) << c.name;
    }
  }
}

TEST(FrameChannel, ShortWriteAndPurgeBeforeRequest) {
  ManualClock clock;
  ScriptedStream stream(&clock);
  // These bytes wait in the stream before the request is written. The purge in Transact discards
  // them; otherwise they would be parsed as the reply.
  stream.Feed({0x06, 0x01, 0x07, 0x01, 0x00});  // a late reply to an earlier request
  stream.Reply(qvk::EncodeReply(Bytes{0x42}));
  qvk::FrameChannel channel(&stream);
  Bytes reply;
  ASSERT_EQ(channel.Transact(0x5D, 'E', Bytes{0x00, 0x00}, reply), comm::kSuccess);
  EXPECT_EQ(reply, Bytes{0x42});  // the stale bytes were discarded

  // The 'E' request with two payload bytes is nine bytes long, and a stream that accepts only
  // three of them yields a short write.
  stream.LimitWrites(3);
  EXPECT_EQ(channel.Transact(0x5D, 'E', Bytes{0x00, 0x00}, reply), comm::kShortWrite);
}

}  // namespace
}  // namespace owb

#include "comms/tracing_stream.h"

namespace owb {
namespace {

TEST(TracingStream, DumpsEveryTransfer) {
  ManualClock clock;
  ScriptedStream inner(&clock);
  std::vector<std::string> lines;
  TracingStream trace(inner, [&](std::string_view line) { lines.emplace_back(line); });
  inner.Reply({0x06, 0x00, 0x00, 0x00});
  qvk::FrameChannel channel(&trace);
  std::vector<std::uint8_t> reply;
  ASSERT_EQ(channel.Transact(0x5D, 'C', {}, reply), comm::kSuccess);
  // The request goes out as three writes: zeros, header, then checksum, with no payload write when
  // the payload is empty. The reply is read as ACK, length, then the two checksum bytes, since
  // length 0 leaves no data.
  EXPECT_EQ(lines, (std::vector<std::string>{"PURGE", "TX 00 00", "TX 5D 43 00", "TX 43 00", "RX 06", "RX 00",
                                             "RX 00 00"}));
  lines.clear();
  EXPECT_EQ(channel.Transact(0x5D, 'C', {}, reply), comm::kNoReply);
  // With no reply queued, the one-byte ACK read gets nothing, and the trace records the missing
  // count.
  EXPECT_EQ(lines.back(), "RX (1 of 1 bytes missing)");
}

}  // namespace
}  // namespace owb
