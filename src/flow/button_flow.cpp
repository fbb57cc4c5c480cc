// The button's click: the program's one decision. In "Continue" it searches
// for the previous installation and starts its uninstall, ending the program
// when the start works and otherwise telling why in the window; in "End" it
// ends the program.
#include <string>
#include <string_view>

#include "flow/frm_tamsel.h"

namespace tamsel {
namespace {

constexpr std::string_view kClosingLine = "Click button to continue setup...";

std::string RegistryFailureMessage() {
  return "\nError accessing HKEY_LOCAL_MACHINE\n\n" + std::string(kClosingLine);
}

std::string NotFoundMessage() {
  return "\nCouldn't find any previous installation of Quarbelt!\n\n" + std::string(kClosingLine);
}

// The sentence runs over two lines, so only one line feed precedes the
// closing line.
std::string StartFailureMessage() {
  return "\nError starting uninstall string. You should cancel\n"
         "setup, and uninstall previous version manually.\n" +
         std::string(kClosingLine);
}

}  // namespace

void FrmTamsel::cmdOK_Click() {
  const std::string state = mod_.ButtonState;
  if (state == kStateContinue) {
    const FindOutcome outcome = FindPreviousInstall();
    if (outcome == kOutcomeHkeyError) {
      ShowFailure(RegistryFailureMessage(), kExitRegistryFailure);
    } else if (outcome == kOutcomeNotFound) {
      ShowFailure(NotFoundMessage(), kExitNotFound);
    } else if (outcome == kOutcomeFound) {
      if (RunUninstallCommand()) {
        form_.EndProgram(kExitUninstallStarted);
        return;
      }
      ShowFailure(StartFailureMessage(), kExitStartFailure);
    }
  } else if (state == kStateEnd) {
    form_.EndProgram(ExitCodeAtEnd);
  }
}

void FrmTamsel::ShowFailure(std::string message, unsigned exitCode) {
  mod_.MessageText = std::move(message);
  form_.SetMessageCaption(mod_.MessageText);
  mod_.ButtonState = kStateEnd;
  ExitCodeAtEnd = exitCode;
}

}  // namespace tamsel
