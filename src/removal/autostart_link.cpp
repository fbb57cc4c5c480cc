// Deletes the product's autostart shortcut from the Startup folder under the
// Windows directory, so the old version no longer starts with Windows. With
// /check it is only looked for.
#include <string>
#include <string_view>

#include "flow/frm_tamsel.h"

namespace tamsel {
namespace {

constexpr std::string_view kAutostartLinkBelowWindows = "Start Menu\\Programs\\Startup\\Quarbelt Autostart.lnk";

}  // namespace

void FrmTamsel::RemoveAutostartLink() {
  const std::uint32_t length =
      api_.GetWindowsDirectoryW(mod_.WindowsDirBuffer.data(), static_cast<std::uint32_t>(mod_.WindowsDirBuffer.size()));
  // 0 is a failure, and a length that leaves no room for the terminator is
  // the size a longer directory would need: the buffer then holds no
  // directory, and a path built from it would point somewhere else (the
  // root of the current drive). Touch nothing then.
  if (length == 0 || length >= mod_.WindowsDirBuffer.size()) {
    mod_.Log.Write({"shortcut not looked for: GetWindowsDirectoryW answered ", Decimal(length)});
    return;
  }

  mod_.WindowsDir = std::string(mod_.WindowsDirBuffer.data(), length) + "\\";
  const std::string path = mod_.WindowsDir + std::string(kAutostartLinkBelowWindows);
  if (!api_.PlainFileExists(path.c_str())) {
    mod_.Log.Write({"shortcut \"", path, "\": not there as a plain file"});
    return;
  }

  if (mod_.Switches.check) {
    mod_.Log.Write({"shortcut \"", path, "\": there; a dry run deletes nothing"});
    return;
  }
  // A deletion that fails (read-only, in use, no rights) is left at that:
  // nothing is retried and nothing is told.
  const Status removed = api_.RemoveFile(path.c_str());
  if (removed == kErrorSuccess) {
    mod_.Log.Write({"shortcut \"", path, "\": deleted"});
  } else {
    mod_.Log.Write({"shortcut \"", path, "\": not deleted (status ", Decimal(removed), ")"});
  }
}

}  // namespace tamsel
