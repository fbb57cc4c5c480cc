#include "removal/uninstall_wait.h"

#include "registry/uninstall_entries.h"

namespace tamsel {
namespace {

constexpr std::uint32_t kMillisecondsPerSecond = 1000;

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

ExitCode UninstallWait::Wait(const FoundEntry& entry) {
  const std::uint32_t seconds = options_.waitSeconds;
  const std::uint32_t timeoutMs = seconds == 0 ? kInfiniteWait : seconds * kMillisecondsPerSecond;
  log_.Write({"waiting ", DescribeWaitLimit(seconds)});
  const WaitResult result = api_.WaitWatched(started_.watch, timeoutMs);

  ExitCode exitCode = ExitCode::kWaitTimedOut;
  switch (result.end) {
    case WaitEnd::AllEnded:
      WriteWaitEnd(log_, "wait over: everything has ended", result);
      exitCode = LogWhetherStillRegistered(entry, "after the wait, ") ? ExitCode::kStillRegistered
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
    LogWhetherStillRegistered(entry, "after the time ran out, ");
  }
  api_.CloseWatch(started_.watch);
  started_ = WatchedStart{};
  return exitCode;
}

bool UninstallWait::LogWhetherStillRegistered(const FoundEntry& entry, std::string_view head) {
  ReadStatus status;
  const RegistryValue displayName = entry.Read(kDisplayNameValue, status);
  const bool stillThere = displayName.Head(kProductName.size()) == kProductName;
  log_.Write({head, entry.Name(), ": ", DescribeRead(kDisplayNameValue, displayName, status),
              stillThere ? ": still registered" : ": gone"});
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
