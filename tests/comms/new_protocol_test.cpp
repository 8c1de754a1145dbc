/*
 * Drives NewQVKProtocol through a ScriptedStream. Each test queues replies made by Ack, calls one
 * protocol operation, then checks the frames written (parsed back by Sent) and the fields changed.
 * Reads fill unit; writes take their values from settings. A ManualClock moves time for the rate
 * limits, the fixed wall clock keeps time-stamped payloads constant, and Identify must come first
 * wherever the steps depend on the unit's model or version.
 */
#include "comms/new_qvk_protocol.h"

#include <gtest/gtest.h>

#include <cstring>

#include "comms/frame_codec.h"
#include "comms/result_codes.h"
#include "comms/scripted_stream.h"
#include "study/model_table.h"

namespace owb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Wraps data in a well-formed reply frame with ACK, length and checksum.
Bytes Ack(const Bytes& data) { return qvk::EncodeReply(data); }

class NewProtocolTest : public ::testing::Test {
 protected:
  // Bind hands over both device records and the stream before any call; the stream and the
  // protocol share the manual clock.
  NewProtocolTest() : wall({2026, 3, 14, 12, 0, 0, 300}), stream(&clock), protocol(&clock, &wall) {
    protocol.Bind(&unit, &settings, &stream);
  }
  // The frame the protocol wrote for request number i.
  qvk::Request Sent(std::size_t i) {
    qvk::RequestParser parser;
    std::optional<qvk::Request> r;
    for (std::uint8_t b : stream.requests().at(i)) {
      if (auto f = parser.Feed(b)) r = f;
    }
    EXPECT_TRUE(r.has_value());
    return r.value_or(qvk::Request());
  }
  // The identification reply is 23 bytes: the model text zero-padded in the first 16, then the
  // version text from offset 16. Clearing the written bytes makes Sent(0) the first request of the
  // step under test.
  void Identify(const char* model, const char* version) {
    Bytes id(23, 0);
    std::memcpy(id.data(), model, std::strlen(model));
    std::memcpy(id.data() + 16, version, std::strlen(version));
    stream.Reply(Ack(id));
    ASSERT_EQ(protocol.Identify(), comm::kSuccess);
    stream.ClearWritten();
  }

  ManualClock clock;
  FixedWallClock wall;
  ScriptedStream stream;
  NewQVKProtocol protocol;
  DeviceData unit;
  DeviceData settings;
};

TEST_F(NewProtocolTest, PingBytesAndRateLimit) {
  stream.Reply(Ack({}));
  ASSERT_EQ(protocol.Ping(), comm::kSuccess);
  // The ping is letter 'C' with lead 0x5D and no payload, the same bytes the frame codec test
  // spells out.
  EXPECT_EQ(stream.written(), (Bytes{0x00, 0x00, 0x5D, 0x43, 0x00, 0x43, 0x00}));

  clock.Advance(50);
  // At 50 ms after a good ping nothing goes out, yet success is returned; at 100 ms a ping is sent
  // again.
  ASSERT_EQ(protocol.Ping(), comm::kSuccess);  // too soon: nothing sent
  EXPECT_EQ(stream.requests().size(), 1u);

  clock.Advance(50);
  stream.Reply({0x15});
  EXPECT_EQ(protocol.Ping(), comm::kNak);
  // A failed ping does not count: the next one goes out at once.
  stream.Reply(Ack({}));
  EXPECT_EQ(protocol.Ping(), comm::kSuccess);
  EXPECT_EQ(stream.requests().size(), 3u);
}

// Starting the boot loader counts as a fresh exchange, so a ping 99 ms later sends nothing.
TEST_F(NewProtocolTest, BootLoaderStartRestsThePing) {
  stream.Reply(Ack({}));
  ASSERT_EQ(protocol.StartBootLoader(), comm::kSuccess);
  EXPECT_EQ(Sent(0).letter, 'B');
  clock.Advance(99);
  EXPECT_EQ(protocol.Ping(), comm::kSuccess);
  EXPECT_EQ(stream.requests().size(), 1u);
}

TEST_F(NewProtocolTest, SerialNumberReplyMustBeFourteenBytes) {
  unit.identity.serialNumber.Set("KEEP");
  stream.Reply(Ack(Bytes(13, 'A')));
  // Only a 14-byte reply is accepted; otherwise the result is a bad reply and the stored serial is
  // unchanged.
  EXPECT_EQ(protocol.ReadSerialNumber(), comm::kBadReply);
  EXPECT_EQ(unit.identity.serialNumber.view(), "KEEP");

  // The first ten bytes hold the serial text, ended by 0xFF, and the last four go to serialExtra.
  Bytes reply = {'S', 'N', '1', 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4};
  stream.Reply(Ack(reply));
  ASSERT_EQ(protocol.ReadSerialNumber(), comm::kSuccess);
  EXPECT_EQ(unit.identity.serialNumber.view(), "SN1");
  EXPECT_EQ(unit.status.serialExtra, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
}

TEST_F(NewProtocolTest, SiteIdReplyUpToThirtyTwoBytes) {
  unit.identity.unitId.Set("a much longer identifier than the new one");
  stream.Reply(Ack({'E', 'l', 'm', 0xFF, 'x'}));
  ASSERT_EQ(protocol.ReadSiteId(), comm::kSuccess);
  // 0xFF ends the text view, while the raw field keeps what was sent and clears the rest, so
  // nothing of the longer old name survives.
  EXPECT_EQ(unit.identity.unitId.view(), "Elm");
  EXPECT_EQ(unit.identity.unitId.raw()[4], 'x');   // kept as the unit sent it
  EXPECT_EQ(unit.identity.unitId.raw()[6], 0);     // the rest of the field cleared
  stream.Reply(Ack(Bytes(33, 'A')));
  EXPECT_EQ(protocol.ReadSiteId(), comm::kBadReply);

  settings.identity.unitId.Set("Oak");
  stream.Reply(Ack({}));
  ASSERT_EQ(protocol.WriteSiteId(), comm::kSuccess);
  // Request 2 follows the two reads. The site ID from settings goes out as a 32-byte field, zero
  // after the text.
  qvk::Request sent = Sent(2);
  EXPECT_EQ(sent.letter, 'i');
  ASSERT_EQ(sent.payload.size(), 32u);
  EXPECT_EQ(Bytes(sent.payload.begin(), sent.payload.begin() + 4), (Bytes{'O', 'a', 'k', 0}));
}

TEST_F(NewProtocolTest, DwellEncoding) {
  // The Kadence 2100 keeps 256 - 2 x dwell, the Kadence 2102 milliseconds.
  const DwellEncoding k2100 = ModelOfKind(3).dwellEncoding;
  const DwellEncoding k2102 = ModelOfKind(8).dwellEncoding;
  std::uint8_t raw = 0;
  EXPECT_EQ(EncodeDwell(k2100, 30, raw), comm::kSuccess);
  // 256 - 2 x 30 = 196 = 0xC4. The 2102 sends 30 unchanged.
  EXPECT_EQ(raw, 0xC4);
  EXPECT_EQ(EncodeDwell(k2102, 30, raw), comm::kSuccess);
  EXPECT_EQ(raw, 0x1E);
  EXPECT_EQ(DecodeDwell(k2100, 0xC4), 30);
  EXPECT_EQ(DecodeDwell(k2102, 0x1E), 30);
  // Decoding is (256 - raw) / 2 with the remainder dropped, so 0xFF gives 0. Raw 0 also gives 0,
  // not 128.
  EXPECT_EQ(DecodeDwell(k2100, 0xFF), 0);
  EXPECT_EQ(DecodeDwell(k2100, 0x00), 0);
  EXPECT_EQ(DecodeDwell(k2100, 0xC5), 29);  // the odd half is dropped
  // The 2100 accepts 1 to 112, and 112 encodes to 256 - 224 = 32. The 2102 accepts 1 to 254.
  EXPECT_EQ(EncodeDwell(k2100, 0, raw), comm::kInvalidArgument);
  EXPECT_EQ(EncodeDwell(k2100, 113, raw), comm::kInvalidArgument);
  EXPECT_EQ(EncodeDwell(k2100, 112, raw), comm::kSuccess);
  EXPECT_EQ(raw, 32);
  EXPECT_EQ(EncodeDwell(k2102, 0, raw), comm::kInvalidArgument);
  EXPECT_EQ(EncodeDwell(k2102, 255, raw), comm::kInvalidArgument);
  EXPECT_EQ(EncodeDwell(k2102, 254, raw), comm::kSuccess);
}

TEST_F(NewProtocolTest, WriteAndReadDwellOnTheWire) {
  Identify("KD2100", "V2.16");
  settings.status.unitDwell = 30;
  stream.Reply(Ack({}));
  ASSERT_EQ(protocol.WriteDwell(), comm::kSuccess);
  // The encoding follows the identified model, so identifying as a KD2102 below turns the same 30
  // into 0x1E.
  EXPECT_EQ(Sent(0).lead, 0x40);
  EXPECT_EQ(Sent(0).letter, 'd');
  EXPECT_EQ(Sent(0).payload, Bytes{0xC4});

  stream.Reply(Ack({0xC4}));
  ASSERT_EQ(protocol.ReadDwell(), comm::kSuccess);
  EXPECT_EQ(unit.status.unitDwell, 30);

  settings.status.unitDwell = 0;
  EXPECT_EQ(protocol.WriteDwell(), comm::kInvalidArgument);
  // Zero is refused before sending, so only the two earlier requests are counted.
  EXPECT_EQ(stream.requests().size(), 2u);  // refused before anything was sent

  Identify("KD2102", "V1.02");
  settings.status.unitDwell = 30;
  stream.Reply(Ack({}));
  ASSERT_EQ(protocol.WriteDwell(), comm::kSuccess);
  EXPECT_EQ(Sent(0).payload, Bytes{0x1E});
}

TEST_F(NewProtocolTest, MemoryInformation) {
  // All multi-byte fields are 16 bits, low byte first. For type 1, page size 0x0108 = 264, page
  // count 0x0800 = 2048, current page 0x012C = 300 and offset 0x0011 = 17.
  stream.Reply(Ack({1, 0x08, 0x01, 0x00, 0x08, 0x2C, 0x01, 0x11, 0x00}));
  ASSERT_EQ(protocol.ReadMemoryInfo(), comm::kSuccess);
  EXPECT_EQ(unit.status.memoryType, 1);
  EXPECT_EQ(unit.status.pageSize, 264);
  EXPECT_EQ(unit.status.pageCount, 2048);
  EXPECT_EQ(unit.status.currentPage, 300);
  EXPECT_EQ(unit.status.pageOffset, 17);

  // Type 2 carries page size 2048, 64 pages per block and 1024 blocks, then current page 3, block
  // 2 and offset 16.
  stream.Reply(Ack({2, 0x00, 0x08, 0x40, 0x00, 0x00, 0x04, 3, 0, 2, 0, 0x10, 0x00}));
  ASSERT_EQ(protocol.ReadMemoryInfo(), comm::kSuccess);
  EXPECT_EQ(unit.status.memoryType, 2);
  EXPECT_EQ(unit.status.nandPageSize, 2048);
  EXPECT_EQ(unit.status.pagesPerBlock, 64);
  EXPECT_EQ(unit.status.blockCount, 1024);
  EXPECT_EQ(unit.status.nandCurrentPage, 3);
  EXPECT_EQ(unit.status.nandCurrentBlock, 2);
  EXPECT_EQ(unit.status.nandPageOffset, 16);

  stream.Reply(Ack({1, 0, 0}));
  // A type-1 reply too short for its fields is a bad reply and leaves memoryType at 0. A lone type
  // 0 is accepted.
  EXPECT_EQ(protocol.ReadMemoryInfo(), comm::kBadReply);
  EXPECT_EQ(unit.status.memoryType, 0);
  stream.Reply(Ack({0}));
  EXPECT_EQ(protocol.ReadMemoryInfo(), comm::kSuccess);
  EXPECT_EQ(unit.status.memoryType, 0);
}

TEST_F(NewProtocolTest, FlashPageNumberTravelsAsSixteenBits) {
  unit.status.memoryType = 1;
  unit.status.pageSize = 264;
  unit.status.pageOffset = 5;
  Bytes page(264);
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i);
  Bytes dest(264, 0xEE);

  stream.Reply(Ack(page));
  ASSERT_EQ(protocol.ReadFlashPage(300, dest), comm::kSuccess);
  EXPECT_EQ(dest, page);
  EXPECT_EQ(Sent(0).lead, 0x40);
  EXPECT_EQ(Sent(0).letter, 'R');
  // Page 300 = 0x012C is sent low byte first.
  EXPECT_EQ(Sent(0).payload, (Bytes{0x2C, 0x01}));

  // The partial buffer comes as a whole page; only the filled bytes are copied.
  Bytes partial(5, 0xEE);
  stream.Reply(Ack(page));
  ASSERT_EQ(protocol.ReadFlashPage(0xFFFF, partial), comm::kSuccess);
  // The reply must still be one whole page, even when fewer bytes are copied.
  EXPECT_EQ(Sent(1).payload, (Bytes{0xFF, 0xFF}));
  EXPECT_EQ(partial, (Bytes{0, 1, 2, 3, 4}));

  stream.Reply(Ack(Bytes(263, 0)));
  // A reply one byte short of the 264-byte page is bad, and an ESC gives kLocked.
  EXPECT_EQ(protocol.ReadFlashPage(1, dest), comm::kBadReply);
  stream.Reply({0x1B});
  EXPECT_EQ(protocol.ReadFlashPage(1, dest), comm::kLocked);
}

TEST_F(NewProtocolTest, NandPageRequest) {
  unit.status.memoryType = 2;
  unit.status.nandPageSize = 512;
  unit.status.nandPageOffset = 3;
  Bytes dest(512);
  stream.Reply(Ack(Bytes(512, 0x5A)));
  ASSERT_EQ(protocol.ReadNandPage(63, 0x0203, dest), comm::kSuccess);
  // The page goes out as one byte and the block as 16 bits, low byte first: page 63 and block
  // 0x0203 give 63, 0x03, 0x02. Page 0xFFFF is cut to 0xFF.
  EXPECT_EQ(Sent(0).payload, (Bytes{63, 0x03, 0x02}));
  EXPECT_EQ(dest, Bytes(512, 0x5A));

  Bytes partial(3);
  stream.Reply(Ack(Bytes(512, 0x11)));
  ASSERT_EQ(protocol.ReadNandPage(0xFFFF, 0xFFFF, partial), comm::kSuccess);
  EXPECT_EQ(Sent(1).payload, (Bytes{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(partial, Bytes(3, 0x11));

  // The exchange's own failure comes first, before any length check.
  stream.Reply({0x18});
  EXPECT_EQ(protocol.ReadNandPage(0, 0, dest), comm::kCancelled);
  stream.Reply(Ack(Bytes(100, 0)));
  // A 100-byte reply falls short of the 512-byte NAND page.
  EXPECT_EQ(protocol.ReadNandPage(0, 0, dest), comm::kBadReply);
}

TEST_F(NewProtocolTest, ResetUnitPayload) {
  stream.Reply(Ack({}));
  ASSERT_EQ(protocol.ResetUnit(), comm::kSuccess);
  EXPECT_EQ(Sent(0).letter, 'z');
  // The payload is built from the fixed wall clock, so the expected bytes stay the same between
  // runs.
  EXPECT_EQ(Sent(0).payload, (Bytes{0x2C, 0, 0, 12, 14, 3, 0xEA, 0x07}));
}

TEST_F(NewProtocolTest, UnitStatusOfAKadence2100) {
  Identify("KD2100", "V2.16");
  // Bytes 1 to 7 give the unit clock and bytes 8 to 14 the study start, each ending in a two-byte
  // year, low byte first.
  Bytes status = {0x40, 30, 20, 10, 14, 3, 0xEA, 0x07, 0, 0, 8, 1, 3, 0xEA, 0x07, 9, 9};
  stream.Reply(Ack(status));
  stream.Reply(Ack({7}));            // voltage state
  stream.Reply(Ack({0x2C, 0x01}));   // 3.00 V
  stream.Reply(Ack({1}));            // passwords on
  stream.Reply(Ack({0xC4}));         // dwell 30
  stream.Reply({0x15});              // the option byte is informational
  // Six requests go out in order: status, voltage state (query 3), voltage, password state (query
  // 2), dwell and the option byte.
  ASSERT_EQ(protocol.ReadUnitStatus(), comm::kSuccess);
  EXPECT_EQ(unit.status.clockValid, 1);
  EXPECT_EQ(unit.status.unitClock, (DATE_TIME_DATA{30, 20, 10, 14, 3, 2026}));
  EXPECT_EQ(unit.status.studyStart, (DATE_TIME_DATA{0, 0, 8, 1, 3, 2026}));
  EXPECT_EQ(unit.power.voltageState, 7);
  EXPECT_EQ(unit.power.voltagePresent, 1);
  EXPECT_EQ(unit.power.voltage, 300u);
  EXPECT_EQ(unit.passwordsEnabled, 1);
  EXPECT_EQ(unit.status.unitDwell, 30);
  EXPECT_NE(unit.status.readTime, 0.0);
  EXPECT_EQ(stream.requests().size(), 6u);
  EXPECT_EQ(Sent(1).payload, Bytes{3});
  EXPECT_EQ(Sent(3).payload, Bytes{2});
  EXPECT_EQ(Sent(5).lead, 0x5D);
  EXPECT_EQ(Sent(5).letter, 'R');
}

TEST_F(NewProtocolTest, UnitStatusStepsByModelAndVersion) {
  // Before 2.15 the voltage state is configuration byte 246 and there are no passwords.
  Identify("KD2100", "V2.09");
  unit.passwordsEnabled = 1;
  stream.Reply(Ack(Bytes(17, 1)));
  stream.Reply(Ack({0xFF}));
  stream.Reply(Ack({0x10, 0x01}));
  ASSERT_EQ(protocol.ReadUnitStatus(), comm::kSuccess);
  EXPECT_EQ(Sent(1).letter, 'E');
  // Configuration byte 246 is read with an 'E' request whose payload is the byte number as two
  // bytes.
  EXPECT_EQ(Sent(1).payload, (Bytes{246, 0}));
  // A state of 0xFF leaves voltagePresent at 0, although 0x0110 = 272 is still stored.
  EXPECT_EQ(unit.power.voltagePresent, 0);
  EXPECT_EQ(unit.power.voltage, 272u);
  // Passwords are forced off even though the record had them on, and only three requests are sent.
  EXPECT_EQ(unit.passwordsEnabled, 0);
  EXPECT_EQ(stream.requests().size(), 3u);

  // A hose simulator: 10 bytes, no clock; 17 bytes is a wrong reply.
  Identify("HS Simulator 8", "V1.00");
  stream.Reply(Ack(Bytes(10, 0)));
  ASSERT_EQ(protocol.ReadUnitStatus(), comm::kSuccess);
  EXPECT_EQ(unit.status.clockValid, 0);
  stream.Reply(Ack(Bytes(17, 0)));
  EXPECT_EQ(protocol.ReadUnitStatus(), comm::kBadReply);

  // Failing steps give their numbers.
  Identify("KD4100", "V2.20");
  stream.Reply(Ack(Bytes(17, 1)));
  stream.Reply({0x15});
  // Failures here return a step number, not the channel's code. After a good status read, a NAK on
  // the next request gives 4, an empty reply to the third gives 5, and silence on the fourth gives
  // 7.
  EXPECT_EQ(protocol.ReadUnitStatus(), 4);
  stream.Reply(Ack(Bytes(17, 1)));
  stream.Reply(Ack({1}));
  stream.Reply(Ack({}));
  EXPECT_EQ(protocol.ReadUnitStatus(), 5);
  stream.Reply(Ack(Bytes(17, 1)));
  stream.Reply(Ack({1}));
  stream.Reply(Ack({1}));
  stream.Reply({});
  EXPECT_EQ(protocol.ReadUnitStatus(), 7);
  Identify("KD2102", "V1.00");
  stream.Reply(Ack(Bytes(17, 1)));
  stream.Reply(Ack({1}));
  stream.Reply(Ack({1}));
  stream.Reply(Ack({0}));
  stream.Reply(Ack({1, 2}));
  // For the 2102, a two-byte answer to the fifth request fails as step 6.
  EXPECT_EQ(protocol.ReadUnitStatus(), 6);

  // A kind outside the table ends with clock and start invalid.
  Identify("MYSTERY", "V1.00");
  stream.Reply(Ack(Bytes(3, 0)));
  EXPECT_EQ(protocol.ReadUnitStatus(), comm::kSuccess);
  // An unknown kind accepts a three-byte status and leaves the clock invalid.
  EXPECT_EQ(unit.status.clockValid, 0);
}

TEST_F(NewProtocolTest, UnitInfoStepNumbers) {
  Bytes id(23, 0);
  std::memcpy(id.data(), "KD4100", 6);
  std::memcpy(id.data() + 16, "V2.20", 5);
  stream.Reply(Ack(Bytes(22, 0)));
  // Step 1 is the identification, which must be 23 bytes; silence right after it fails as step 2.
  EXPECT_EQ(protocol.ReadUnitInfo(), 1);
  stream.Reply(Ack(id));
  stream.Reply({});
  EXPECT_EQ(protocol.ReadUnitInfo(), 2);
  stream.Reply(Ack(id));
  stream.Reply(Ack({0}));
  stream.Reply(Ack(Bytes(13, 0)));
  // A 13-byte serial fails as step 4, but the channel count from the identified KD4100 is already
  // set.
  EXPECT_EQ(protocol.ReadUnitInfo(), 4);
  EXPECT_EQ(unit.status.channelCount, 4);
  stream.Reply(Ack(id));
  stream.Reply(Ack({0}));
  stream.Reply(Ack(Bytes(14, '1')));
  stream.Reply({0x1B});
  // ESC on the next read fails as step 5; a five-byte reply to the read after it fails as step 6.
  EXPECT_EQ(protocol.ReadUnitInfo(), 5);
  stream.Reply(Ack(id));
  stream.Reply(Ack({0}));
  stream.Reply(Ack(Bytes(14, '1')));
  stream.Reply(Ack({'A'}));
  stream.Reply(Ack(Bytes(5, 0)));
  EXPECT_EQ(protocol.ReadUnitInfo(), 6);
  stream.Reply(Ack(id));
  stream.Reply(Ack({0}));
  stream.Reply(Ack(Bytes(14, '1')));
  stream.Reply(Ack({'A'}));
  stream.Reply(Ack({0x78, 0x56, 0x34, 0x12}));
  ASSERT_EQ(protocol.ReadUnitInfo(), comm::kSuccess);
  // The last reply is one 32-bit word, low byte first.
  EXPECT_EQ(unit.status.unitWord, 0x12345678u);
  EXPECT_EQ(unit.identity.deviceKind, 5);
}

TEST_F(NewProtocolTest, FirmwareCheckOnlyWhereSupported) {
  Identify("KD2100", "V2.08");
  ASSERT_EQ(protocol.ReadFirmwareCheck(0x1234), comm::kSuccess);
  EXPECT_EQ(unit.power.firmwareCheckSupported, 0);
  // Before 2.09 the check is never asked for: success, nothing sent, support left at 0.
  EXPECT_TRUE(stream.requests().empty());

  Identify("KD2100", "V2.015B");
  // The 'B' form sets versionB and also skips the check.
  EXPECT_EQ(unit.versionB, 1);
  ASSERT_EQ(protocol.ReadFirmwareCheck(0x1234), comm::kSuccess);
  EXPECT_EQ(unit.power.firmwareCheckSupported, 0);
  EXPECT_TRUE(stream.requests().empty());

  Identify("KD2100", "V2.09");
  stream.Reply(Ack({0xCD, 0xAB}));
  ASSERT_EQ(protocol.ReadFirmwareCheck(0x1234), comm::kSuccess);
  EXPECT_EQ(Sent(0).letter, 'H');
  // The expected checksum goes out low byte first, and the unit's 16-bit value comes back the same
  // way.
  EXPECT_EQ(Sent(0).payload, (Bytes{0x34, 0x12}));
  EXPECT_EQ(unit.power.firmwareCheckSupported, 1);
  EXPECT_EQ(unit.power.firmwareCheckValue, 0xABCDu);
}

TEST_F(NewProtocolTest, LiveReadsAreRateLimited) {
  stream.Reply(Ack({1, 0, 2, 0, 0xFF, 0xFF}));
  ASSERT_EQ(protocol.ReadLive(), comm::kSuccess);
  EXPECT_EQ(unit.liveValues[0], 1);
  EXPECT_EQ(unit.liveValues[1], 2);
  // Three signed 16-bit values, low byte first, so 0xFFFF reads as -1.
  EXPECT_EQ(unit.liveValues[2], -1);
  clock.Advance(30);  // 30 ms < 1000/33 ms
  EXPECT_EQ(protocol.ReadLive(), comm::kSuccess);
  EXPECT_EQ(stream.requests().size(), 1u);
  clock.Advance(1);
  stream.Reply(Ack({1, 0, 2}));
  // Any reply other than six bytes, shorter or longer, is bad.
  EXPECT_EQ(protocol.ReadLive(), comm::kBadReply);
  stream.Reply(Ack(Bytes(18, 0)));
  EXPECT_EQ(protocol.ReadLive(), comm::kBadReply);
  EXPECT_EQ(Sent(1).lead, 0x40);
  EXPECT_EQ(Sent(1).letter, 'L');
}

TEST_F(NewProtocolTest, PasswordsAndTables) {
  stream.Reply(Ack({}));
  ASSERT_EQ(protocol.CheckPassword(1, "abcdefghijklmnop"), comm::kSuccess);
  EXPECT_EQ(Sent(0).letter, 'P');
  // The password field is 12 bytes after the index byte, so the 16-character text is cut after
  // 'l'.
  EXPECT_EQ(Sent(0).payload, (Bytes{1, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l'}));
  stream.Reply(Ack({}));
  ASSERT_EQ(protocol.SetPassword(0, "pw"), comm::kSuccess);
  EXPECT_EQ(Sent(1).letter, 'p');
  // A shorter password is padded with zeros to 12 bytes.
  EXPECT_EQ(Sent(1).payload, (Bytes{0, 'p', 'w', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

  // Pattern rows count from 1; vehicle rows run to 40, so 41 is refused.
  EXPECT_EQ(protocol.ReadPatternRow(0), comm::kInvalidArgument);
  EXPECT_EQ(protocol.WriteVehicleRow(41), comm::kInvalidArgument);

  stream.ClearWritten();
  stream.SetResponder([](const Bytes& request) {
    qvk::RequestParser parser;
    for (std::uint8_t b : request) {
      if (auto r = parser.Feed(b)) {
        // Each row read is answered with a row filled with the row number taken from the payload:
        // 32 bytes for pattern rows, 11 for vehicle rows.
        Bytes row(r->letter == 'P' ? 32 : 11, r->payload.at(0));
        return qvk::EncodeReply(row);
      }
    }
    return Bytes{};
  });
  ASSERT_EQ(protocol.ReadTables(), comm::kSuccess);
  // 16 pattern rows plus 40 vehicle rows make 56 requests.
  EXPECT_EQ(stream.requests().size(), 56u);
  PatternTableEntry lastPattern;
  lastPattern.fill(16);
  EXPECT_EQ(unit.patternTable[15], lastPattern);
  EXPECT_EQ(unit.vehicleTable[39][10], 40);

  settings.patternTable[0].fill(0x31);
  stream.ClearWritten();
  stream.SetResponder([](const Bytes&) { return qvk::EncodeReply({}); });
  ASSERT_EQ(protocol.WriteTables(), comm::kSuccess);
  EXPECT_EQ(stream.requests().size(), 56u);
  // Each written row is its number followed by the row data: 1 + 32 bytes for patterns, 1 + 11 for
  // vehicles. The last request is vehicle row 40.
  EXPECT_EQ(Sent(0).payload.size(), 33u);
  EXPECT_EQ(Sent(0).payload[0], 1);
  EXPECT_EQ(Sent(0).payload[1], 0x31);
  EXPECT_EQ(Sent(55).letter, 'v');
  EXPECT_EQ(Sent(55).payload.size(), 12u);
  EXPECT_EQ(Sent(55).payload[0], 40);

  // The first failing row ends the run.
  stream.ClearWritten();
  stream.SetResponder([](const Bytes&) { return Bytes{0x1B}; });
  EXPECT_EQ(protocol.WriteTables(), comm::kLocked);
  EXPECT_EQ(stream.requests().size(), 1u);
}

TEST_F(NewProtocolTest, SpeedCodesAndStatusQueries) {
  // 230400, 460800 and 921600 get codes 1 to 3; any other rate is sent as 0.
  const std::pair<std::uint32_t, std::uint8_t> codes[] = {{230400, 1}, {460800, 2}, {921600, 3}, {115200, 0}, {9600, 0}};
  for (std::size_t i = 0; i < std::size(codes); ++i) {
    stream.Reply(Ack({}));
    ASSERT_EQ(protocol.SetUnitSpeed(codes[i].first), comm::kSuccess);
    EXPECT_EQ(Sent(i).letter, 'b');
    EXPECT_EQ(Sent(i).payload, Bytes{codes[i].second});
  }
  stream.ClearWritten();
  bool locked = false;
  stream.Reply(Ack({1}));
  ASSERT_EQ(protocol.IsLoginRequired(locked), comm::kSuccess);
  EXPECT_TRUE(locked);
  // The login query sends 5 and takes one byte back; two bytes are a bad reply.
  EXPECT_EQ(Sent(0).payload, Bytes{5});
  stream.Reply(Ack({1, 1}));
  EXPECT_EQ(protocol.IsLoginRequired(locked), comm::kBadReply);
  EXPECT_EQ(protocol.Wake(), comm::kSuccess);
  EXPECT_EQ(protocol.StartLive(), comm::kSuccess);
  // Wake and StartLive succeed here without sending, so only the two login queries are counted.
  EXPECT_EQ(stream.requests().size(), 2u);
  stream.ClearWritten();
  ASSERT_EQ(protocol.SendWakeBurst(), comm::kSuccess);
  // The burst is 1502 raw '>' bytes with no frame around them.
  EXPECT_EQ(stream.written(), Bytes(1502, '>'));
}

}  // namespace
}  // namespace owb
