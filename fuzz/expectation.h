// What the program must do on an arranged machine, worked out from the
// arrangement alone, without running any of the program's code.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "arrangement.h"

namespace tamsel::fuzz {

enum class Outcome { kHkeyError, kNotFound, kFound };

// What the command line asks for, worked out from the arguments' meanings.
struct SwitchesExpected {
  bool bad = false;     // exit 8, nothing done
  bool help = false;    // exit 0, nothing done
  bool silent = false;  // no window, no message box; the quiet command
  bool check = false;   // the dry run: no window, no message box, nothing done
  bool Windowless() const { return silent || check; }
  bool wait = false;
  std::uint32_t timeoutMs = 0;  // with wait; kInfiniteWait for no limit
  std::string logPath;          // empty: no log
  std::string uninstallArgs;    // empty: nothing appended
  bool logOpens = false;        // the log's folder exists
};

struct Expectation {
  Outcome outcome = Outcome::kNotFound;
  int foundNumber = 0;  // with kFound: the entry whose command runs
  // With kFound: the command lines that may be started, /uninstall-args
  // appended. One, except for a REG_DWORD stored in more than four bytes,
  // which the reader may answer with its first four bytes or not at all.
  std::vector<std::string> commands;
  // The values read, before /uninstall-args, in the same order: a blank
  // one (or one whose quotes hold nothing) names no program, and a start
  // that fails for it ends with 3, never 11.
  std::vector<std::string> values;
  // With kFound and /silent: the QuietUninstallString is read first; the
  // UninstallString is read when the quiet one reads as empty: always,
  // never, or either (a REG_DWORD of more than four bytes).
  bool readsQuiet = false;
  bool mayReadCommand = true;
  bool mustReadCommand = true;
  // With kFound and WinExec left to the machine: the command names the
  // entry's program, which exists, so it must start; or it is blank, so
  // it must not.
  bool mustStart = false;
  bool mustNotStart = false;

  // The shortcut is looked for (and deleted when a plain file) after
  // "HKEY Error" and after a start attempt, never after "Not Found".
  bool shortcutLookedFor = false;
  std::string shortcutPath;
  // The Windows directory cannot be read whole (the call fails, or the
  // directory does not fit the 100-character buffer): the directory is
  // asked for, but no path is built from it and nothing is looked for or
  // deleted.
  bool windowsDirUnreadable = false;
  std::string windowsDir;  // WindowsDir afterwards, when the directory was read

  // Every file on the machine before the run, by folded path.
  std::map<std::string, FileSetup> files;

  SwitchesExpected switches;
  // With /wait, once the found entry's command has started: whether the
  // wait sees everything end, and the exit code then (0, 6, 7 or 10).
  // waitAllEnded: the wait ended before its limit, the uninstall over;
  // waitOver: not with the end of everything, but with only a program it
  // opened for the user still running (which is then left alone).
  bool waitAllEnded = false;
  bool waitOver = false;
  unsigned waitExitCode = 0;
  // The simulated clock when the wait is over.
  std::uint64_t waitEndsAtMs = 0;
  // With /wait and the found entry's command about to start: the work left
  // for the restart is read before the start, and again when the wait
  // ended with the entry gone and the first reading could be used. The
  // log then has restartLines lines that begin with "at restart"; 10
  // replaces the 0 when a new pair lies outside the temporary folder.
  bool restartReadBefore = false;
  bool restartReadAfter = false;
  std::size_t restartLines = 0;
  bool restartNotChecked = false;
  bool temporaryFolderAsked = false;
  bool logWritesFail = false;
};

Expectation Expect(const Arrangement& arrangement);

}  // namespace tamsel::fuzz
