// The one way the tests build the program: a whole program on a simulated
// machine, its recording window and the program's two code units wired
// together as at start, with command-line switches or without; and the
// machine most of the tests start from: entry 1 of Quarbelt with an
// uninstaller that exists, and the autostart shortcut.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "flow/exit_code.h"
#include "flow/frm_tamsel.h"
#include "flow/mod_tamsel.h"
#include "flow/options.h"
#include "flow/translations.h"
#include "platform/utf16.h"
#include "registry/found_entry.h"
#include "removal/uninstall_launcher.h"
#include "removal/uninstall_wait.h"
#include "testsupport/recording_form.h"
#include "testsupport/simulated_machine.h"

namespace tamsel::testing {

inline const std::string kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline const std::string kShortcut = "C:\\WINDOWS\\Start Menu\\Programs\\Startup\\Quarbelt Autostart.lnk";
// The same in the per-machine Startup folder of today's Windows, the
// simulated machine's unless a test sets another.
inline const std::string kCommonStartup = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp";
inline const std::string kCommonShortcut = kCommonStartup + "\\Quarbelt Autostart.lnk";
// The log's line when the shortcut is not there.
inline const std::string kNoCommonShortcut = "shortcut \"" + kCommonShortcut + "\": not there as a plain file";

inline std::string EntryKey(int number) { return kUninstallKey + "\\ST5UNST #" + std::to_string(number); }

inline const std::string kUninstaller = "C:\\Quarbelt\\unins.exe";
inline const std::string kLogPath = "C:\\Setup Logs\\tamsel.log";
// What a log file the run makes starts with: U+FEFF in UTF-8.
inline const std::string kByteOrderMark = "\xEF\xBB\xBF";

// The window's messages in English, from the program's own table.
inline std::string Message(TextId id) { return std::string(English().Text(id)); }
inline const std::string kFirstMessage = Message(TextId::kFirst);
inline const std::string kRegistryFailureMessage = Message(TextId::kRegistryFailure);
inline const std::string kNotFoundMessage = Message(TextId::kNotFound);
inline const std::string kStartFailureMessage = Message(TextId::kStartFailure);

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

// The log's lines that begin with prefix, without their time stamps.
inline std::vector<std::string> LogLinesBeginningWith(const std::string& log, const std::string& prefix) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < log.size();) {
    // A last line without its line end is still a line, and the last.
    const std::size_t end = std::min(log.find("\r\n", at), log.size());
    // The stamp ("YYYY-MM-DD HH:MM:SS.mmm +HH:MM [pid N] ") ends at the first "] ".
    const std::size_t stampEnd = log.find("] ", at);
    const std::size_t start = stampEnd < end ? stampEnd + 2 : end;
    const std::string text = log.substr(start, end - start);
    if (text.starts_with(prefix)) lines.push_back(text);
    at = end + 2;
  }
  return lines;
}

// The program's parts wired together as at start, over a machine.
struct Program {
  explicit Program(SimulatedMachine& machine, ParsedOptions parsed = {})
      : machine(machine), mod(machine, form, std::move(parsed)), frm(mod, machine, form) {
    form.onLoad = [this] { frm.Form_Load(); };
  }
  // Main, then clicks until the program ends (at most two).
  void Run() {
    mod.Main();
    for (int click = 0; click < 2 && form.exitCodes.empty(); ++click) frm.cmdOK_Click();
  }
  // What the click does with a found entry when no program of the
  // previous version runs: reads its command and runs it.
  LaunchResult RunFoundCommand() {
    UninstallWait wait(machine, mod.Log, mod.Switches);
    return frm.RunUninstallCommand(ReadUninstallCommand(FoundEntry(mod, frm.FoundEntryName), mod.Log, mod.Switches),
                                   wait);
  }

  SimulatedMachine& machine;
  RecordingForm form;
  ModTamsel mod;
  FrmTamsel frm;
};

// A test with one program, without switches, on an empty machine with the
// Uninstall key.
class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() { machine.AddKey(kUninstallKey); }

  // A numbered entry with a display name and, when given, an uninstall command.
  void AddEntry(int number, const std::string& displayName, const std::string& command = {}) {
    machine.SetText(EntryKey(number), "DisplayName", displayName);
    if (!command.empty()) machine.SetText(EntryKey(number), "UninstallString", command);
  }
  // An uninstaller program that StartProgram can start.
  void AddProgram(const std::string& path) { machine.AddFile(path); }

  SimulatedMachine machine;
  Program program{machine};
  RecordingForm& form = program.form;
  ModTamsel& modTamsel = program.mod;
  FrmTamsel& frmTamsel = program.frm;
};

}  // namespace tamsel::testing
