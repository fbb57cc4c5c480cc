// The previous version's programs that still run when its uninstaller is
// about to start: found and logged, then asked to close the way Windows
// asks at shutdown, and waited for. A program that says no keeps running
// and the run ends with 12, nothing started or changed: nothing is ever
// ended by force.
#include <algorithm>
#include <string>
#include <string_view>

#include "flow/frm_tamsel.h"
#include "registry/uninstall_entries.h"

namespace tamsel {
namespace {

constexpr std::uint32_t kMillisecondsPerSecond = 1000;
constexpr std::string_view kInstallLocationValue = "InstallLocation";
// The end of a running program's log line: without a window; with one
// and asked to close; with one under /check; with one under /no-close.
constexpr std::string_view kWhatIsDone[] = {
    ", without a window: never asked to close",
    ", with a window",
    ", with a window: a real run would ask it to close",
    ", with a window: not asked to close (/no-close)",
};

// One log line about a program: head (which ends with "process "), its
// id and path, then tail. Every
// line of the programs is written here, so that each is built once.
[[gnu::noinline]] void LogProgram(RunLog& log, std::string_view head, const PreviousProgram& program,
                                  std::string_view tail = {}) {
  log.Write({head, Decimal(program.id), " ", Quoted(program.imagePath), tail});
}

}  // namespace

bool FrmTamsel::FindRunningPrograms() {
  ReadStatus status;
  const std::string installLocation = ReadEntryValue(kInstallLocationValue, status).AsText();
  RunningProcesses found = FindPreviousPrograms(api_, PreviousVersionFolders(api_, UninstallCommand, installLocation));
  if (found.error != kErrorSuccess) {
    mod_.Log.Write({"running programs not known: the list failed (error ", Decimal(found.error), ")"});
  }
  RunningPrograms.clear();
  for (PreviousProgram& program : found.processes) {
    const bool windowed = !api_.ListProcessWindows(program.id).empty();
    const bool ask = windowed && !mod_.Switches.check && !mod_.Switches.noClose;
    const std::size_t said = !windowed ? 0 : ask ? 1 : mod_.Switches.check ? 2 : 3;
    LogProgram(mod_.Log, "running: process ", program, kWhatIsDone[said]);
    if (ask) RunningPrograms.push_back(std::move(program));
  }
  return !RunningPrograms.empty();
}

[[gnu::noinline]] bool FrmTamsel::CloseRunningPrograms() {
  if (!mod_.Switches.Windowless()) {
    mod_.MessageText = mod_.Text(TextId::kClosing);
    form_.SetMessageCaption(mod_.MessageText);
    form_.EnableButton(false);
  }
  std::vector<std::uint32_t> ids;
  for (const PreviousProgram& program : RunningPrograms) {
    const bool agreed = AskToClose(api_, program.id);
    LogProgram(mod_.Log, "asked process ", program,
               agreed ? " to close: it agreed" : " to close: it refused or did not answer");
    // A temporary, as every list of numbers of the program is given its
    // items: the code that grows such a list is then there only once.
    ids.push_back(std::uint32_t{program.id});
  }
  const std::uint32_t seconds = mod_.Switches.closeWaitSeconds;
  mod_.Log.Write({"waiting for them to close, ", DescribeWaitLimit(seconds)});
  const std::vector<std::uint32_t> stillRunning = api_.WaitForProcessesToEnd(ids, seconds * kMillisecondsPerSecond);
  // Moved out whole: RunningPrograms is left empty.
  std::vector<PreviousProgram> asked = std::move(RunningPrograms);
  for (PreviousProgram& program : asked) {
    const bool runs = std::find(stillRunning.begin(), stillRunning.end(), program.id) != stillRunning.end();
    LogProgram(mod_.Log, runs ? "still running: process " : "closed: process ", program);
    if (runs) RunningPrograms.push_back(std::move(program));
  }
  if (!mod_.Switches.Windowless()) form_.EnableButton(true);
  return RunningPrograms.empty();
}

}  // namespace tamsel
