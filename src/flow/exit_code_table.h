// The exit codes as setup authors read them: one row per code, the one
// source of what each means. The usage text (/?), the README, the
// integration guide and the include files for setups
// (res/tamsel_exit_codes.nsh, res/tamsel_exit_codes.iss) say the same, and
// tests/exit_codes_test.cpp holds each of them to this table.
#pragma once

#include <string_view>

#include "flow/exit_code.h"

namespace tamsel {

// What the setup that ran tamsel should do next.
enum class SetupStep {
  kGoOn,     // install the new version
  kStop,     // install nothing, tell the user why
  kRestart,  // install nothing yet: Windows restarts first
};

struct ExitCodeRow {
  ExitCode code;
  // The setups' name of the code: TAMSEL_EXIT_ and this, in the include files.
  std::string_view name;
  // The code's meaning in one line, word for word in the usage text, the
  // README and the guide.
  std::string_view meaning;
  SetupStep setup;
  // /check, the dry run, can end with it (8 and 9 end any run).
  bool fromCheck;
  // The log (/log) ends with its line "exit code N". 8 ends before the log
  // is opened, as /? and /help do with their 0.
  bool logged;
  // Only with /wait: the wait's outcomes.
  bool onlyWithWait;
};

inline constexpr ExitCodeRow kExitCodeTable[] = {
    {ExitCode::kUninstallStarted, "UNINSTALL_STARTED",
     "the uninstaller was started (with /wait: it ended and the previous version is gone)", SetupStep::kGoOn,
     true, true, false},
    {ExitCode::kRegistryFailure, "REGISTRY_FAILURE", "the list of installed programs could not be read",
     SetupStep::kStop, true, true, false},
    {ExitCode::kNotFound, "NOT_FOUND", "no previous version was found", SetupStep::kGoOn, true, true, false},
    {ExitCode::kStartFailure, "START_FAILURE", "the uninstaller could not be started", SetupStep::kStop, true,
     true, false},
    {ExitCode::kClosedOtherwise, "CLOSED_OTHERWISE", "the window was closed otherwise", SetupStep::kStop, false,
     true, false},
    {ExitCode::kWindowFailure, "WINDOW_FAILURE", "the window could not be made", SetupStep::kStop, false, true,
     false},
    {ExitCode::kStillRegistered, "STILL_REGISTERED",
     "with /wait: everything ended, but the previous version is still installed", SetupStep::kStop, false, true,
     true},
    {ExitCode::kWaitTimedOut, "WAIT_TIMED_OUT", "with /wait: the time ran out while the uninstaller still ran",
     SetupStep::kStop, false, true, true},
    {ExitCode::kBadArguments, "BAD_ARGUMENTS", "an argument not understood; nothing done", SetupStep::kStop,
     false, false, false},
    {ExitCode::kRuntimeFailure, "RUNTIME_FAILURE", "the program failed: out of memory, runtime error",
     SetupStep::kStop, false, true, false},
    {ExitCode::kRestartPending, "RESTART_PENDING",
     "with /wait: gone, but some files go only when Windows restarts: restart first", SetupStep::kRestart, false,
     true, true},
    {ExitCode::kProgramMissing, "PROGRAM_MISSING",
     "the uninstaller's program does not exist: the entry is left over", SetupStep::kStop, true, true, false},
    {ExitCode::kProgramsStillRunning, "PROGRAMS_STILL_RUNNING", "programs of the previous version still run",
     SetupStep::kStop, false, true, false},
};

// The table's words for a setup's step, as the README and the guide show them.
constexpr std::string_view SetupStepText(SetupStep step) {
  switch (step) {
    case SetupStep::kGoOn: return "go on";
    case SetupStep::kStop: return "stop";
    case SetupStep::kRestart: return "restart";
  }
  return "";
}

}  // namespace tamsel
