// The previous version's programs that run now: which folders are its own,
// which processes run a program from inside them, and how one is asked to
// close, the way Windows asks at shutdown. Nothing here ends a process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows_api.h"

namespace tamsel {

// Whether path lies inside folder (or a folder below it): whole folder
// names, letter case ignored as the file system ignores it.
// "C:\Program Files\Quarbelt2\x.exe" is not inside "C:\Program Files\Quarbelt".
bool LiesInside(WindowsApi& api, std::string_view path, std::string_view folder);

// The previous version's folders, each without a trailing backslash:
// the folder of the program the command starts (as /check finds it),
// unless it is the Windows folder, the system folder or a folder of PATH;
// then the folder of each argument of the command that names an existing
// file by its full path (a shared uninstaller given the product's log);
// and installLocation when it is not empty. A drive's root, and a folder
// that holds the Windows folder, are never among them.
std::vector<std::string> PreviousVersionFolders(WindowsApi& api, std::string_view command,
                                                std::string_view installLocation);

// A running program of the previous version: the same record as the list
// of processes gives, so that both share one kind of list.
using PreviousProgram = RunningProcess;

// The processes whose program lies inside one of folders, this program's
// own process and those whose path could not be read never among them;
// error: the list's (processes is then empty).
RunningProcesses FindPreviousPrograms(WindowsApi& api, const std::vector<std::string>& folders);

// Each message that asks a program to close waits at most this long for
// its answer; a hung program's is not waited for at all (SMTO_ABORTIFHUNG).
inline constexpr std::uint32_t kAnswerTimeoutMs = 5000;

// Asks the process to close as Windows asks at shutdown: each of its
// top-level windows WM_QUERYENDSESSION with ENDSESSION_CLOSEAPP; when all
// agree, each WM_ENDSESSION, then WM_CLOSE to each window still there.
// true when every window agreed; a program that refuses is asked no more.
bool AskToClose(WindowsApi& api, std::uint32_t processId);

// Of a list of programs: each one's file name ("quarbelt.exe"), joined by
// ", ", and at most 40 characters: as many whole names as fit, then
// ", ..."; a first name longer than that alone, cut to 37 characters and
// "...". Characters, not bytes, are counted; none is cut in two.
std::string ProgramNames(const std::vector<PreviousProgram>& programs);

// message with its "{programs}" replaced by names.
std::string WithProgramNames(std::string_view message, std::string_view names);

}  // namespace tamsel
