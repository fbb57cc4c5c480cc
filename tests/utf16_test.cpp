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

TEST(Utf16Test, IllFormedUtf16BecomesReplacementCharacters) {
  const struct {
    std::u16string utf16;
    std::string utf8;
  } cases[] = {
      {u"a\xD800" u"b", "a\xEF\xBF\xBD" "b"},   // a lone high surrogate
      {u"a\xDC00", "a\xEF\xBF\xBD"},            // a lone low surrogate
      {u"\xD83D", "\xEF\xBF\xBD"},              // a high surrogate at the end
      {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // the pair in the wrong order
  };
  for (const auto& c : cases) EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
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
