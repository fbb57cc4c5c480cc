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
    mod_.EndRun(ExitCodeAtEnd);
    return;
  }
  if (state == kStateContinue) {
    const FindOutcome outcome = FindPreviousInstall();
    if (outcome == kOutcomeHkeyError) {
      ShowFailure(mod_.Text(TextId::kRegistryFailure), kExitRegistryFailure);
      return;
    }
    if (outcome == kOutcomeNotFound) {
      ShowFailure(mod_.Text(TextId::kNotFound), kExitNotFound);
      return;
    }
    if (outcome != kOutcomeFound) return;
    ReadUninstallCommand();
    if (FindRunningPrograms() && !mod_.Switches.Windowless()) {
      // Nothing starts yet: the user first has a chance to save their work.
      mod_.MessageText = RunningProgramsText(TextId::kRunning);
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
  if (!RunningPrograms.empty() && !CloseRunningPrograms()) {
    ShowFailure(RunningProgramsText(TextId::kStillRunning), kExitProgramsStillRunning);
    return;
  }
  StartFoundCommand();
}

// Kept whole once: both messages about the running programs are made here.
[[gnu::noinline]] std::string FrmTamsel::RunningProgramsText(TextId id) const {
  return WithProgramNames(mod_.Text(id), ProgramNames(RunningPrograms));
}

[[gnu::noinline]] void FrmTamsel::StartFoundCommand() {
  if (RunUninstallCommand()) {
    // /check waits for nothing: nothing was started.
    const unsigned exitCode =
        mod_.Switches.wait && !mod_.Switches.check ? WaitForUninstall() : kExitUninstallStarted;
    if (exitCode != kExitRestartPending) {
      mod_.EndRun(exitCode);
      return;
    }
    // The window waited below the uninstaller's windows with its button
    // disabled: it comes to the front again to say why setup must not
    // go on yet.
    if (!mod_.Switches.Windowless()) {
      api_.SetWindowPos(form_.Handle(), kHwndTopmost, 0, 0, 0, 0, kSwpNoMove | kSwpNoSize);
      form_.EnableButton(true);
    }
    ShowFailure(mod_.Text(TextId::kRestartNeeded), exitCode);
    return;
  }
  // 3, or 11 when the program is not there: the same message.
  ShowFailure(mod_.Text(TextId::kStartFailure), StartFailure);
}

// Called from many places of the click: kept whole once.
[[gnu::noinline]] void FrmTamsel::ShowFailure(std::string_view message, unsigned exitCode) {
  // Without a window there is no one to tell and no second click to wait
  // for: the program ends with the code the second click would give.
  if (mod_.Switches.Windowless()) {
    mod_.EndRun(exitCode);
    return;
  }
  mod_.MessageText = message;
  form_.SetMessageCaption(mod_.MessageText);
  mod_.ButtonState = kStateEnd;
  ExitCodeAtEnd = exitCode;
}

}  // namespace tamsel
