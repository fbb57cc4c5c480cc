// The program's two text conversions: UTF-8, which every text is inside the
// program, and UTF-16, which Windows' W functions take and give (and the
// registry's text values hold, as little-endian bytes). Nothing else
// converts text; nothing passes through an ANSI code page.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tamsel {

// U+FFFD, what stands in for what cannot be converted.
inline constexpr char16_t kReplacementCharacter = u'\xFFFD';

// UTF-8 to UTF-16. A byte that does not begin or continue a well-formed
// sequence (also an overlong form, a surrogate's or a code point above
// U+10FFFF) becomes one U+FFFD, and the text goes on after it.
std::u16string Utf8ToUtf16(std::string_view text);

// UTF-16 to UTF-8. A surrogate without its partner becomes U+FFFD; every
// other unit, NUL included, is converted as it is.
std::string Utf16ToUtf8(std::u16string_view text);

// The same from UTF-16 held as little-endian bytes, size of them (as a
// registry value's data is), converted where they lie; an odd last byte,
// half a unit, is left out. Utf16ToUtf8 is this on its text's bytes.
std::string Utf16LeToUtf8(const char* bytes, std::size_t size);

}  // namespace tamsel
