// The previous version's programs that still run when its uninstaller is
// about to start: found and logged, then asked to close the way Windows
// asks at shutdown, and waited for. A program that says no keeps running
// and the run ends with 12, nothing started or changed: nothing is ever
// ended by force. The folders, the look and the ask themselves are in
// removal/previous_programs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "flow/options.h"
#include "flow/run_log.h"
#include "platform/windows_api.h"
#include "registry/found_entry.h"
#include "removal/previous_programs.h"

namespace tamsel {

class RunningPrograms {
 public:
  RunningPrograms(WindowsApi& api, RunLog& log, const Options& options) : api_(api), log_(log), options_(options) {}

  // Lists the previous version's running programs (from the folders of
  // command and of the entry's InstallLocation) and logs each. true when
  // one with a window runs and must be asked to close before the command
  // starts (never with /check or /no-close); those are kept.
  bool Find(const FoundEntry& entry, std::string_view command);
  // Whether none is kept: none to ask, or all asked have closed.
  bool Empty() const { return programs_.empty(); }
  // message with the names of the kept programs in place of its "{programs}".
  std::string Named(std::string_view message) const;
  // Asks the kept programs to close and waits for them (/close-wait's
  // limit); true when all have ended. Those that still run are kept.
  bool AskAndWait();

 private:
  WindowsApi& api_;
  RunLog& log_;
  const Options& options_;
  std::vector<PreviousProgram> programs_;
};

}  // namespace tamsel
