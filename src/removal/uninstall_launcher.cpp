// Starts the found entry's uninstall command: with WinExec, without waiting
// for it; with /wait, watched, so that WaitForUninstall can wait for it.
#include <string>

#include "flow/frm_tamsel.h"
#include "registry/uninstall_entries.h"

namespace tamsel {

bool FrmTamsel::RunUninstallCommand() {
  ReadStatus status;
  const RegistryValue value = mod_.ReadMachineValue(std::string(kUninstallEntryPathPrefix) + FoundEntryName,
                                                    std::string(kUninstallStringValue), status);
  const std::string command = value.AsText();
  mod_.Log.Write(FoundEntryName + ": " + DescribeRead(kUninstallStringValue, value, status));
  // The finder left the Uninstall key open for this moment.
  api_.RegCloseKey(UninstallRootKey);
  UninstallRootKey = 0;

  const bool started = StartUninstallCommand(command);
  RemoveAutostartLink();
  return started;
}

// The command line runs as stored: no quoting, no expansion.
bool FrmTamsel::StartUninstallCommand(const std::string& command) {
  if (!mod_.Switches.wait) {
    const std::uint32_t code = api_.WinExec(command.c_str(), kSwShowNormal);
    const bool started = static_cast<std::int32_t>(code) > static_cast<std::int32_t>(kWinExecStartedAbove);
    mod_.Log.Write("WinExec " + Quoted(command) + " answered " + std::to_string(code) +
                   (started ? ": started" : ": not started"));
    return started;
  }

  UninstallWatch = api_.StartWatched(command.c_str(), kSwShowNormal);
  if (UninstallWatch.error != kErrorSuccess) {
    mod_.Log.Write("CreateProcessA " + Quoted(command) + " failed (error " + std::to_string(UninstallWatch.error) +
                   "): not started");
    return false;
  }
  mod_.Log.Write("CreateProcessA " + Quoted(command) + ": started");
  if (UninstallWatch.wholeTree) {
    mod_.Log.Write("job: the wait covers the uninstall command and every process it starts");
  } else {
    mod_.Log.Write("job could not be assigned (error " + std::to_string(UninstallWatch.jobError) +
                   "): the wait covers the started process alone");
  }
  return true;
}

}  // namespace tamsel
