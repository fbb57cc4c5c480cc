// With /wait: the uninstall command started watched, and the wait until it
// and everything it started have ended; then whether the previous version
// is still registered and, when it is gone, what its uninstaller left for
// the restart. Nothing is ever killed, also not when the time runs out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "flow/exit_code.h"
#include "flow/options.h"
#include "flow/run_log.h"
#include "platform/windows_api.h"
#include "registry/found_entry.h"
#include "removal/restart_check.h"

namespace tamsel {

// A limit in seconds as the log tells it: "without a time limit", "at most 600 s".
std::string DescribeWaitLimit(std::uint32_t seconds);

// With /wait, the message while the program waits.
inline constexpr std::string_view kWaitingMessage =
    "\nWaiting for the previous version's uninstaller to finish...\n\nSetup continues when it is done.";

class UninstallWait {
 public:
  UninstallWait(WindowsApi& api, RunLog& log, const Options& options) : api_(api), log_(log), options_(options) {}
  UninstallWait(const UninstallWait&) = delete;
  UninstallWait& operator=(const UninstallWait&) = delete;
  // A watch that was started but not waited for is closed.
  ~UninstallWait();

  // Reads the work left for the restart, then starts the command watched
  // (shown normally). The answer's error is CreateProcessW's: 0 when the
  // command runs.
  const WatchedStart& Start(const std::string& command);
  // Waits for the started command and what it started (/wait's limit),
  // looks at the found entry again and, when it is gone, at the work left
  // for the restart: kUninstallStarted, kStillRegistered, kWaitTimedOut or
  // kRestartPending. The watch is closed when it returns.
  ExitCode Wait(const FoundEntry& entry);

 private:
  // Reads the found entry's DisplayName again, logs it after head and
  // answers whether the entry is still the product's.
  bool LogWhetherStillRegistered(const FoundEntry& entry, std::string_view head);
  // After a wait that ended with 7: logs each process the wait still
  // covers, by id and program path.
  void LogStillRunning();

  WindowsApi& api_;
  RunLog& log_;
  const Options& options_;
  WatchedStart started_;
  RestartCheck restart_;
};

}  // namespace tamsel
