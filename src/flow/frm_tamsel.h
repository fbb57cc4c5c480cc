// The main window's logic: its load and click handlers, the search for the
// previous installation, the uninstall start and the shortcut removal, with
// the two variables they share. One FrmTamsel lives from start to end of a
// run; the real window (window/main_window) calls into it.
//
// The features the click uses after the search live in their own rooms
// and are called from here: the running programs (removal/running_programs),
// the watched wait (removal/uninstall_wait) with the restart check
// (removal/restart_check), and the program search (removal/program_search).
#pragma once

#include <string>
#include <string_view>

#include "flow/exit_code.h"
#include "flow/mod_tamsel.h"
#include "platform/form_view.h"
#include "platform/windows_api.h"
#include "registry/found_entry.h"
#include "removal/running_programs.h"
#include "removal/uninstall_launcher.h"
#include "removal/uninstall_wait.h"

namespace tamsel {

// FindPreviousInstall's answers.
using FindOutcome = std::string;
inline constexpr std::string_view kOutcomeHkeyError = "HKEY Error";
inline constexpr std::string_view kOutcomeNotFound = "Not Found";
inline constexpr std::string_view kOutcomeFound = "Found";

class FrmTamsel {
 public:
  FrmTamsel(ModTamsel& mod, WindowsApi& api, FormView& form)
      : mod_(mod), api_(api), form_(form), running_(api, mod.Log, mod.Switches) {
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
  // Logs the command and starts it (with /check: looks for its program
  // instead); with /wait it is started through wait, which then waits for
  // it. Then the shortcut. The answer says whether it runs (would run),
  // and why not.
  LaunchResult RunUninstallCommand(const UninstallCommand& command, UninstallWait& wait);
  void RemoveAutostartLink();

  // The Uninstall key, opened by FindPreviousInstall as a test that it opens
  // with the rights asked for. It stays open on purpose until
  // RunUninstallCommand closes it, or until the program ends when nothing
  // was found, so it is a plain handle rather than one that closes itself.
  RegKey UninstallRootKey = 0;
  // The matching entry's name, such as "ST5UNST #7".
  std::string FoundEntryName;

 private:
  // The entry FindPreviousInstall found.
  FoundEntry Entry() { return FoundEntry(mod_, FoundEntryName); }
  // The click's work once nothing of the previous version stands in the
  // way: starts the command, waits with /wait, and ends or tells why not.
  void StartFoundCommand();
  // Asks the running programs to close, the window showing the closing
  // message meanwhile with its button disabled; true when all have ended.
  bool CloseRunningPrograms();
  void ShowFailure(std::string_view message, ExitCode exitCode);

  ModTamsel& mod_;
  WindowsApi& api_;
  FormView& form_;
  // The click's state between its clicks: the command read in "Continue"
  // and started in "Close", the running programs named in "Continue" and
  // asked in "Close", and the exit code of the click in "End".
  UninstallCommand command_;
  RunningPrograms running_;
  ExitCode exitCodeAtEnd_ = ExitCode::kUninstallStarted;
};

}  // namespace tamsel
