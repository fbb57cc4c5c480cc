#include "platform/utf16.h"

#include <gtest/gtest.h>

namespace tamsel {
namespace {

TEST(Utf16Test, WellFormedTextGoesBothWaysExactly) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"C:\\Quarbelt\\uninst.exe", u"C:\\Quarbelt\\uninst.exe"},
      {"C:\\Quarbelt \xCE\xA9mega", u"C:\\Quarbelt \x03A9mega"},                    // Greek
      {"\xE8\xBD\xAF\xE4\xBB\xB6", u"\x8F6F\x4EF6"},                                 // CJK
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},                                         // an emoji
      {"\xEF\xBC\x82", u"\xFF02"},                                                   // full-width quote
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},                          // a NUL stays
      {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", u"\xFFFF\xDBFF\xDFFF"},                       // the largest
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
  }
}

// The last and first code point of each length in UTF-8 and in UTF-16, and
// those around the surrogates, alone, between ASCII letters and among long
// runs of NULs (the conversion copies a run of ASCII in loops of its own).
TEST(Utf16Test, CodePointsAtTheBoundariesGoBothWaysExactly) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"\x7F", u"\x007F"},                        // the last of one byte
      {"\xC2\x80", u"\x0080"},                    // the first of two
      {"\xDF\xBF", u"\x07FF"},                    // the last of two
      {"\xE0\xA0\x80", u"\x0800"},                // the first of three
      {"\xED\x9F\xBF", u"\xD7FF"},                // just below the surrogates
      {"\xEE\x80\x80", u"\xE000"},                // just above them
      {"\xEF\xBF\xBD", u"\xFFFD"},                // the replacement character itself
      {"\xEF\xBF\xBF", u"\xFFFF"},                // the last of three, of one unit
      {"\xF0\x90\x80\x80", u"\xD800\xDC00"},      // the first of four, of a pair
      {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},      // the last of all
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    const std::string utf8 = "a" + c.utf8 + "bc" + c.utf8 + c.utf8 + "d";
    const std::u16string utf16 = u"a" + c.utf16 + u"bc" + c.utf16 + c.utf16 + u"d";
    EXPECT_EQ(Utf8ToUtf16(utf8), utf16) << utf8;
    EXPECT_EQ(Utf16ToUtf8(utf16), utf8) << utf8;
    // Among NULs, in runs longer than the blocks the conversion looks at.
    const std::string nuls(17, '\0');
    const std::u16string nulUnits(17, u'\0');
    EXPECT_EQ(Utf8ToUtf16(nuls + c.utf8 + nuls), nulUnits + c.utf16 + nulUnits) << c.utf8;
    EXPECT_EQ(Utf16ToUtf8(nulUnits + c.utf16 + nulUnits), nuls + c.utf8 + nuls) << c.utf8;
  }
}

// Every code point but the surrogates', in order in one text of about
// 2 million units: to UTF-8 at its length (one byte each below U+0080, two
// below U+0800, three below U+10000, four above) and back as it was.
TEST(Utf16Test, EveryCodePointGoesThereAndBack) {
  std::u16string utf16;
  for (char32_t point = 0; point <= 0x10FFFF; ++point) {
    if (point >= 0xD800 && point <= 0xDFFF) continue;
    if (point < 0x10000) {
      utf16 += static_cast<char16_t>(point);
    } else {
      utf16 += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
      utf16 += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    }
  }
  const std::string utf8 = Utf16ToUtf8(utf16);
  EXPECT_EQ(utf8.size(), 0x80 * 1 + (0x800 - 0x80) * 2 + (0x10000 - 0x800 - 0x800) * 3 + 0x100000 * 4);
  EXPECT_TRUE(Utf8ToUtf16(utf8) == utf16);
}

TEST(Utf16Test, IllFormedUtf16BecomesReplacementCharacters) {
  const struct {
    std::u16string utf16;
    std::string utf8;
  } cases[] = {
      {u"a\xD800" u"b", "a\xEF\xBF\xBD" "b"},   // a lone high surrogate
      {u"a\xDC00", "a\xEF\xBF\xBD"},            // a lone low surrogate
      {u"\xD83D", "\xEF\xBF\xBD"},              // a high surrogate at the end
      {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // the pair in the wrong order
      {u"\xDBFF", "\xEF\xBF\xBD"},              // the last high surrogate alone
      {u"\xDFFF" u"a", "\xEF\xBF\xBD" "a"},      // the last low surrogate alone
      {u"\xD800\xD800\xDC00", "\xEF\xBF\xBD\xF0\x90\x80\x80"},  // two highs, then the low
      {u"\xD800\xE000", "\xEF\xBF\xBD\xEE\x80\x80"},  // a high before a unit past the lows
      {u"\xD800\xDC00\xDC00", "\xF0\x90\x80\x80\xEF\xBF\xBD"},  // a pair, then a low
      {u"\xDC00\xDFFF", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // two lows, the first and the last
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
  // A high surrogate that ends the text given, before a low one that is
  // not part of it.
  const std::u16string pair = u"a\xD800\xDC00";
  EXPECT_EQ(Utf16ToUtf8(std::u16string_view(pair).substr(0, 2)), "a\xEF\xBF\xBD");
}

TEST(Utf16Test, IllFormedUtf8BecomesReplacementCharacters) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"a\x80" "b", u"a\xFFFD" "b"},              // a continuation without a lead
      {"\xC0\xAF", u"\xFFFD\xFFFD"},              // an overlong slash
      {"\xE0\x80\xAF", u"\xFFFD"},                // overlong in three bytes
      {"\xED\xA0\x80", u"\xFFFD"},                // a surrogate's code point
      {"\xF4\x90\x80\x80", u"\xFFFD"},            // above U+10FFFF
      {"\xCE", u"\xFFFD"},                        // cut at the end
      {"\xE8\xBD" "x", u"\xFFFD" "x"},            // cut before a plain letter
      {"\xFF", u"\xFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
}

}  // namespace
}  // namespace tamsel
