// The found entry's uninstall command: which value it is read from, and
// what its start (or with /check, the look for its program) answered.
#pragma once

#include <string>
#include <string_view>

#include "flow/exit_code.h"
#include "flow/options.h"
#include "flow/run_log.h"
#include "platform/windows_api.h"
#include "registry/found_entry.h"

namespace tamsel {

// The command that RunUninstallCommand starts.
struct UninstallCommand {
  std::string text;
  // The value it came from: QuietUninstallString or UninstallString.
  std::string_view valueName;
  // Whether it names a program, /uninstall-args aside.
  bool named = false;
};

// Reads the found entry's command, logging each value read: with /silent
// its QuietUninstallString when that is not empty, otherwise its
// UninstallString; /uninstall-args then adds one space and its text.
UninstallCommand ReadUninstallCommand(const FoundEntry& entry, RunLog& log, const Options& options);

// What RunUninstallCommand did.
struct LaunchResult {
  // kUninstallStarted: the command runs (with /check: would run).
  // kStartFailure, or kProgramMissing when its program does not exist.
  ExitCode code = ExitCode::kUninstallStarted;
  // CreateProcessW's error when the start failed; 0 otherwise.
  Status error = kErrorSuccess;

  bool Started() const { return code == ExitCode::kUninstallStarted; }
};

}  // namespace tamsel
