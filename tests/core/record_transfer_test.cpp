#include "core/record_transfer.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/qv_date_time.h"

namespace owb {
namespace {

// A record with a field of every kind the field lists take.
struct Sample {
  std::uint8_t flag = 0;
  std::int16_t offset = 0;
  std::uint32_t count = 0;
  std::int64_t big = 0;
  float factor = 0.0f;
  double seconds = 0.0;
  std::array<std::uint8_t, 3> raw{};
  std::array<std::int32_t, 2> pair{};
  FixedText<4> name;
  DATE_TIME_DATA when;

  bool operator==(const Sample&) const = default;
};

template <class Io>
void Transfer(Io& io, RecordRef<Io, Sample> s) {
  io(s.flag, s.offset, s.count, s.big, s.factor, s.seconds);
  io.Ignored(std::uint16_t{0xBEEF});
  io(s.raw, s.pair, s.name, s.when);
}

Sample Filled() {
  Sample s;
  s.flag = 0xA5;
  s.offset = -2;
  s.count = 0x01020304;
  s.big = -1;
  s.factor = 2.0f;
  s.seconds = 0.5;
  s.raw = {7, 8, 9};
  s.pair = {1, -1};
  s.name = "abcd";
  s.when = {5, 4, 3, 2, 1, 2026};
  return s;
}

TEST(RecordTransfer, OneFieldListWritesAndReadsTheSameBytes) {
  ByteWriter out;
  WriteRecord(out, Filled());
  // clang-format off
  const std::vector<std::uint8_t> expected = {
      0xA5,                                            // flag
      0xFE, 0xFF,                                      // offset
      0x04, 0x03, 0x02, 0x01,                          // count
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // big
      0x00, 0x00, 0x00, 0x40,                          // factor 2.0
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F,  // seconds 0.5
      0xEF, 0xBE,                                      // the ignored value as written
      7, 8, 9,                                         // raw
      1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,              // pair
      'a', 'b', 'c', 'd', 0,                           // name with its terminator
      5, 4, 3, 2, 1, 0xEA, 0x07,                       // when
  };
  // clang-format on
  EXPECT_EQ(out.bytes(), expected);

  // Reading skips the ignored value, whatever the file holds there.
  std::vector<std::uint8_t> bytes = expected;
  bytes[27] = 0x12;
  ByteReader in(bytes.data(), bytes.size());
  Sample back;
  ReadRecord(in, back);
  EXPECT_TRUE(in.ok());
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(back, Filled());
}

TEST(RecordTransfer, ShortDataFailsTheReaderAndLeavesZeros) {
  ByteWriter out;
  WriteRecord(out, Filled());
  ByteReader in(out.bytes().data(), 20);  // cut inside `seconds`
  Sample back;
  back.pair = {9, 9};
  ReadRecord(in, back);
  EXPECT_FALSE(in.ok());
  EXPECT_EQ(back.count, 0x01020304u);  // read before the end
  EXPECT_EQ(back.seconds, 0.0);
  EXPECT_EQ(back.pair, (std::array<std::int32_t, 2>{0, 0}));
  EXPECT_EQ(back.when, DATE_TIME_DATA());
}

}  // namespace
}  // namespace owb
