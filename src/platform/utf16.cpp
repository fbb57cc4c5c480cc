#include "platform/utf16.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tamsel {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
bool IsSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }
// Of a UTF-16 unit: 16 bits wide, so that the counting loop below stays in
// 16-bit vector lanes.
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// UTF-16 held as little-endian bytes, read a unit at a time: the
// registry's text as RegQueryValueExW gives it. Windows is little-endian on
// every processor it runs on, and so is every machine the tests run on: a
// unit's two bytes are the unit as it lies in memory, read as one (which
// lets the compiler read eight or sixteen in one vector instruction), and a
// char16_t text's own bytes are UTF-16LE.
static_assert(std::endian::native == std::endian::little);
struct LittleEndianUnits {
  const char* bytes;
  std::size_t count;  // whole units: an odd last byte is none
  char16_t operator[](std::size_t i) const {
    char16_t unit;
    std::memcpy(&unit, bytes + 2 * i, sizeof unit);
    return unit;
  }
};

// Units looked at together where text is mostly ASCII: whether a block is
// all ASCII is one test of its units or'ed together, which the compiler
// makes a few vector instructions, and so is the block's copy.
constexpr std::size_t kBlock = 16;
bool IsAsciiBlock(const LittleEndianUnits& units, std::size_t at) {
  unsigned any = 0;
  for (std::size_t k = 0; k < kBlock; ++k) any |= units[at + k];
  return any < 0x80;
}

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
// (nearly every unit of a path or a name) in loops of their own, a block at
// a time, all of it in one when it is all ASCII. Registry values of a
// megabyte come through here (PendingFileRenameOperations), read where
// they lie.
std::string Utf16LeToUtf8(const char* bytes, std::size_t size) {
  const LittleEndianUnits units{bytes, size / 2};
  const std::size_t count = units.count;
  // One byte a unit, one more from U+0080, one more from U+0800; a
  // surrogate counts three, which a lone one takes (as U+FFFD) and a pair
  // takes four of six. The loop has no branch, so the compiler makes it
  // vector instructions; the pairs are counted only when there are any.
  // Counted in 16 bits a chunk (the compiler then handles eight units in
  // one instruction), which holds a chunk's at most two extra bytes a unit.
  constexpr std::size_t kChunk = 0x7FFF;
  std::size_t length = count;
  std::size_t highSurrogates = 0;
  for (std::size_t start = 0; start < count; start += kChunk) {
    const std::size_t stop = std::min(count, start + kChunk);
    std::uint16_t extra = 0;
    std::uint16_t highs = 0;
    for (std::size_t i = start; i < stop; ++i) {
      const char16_t unit = units[i];
      extra = static_cast<std::uint16_t>(extra + (unit >= 0x80) + (unit >= 0x800));
      highs = static_cast<std::uint16_t>(highs + IsHighSurrogate(unit));
    }
    length += extra;
    highSurrogates += highs;
  }
  for (std::size_t i = 0; highSurrogates != 0 && i != count; ++i) {
    if (!IsHighSurrogate(units[i])) continue;
    --highSurrogates;
    if (i + 1 != count && IsLowSurrogate(units[i + 1])) {
      length -= 2;
      ++i;
    }
  }
  std::string out(length, '\0');
  char* write = out.data();
  if (length == count) {
    // All ASCII.
    for (std::size_t i = 0; i < length; ++i) write[i] = static_cast<char>(units[i]);
    return out;
  }
  std::size_t read = 0;
  while (read != count) {
    while (count - read >= kBlock && IsAsciiBlock(units, read)) {
      for (std::size_t k = 0; k < kBlock; ++k) write[k] = static_cast<char>(units[read + k]);
      read += kBlock;
      write += kBlock;
    }
    while (read != count && units[read] < 0x80) *write++ = static_cast<char>(units[read++]);
    if (read == count) break;
    const char16_t unit = units[read++];
    if (unit < 0x800) {
      write[0] = static_cast<char>(0xC0 | (unit >> 6));
      write[1] = static_cast<char>(0x80 | (unit & 0x3F));
      write += 2;
    } else if (IsHighSurrogate(unit) && read != count && IsLowSurrogate(units[read])) {
      const char32_t point = 0x10000 + ((unit - 0xD800) << 10) + (units[read++] - 0xDC00);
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

std::string Utf16ToUtf8(std::u16string_view text) {
  return Utf16LeToUtf8(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
}

}  // namespace tamsel
