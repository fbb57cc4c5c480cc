// Reads one value of a key below HKEY_LOCAL_MACHINE: text (REG_SZ) or a
// signed number (REG_DWORD); anything else, or any failure, reads as empty.
#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "flow/mod_tamsel.h"
#include "registry/machine_key.h"
#include "registry/registry_text.h"

namespace tamsel {
namespace {

// The status for a value that exists but is neither text nor a number.
constexpr Status kRefusedType = -1;
// The number's buffer: exactly four bytes.
constexpr std::uint32_t kDwordSize = 4;

std::uint8_t* AsBytes(char* buffer) { return reinterpret_cast<std::uint8_t*>(buffer); }

}  // namespace

RegistryValue ModTamsel::ReadMachineValue(const std::string& keyPath, const std::string& valueName) {
  ReadStatus status;
  return ReadMachineValue(keyPath, valueName, status);
}

RegistryValue ModTamsel::ReadMachineValue(const std::string& keyPath, const std::string& valueName,
                                          ReadStatus& status) {
  RegistryValue value;
  ScopedKey key(api_);
  // A failed open leaves the handle 0; the query on it then fails and the
  // value stays empty.
  status.opened = api_.RegOpenKeyExW(kHkeyLocalMachine, keyPath.c_str(), 0, kMachineKeyAccess, key.out());
  status.fetched = FetchKeyValue(key.get(), valueName, value);
  return value;
}

Status ModTamsel::FetchKeyValue(RegKey key, std::string valueName, RegistryValue& value) {
  std::uint32_t type = kRegNone;
  std::uint32_t size = 0;
  Status status = api_.RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &size);
  if (status != kErrorSuccess) return status;

  switch (type) {
    case kRegSz: {
      // The size comes from the machine: a buffer that cannot be made ends
      // the read here, the size query's status kept and the value left as
      // it was.
      const std::uint32_t allocated = size;
      const std::unique_ptr<char[]> buffer(new (std::nothrow) char[allocated]);
      if (buffer == nullptr) break;
      status = api_.RegQueryValueExW(key, valueName.c_str(), nullptr, &type, AsBytes(buffer.get()), &size);
      if (status == kErrorSuccess) {
        // The bytes written, up to a terminating NUL when there is one: a
        // text stored without its NUL comes back whole.
        std::string text = TextFromRegistry(buffer.get(), std::min(size, allocated));
        text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
        value = RegistryValue::Text(std::move(text));
      } else {
        value = RegistryValue();
      }
      break;
    }
    case kRegDword: {
      // However many bytes the size query reported, the data query is
      // offered exactly the four the number holds: a larger value then
      // answers "more data" instead of overrunning the number.
      std::uint8_t bytes[kDwordSize] = {};
      std::uint32_t dwordSize = kDwordSize;
      status = api_.RegQueryValueExW(key, valueName.c_str(), nullptr, &type, bytes, &dwordSize);
      if (status == kErrorSuccess) {
        const std::uint32_t raw = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                  (static_cast<std::uint32_t>(bytes[3]) << 24);
        value = RegistryValue::Number(static_cast<std::int32_t>(raw));
      }
      break;
    }
    default:
      status = kRefusedType;
      break;
  }
  return status;
}

}  // namespace tamsel
