// The main window's logic: its load and click handlers, the search for the
// previous installation, the uninstall start and the shortcut removal, with
// the two variables they share. One FrmTamsel lives from start to end of a
// run; the real window (window/main_window) calls into it.
#pragma once

#include <string>
#include <string_view>

#include "flow/mod_tamsel.h"
#include "platform/form_view.h"
#include "platform/windows_api.h"

namespace tamsel {

// FindPreviousInstall's answers.
using FindOutcome = std::string;
inline constexpr std::string_view kOutcomeHkeyError = "HKEY Error";
inline constexpr std::string_view kOutcomeNotFound = "Not Found";
inline constexpr std::string_view kOutcomeFound = "Found";

// Exit codes the calling setup sees.
inline constexpr unsigned kExitUninstallStarted = 0;
inline constexpr unsigned kExitRegistryFailure = 1;
inline constexpr unsigned kExitNotFound = 2;
inline constexpr unsigned kExitStartFailure = 3;
// With /wait: everything the uninstall command started has ended, but the
// previous version's entry is still registered (cancelled, or it failed).
inline constexpr unsigned kExitStillRegistered = 6;
// With /wait: the time limit ran out while something still ran.
inline constexpr unsigned kExitWaitTimedOut = 7;
// An argument was not understood; nothing was done.
inline constexpr unsigned kExitBadArguments = 8;
// /? or /help: the usage was shown.
inline constexpr unsigned kExitUsageShown = 0;

// With /wait, the message while the program waits.
inline constexpr std::string_view kWaitingMessage =
    "\nWaiting for the previous version's uninstaller to finish...\n\nSetup continues when it is done.";

class FrmTamsel {
 public:
  FrmTamsel(ModTamsel& mod, WindowsApi& api, FormView& form) : mod_(mod), api_(api), form_(form) {
    mod_.AttachForm(this);
  }
  FrmTamsel(const FrmTamsel&) = delete;
  FrmTamsel& operator=(const FrmTamsel&) = delete;
  ~FrmTamsel() { mod_.AttachForm(nullptr); }

  // Runs once while the window is created, before it is shown: makes the
  // window topmost.
  void Form_Load();
  // The button's click: searches and starts the uninstall, or ends.
  void cmdOK_Click();

  FindOutcome FindPreviousInstall();
  bool RunUninstallCommand();
  void RemoveAutostartLink();
  // With /wait, after a successful start: waits for the uninstall command
  // and what it started, looks at the found entry again and answers the
  // exit code (0, 6 or 7).
  unsigned WaitForUninstall();
  // After a wait that ended with 7: logs each process the wait still
  // covers, by id and program path.
  void LogStillRunning();

  // The Uninstall key, opened by FindPreviousInstall as a test that it opens
  // with the rights asked for. It stays open on purpose until
  // RunUninstallCommand closes it, or until the program ends when nothing
  // was found, so it is a plain handle rather than one that closes itself.
  RegKey UninstallRootKey = 0;
  // The matching entry's name, such as "ST5UNST #7".
  std::string FoundEntryName;
  // The exit code the program ends with at the click after a failure message.
  unsigned ExitCodeAtEnd = kExitUninstallStarted;
  // With /wait: the started uninstall command, from its start until the
  // wait is over.
  WatchedStart UninstallWatch;

 private:
  void ShowFailure(std::string_view message, unsigned exitCode);
  // Reads valueName of the found entry, logs the read and answers the
  // value as text ("" when it is empty or could not be read).
  std::string ReadCommandValue(std::string_view valueName);
  // Starts the command with WinExec, or watched with /wait; true when it
  // runs.
  bool StartUninstallCommand(const std::string& command);

  ModTamsel& mod_;
  WindowsApi& api_;
  FormView& form_;
};

}  // namespace tamsel
