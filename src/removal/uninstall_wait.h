// With /wait: the uninstall command started watched, and the wait until it
// and everything it started have ended, or until the uninstall is over and
// only what it opened for the user still runs; then whether the previous
// version is still registered and, when it is gone, what its uninstaller
// left for the restart. Nothing is ever killed, also not when the time runs
// out, and what was opened for the user is left alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "flow/exit_code.h"
#include "flow/options.h"
#include "flow/run_log.h"
#include "platform/windows_api.h"
#include "registry/found_entry.h"
#include "removal/left_in_job.h"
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
  // until everything has ended or the uninstall is over: the started
  // process has ended, the entry is gone and every process still in the
  // job was opened for the user (see LeftInJob; previousFolders are the
  // previous version's folders, as RunningPrograms found them). Then looks
  // at the found entry again and, when it is gone, at the work left for
  // the restart: kUninstallStarted, kStillRegistered, kWaitTimedOut or
  // kRestartPending. The watch is closed when it returns.
  ExitCode Wait(const FoundEntry& entry, const std::vector<std::string>& previousFolders);

 private:
  // Reads the found entry's DisplayName again, logs it after head (none
  // when head is empty) and answers whether the entry is still the
  // product's.
  bool StillRegistered(const FoundEntry& entry, std::string_view head);
  // After a wait that ended with 7: logs each process the wait still
  // covers, by id and program path.
  void LogStillRunning();
  // What the processes still in the job say about the uninstall.
  enum class Left { kUninstallRuns, kOnlyCandidates, kOnlyOpenedForUser };
  // Waits until everything has ended (AllEnded), the time ran out
  // (TimedOut), the wait failed, or the uninstall is over (Changed; then
  // openedForUser_ holds what still runs).
  WaitResult WaitUntilOver(const FoundEntry& entry, std::uint32_t timeoutMs);
  // Looks at the started process, the entry and the job's processes
  // after a change (result: the wait's answer).
  Left Judge(const FoundEntry& entry, const WaitResult& result);

  WindowsApi& api_;
  RunLog& log_;
  const Options& options_;
  WatchedStart started_;
  RestartCheck restart_;
  // The previous version's folders, during Wait; the temporary folders,
  // asked for at the first look.
  const std::vector<std::string>* previous_ = nullptr;
  TemporaryFolders temporary_;
  bool temporaryKnown_ = false;
  std::vector<WatchedProcess> openedForUser_;
};

}  // namespace tamsel
