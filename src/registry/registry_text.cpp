/*
 * Passes the bytes and their count on unchanged to Utf16LeToUtf8.
 */
#include "registry/registry_text.h"

#include "platform/utf16.h"

namespace tamsel {

std::string TextFromRegistry(const char* bytes, std::size_t size) { return Utf16LeToUtf8(bytes, size); }

}  // namespace tamsel
