// With /wait, once the uninstaller has ended and its entry is gone: did it
// leave files for Windows to delete or replace at the next restart? The
// work left for the restart is read right before the uninstall command
// starts and again after the wait; what is new since is logged, and a new
// pair outside the temporary folder ends the run with 10.
#pragma once

#include "flow/exit_code.h"
#include "flow/run_log.h"
#include "platform/windows_api.h"
#include "registry/pending_operations.h"

namespace tamsel {

class RestartCheck {
 public:
  // Reads the work left for the restart as it is before the start.
  void ReadBefore(WindowsApi& api) { before_.Read(api); }
  // Reads it again, logs each pair new since ReadBefore and answers
  // kRestartPending when one lies outside the temporary folder, else
  // kUninstallStarted (also when the values could not be read or compared).
  ExitCode CheckAfter(WindowsApi& api, RunLog& log) const;

 private:
  PendingOperations before_;
};

}  // namespace tamsel
