// Which program an uninstall command names, looked for as CreateProcessW
// documents it, without starting anything: for /check, and for the log of
// a start that failed because the program is not there.
#pragma once

#include <string>
#include <string_view>

#include "flow/run_log.h"
#include "platform/windows_api.h"

namespace tamsel {

struct ProgramSearch {
  // false: the command names no program (it is blank, or its quotes hold
  // nothing); nothing was looked for.
  bool named = false;
  // Where the program is; empty when it is nowhere.
  std::string found;
  // Every path looked at, in order (the found one last), each in double
  // quotes, separated by ", ".
  std::string lookedFor;
};

// Whether the command names a program at all.
bool NamesProgram(std::string_view command);

// A quoted program is the text inside the quotes; an unquoted one the text
// up to each space in turn, shortest first. ".exe" is added to a name whose
// last part has no extension. A name without a folder is looked for in the
// program's own folder, the current folder, the system folder, the 16-bit
// system folder (the Windows folder's "System"), the Windows folder and
// each folder of PATH, in this order; any other name as it is. A folder is
// never the program. The first file found ends the search.
ProgramSearch FindCommandProgram(WindowsApi& api, std::string_view command);

// The search's answer in the log: the program found, or the paths looked
// at for a left-over entry, or that the command names none.
void LogProgramSearch(RunLog& log, const ProgramSearch& search);

}  // namespace tamsel
