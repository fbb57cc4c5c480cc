// Starts the found entry's uninstall command: as WinExec did, without
// waiting for it; with /wait, watched, so that the wait (removal/
// uninstall_wait) can wait for it. With /check it only looks for the
// command's program.
//
// The command is, in this order: with /silent, the entry's
// QuietUninstallString when it reads as text that is not empty; otherwise
// its UninstallString. /uninstall-args then adds one space and its text.
#include "removal/uninstall_launcher.h"

#include <string>
#include <string_view>

#include "flow/frm_tamsel.h"
#include "registry/uninstall_entries.h"
#include "removal/program_search.h"
#include "removal/uninstall_wait.h"

namespace tamsel {
namespace {

// Reads valueName of the found entry, logs the read and answers the value
// as text ("" when it is empty or could not be read).
std::string ReadCommandValue(const FoundEntry& entry, RunLog& log, std::string_view valueName) {
  ReadStatus status;
  const RegistryValue value = entry.Read(valueName, status);
  log.Write({entry.Name(), ": ", DescribeRead(valueName, value, status)});
  return value.AsText();
}

// Starts the command as WinExec did, or watched with /wait. The command
// line runs as stored: no quoting, no expansion.
LaunchResult StartCommand(WindowsApi& api, RunLog& log, const Options& options, const UninstallCommand& command,
                          UninstallWait& wait) {
  LaunchResult result;
  if (!options.wait) {
    result.error = api.StartProgram(command.text.c_str(), kSwShowNormal);
    if (result.error == kErrorSuccess) log.Write({"CreateProcessW \"", command.text, "\": started"});
  } else {
    const WatchedStart& started = wait.Start(command.text);
    result.error = started.error;
    if (result.error == kErrorSuccess) {
      log.Write({"CreateProcessW \"", command.text, "\": started"});
      if (started.wholeTree) {
        log.Write("job: the wait covers the uninstall command and every process it starts");
      } else {
        log.Write({"job could not be assigned (error ", Decimal(started.jobError),
                   "): the wait covers the started process alone"});
      }
    }
  }
  if (result.error == kErrorSuccess) return result;
  log.Write({"CreateProcessW \"", command.text, "\" failed (error ", Decimal(result.error), "): not started"});
  result.code = ExitCode::kStartFailure;
  // "File not found" or "path not found" for a command that names a
  // program: the program is not there, the entry is left over. Where it
  // was looked for is asked only when there is a log to tell.
  if (command.named && (result.error == kErrorFileNotFound || result.error == kErrorPathNotFound)) {
    result.code = ExitCode::kProgramMissing;
    if (log.IsOpen()) LogProgramSearch(log, FindCommandProgram(api, command.text));
  }
  return result;
}

// /check: looks for the command's program and logs what a run would do.
LaunchResult CheckCommand(WindowsApi& api, RunLog& log, const Options& options, const UninstallCommand& command) {
  ProgramSearch search;
  if (command.named) search = FindCommandProgram(api, command.text);
  LogProgramSearch(log, search);
  if (search.found.empty()) return {command.named ? ExitCode::kProgramMissing : ExitCode::kStartFailure};
  if (options.wait) log.Write({"check: would wait ", DescribeWaitLimit(options.waitSeconds)});
  return {};
}

}  // namespace

UninstallCommand ReadUninstallCommand(const FoundEntry& entry, RunLog& log, const Options& options) {
  // Without /silent a person is there to answer the interactive command.
  UninstallCommand command{{}, kQuietUninstallStringValue};
  if (options.silent) command.text = ReadCommandValue(entry, log, command.valueName);
  if (command.text.empty()) {
    command.valueName = kUninstallStringValue;
    command.text = ReadCommandValue(entry, log, command.valueName);
  }
  // An entry whose command is blank names no program, whatever
  // /uninstall-args appends.
  command.named = NamesProgram(command.text);
  if (!options.uninstallArgs.empty()) {
    command.text += ' ';
    command.text += options.uninstallArgs;
  }
  return command;
}

LaunchResult FrmTamsel::RunUninstallCommand(const UninstallCommand& command, UninstallWait& wait) {
  const Options& options = mod_.Switches;
  const bool appended = !options.uninstallArgs.empty();
  mod_.Log.Write({options.check ? "check: would start the " : "starting the ", command.valueName,
                  appended ? " with /uninstall-args" : "",
                  options.check ? ": " + Quoted(command.text) : std::string()});
  // The finder left the Uninstall key open for this moment.
  api_.RegCloseKey(UninstallRootKey);
  UninstallRootKey = 0;

  const LaunchResult result = options.check ? CheckCommand(api_, mod_.Log, options, command)
                                            : StartCommand(api_, mod_.Log, options, command, wait);
  RemoveAutostartLink();
  return result;
}

}  // namespace tamsel
