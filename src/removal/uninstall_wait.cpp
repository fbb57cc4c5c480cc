// With /wait: waits until the uninstall command and everything it started
// have ended, then looks whether the previous version is still registered.
// Nothing is ever killed, also not when the time runs out.
#include <string>
#include <string_view>

#include "flow/frm_tamsel.h"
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

[[gnu::noinline]] unsigned FrmTamsel::WaitForUninstall() {
  if (!mod_.Switches.silent) {
    // The uninstaller's own windows must come in front of this one, and
    // the button must not be pressed while the wait goes on.
    mod_.MessageText = std::string(mod_.Text(TextId::kWaiting));
    form_.SetMessageCaption(mod_.MessageText);
    form_.EnableButton(false);
    api_.SetWindowPos(form_.Handle(), kHwndNoTopmost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate);
  }

  const std::uint32_t seconds = mod_.Switches.waitSeconds;
  const std::uint32_t timeoutMs = seconds == 0 ? kInfiniteWait : seconds * kMillisecondsPerSecond;
  mod_.Log.Write({"waiting ", DescribeWaitLimit(seconds)});
  const WaitResult result = api_.WaitWatched(UninstallWatch.watch, timeoutMs);

  unsigned exitCode = kExitWaitTimedOut;
  switch (result.end) {
    case WaitEnd::AllEnded:
      WriteWaitEnd(mod_.Log, "wait over: everything has ended", result);
      exitCode = LogWhetherStillRegistered("after the wait, ") ? kExitStillRegistered : CheckRestartWork();
      break;
    case WaitEnd::TimedOut:
      WriteWaitEnd(mod_.Log, "wait over: the time ran out while something still runs", result);
      break;
    case WaitEnd::Changed:  // only a wait for a change answers it
    case WaitEnd::Failed:
      // Whether anything still runs is not known: as if the time ran out.
      WriteWaitEnd(mod_.Log, "wait failed (error " + Decimal(result.error) + "); taken as the time running out",
                   result);
      break;
  }
  if (exitCode == kExitWaitTimedOut) {
    LogStillRunning();
    // An entry already gone tells that the uninstall itself is over and
    // only something it started still runs.
    LogWhetherStillRegistered("after the time ran out, ");
  }
  api_.CloseWatch(UninstallWatch.watch);
  UninstallWatch = WatchedStart{};
  return exitCode;
}

bool FrmTamsel::LogWhetherStillRegistered(std::string_view head) {
  ReadStatus status;
  const RegistryValue displayName = ReadEntryValue(kDisplayNameValue, status);
  const bool stillThere = displayName.Head(kProductName.size()) == kProductName;
  mod_.Log.Write({head, FoundEntryName, ": ", DescribeRead(kDisplayNameValue, displayName, status),
                  stillThere ? ": still registered" : ": gone"});
  return stillThere;
}

// For the one who reads the log of a wait that ended with 7: what it was
// that still ran. Asked only when there is a log to tell.
void FrmTamsel::LogStillRunning() {
  if (!mod_.Log.IsOpen()) return;
  const WatchedProcesses still = api_.ListWatchedProcesses(UninstallWatch.watch);
  constexpr std::string_view kHead = "still running: ";
  if (still.error != kErrorSuccess) {
    mod_.Log.Write({kHead, "not known, the list failed (error ", Decimal(still.error), ")"});
  } else if (still.processes.empty()) {
    mod_.Log.Write({kHead, "nothing any more"});
  }
  for (const WatchedProcess& process : still.processes) {
    const std::string id = Decimal(process.id);
    if (process.error == kErrorSuccess) {
      mod_.Log.Write({kHead, "process ", id, " \"", process.imagePath, "\""});
    } else {
      mod_.Log.Write({kHead, "process ", id, ", its program not known (error ", Decimal(process.error), ")"});
    }
  }
}

}  // namespace tamsel
