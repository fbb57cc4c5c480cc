#include "removal/running_programs.h"

#include <algorithm>

#include "removal/uninstall_wait.h"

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
// id and path, then tail.
void LogProgram(RunLog& log, std::string_view head, const PreviousProgram& program, std::string_view tail = {}) {
  log.Write({head, Decimal(program.id), " ", Quoted(program.imagePath), tail});
}

}  // namespace

bool RunningPrograms::Find(const FoundEntry& entry, std::string_view command) {
  ReadStatus status;
  const std::string installLocation = entry.Read(kInstallLocationValue, status).AsText();
  RunningProcesses found = FindPreviousPrograms(api_, PreviousVersionFolders(api_, command, installLocation));
  if (found.error != kErrorSuccess) {
    log_.Write({"running programs not known: the list failed (error ", Decimal(found.error), ")"});
  }
  programs_.clear();
  for (PreviousProgram& program : found.processes) {
    const bool windowed = !api_.ListProcessWindows(program.id).empty();
    const bool ask = windowed && !options_.check && !options_.noClose;
    const std::size_t said = !windowed ? 0 : ask ? 1 : options_.check ? 2 : 3;
    LogProgram(log_, "running: process ", program, kWhatIsDone[said]);
    if (ask) programs_.push_back(std::move(program));
  }
  return !programs_.empty();
}

std::string RunningPrograms::Named(std::string_view message) const {
  return WithProgramNames(message, ProgramNames(programs_));
}

bool RunningPrograms::AskAndWait() {
  std::vector<std::uint32_t> ids;
  for (const PreviousProgram& program : programs_) {
    const bool agreed = AskToClose(api_, program.id);
    LogProgram(log_, "asked process ", program,
               agreed ? " to close: it agreed" : " to close: it refused or did not answer");
    ids.push_back(program.id);
  }
  const std::uint32_t seconds = options_.closeWaitSeconds;
  log_.Write({"waiting for them to close, ", DescribeWaitLimit(seconds)});
  const std::vector<std::uint32_t> stillRunning = api_.WaitForProcessesToEnd(ids, seconds * kMillisecondsPerSecond);
  std::vector<PreviousProgram> asked = std::move(programs_);
  programs_.clear();
  for (PreviousProgram& program : asked) {
    const bool runs = std::find(stillRunning.begin(), stillRunning.end(), program.id) != stillRunning.end();
    LogProgram(log_, runs ? "still running: process " : "closed: process ", program);
    if (runs) programs_.push_back(std::move(program));
  }
  return programs_.empty();
}

}  // namespace tamsel
