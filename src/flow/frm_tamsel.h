// The main window's logic: its load and click handlers, the search for the
// previous installation, the uninstall start and the shortcut removal, with
// the two variables they share. One FrmTamsel lives from start to end of a
// run; the real window (window/main_window) calls into it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "flow/mod_tamsel.h"
#include "platform/form_view.h"
#include "platform/windows_api.h"
#include "registry/pending_operations.h"
#include "removal/previous_programs.h"
#include "removal/program_search.h"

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
// The window's own ways of ending. In neither was an uninstall started.
// Closed without the button (Alt+F4, a close message from elsewhere): none
// of the program's logic runs, the message loop ends with this code. While
// the button is disabled (the program waits) a close is refused.
inline constexpr unsigned kExitClosedOtherwise = 4;
// The window could not be created, or the message loop failed.
inline constexpr unsigned kExitWindowFailure = 5;
// An argument was not understood; nothing was done.
inline constexpr unsigned kExitBadArguments = 8;
// With /wait: the previous version was removed (what 0 says), but its
// uninstaller left work for the next restart: PendingFileRenameOperations
// or PendingFileRenameOperations2 gained a pair outside the temporary
// folder, a file that Windows deletes or replaces only when it restarts.
inline constexpr unsigned kExitRestartPending = 10;
// The uninstall command's program does not exist (its start failed with
// "file not found" or "path not found", or /check found it nowhere): the
// entry is left over. A command that names no program (empty) stays 3.
inline constexpr unsigned kExitProgramMissing = 11;
// Programs of the previous version still run after they were asked to
// close: nothing was started or changed.
inline constexpr unsigned kExitProgramsStillRunning = 12;
// /? or /help: the usage was shown.
inline constexpr unsigned kExitUsageShown = 0;

// /wait's limit as the log tells it: "without a time limit", "at most 600 s".
std::string DescribeWaitLimit(std::uint32_t seconds);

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
  // Reads the found entry's value valueName from HKEY_LOCAL_MACHINE.
  RegistryValue ReadEntryValue(std::string_view valueName, ReadStatus& status);
  // Reads the found entry's command that RunUninstallCommand starts: with
  // /silent its QuietUninstallString when that is not empty, otherwise
  // its UninstallString; /uninstall-args then adds one space and its text.
  void ReadUninstallCommand();
  // Logs the command and starts it (with /check: looks for its program
  // instead); then the shortcut. true when it runs (would run); otherwise
  // StartFailure says why.
  bool RunUninstallCommand();
  // Lists the previous version's running programs into RunningPrograms
  // and logs each. true when one with a window runs and must be asked to
  // close before the command starts (never with /check or /no-close).
  bool FindRunningPrograms();
  // Asks the running programs with a window to close and waits for them
  // (/close-wait's limit); true when all have ended. The window shows the
  // closing message meanwhile, its button disabled. RunningPrograms keeps
  // those that still run.
  bool CloseRunningPrograms();
  // The message id, in the window's language, with the names of
  // RunningPrograms in place of its "{programs}".
  std::string RunningProgramsText(TextId id) const;
  // The click's work once nothing of the previous version stands in the
  // way: starts the command, waits with /wait, and ends or tells why not.
  void StartFoundCommand();
  // Deletes the autostart shortcut from the Startup folder under the
  // Windows directory and from the per-machine Startup folder Windows
  // names, when that is another; each is logged.
  void RemoveAutostartLink();
  // Deletes folder's autostart shortcut when it is a plain file there
  // (with /check only looks); a failed deletion is only logged.
  void RemoveShortcutIn(const std::string& folder);
  // With /wait, after a successful start: waits for the uninstall command
  // and what it started, looks at the found entry again and, when it is
  // gone, at the work left for the restart, and answers the exit code (0,
  // 6, 7 or 10).
  unsigned WaitForUninstall();
  // After a wait that ended with 7: logs each process the wait still
  // covers, by id and program path.
  void LogStillRunning();
  // After a wait that left nothing running and the entry gone: reads the
  // work left for the restart again, logs each pair that is new since
  // RestartWorkBefore and answers 10 when one lies outside the temporary
  // folder, else 0 (also when the values could not be read or compared).
  unsigned CheckRestartWork();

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
  // With /wait: the work left for the restart just before the uninstall
  // command started.
  PendingOperations RestartWorkBefore;
  // The command that RunUninstallCommand starts, which value it came
  // from, and whether it names a program (/uninstall-args aside).
  std::string UninstallCommand;
  std::string_view CommandValueName;
  bool CommandNamed = false;
  // The previous version's programs that run, found by FindRunningPrograms.
  std::vector<PreviousProgram> RunningPrograms;
  // Why RunUninstallCommand's command did not (would not) start: 3, or 11
  // when its program does not exist.
  unsigned StartFailure = kExitStartFailure;

 private:
  void ShowFailure(std::string_view message, unsigned exitCode);
  // Reads valueName of the found entry, logs the read and answers the
  // value as text ("" when it is empty or could not be read).
  std::string ReadCommandValue(std::string_view valueName);
  // Reads the found entry's DisplayName again, logs it after head and
  // answers whether the entry is still the product's.
  bool LogWhetherStillRegistered(std::string_view head);
  // Starts the command as WinExec did, or watched with /wait; true when it
  // runs. named: the command names a program (see RunUninstallCommand).
  bool StartUninstallCommand(const std::string& command, bool named);
  // /check: looks for the command's program and logs what a run would do.
  bool CheckUninstallCommand(const std::string& command, bool named);
  // The search's answer in the log: the program found, or the paths
  // looked at for a left-over entry.
  void LogProgramSearch(const ProgramSearch& search);

  ModTamsel& mod_;
  WindowsApi& api_;
  FormView& form_;
};

}  // namespace tamsel
