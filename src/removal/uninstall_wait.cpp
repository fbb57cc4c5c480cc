#include "removal/uninstall_wait.h"

#include "registry/uninstall_entries.h"

namespace tamsel {
namespace {

constexpr std::uint32_t kMillisecondsPerSecond = 1000;
// While each process left in the job would be opened for the user but for
// its window, it is looked at again this often: a window may come late.
constexpr std::uint32_t kWindowRecheckMs = 1000;


// The wait's end, then the started command's exit code: it is often only
// the first of the processes waited for.
void WriteWaitEnd(RunLog& log, std::string_view end, const WaitResult& result) {
  if (result.exitCodeKnown) {
    log.Write({end, "; the started command's exit code ", Decimal(result.exitCode)});
  } else {
    log.Write({end, "; the started command still runs"});
  }
}

}  // namespace

std::string DescribeWaitLimit(std::uint32_t seconds) {
  return seconds == 0 ? std::string("without a time limit") : "at most " + Decimal(seconds) + " s";
}

UninstallWait::~UninstallWait() {
  if (started_.watch != 0) api_.CloseWatch(started_.watch);
}

const WatchedStart& UninstallWait::Start(const std::string& command) {
  // What the uninstaller leaves for the restart is told apart from what
  // was there before by reading it right before the start.
  restart_.ReadBefore(api_);
  started_ = api_.StartWatched(command.c_str(), kSwShowNormal);
  return started_;
}

ExitCode UninstallWait::Wait(const FoundEntry& entry, const std::vector<std::string>& previousFolders) {
  const std::uint32_t seconds = options_.waitSeconds;
  const std::uint32_t timeoutMs = seconds == 0 ? kInfiniteWait : seconds * kMillisecondsPerSecond;
  log_.Write({"waiting ", DescribeWaitLimit(seconds)});
  previous_ = &previousFolders;
  const WaitResult result = WaitUntilOver(entry, timeoutMs);

  ExitCode exitCode = ExitCode::kWaitTimedOut;
  switch (result.end) {
    case WaitEnd::AllEnded:
    case WaitEnd::Changed:
      // Changed: the uninstall is over; what it opened for the user goes
      // on, and is neither waited for nor asked nor ended.
      WriteWaitEnd(log_,
                   result.end == WaitEnd::AllEnded
                       ? "wait over: everything has ended"
                       : "wait over: the uninstall has ended; only what it opened for the user still runs",
                   result);
      for (const WatchedProcess& process : openedForUser_) {
        const std::string_view path = process.imagePath;
        log_.Write({"opened for the user: ", path.substr(path.find_last_of('\\') + 1), " (id ", Decimal(process.id),
                    "), a window, outside the previous version's folders"});
      }
      exitCode = StillRegistered(entry, "after the wait, ") ? ExitCode::kStillRegistered
                                                            : restart_.CheckAfter(api_, log_);
      break;
    case WaitEnd::TimedOut:
      WriteWaitEnd(log_, "wait over: the time ran out while something still runs", result);
      break;
    case WaitEnd::Failed:
      // Whether anything still runs is not known: as if the time ran out.
      WriteWaitEnd(log_, "wait failed (error " + Decimal(result.error) + "); taken as the time running out",
                   result);
      break;
  }
  if (exitCode == ExitCode::kWaitTimedOut) {
    LogStillRunning();
    // An entry already gone tells that the uninstall itself is over and
    // only something it started still runs.
    StillRegistered(entry, "after the time ran out, ");
  }
  api_.CloseWatch(started_.watch);
  started_ = WatchedStart{};
  return exitCode;
}

WaitResult UninstallWait::WaitUntilOver(const FoundEntry& entry, std::uint32_t timeoutMs) {
  const std::uint32_t start = api_.GetTickCount();
  // Each process left is a candidate but has no window yet: look again soon.
  bool soon = false;
  for (;;) {
    std::uint32_t remaining = kInfiniteWait;
    if (timeoutMs != kInfiniteWait) {
      // Unsigned differences stay right across the tick count's wrap.
      const std::uint32_t elapsed = api_.GetTickCount() - start;
      remaining = elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
    }
    const bool shortened = soon && remaining > kWindowRecheckMs;
    WaitResult result = api_.WaitWatchedOrChange(started_.watch, shortened ? kWindowRecheckMs : remaining);
    if (result.end == WaitEnd::AllEnded || result.end == WaitEnd::Failed) return result;
    if (result.end == WaitEnd::TimedOut && !shortened) return result;
    // A process joined or ended, or it is time to look again.
    const Left left = Judge(entry, result);
    if (left == Left::kOnlyOpenedForUser) {
      result.end = WaitEnd::Changed;
      return result;
    }
    soon = left == Left::kOnlyCandidates;
  }
}

UninstallWait::Left UninstallWait::Judge(const FoundEntry& entry, const WaitResult& result) {
  // The cheap tests first: the started process, then the entry.
  if (!result.exitCodeKnown) return Left::kUninstallRuns;
  if (StillRegistered(entry, {})) return Left::kUninstallRuns;
  WatchedProcesses left = api_.ListWatchedProcesses(started_.watch);
  if (left.error != kErrorSuccess || left.processes.empty()) return Left::kUninstallRuns;
  if (!temporaryKnown_) {
    temporary_ = FindTemporaryFolders(api_);
    temporaryKnown_ = true;
  }
  Left answer = Left::kOnlyOpenedForUser;
  for (const WatchedProcess& process : left.processes) {
    const LeftInJob kind = ClassifyLeftInJob(api_, process, *previous_, temporary_);
    if (kind == LeftInJob::kNoWindow) {
      answer = Left::kOnlyCandidates;
    } else if (kind != LeftInJob::kOpenedForUser) {
      return Left::kUninstallRuns;
    }
  }
  if (answer == Left::kOnlyOpenedForUser) openedForUser_ = std::move(left.processes);
  return answer;
}

bool UninstallWait::StillRegistered(const FoundEntry& entry, std::string_view head) {
  ReadStatus status;
  const RegistryValue displayName = entry.Read(kDisplayNameValue, status);
  const bool stillThere = displayName.Head(kProductName.size()) == kProductName;
  if (!head.empty()) {
    log_.Write({head, entry.Name(), ": ", DescribeRead(kDisplayNameValue, displayName, status),
                stillThere ? ": still registered" : ": gone"});
  }
  return stillThere;
}

// For the one who reads the log of a wait that ended with 7: what it was
// that still ran. Asked only when there is a log to tell.
void UninstallWait::LogStillRunning() {
  if (!log_.IsOpen()) return;
  const WatchedProcesses still = api_.ListWatchedProcesses(started_.watch);
  constexpr std::string_view kHead = "still running: ";
  if (still.error != kErrorSuccess) {
    log_.Write({kHead, "not known, the list failed (error ", Decimal(still.error), ")"});
  } else if (still.processes.empty()) {
    log_.Write({kHead, "nothing any more"});
  }
  for (const WatchedProcess& process : still.processes) {
    const std::string id = Decimal(process.id);
    if (process.error == kErrorSuccess) {
      log_.Write({kHead, "process ", id, " \"", process.imagePath, "\""});
    } else {
      log_.Write({kHead, "process ", id, ", its program not known (error ", Decimal(process.error), ")"});
    }
  }
}

}  // namespace tamsel
