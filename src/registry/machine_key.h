// Keys below HKEY_LOCAL_MACHINE as the program opens them.
#pragma once

#include "platform/windows_api.h"

namespace tamsel {

// Every key is opened with all six specific key rights, although the program
// only reads: a key the user may not change therefore does not open.
inline constexpr std::uint32_t kMachineKeyAccess = kKeyQueryValue | kKeySetValue | kKeyCreateSubKey |
                                                   kKeyEnumerateSubKeys | kKeyNotify | kKeyCreateLink;

// A key that is closed when it goes out of scope, also when it never opened
// (a close of handle 0 is made and its failure ignored).
class ScopedKey {
 public:
  explicit ScopedKey(WindowsApi& api) : api_(api) {}
  ScopedKey(const ScopedKey&) = delete;
  ScopedKey& operator=(const ScopedKey&) = delete;
  ~ScopedKey() { api_.RegCloseKey(key_); }

  RegKey get() const { return key_; }
  RegKey* out() { return &key_; }

 private:
  WindowsApi& api_;
  RegKey key_ = 0;
};

}  // namespace tamsel
