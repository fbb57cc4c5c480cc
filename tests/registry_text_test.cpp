// A registry text value's data, as RegQueryValueExW gives it (UTF-16
// little-endian bytes, size of them), as the program's UTF-8: at the ends
// of the data, where a unit or a pair is cut off, and inside it.
#include "registry/registry_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tamsel {
namespace {

using namespace std::string_literals;

// U+FFFD in UTF-8.
const std::string kReplacement = "\xEF\xBF\xBD";

TEST(RegistryTextTest, DataBecomesUtf8AsFarAsTheSizeGoes) {
  const std::string forty(40, 'a');
  std::string fortyUnits;
  for (const char letter : forty) fortyUnits += std::string{letter, '\0'};
  const struct {
    const char* name;
    std::string bytes;  // what the buffer holds, and no more
    std::size_t size;   // the data's size, at most bytes.size()
    std::string text;
  } cases[] = {
      {"empty", "", 0, ""},
      {"empty, the buffer holding more", "a\0"s, 0, ""},
      {"one byte alone", "a", 1, ""},
      {"an odd last byte after a unit", "a\0b"s, 3, "a"},
      {"an odd last byte after a high surrogate", "\x00\xD8\x00"s, 3, kReplacement},
      {"NULs inside and at the end stay", "a\0\0\0b\0\0\0"s, 8, "a\0b\0"s},
      {"a unit's high byte second", "\xA9\x03"s, 2, "\xCE\xA9"},
      {"a pair", "\x3D\xD8\x00\xDE"s, 4, "\xF0\x9F\x98\x80"},
      {"a pair split by the value's end", "a\0\x3D\xD8\x00\xDE"s, 4, "a" + kReplacement},
      {"a pair split by the value's end and an odd byte", "\x3D\xD8\x00\xDE"s, 3, kReplacement},
      {"a lone low surrogate", "\x00\xDC" "a\0"s, 4, kReplacement + "a"},
      {"past a block of ASCII units", fortyUnits + "\xA9\x03"s, 82, forty + "\xCE\xA9"},
      {"a block of ASCII units ending the data", "\xA9\x03"s + fortyUnits.substr(0, 32), 34,
       "\xCE\xA9" + forty.substr(0, 16)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_LE(c.size, c.bytes.size());
    // A buffer of exactly the bytes, as the value's reader makes it: a
    // read past its end is an error under AddressSanitizer.
    const std::vector<char> buffer(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(TextFromRegistry(buffer.data(), c.size), c.text);
  }
  EXPECT_EQ(TextFromRegistry(nullptr, 0), "");
}

}  // namespace
}  // namespace tamsel
