#include "platform/utf16.h"

#include <cstdint>

namespace tamsel {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The sequence's length and the smallest code point it may carry, so
    // that an overlong form is refused.
    std::size_t length = 1;
    char32_t point = lead;
    char32_t least = 0;
    if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, point = lead & 0x07, least = 0x10000;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, point = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, point = lead & 0x1F, least = 0x80;
    } else if (lead >= 0x80) {
      out += kReplacementCharacter;
      ++i;
      continue;
    }
    std::size_t taken = 1;
    while (taken < length && i + taken < text.size() &&
           IsContinuation(static_cast<unsigned char>(text[i + taken]))) {
      point = (point << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
      ++taken;
    }
    if (taken < length || point < least || point > 0x10FFFF || IsSurrogate(point)) {
      out += kReplacementCharacter;
      i += taken;
      continue;
    }
    i += length;
    if (point < 0x10000) {
      out += static_cast<char16_t>(point);
    } else {
      point -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (point >> 10));
      out += static_cast<char16_t>(0xDC00 + (point & 0x3FF));
    }
  }
  return out;
}

// Two passes: the first counts the bytes, so that the text is allocated
// once and at its size, and the second writes them into it, a run of ASCII
// (nearly every unit of a path or a name) in a loop of its own. Registry
// values of a megabyte come through here (PendingFileRenameOperations).
std::string Utf16ToUtf8(std::u16string_view text) {
  const char16_t* const begin = text.data();
  const char16_t* const end = begin + text.size();
  std::size_t length = 0;
  for (const char16_t* unit = begin; unit != end; ++unit) {
    if (*unit < 0x80) {
      length += 1;
    } else if (*unit < 0x800) {
      length += 2;
    } else if (IsHighSurrogate(*unit) && unit + 1 != end && IsLowSurrogate(unit[1])) {
      length += 4;
      ++unit;
    } else {
      length += 3;  // a lone surrogate too, as U+FFFD
    }
  }
  std::string out(length, '\0');
  char* write = out.data();
  const char16_t* read = begin;
  while (read != end) {
    while (read != end && *read < 0x80) *write++ = static_cast<char>(*read++);
    if (read == end) break;
    const char32_t unit = *read++;
    if (unit < 0x800) {
      write[0] = static_cast<char>(0xC0 | (unit >> 6));
      write[1] = static_cast<char>(0x80 | (unit & 0x3F));
      write += 2;
    } else if (IsHighSurrogate(unit) && read != end && IsLowSurrogate(*read)) {
      const char32_t point = 0x10000 + ((unit - 0xD800) << 10) + (*read++ - 0xDC00);
      write[0] = static_cast<char>(0xF0 | (point >> 18));
      write[1] = static_cast<char>(0x80 | ((point >> 12) & 0x3F));
      write[2] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      write[3] = static_cast<char>(0x80 | (point & 0x3F));
      write += 4;
    } else {
      const char32_t point = IsSurrogate(unit) ? char32_t{kReplacementCharacter} : unit;
      write[0] = static_cast<char>(0xE0 | (point >> 12));
      write[1] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      write[2] = static_cast<char>(0x80 | (point & 0x3F));
      write += 3;
    }
  }
  return out;
}

}  // namespace tamsel
