// Starts the found entry's uninstall command: with WinExec, without waiting
// for it; with /wait, watched, so that WaitForUninstall can wait for it.
//
// The command is, in this order: with /silent, the entry's
// QuietUninstallString when it reads as text that is not empty; otherwise
// its UninstallString. /uninstall-args then adds one space and its text.
#include <string>
#include <string_view>

#include "flow/frm_tamsel.h"
#include "registry/uninstall_entries.h"

namespace tamsel {

std::string FrmTamsel::ReadCommandValue(std::string_view valueName) {
  ReadStatus status;
  const RegistryValue value = mod_.ReadMachineValue(std::string(kUninstallEntryPathPrefix) + FoundEntryName,
                                                    std::string(valueName), status);
  mod_.Log.Write({FoundEntryName, ": ", DescribeRead(valueName, value, status)});
  return value.AsText();
}

bool FrmTamsel::RunUninstallCommand() {
  // Without /silent a person is there to answer the interactive command.
  std::string_view valueName = kQuietUninstallStringValue;
  std::string command;
  if (mod_.Switches.silent) command = ReadCommandValue(valueName);
  if (command.empty()) {
    valueName = kUninstallStringValue;
    command = ReadCommandValue(valueName);
  }
  const bool appended = !mod_.Switches.uninstallArgs.empty();
  if (appended) {
    command += ' ';
    command += mod_.Switches.uninstallArgs;
  }
  mod_.Log.Write({"starting the ", valueName, appended ? " with /uninstall-args" : ""});
  // The finder left the Uninstall key open for this moment.
  api_.RegCloseKey(UninstallRootKey);
  UninstallRootKey = 0;

  const bool ran = StartUninstallCommand(command);
  RemoveAutostartLink();
  return ran;
}

// The command line runs as stored: no quoting, no expansion.
bool FrmTamsel::StartUninstallCommand(const std::string& command) {
  if (!mod_.Switches.wait) {
    const std::uint32_t code = api_.WinExec(command.c_str(), kSwShowNormal);
    const bool started = static_cast<std::int32_t>(code) > static_cast<std::int32_t>(kWinExecStartedAbove);
    mod_.Log.Write({"WinExec \"", command, "\" answered ", Decimal(code),
                    started ? ": started" : ": not started"});
    return started;
  }

  // What the uninstaller leaves for the restart is told apart from what
  // was there before by reading it right before the start.
  RestartWorkBefore.Read(api_);
  UninstallWatch = api_.StartWatched(command.c_str(), kSwShowNormal);
  if (UninstallWatch.error != kErrorSuccess) {
    mod_.Log.Write({"CreateProcessA \"", command, "\" failed (error ", Decimal(UninstallWatch.error),
                    "): not started"});
    return false;
  }
  mod_.Log.Write({"CreateProcessA \"", command, "\": started"});
  if (UninstallWatch.wholeTree) {
    mod_.Log.Write("job: the wait covers the uninstall command and every process it starts");
  } else {
    mod_.Log.Write({"job could not be assigned (error ", Decimal(UninstallWatch.jobError),
                    "): the wait covers the started process alone"});
  }
  return true;
}

}  // namespace tamsel
