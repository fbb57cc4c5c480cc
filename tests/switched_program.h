// A whole program started with command-line switches on a simulated
// machine, and the machine most of its tests start from: entry 1 of
// Quarbelt with an uninstaller that exists, and the autostart shortcut.
#pragma once

#include <algorithm>
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flow/frm_tamsel.h"
#include "flow/mod_tamsel.h"
#include "flow/options.h"
#include "platform/recording_form.h"
#include "platform/simulated_machine.h"
#include "program_fixture.h"

namespace tamsel::testing {

inline const std::string kUninstaller = "C:\\Quarbelt\\unins.exe";
inline const std::string kLogPath = "C:\\Setup Logs\\tamsel.log";
// What a log file the run makes starts with: U+FEFF in UTF-8.
inline const std::string kByteOrderMark = "\xEF\xBB\xBF";

inline const std::string kFirstMessage =
    "\nSetup will attempt to uninstall previous version of Quarbelt...\n\nClick button to continue...";
inline const std::string kRegistryFailureMessage =
    "\nError accessing HKEY_LOCAL_MACHINE\n\nClick button to continue setup...";
inline const std::string kNotFoundMessage =
    "\nCouldn't find any previous installation of Quarbelt!\n\nClick button to continue setup...";
inline const std::string kStartFailureMessage =
    "\nError starting uninstall string. You should cancel\nsetup, and uninstall previous version manually.\n"
    "Click button to continue setup...";

// The machine's usual contents: the Uninstall key, entry 1 of Quarbelt
// whose command starts kUninstaller, the shortcut, and the log's folder.
inline void ArrangeFound(SimulatedMachine& m) {
  m.AddKey(kUninstallKey);
  m.SetText(EntryKey(1), "DisplayName", "Quarbelt 2.4");
  m.SetText(EntryKey(1), "UninstallString", "\"" + kUninstaller + "\" /u");
  m.AddFile(kUninstaller);
  m.AddFile(kShortcut);
  m.AddFile("C:\\Setup Logs", kFileAttributeDirectory);
}

inline ParsedOptions Parse(std::vector<std::string_view> arguments) {
  ParsedOptions parsed = ParseOptions(arguments);
  std::string commandLine = "tamsel.exe";
  for (const auto argument : arguments) commandLine += " " + std::string(argument);
  parsed.options.commandLine = commandLine;
  return parsed;
}

inline const std::string kLogSwitch = "/log=" + kLogPath;

// The arguments with /log=kLogPath after them.
inline ParsedOptions ParseLogged(std::vector<std::string_view> arguments) {
  arguments.push_back(kLogSwitch);
  return Parse(std::move(arguments));
}

// The log's lines that begin with prefix, without their stamps
// ("YYYY-MM-DD HH:MM:SS.mmm +HH:MM [pid N] ", up to the first "] ").
inline std::vector<std::string> LogLinesBeginningWith(const std::string& log, const std::string& prefix) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < log.size();) {
    // A last line without its line end is still a line, and the last.
    const std::size_t end = std::min(log.find("\r\n", at), log.size());
    const std::size_t stampEnd = log.find("] ", at);
    const std::size_t start = stampEnd < end ? stampEnd + 2 : end;
    const std::string text = log.substr(start, end - start);
    if (text.starts_with(prefix)) lines.push_back(text);
    at = end + 2;
  }
  return lines;
}

// The program's parts wired together as at start, over a machine.
struct SwitchedProgram {
  SwitchedProgram(SimulatedMachine& machine, ParsedOptions parsed)
      : mod(machine, form, std::move(parsed)), frm(mod, machine, form) {
    form.onLoad = [this] { frm.Form_Load(); };
  }
  // Main, then clicks until the program ends (at most two).
  void Run() {
    mod.Main();
    for (int click = 0; click < 2 && form.exitCodes.empty(); ++click) frm.cmdOK_Click();
  }

  RecordingForm form;
  ModTamsel mod;
  FrmTamsel frm;
};

}  // namespace tamsel::testing
