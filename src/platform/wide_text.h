// The W functions' side of the program's texts: a UTF-8 text as the
// NUL-terminated UTF-16 that a W function takes, and a W function's answer
// back as UTF-8. Built for Windows only, where wchar_t is a UTF-16 unit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/utf16.h"

namespace tamsel {

// A UTF-16 copy of a UTF-8 text (a null pointer reads as ""), for one call.
class WideText {
 public:
  explicit WideText(const char* text) : text_(Utf8ToUtf16(text != nullptr ? text : "")) {}
  explicit WideText(std::string_view text) : text_(Utf8ToUtf16(text)) {}
  // Writable, as CreateProcessW wants its command line.
  wchar_t* Get() { return reinterpret_cast<wchar_t*>(text_.data()); }
  int Length() const { return static_cast<int>(text_.size()); }

 private:
  std::u16string text_;
};

inline std::string FromWide(const wchar_t* text, std::size_t length) {
  return Utf16ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(text), length));
}

}  // namespace tamsel
