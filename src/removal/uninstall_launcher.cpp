// Starts the found entry's uninstall command: as WinExec did, without
// waiting for it; with /wait, watched, so that WaitForUninstall can wait for it.
// With /check it only looks for the command's program.
//
// The command is, in this order: with /silent, the entry's
// QuietUninstallString when it reads as text that is not empty; otherwise
// its UninstallString. /uninstall-args then adds one space and its text.
#include <string>
#include <string_view>

#include "flow/frm_tamsel.h"
#include "registry/uninstall_entries.h"

namespace tamsel {

// Kept whole once: each reader of the found entry calls it.
[[gnu::noinline]] RegistryValue FrmTamsel::ReadEntryValue(std::string_view valueName, ReadStatus& status) {
  return mod_.ReadMachineValue(std::string(kUninstallEntryPathPrefix) + FoundEntryName, std::string(valueName), status);
}

std::string FrmTamsel::ReadCommandValue(std::string_view valueName) {
  ReadStatus status;
  const RegistryValue value = ReadEntryValue(valueName, status);
  mod_.Log.Write({FoundEntryName, ": ", DescribeRead(valueName, value, status)});
  return value.AsText();
}

void FrmTamsel::ReadUninstallCommand() {
  // Without /silent a person is there to answer the interactive command.
  CommandValueName = kQuietUninstallStringValue;
  UninstallCommand.clear();
  if (mod_.Switches.silent) UninstallCommand = ReadCommandValue(CommandValueName);
  if (UninstallCommand.empty()) {
    CommandValueName = kUninstallStringValue;
    UninstallCommand = ReadCommandValue(CommandValueName);
  }
  // An entry whose command is blank names no program, whatever
  // /uninstall-args appends.
  CommandNamed = NamesProgram(UninstallCommand);
  if (!mod_.Switches.uninstallArgs.empty()) {
    UninstallCommand += ' ';
    UninstallCommand += mod_.Switches.uninstallArgs;
  }
}

bool FrmTamsel::RunUninstallCommand() {
  const std::string& command = UninstallCommand;
  const bool appended = !mod_.Switches.uninstallArgs.empty();
  const bool check = mod_.Switches.check;
  mod_.Log.Write({check ? "check: would start the " : "starting the ", CommandValueName,
                  appended ? " with /uninstall-args" : "", check ? ": " + Quoted(command) : std::string()});
  // The finder left the Uninstall key open for this moment.
  api_.RegCloseKey(UninstallRootKey);
  UninstallRootKey = 0;

  const bool ran = check ? CheckUninstallCommand(command, CommandNamed) : StartUninstallCommand(command, CommandNamed);
  RemoveAutostartLink();
  return ran;
}

// The command line runs as stored: no quoting, no expansion.
bool FrmTamsel::StartUninstallCommand(const std::string& command, bool named) {
  // CreateProcessW's error when the command did not start.
  Status error = kErrorSuccess;
  if (!mod_.Switches.wait) {
    error = api_.StartProgram(command.c_str(), kSwShowNormal);
  } else {
    // What the uninstaller leaves for the restart is told apart from what
    // was there before by reading it right before the start.
    RestartWorkBefore.Read(api_);
    UninstallWatch = api_.StartWatched(command.c_str(), kSwShowNormal);
    error = UninstallWatch.error;
  }
  const bool started = error == kErrorSuccess;
  if (!started) {
    mod_.Log.Write({"CreateProcessW \"", command, "\" failed (error ", Decimal(error), "): not started"});
  } else {
    mod_.Log.Write({"CreateProcessW \"", command, "\": started"});
    if (mod_.Switches.wait) {
      if (UninstallWatch.wholeTree) {
        mod_.Log.Write("job: the wait covers the uninstall command and every process it starts");
      } else {
        mod_.Log.Write({"job could not be assigned (error ", Decimal(UninstallWatch.jobError),
                        "): the wait covers the started process alone"});
      }
    }
  }
  if (started) return true;
  // "File not found" or "path not found" for a command that names a
  // program: the program is not there, the entry is left over. Where it
  // was looked for is asked only when there is a log to tell.
  if (named && (error == kErrorFileNotFound || error == kErrorPathNotFound)) {
    StartFailure = kExitProgramMissing;
    if (mod_.Log.IsOpen()) LogProgramSearch(FindCommandProgram(api_, command));
  }
  return false;
}

bool FrmTamsel::CheckUninstallCommand(const std::string& command, bool named) {
  ProgramSearch search;
  if (named) search = FindCommandProgram(api_, command);
  LogProgramSearch(search);
  if (search.found.empty()) {
    StartFailure = named ? kExitProgramMissing : kExitStartFailure;
    return false;
  }
  if (mod_.Switches.wait) mod_.Log.Write({"check: would wait ", DescribeWaitLimit(mod_.Switches.waitSeconds)});
  return true;
}

void FrmTamsel::LogProgramSearch(const ProgramSearch& search) {
  if (!search.named) {
    mod_.Log.Write("the command names no program");
  } else if (!search.found.empty()) {
    mod_.Log.Write({"program found: ", Quoted(search.found)});
  } else {
    mod_.Log.Write({"program not found, the entry is left over; looked for ", search.lookedFor});
  }
}

}  // namespace tamsel
