/*
 * Exercises the older-protocol driver against scripted replies. Each test binds the protocol to
 * three things: a unit record that reads fill, a settings record that writes take their values
 * from, and a scripted stream. The stream either replays fixed bytes or hands each request to an
 * OldUnit that answers the way a unit does. Helpers build the 23-byte model and version identity,
 * optionally followed by a paged-memory block and a two-byte little-endian byte sum. The tests
 * check decoded fields, the exact bytes written, the count and addresses of configuration reads,
 * and the result code for each kind of failure.
 */
#include "comms/old_qvk_protocol.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>

#include "comms/result_codes.h"
#include "comms/scripted_stream.h"

namespace owb {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The model text fills bytes 0 to 15 and the version text fills bytes 16 to 22, each cut to its
// field and zero-padded, so "V2.15" leaves bytes 21 and 22 zero.
Bytes IdentityBytes(const char* model, const char* version) {
  Bytes out(23, 0);
  std::memcpy(out.data(), model, std::min<std::size_t>(16, std::strlen(model)));
  std::memcpy(out.data() + 16, version, std::min<std::size_t>(7, std::strlen(version)));
  return out;
}

// Appends the byte sum modulo 65536, low byte first; a 264-byte page grows to 266 bytes, and
// flipping any bit of the data or of the sum breaks the match.
void AppendSum(Bytes& bytes) {
  std::uint16_t sum = 0;
  for (std::uint8_t b : bytes) sum = static_cast<std::uint16_t>(sum + b);
  bytes.push_back(static_cast<std::uint8_t>(sum & 0xFF));
  bytes.push_back(static_cast<std::uint8_t>(sum >> 8));
}

// The identity reply of a paged-memory unit: clock 10:20:30 on 14/03/26, start 08:00:00 on
// 01/03/26, 300 pages and 17 bytes written, the given flash size code.
Bytes PagedIdentityReply(const char* model, const char* version, std::size_t blockLength, std::uint8_t sizeCode,
                         std::uint8_t byte23 = 0) {
  Bytes r = IdentityBytes(model, version);
  // The model block follows the 23 identity bytes; a block shorter than 60 bytes stays all zero
  // and gets only the sum.
  r.resize(23 + blockLength, 0);
  if (blockLength < 60) {
    AppendSum(r);
    return r;
  }
  // Only blocks of at least 60 bytes carry the byte at offset 23, the clock, the study start and
  // the write position.
  r[23] = byte23;
  // Clock layout is a leading byte, then seconds, minutes, hours, day, month and two-digit year;
  // the tests expect the leading byte in reserved2 and 26 as 2026.
  const std::uint8_t clock[] = {0x80, 30, 20, 10, 14, 3, 26};
  std::memcpy(&r[65], clock, sizeof clock);
  // The study start has no leading byte: seconds, minutes, hours, day, month, year.
  const std::uint8_t start[] = {0, 0, 8, 1, 3, 26};
  std::memcpy(&r[72], start, sizeof start);
  // Page 300 in little-endian order is 0x2C then 0x01, and the offset 17 follows in two more
  // bytes.
  r[78] = 300 & 0xFF;
  r[79] = 300 >> 8;
  r[80] = 17;
  r[81] = 0;
  // Only the 67-byte block adds the flash size code and the seven trailer bytes 0xA0 to 0xA6,
  // ending at index 89 of the 92-byte reply.
  if (blockLength == 67) {
    r[82] = sizeCode;
    for (int i = 0; i < 7; ++i) r[83 + i] = static_cast<std::uint8_t>(0xA0 + i);
  }
  AppendSum(r);
  return r;
}

// A unit of the older protocol: answers ">S" with a fixed reply and reads and writes its
// configuration memory; `silentReads` makes that many ">G" requests at an address go unanswered.
struct OldUnit {
  // Returned whole for any request starting with ">S"; changing it after binding changes the next
  // reply.
  Bytes identity;
  // Addressed by the two little-endian bytes that follow ">G" and ">E".
  std::array<std::uint8_t, 256> config{};
  // Maps an address to its remaining unanswered reads; each silent read decrements the count, so a
  // count of 3 lets the fourth attempt get its byte.
  std::map<int, int> silentReads;
  // Every ">G" address in arrival order, silent ones included, so retries can be counted.
  std::vector<int> readAddresses;

  // Requests are matched by exact length: ">G" must be 4 bytes and ">E" 5 bytes. Anything else
  // gets an empty reply, as a silent read does.
  Bytes operator()(const Bytes& request) {
    if (request.size() >= 2 && request[0] == '>' && request[1] == 'S') return identity;
    if (request.size() == 4 && request[0] == '>' && request[1] == 'G') {
      int address = request[2] | (request[3] << 8);
      readAddresses.push_back(address);
      if (silentReads[address] > 0) {
        --silentReads[address];
        return {};
      }
      return {config[static_cast<std::size_t>(address)]};
    }
    if (request.size() == 5 && request[0] == '>' && request[1] == 'E') {
      // Stores the fifth byte and acknowledges with 0x06, the byte ResetUnit also takes as
      // success.
      config[static_cast<std::size_t>(request[2] | (request[3] << 8))] = request[4];
      return {0x06};
    }
    return {};
  }
};

class OldProtocolTest : public ::testing::Test {
 protected:
  // The wall clock is fixed so that ResetUnit sends predictable time bytes; the stream and the
  // protocol share the manual clock.
  OldProtocolTest() : wall({2026, 3, 14, 12, 0, 0, 300}), stream(&clock), protocol(&clock, &wall) {
    protocol.Bind(&unit, &settings, &stream);
  }
  void UseUnit(OldUnit& u) {
    // The responder holds u by reference, so u must outlive every request made through it.
    stream.SetResponder([&u](const Bytes& request) { return u(request); });
  }

  ManualClock clock;
  FixedWallClock wall;
  ScriptedStream stream;
  OldQVKProtocol protocol;
  DeviceData unit;
  DeviceData settings;
};

TEST_F(OldProtocolTest, UnknownModelSendsNoModelBlock) {
  OldUnit u;
  u.identity = IdentityBytes("MYSTERY", "V1.00");
  std::memcpy(u.config.data(), "SN00000042", 10);
  std::memcpy(u.config.data() + 10, "Main St", 7);
  UseUnit(u);
  ASSERT_EQ(protocol.ReadUnitInfo(), comm::kSuccess);
  // Defaults for an unknown model: kind 0, memory type 0, two channels.
  EXPECT_EQ(unit.identity.deviceKind, 0);
  EXPECT_EQ(unit.modelCode.view(), "MYSTERY");
  EXPECT_EQ(unit.identity.serialNumber.view(), "SN00000042");
  EXPECT_EQ(unit.identity.unitId.view(), "Main St");
  EXPECT_EQ(unit.status.memoryType, 0);
  EXPECT_EQ(unit.status.channelCount, 2);
  EXPECT_NE(unit.status.readTime, 0.0);
  // ">S", then the ten serial bytes and the 32 site-identifier bytes, one request each.
  ASSERT_EQ(stream.requests().size(), 1u + 10u + 32u);
  EXPECT_EQ(stream.requests()[0], (Bytes{'>', 'S'}));
  EXPECT_EQ(u.readAddresses.front(), 0);
  EXPECT_EQ(u.readAddresses.back(), 41);
}

TEST_F(OldProtocolTest, ErasedConfigurationBytesReadAsEmptyTexts) {
  OldUnit u;
  // 0xFF is the erased state; both texts come back empty, and the raw comparison shows no 0xFF
  // byte was stored.
  u.config.fill(0xFF);
  UseUnit(u);
  ASSERT_EQ(protocol.ReadSiteId(), comm::kSuccess);
  ASSERT_EQ(protocol.ReadSerialNumber(), comm::kSuccess);
  EXPECT_TRUE(unit.identity.unitId.empty());
  EXPECT_TRUE(unit.identity.serialNumber.empty());
  EXPECT_EQ(unit.identity.unitId.raw(), FixedText<32>().raw());
}

TEST_F(OldProtocolTest, ConfigurationBytesAreRetriedFourTimesEach) {
  OldUnit u;
  std::memcpy(u.config.data() + 10, "ABC", 3);
  u.silentReads[12] = 3;  // the third attempt in a row still fails, the fourth answers
  UseUnit(u);
  ASSERT_EQ(protocol.ReadSiteId(), comm::kSuccess);
  EXPECT_EQ(unit.identity.unitId.view(), "ABC");
  EXPECT_EQ(std::count(u.readAddresses.begin(), u.readAddresses.end(), 12), 4);

  // In the second pass address 11 stays silent four times, using up every attempt.
  u.readAddresses.clear();
  u.silentReads[11] = 4;
  unit.identity.unitId.Set("old");
  EXPECT_EQ(protocol.ReadSiteId(), comm::kNoReply);
  EXPECT_EQ(std::count(u.readAddresses.begin(), u.readAddresses.end(), 11), 4);
  EXPECT_EQ(u.readAddresses.back(), 11);  // nothing after the failing byte
  // The failed read leaves the previous identifier in place, not a partly read one.
  EXPECT_EQ(unit.identity.unitId.view(), "old");
}

TEST_F(OldProtocolTest, WriteSiteIdSendsThePaddedField) {
  OldUnit u;
  u.config.fill(0xFF);
  UseUnit(u);
  settings.identity.unitId.Set("North 7");
  ASSERT_EQ(protocol.WriteSiteId(), comm::kSuccess);
  EXPECT_EQ(std::memcmp(u.config.data() + 10, "North 7", 7), 0);
  // Unused characters are written as zeros over the 0xFF fill at 17 to 41; address 42 lies past
  // the 32-byte field.
  for (int i = 17; i < 42; ++i) EXPECT_EQ(u.config[static_cast<std::size_t>(i)], 0) << i;
  EXPECT_EQ(u.config[42], 0xFF);
  // One ">E" request per byte of the field and no reads.
  EXPECT_EQ(stream.requests().size(), 32u);
}

TEST_F(OldProtocolTest, ResetUnitSendsTheMillisecondByteFirst) {
  stream.Reply({0x06});
  ASSERT_EQ(protocol.ResetUnit(), comm::kSuccess);
  // 0x2C is 300 mod 256, the low byte of the wall clock's milliseconds, followed by seconds 0,
  // minutes 0, hour 12, day 14, month 3 and year 26.
  EXPECT_EQ(stream.written(), (Bytes{'>', 'D', 0x2C, 0, 0, 12, 14, 3, 26}));

  // The 0x15 is scripted for the second call only; the third call finds nothing and reports no
  // reply.
  stream.Reply({0x15});
  EXPECT_EQ(protocol.ResetUnit(), comm::kUnexpectedByte);
  EXPECT_EQ(protocol.ResetUnit(), comm::kNoReply);
}

TEST_F(OldProtocolTest, PagedUnitModelBlock) {
  OldUnit u;
  u.identity = PagedIdentityReply("KD2100", "V2.15", 67, 8);
  UseUnit(u);
  ASSERT_EQ(protocol.ReadUnitInfo(), comm::kSuccess);
  const DeviceStatus& s = unit.status;
  EXPECT_EQ(unit.identity.deviceKind, 3);
  // The version text "V2.15" is expected as 200015.
  EXPECT_EQ(unit.identity.versionNumber, 200015u);
  EXPECT_EQ(s.clockValid, 1);
  EXPECT_EQ(s.reserved2, 0x80);
  EXPECT_EQ(s.unitClock, (DATE_TIME_DATA{30, 20, 10, 14, 3, 2026}));
  EXPECT_EQ(s.startValid, 1);
  EXPECT_EQ(s.studyStart, (DATE_TIME_DATA{0, 0, 8, 1, 3, 2026}));
  EXPECT_EQ(s.memoryType, 1);
  // Size code 8 gives 8192 pages of 528 bytes.
  EXPECT_EQ(s.pageSize, 528);
  EXPECT_EQ(s.pageCount, 8192);
  EXPECT_EQ(s.currentPage, 300);
  EXPECT_EQ(s.pageOffset, 17);
  EXPECT_EQ(s.trailerBytes, (std::array<std::uint8_t, 7>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6}));
}

TEST_F(OldProtocolTest, FlashSizeCodes) {
  struct Case {
    const char* model;
    const char* version;
    std::uint8_t code;
    std::uint16_t pageSize;
    std::uint16_t pageCount;
  };
  // An unrecognised code such as 99 falls back to the same geometry as code 1.
  const Case cases[] = {
      {"KD2100", "V2.15", 1, 264, 2048},     {"KD2100", "V2.15", 4, 528, 4096},
      {"KD4100", "V2.15", 16, 1056, 8192},   {"KD2100", "V2.15", 99, 264, 2048},
      {"PATHRACERX", "V2.00", 1, 528, 8192},  // the first Pathracer firmware misreports its size
      {"PATHRACERX", "V2.01", 1, 264, 2048},
  };
  for (const Case& c : cases) {
    OldUnit u;
    // Each case builds a fresh unit and rebinds it, while the same unit record is overwritten by
    // every read.
    u.identity = PagedIdentityReply(c.model, c.version, 67, c.code);
    UseUnit(u);
    ASSERT_EQ(protocol.ReadUnitInfo(), comm::kSuccess) << c.model << " " << int(c.code);
    EXPECT_EQ(unit.status.pageSize, c.pageSize) << c.model << " " << int(c.code);
    EXPECT_EQ(unit.status.pageCount, c.pageCount) << c.model << " " << int(c.code);
  }
  EXPECT_EQ(unit.status.channelCount, 2);
}

TEST_F(OldProtocolTest, TurningMovementCounterVariant) {
  OldUnit u;
  u.identity = PagedIdentityReply("NEMOTICKER", "V3.04", 60, 0, 18);
  UseUnit(u);
  ASSERT_EQ(protocol.ReadUnitInfo(), comm::kSuccess);
  // Byte 23 of the 60-byte block becomes memoryVariant 18 on V3.04, while V3.03 gives 14 for the
  // same byte.
  EXPECT_EQ(unit.memoryVariant, 18);
  EXPECT_EQ(unit.status.pageSize, 264);
  EXPECT_EQ(unit.status.currentPage, 300);

  // No rebinding is needed because the responder still refers to u.
  u.identity = PagedIdentityReply("NEMOTICKER", "V3.03", 60, 0, 18);
  ASSERT_EQ(protocol.ReadUnitInfo(), comm::kSuccess);
  EXPECT_EQ(unit.memoryVariant, 14);
}

TEST_F(OldProtocolTest, IdentityReplyFailures) {
  OldUnit u;
  u.identity = PagedIdentityReply("KD2100", "V2.15", 67, 1);
  // Flips a bit in the high sum byte and leaves the data intact.
  u.identity.back() ^= 0x40;
  UseUnit(u);
  EXPECT_EQ(protocol.ReadUnitInfo(), comm::kChecksum);

  // 60 bytes is fewer than the 92 that a reply with a 67-byte block has.
  u.identity.resize(60);
  EXPECT_EQ(protocol.ReadUnitInfo(), comm::kIncomplete);

  u.identity = PagedIdentityReply("GX2", "V1.10", 2, 0);
  // Address 3 lies inside the serial number; four silent reads use up its retries, and clockValid
  // and memoryType stay 0.
  u.silentReads[3] = 4;
  EXPECT_EQ(protocol.ReadUnitInfo(), 4);  // the serial number failed
  EXPECT_EQ(unit.status.clockValid, 0);
  EXPECT_EQ(unit.status.memoryType, 0);
}

TEST_F(OldProtocolTest, FlashPageReadChecksItsSum) {
  unit.status.pageSize = 264;
  Bytes page(264);
  // i * 7 wraps modulo 256, giving varied bytes.
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 7);
  Bytes reply = page;
  AppendSum(reply);
  stream.Reply(reply);
  Bytes dest(264);
  ASSERT_EQ(protocol.ReadFlashPage(0x0102, dest), comm::kSuccess);
  EXPECT_EQ(dest, page);
  // Page 0x0102 goes out low byte first.
  EXPECT_EQ(stream.written(), (Bytes{'>', 'R', 0x02, 0x01}));

  // The partial buffer is asked for with 0xFFFF and still comes as a whole page.
  stream.ClearWritten();
  stream.Reply(reply);
  ASSERT_EQ(protocol.ReadFlashPage(0xFFFF, dest), comm::kSuccess);
  EXPECT_EQ(stream.written(), (Bytes{'>', 'R', 0xFF, 0xFF}));

  Bytes broken = reply;
  broken[10] ^= 1;
  stream.Reply(broken);
  EXPECT_EQ(protocol.ReadFlashPage(1, dest), comm::kChecksum);
  // Only 100 of the 266 bytes arrive.
  stream.Reply(Bytes(reply.begin(), reply.begin() + 100));
  EXPECT_EQ(protocol.ReadFlashPage(1, dest), comm::kIncomplete);
  Bytes small(10);
  // A destination shorter than the 264-byte page size is rejected.
  EXPECT_EQ(protocol.ReadFlashPage(1, small), comm::kInvalidArgument);
}

TEST_F(OldProtocolTest, LiveLinesOfSixteenBytes) {
  unit.identity.deviceKind = 2;
  stream.Feed({'1', '2', '\r', '\n'});  // the tail of a line that began before the read
  const char* line = "000123  004567\r\n";
  stream.Feed(Bytes(line, line + 16));
  // The tail up to the first CR LF is dropped; the 16-byte line then holds two six-digit fields
  // split by two spaces.
  ASSERT_EQ(protocol.ReadLive(), comm::kSuccess);
  EXPECT_EQ(unit.liveValues[0], 123);
  EXPECT_EQ(unit.liveValues[1], 4567);

  stream.Feed(Bytes(30, 'x'));
  EXPECT_EQ(protocol.ReadLive(), comm::kUnexpectedByte);
  EXPECT_EQ(protocol.ReadLive(), comm::kUnexpectedByte);  // silence for a whole second

  unit.identity.deviceKind = 3;
  stream.Feed(Bytes(line, line + 16));
  EXPECT_EQ(protocol.ReadLive(), comm::kSuccess);
  // Kind 3 reads the same line, and neither kind writes a request.
  EXPECT_TRUE(stream.written().empty());
}

TEST_F(OldProtocolTest, OperationsTheOlderUnitsLack) {
  bool flag = true;
  EXPECT_EQ(protocol.ReadTables(), comm::kNotAvailable);
  EXPECT_EQ(protocol.WriteTables(), comm::kNotAvailable);
  EXPECT_EQ(protocol.ReadOptionByte(), comm::kNotAvailable);
  EXPECT_EQ(protocol.CheckPassword(0, "x"), comm::kNotAvailable);
  EXPECT_EQ(protocol.SetPassword(1, "x"), comm::kNotAvailable);
  EXPECT_EQ(protocol.IsLoginRequired(flag), comm::kNotAvailable);
  // The flag is cleared as well as the code being returned.
  EXPECT_FALSE(flag);
  flag = true;
  EXPECT_EQ(protocol.ArePasswordsEnabled(flag), comm::kNotAvailable);
  EXPECT_FALSE(flag);
  unit.passwordsEnabled = 1;
  unit.power.firmwareCheckSupported = 1;
  // These report success instead and clear passwordsEnabled and firmwareCheckSupported.
  EXPECT_EQ(protocol.ReadUnitStatus(), comm::kSuccess);
  EXPECT_EQ(unit.passwordsEnabled, 0);
  EXPECT_EQ(protocol.ReadFirmwareCheck(1234), comm::kSuccess);
  EXPECT_EQ(unit.power.firmwareCheckSupported, 0);
  // The speed change and the dwell write succeed yet send nothing, as the last check shows.
  EXPECT_EQ(protocol.SetUnitSpeed(921600), comm::kSuccess);
  EXPECT_EQ(protocol.WriteDwell(), comm::kSuccess);
  EXPECT_TRUE(stream.written().empty());
}

TEST_F(OldProtocolTest, WakeBurstAndBootLoader) {
  ASSERT_EQ(protocol.Wake(), comm::kSuccess);
  // Waking sends a burst of 1502 '>' bytes.
  EXPECT_EQ(stream.written(), Bytes(1502, '>'));
  stream.ClearWritten();
  ASSERT_EQ(protocol.StartBootLoader(), comm::kSuccess);
  EXPECT_EQ(stream.written(), (Bytes{'>', 'B'}));
  // With writes limited to one byte, the two-byte command comes up short.
  stream.LimitWrites(1);
  EXPECT_EQ(protocol.StartBootLoader(), comm::kShortWrite);
}

}  // namespace
}  // namespace owb
