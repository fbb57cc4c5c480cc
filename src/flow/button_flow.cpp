// The button's click: the program's one decision. In "Continue" it searches
// for the previous installation and starts its uninstall, ending the program
// when the start works (with /wait, once the uninstall is over) and
// otherwise telling why in the window, in its language; when programs of
// the previous version run, it names them first and "Close" asks them to
// close; in "End" it ends the program. With /silent it runs once, at start,
// and ends the program whatever happens.
#include <string>
#include <string_view>

#include "flow/frm_tamsel.h"

namespace tamsel {

void FrmTamsel::cmdOK_Click() {
  const std::string state = mod_.ButtonState;
  if (state == kStateEnd) {
    mod_.EndRun(exitCodeAtEnd_);
    return;
  }
  if (state == kStateContinue) {
    const FindOutcome outcome = FindPreviousInstall();
    if (outcome == kOutcomeHkeyError) {
      ShowFailure(mod_.Text(TextId::kRegistryFailure), ExitCode::kRegistryFailure);
      return;
    }
    if (outcome == kOutcomeNotFound) {
      ShowFailure(mod_.Text(TextId::kNotFound), ExitCode::kNotFound);
      return;
    }
    if (outcome != kOutcomeFound) return;
    command_ = ReadUninstallCommand(Entry(), mod_.Log, mod_.Switches);
    if (running_.Find(Entry(), command_.text) && !mod_.Switches.Windowless()) {
      // Nothing starts yet: the user first has a chance to save their work.
      mod_.MessageText = running_.Named(mod_.Text(TextId::kRunning));
      form_.SetMessageCaption(mod_.MessageText);
      form_.EnableButton(true);
      mod_.ButtonState = kStateClose;
      return;
    }
  } else if (state != kStateClose) {
    return;
  }
  // Without a window they are asked at once; in it, at the click after
  // they were named.
  if (!running_.Empty() && !CloseRunningPrograms()) {
    ShowFailure(running_.Named(mod_.Text(TextId::kStillRunning)), ExitCode::kProgramsStillRunning);
    return;
  }
  StartFoundCommand();
}

bool FrmTamsel::CloseRunningPrograms() {
  const bool windowed = !mod_.Switches.Windowless();
  if (windowed) {
    mod_.MessageText = mod_.Text(TextId::kClosing);
    form_.SetMessageCaption(mod_.MessageText);
    form_.EnableButton(false);
  }
  const bool closed = running_.AskAndWait();
  if (windowed) form_.EnableButton(true);
  return closed;
}

void FrmTamsel::StartFoundCommand() {
  UninstallWait wait(api_, mod_.Log, mod_.Switches);
  const LaunchResult launched = RunUninstallCommand(command_, wait);
  if (!launched.Started()) {
    // 3, or 11 when the program is not there: the same message.
    ShowFailure(mod_.Text(TextId::kStartFailure), launched.code);
    return;
  }
  // /check waits for nothing: nothing was started.
  ExitCode exitCode = ExitCode::kUninstallStarted;
  if (mod_.Switches.wait && !mod_.Switches.check) {
    if (!mod_.Switches.silent) {
      // The uninstaller's own windows must come in front of this one, and
      // the button must not be pressed while the wait goes on.
      mod_.MessageText = std::string(mod_.Text(TextId::kWaiting));
      form_.SetMessageCaption(mod_.MessageText);
      form_.EnableButton(false);
      api_.SetWindowPos(form_.Handle(), kHwndNoTopmost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize | kSwpNoActivate);
    }
    exitCode = wait.Wait(Entry());
  }
  if (exitCode != ExitCode::kRestartPending) {
    mod_.EndRun(exitCode);
    return;
  }
  // The window waited below the uninstaller's windows with its button
  // disabled: it comes to the front again to say why setup must not go on
  // yet.
  if (!mod_.Switches.Windowless()) {
    api_.SetWindowPos(form_.Handle(), kHwndTopmost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize);
    form_.EnableButton(true);
  }
  ShowFailure(mod_.Text(TextId::kRestartNeeded), exitCode);
}

void FrmTamsel::ShowFailure(std::string_view message, ExitCode exitCode) {
  // Without a window there is no one to tell and no second click to wait
  // for: the program ends with the code the second click would give.
  if (mod_.Switches.Windowless()) {
    mod_.EndRun(exitCode);
    return;
  }
  mod_.MessageText = message;
  form_.SetMessageCaption(mod_.MessageText);
  mod_.ButtonState = kStateEnd;
  exitCodeAtEnd_ = exitCode;
}

}  // namespace tamsel
