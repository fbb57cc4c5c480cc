// The program's exit codes: its answer to the setup that runs it. Setups
// compare them by number, so each keeps its number for good.
#pragma once

namespace tamsel {

enum class ExitCode : unsigned {
  kUninstallStarted = 0,       // the uninstall command started (with /wait: and removed the previous version)
  kUsageShown = 0,             // /? or /help: the usage was shown
  kRegistryFailure = 1,        // the Uninstall key did not open
  kNotFound = 2,               // no entry of the product
  kStartFailure = 3,           // the uninstall command did not start, or names no program
  kClosedOtherwise = 4,        // the window was closed without the button; nothing was started
  kWindowFailure = 5,          // the window could not be created, or the message loop failed
  kStillRegistered = 6,        // /wait: everything ended, but the entry is still registered
  kWaitTimedOut = 7,           // /wait: the time limit ran out while something still ran
  kBadArguments = 8,           // an argument was not understood; nothing was done
  kRuntimeFailure = 9,         // the program failed (out of memory, a runtime failure)
  kRestartPending = 10,        // /wait: removed, but its uninstaller left work for the next restart
  kProgramMissing = 11,        // the uninstall command's program does not exist: the entry is left over
  kProgramsStillRunning = 12,  // programs of the previous version still run after they were asked to close
};

// The number the process ends with.
constexpr unsigned Number(ExitCode code) { return static_cast<unsigned>(code); }

}  // namespace tamsel
