// The previous version's programs that still run when its uninstaller is
// about to start: found and logged, then asked to close the way Windows
// asks at shutdown, and waited for. A program that says no keeps running
// and the run ends with 12, nothing started or changed: nothing is ever
// ended by force.
#include <string>
#include <string_view>

#include "flow/frm_tamsel.h"
#include "registry/uninstall_entries.h"

namespace tamsel {
namespace {

constexpr std::uint32_t kMillisecondsPerSecond = 1000;
constexpr std::string_view kInstallLocationValue = "InstallLocation";

// While the programs are asked and waited for; the button is disabled.
constexpr std::string_view kClosingMessage =
    "\nClosing the previous version of Quarbelt...\n\nSetup continues when it has closed.";

std::string Described(const PreviousProgram& program) {
  return "process " + Decimal(program.id) + " " + Quoted(program.imagePath);
}

}  // namespace

bool FrmTamsel::FindRunningPrograms() {
  const std::string installLocation =
      mod_.ReadMachineValue(std::string(kUninstallEntryPathPrefix) + FoundEntryName, std::string(kInstallLocationValue))
          .AsText();
  const PreviousPrograms found =
      FindPreviousPrograms(api_, PreviousVersionFolders(api_, UninstallCommand, installLocation));
  if (found.error != kErrorSuccess) {
    mod_.Log.Write({"running programs not known: the list failed (error ", Decimal(found.error), ")"});
  }
  RunningPrograms.clear();
  const bool ask = !mod_.Switches.check && !mod_.Switches.noClose;
  for (const PreviousProgram& program : found.programs) {
    const bool windowed = !program.windows.empty();
    std::string_view said = ": not asked to close (/no-close)";
    if (!windowed) {
      said = ", without a window: never asked to close";
    } else if (mod_.Switches.check) {
      said = ", with a window: a real run would ask it to close";
    } else if (ask) {
      said = ", with a window";
      RunningPrograms.push_back(program);
    }
    mod_.Log.Write({"running: ", Described(program), said});
  }
  return !RunningPrograms.empty();
}

bool FrmTamsel::CloseRunningPrograms() {
  if (!mod_.Switches.Windowless()) {
    mod_.MessageText = std::string(kClosingMessage);
    form_.SetMessageCaption(mod_.MessageText);
    form_.EnableButton(false);
  }
  // Those that ended meanwhile (closed by the user) are not asked.
  std::vector<PreviousProgram> asked;
  std::vector<std::uint32_t> ids;
  for (PreviousProgram& program : RunningPrograms) {
    program.windows = api_.ListProcessWindows(program.id);
    if (program.windows.empty()) continue;
    const bool agreed = AskToClose(api_, program);
    mod_.Log.Write({"asked ", Described(program), " to close: ", agreed ? "it agreed" : "it refused or did not answer"});
    ids.push_back(program.id);
    asked.push_back(std::move(program));
  }
  const std::uint32_t seconds = mod_.Switches.closeWaitSeconds;
  mod_.Log.Write({"waiting for them to close, ", DescribeWaitLimit(seconds)});
  const std::vector<bool> stillRunning = api_.WaitForProcessesToEnd(ids, seconds * kMillisecondsPerSecond);
  RunningPrograms.clear();
  for (std::size_t i = 0; i < asked.size(); ++i) {
    const bool runs = i < stillRunning.size() && stillRunning[i];
    mod_.Log.Write({runs ? "still running: " : "closed: ", Described(asked[i])});
    if (runs) RunningPrograms.push_back(std::move(asked[i]));
  }
  if (!mod_.Switches.Windowless()) form_.EnableButton(true);
  return RunningPrograms.empty();
}

}  // namespace tamsel
