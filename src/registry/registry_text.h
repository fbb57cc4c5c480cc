// Where the registry's text becomes the program's: a text value's data, as
// RegQueryValueExW gives it (UTF-16 little-endian bytes), as UTF-8. Every
// text read from the registry passes through here and nowhere else.
#pragma once

#include <cstddef>
#include <string>

namespace tamsel {

// All of the data, NULs included (a REG_MULTI_SZ list keeps its shape); an
// odd last byte, half a unit, is left out, and a surrogate without its
// partner becomes U+FFFD.
std::string TextFromRegistry(const char* bytes, std::size_t size);

}  // namespace tamsel
