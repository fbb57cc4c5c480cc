// Deletes the product's autostart shortcut, so the old version no longer
// starts with Windows: from the Startup folder under the Windows directory,
// and from the per-machine Startup folder that Windows names today (since
// Vista under ProgramData) when that is another folder. With /check it is
// only looked for.
#include <string>
#include <string_view>

#include "flow/frm_tamsel.h"

namespace tamsel {
namespace {

constexpr std::string_view kStartupBelowWindows = "Start Menu\\Programs\\Startup";
constexpr std::string_view kAutostartLinkName = "Quarbelt Autostart.lnk";

}  // namespace

void FrmTamsel::RemoveAutostartLink() {
  const std::uint32_t length =
      api_.GetWindowsDirectoryW(mod_.WindowsDirBuffer.data(), static_cast<std::uint32_t>(mod_.WindowsDirBuffer.size()));
  // 0 is a failure, and a length that leaves no room for the terminator is
  // the size a longer directory would need: the buffer then holds no
  // directory, and a path built from it would point somewhere else (the
  // root of the current drive). Touch nothing there then.
  std::string belowWindows;
  if (length == 0 || length >= mod_.WindowsDirBuffer.size()) {
    mod_.Log.Write({"shortcut not looked for: GetWindowsDirectoryW answered ", Decimal(length)});
  } else {
    mod_.WindowsDir = std::string(mod_.WindowsDirBuffer.data(), length) + "\\";
    belowWindows = mod_.WindowsDir + std::string(kStartupBelowWindows);
    RemoveShortcutIn(belowWindows);
  }

  const FolderAnswer common = api_.GetCommonStartupFolder();
  if (common.error != kErrorSuccess) {
    mod_.Log.Write({"shortcut not looked for in the per-machine Startup folder: Windows does not name it (error ",
                    Decimal(common.error), ")"});
  } else if (!belowWindows.empty() && api_.CompareStringOrdinal(common.folder, belowWindows, true) == kCstrEqual) {
    mod_.Log.Write({"per-machine Startup folder ", Quoted(common.folder), ": the one under the Windows directory"});
  } else {
    RemoveShortcutIn(common.folder);
  }
}

void FrmTamsel::RemoveShortcutIn(const std::string& folder) {
  const std::string path = folder + "\\" + std::string(kAutostartLinkName);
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
