/*
 * Pairs the bytes into UTF-16 units first, then converts them all at once.
 */
#include "registry/registry_text.h"

#include "platform/utf16.h"

namespace tamsel {

std::string TextFromRegistry(const char* bytes, std::size_t size) {
  std::u16string units(size / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    // Without the unsigned casts a low byte of 0xAC would sign-extend and overwrite the high byte.
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return Utf16ToUtf8(units);
}

}  // namespace tamsel
