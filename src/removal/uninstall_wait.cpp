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

std::string UninstallerExitCode(const WaitResult& result) {
  return result.exitCodeKnown ? "the uninstaller's exit code " + std::to_string(result.exitCode)
                              : std::string("the uninstaller still runs");
}

}  // namespace

unsigned FrmTamsel::WaitForUninstall() {
  if (!mod_.Switches.silent) {
    // The uninstaller's own windows must come in front of this one, and
    // the button must not be pressed while the wait goes on.
    mod_.MessageText = std::string(kWaitingMessage);
    form_.SetMessageCaption(mod_.MessageText);
    form_.EnableButton(false);
    api_.SetWindowPos(form_.Handle(), kHwndNoTopmost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate);
  }

  const std::uint32_t seconds = mod_.Switches.waitSeconds;
  const std::uint32_t timeoutMs = seconds == 0 ? kInfiniteWait : seconds * kMillisecondsPerSecond;
  mod_.Log.Write(seconds == 0 ? std::string("waiting without a time limit")
                              : "waiting at most " + std::to_string(seconds) + " s");
  const WaitResult result = api_.WaitWatched(UninstallWatch.watch, timeoutMs);

  unsigned exitCode = kExitWaitTimedOut;
  switch (result.end) {
    case WaitEnd::AllEnded: {
      mod_.Log.Write("wait over: everything has ended; " + UninstallerExitCode(result));
      ReadStatus status;
      const RegistryValue displayName = mod_.ReadMachineValue(
          std::string(kUninstallEntryPathPrefix) + FoundEntryName, std::string(kDisplayNameValue), status);
      const bool stillThere = displayName.Head(kProductName.size()) == kProductName;
      mod_.Log.Write("after the wait, " + FoundEntryName + ": " + DescribeRead(kDisplayNameValue, displayName, status) +
                     (stillThere ? ": still registered" : ": gone"));
      exitCode = stillThere ? kExitStillRegistered : kExitUninstallStarted;
      break;
    }
    case WaitEnd::TimedOut:
      mod_.Log.Write("wait over: the time ran out while something still runs; " + UninstallerExitCode(result));
      break;
    case WaitEnd::Failed:
      // Whether anything still runs is not known: as if the time ran out.
      mod_.Log.Write("wait failed (error " + std::to_string(result.error) + "); taken as the time running out; " +
                     UninstallerExitCode(result));
      break;
  }
  api_.CloseWatch(UninstallWatch.watch);
  UninstallWatch = WatchedStart{};
  return exitCode;
}

}  // namespace tamsel
