#include <gtest/gtest.h>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/code_page.h"
#include "core/fixed_text.h"

namespace owb {
namespace {

TEST(ByteIo, WritesAndReadsLittleEndian) {
  ByteWriter w;
  w.U8(0xAB);
  w.I16(-2);
  w.U32(0x01020304);
  w.I64(-1);
  w.F32(1.5f);
  w.F64(-0.055);
  w.Text("abc", 5);
  EXPECT_EQ(w.size(), 1u + 2 + 4 + 8 + 4 + 8 + 5);
  EXPECT_EQ(w.bytes()[3], 0x04);
  EXPECT_EQ(w.bytes()[6], 0x01);

  ByteReader r(w.bytes().data(), w.size());
  EXPECT_EQ(r.U8(), 0xAB);
  EXPECT_EQ(r.I16(), -2);
  EXPECT_EQ(r.U32(), 0x01020304u);
  EXPECT_EQ(r.I64(), -1);
  EXPECT_EQ(r.F32(), 1.5f);
  EXPECT_EQ(r.F64(), -0.055);
  EXPECT_EQ(r.Text(5), "abc");
  EXPECT_TRUE(r.ok());
  EXPECT_TRUE(r.atEnd());
}

TEST(ByteIo, ShortReadFailsWithoutReadingPastTheEnd) {
  const std::uint8_t data[] = {1, 2, 3};
  ByteReader r(data, sizeof data);
  EXPECT_EQ(r.U16(), 0x0201);
  EXPECT_EQ(r.U32(), 0u);  // only one byte left
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
  EXPECT_EQ(r.U8(), 0);  // stays failed
  std::uint8_t out[4] = {9, 9, 9, 9};
  EXPECT_FALSE(r.Bytes(out, 4));
  EXPECT_EQ(out[0], 0);
  EXPECT_TRUE(r.Take(1).empty());

  ByteReader s(data, sizeof data);
  EXPECT_FALSE(s.Seek(4));
  EXPECT_FALSE(s.ok());
  ByteReader t(data, sizeof data);
  EXPECT_TRUE(t.Seek(3));
  EXPECT_TRUE(t.atEnd());
  EXPECT_TRUE(t.ok());
}

TEST(FixedText, TruncatesAndKeepsTheWholeField) {
  FixedText<5> t("abcdefg");
  EXPECT_EQ(t.str(), "abcde");
  EXPECT_EQ(t.length(), 5u);

  // A field read from a file keeps the bytes after its terminator, and always ends.
  const std::uint8_t raw[6] = {'h', 'i', 0, 'x', 'y', 'z'};
  ByteReader r(raw, sizeof raw);
  FixedText<5> f;
  f.Read(r);
  EXPECT_EQ(f.str(), "hi");
  ByteWriter w;
  f.Write(w);
  EXPECT_EQ(w.bytes(), (std::vector<std::uint8_t>{'h', 'i', 0, 'x', 'y', 0}));
  EXPECT_FALSE(f == FixedText<5>("hi"));  // the hidden bytes differ
  EXPECT_TRUE(f == std::string_view("hi"));
}

// Empty texts and readers without a buffer copy nothing (under the undefined-behaviour
// sanitizer, handing memcpy their null pointer fails this test).
TEST(FixedText, EmptyViewsWithoutAPointerClearTheField) {
  FixedText<5> t("abc");
  t.Set(std::string_view());
  EXPECT_EQ(t.str(), "");
  ByteReader empty(nullptr, 0);
  std::uint8_t out[1] = {7};
  EXPECT_TRUE(empty.Bytes(out, 0));
  EXPECT_EQ(out[0], 7);
  ByteWriter w;
  w.Bytes(nullptr, 0);
  EXPECT_TRUE(w.bytes().empty());
}

TEST(CodePage, ConvertsWindows1252ToUtf8AndBack) {
  const std::string cp = "Caf\xE9 \x80 \x96 \x81";
  std::string utf8 = Cp1252ToUtf8(cp);
  EXPECT_EQ(utf8, "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x93 \xC2\x81");
  EXPECT_EQ(Utf8ToCp1252(utf8), cp);
  for (int b = 1; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    ASSERT_EQ(Utf8ToCp1252(Cp1252ToUtf8(one)), one) << b;
  }
  EXPECT_EQ(Utf8ToCp1252("\xE4\xB8\xAD"), "?");  // outside the code page
  EXPECT_EQ(Utf8ToCp1252("a\xC3"), "a?");        // cut-off sequence
  EXPECT_EQ(Utf8ToCp1252("\xFF" "b"), "?b");
}

}  // namespace
}  // namespace owb
