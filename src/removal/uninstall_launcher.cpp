// Starts the found entry's uninstall command, without waiting for it.
#include <string>

#include "flow/frm_tamsel.h"
#include "registry/uninstall_entries.h"

namespace tamsel {

bool FrmTamsel::RunUninstallCommand() {
  const std::string command =
      mod_.ReadMachineValue(std::string(kUninstallEntryPathPrefix) + FoundEntryName,
                            std::string(kUninstallStringValue))
          .AsText();
  // The finder left the Uninstall key open for this moment.
  api_.RegCloseKey(UninstallRootKey);
  UninstallRootKey = 0;

  // The command line runs as stored: no quoting, no expansion.
  const std::uint32_t code = api_.WinExec(command.c_str(), kSwShowNormal);
  const bool started = static_cast<std::int32_t>(code) > static_cast<std::int32_t>(kWinExecStartedAbove);

  RemoveAutostartLink();
  return started;
}

}  // namespace tamsel
