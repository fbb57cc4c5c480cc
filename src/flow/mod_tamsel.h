// The program's module: the start-up routine, the registry reader and the
// variables shared by the whole program. One ModTamsel lives from start to
// end of a run.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/form_view.h"
#include "platform/windows_api.h"
#include "registry/registry_value.h"

namespace tamsel {

// The button's states.
inline constexpr std::string_view kStateContinue = "Continue";
inline constexpr std::string_view kStateEnd = "End";

// Size of the buffer that receives the Windows directory.
inline constexpr std::size_t kWindowsDirBufferSize = 100;

class ModTamsel {
 public:
  ModTamsel(WindowsApi& api, FormView& form) : api_(api), form_(form) {}
  ModTamsel(const ModTamsel&) = delete;
  ModTamsel& operator=(const ModTamsel&) = delete;

  // Start-up: loads the window, writes the first message into it, arms the
  // button and shows the window.
  void Main();

  // Reads valueName of HKEY_LOCAL_MACHINE\keyPath; every failure gives an
  // empty value. Every key it opens is closed before it returns.
  RegistryValue ReadMachineValue(const std::string& keyPath, const std::string& valueName);

  // Queries valueName of the open key into value (size first, then data).
  // Returns 0, the failing query's Windows error code, or -1 for a type other
  // than REG_SZ and REG_DWORD. value changes only on the paths that read it.
  Status FetchKeyValue(RegKey key, std::string valueName, RegistryValue& value);

  // "Continue" once Main has run, "End" after a failure message.
  std::string ButtonState;
  // The message shown in the window; composed here, then copied to the label.
  std::string MessageText;
  // Receives the Windows directory; fixed length.
  std::array<char, kWindowsDirBufferSize> WindowsDirBuffer{};
  // The Windows directory with one trailing backslash.
  std::string WindowsDir;

 private:
  WindowsApi& api_;
  FormView& form_;
};

}  // namespace tamsel
