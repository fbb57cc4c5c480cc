// The program's start: the command line's switches are answered first; then
// the window is loaded hidden, filled with the first message and shown, and
// from then on the window's events drive the program. With /silent there
// is no window: the click's work runs at once; so also with /check, the dry
// run.
#include <string>
#include <string_view>

#include "flow/frm_tamsel.h"
#include "flow/mod_tamsel.h"
#include "flow/program_version.h"
#include "flow/usage.h"

namespace tamsel {
namespace {

// Lines are joined with a bare line feed, and the first line is empty.
constexpr std::string_view kFirstMessage =
    "\nSetup will attempt to uninstall previous version of Quarbelt...\n\nClick button to continue...";

std::string BadArgumentMessage(std::string_view argument) {
  std::string message = "This argument is not understood: \"";
  message += argument;
  message += "\"\nNothing was done.\n\n";
  message += kUsageText;
  return message;
}

}  // namespace

void ModTamsel::Main() {
  // Nothing is read, started, deleted or written before the arguments are
  // known to be right.
  if (!argumentsAccepted_) {
    if (!Switches.Windowless()) form_.ShowMessageBox(BadArgumentMessage(badArgument_), true);
    form_.EndProgram(kExitBadArguments);
    return;
  }
  if (Switches.help) {
    if (!Switches.Windowless()) form_.ShowMessageBox(std::string(kUsageText), false);
    form_.EndProgram(kExitUsageShown);
    return;
  }
  if (!Switches.logPath.empty()) {
    Log.Open(Switches.logPath);
    Log.Write({"tamsel ", kProgramVersion, ", command line: ", Switches.commandLine});
    if (Switches.check) Log.Write("check: a dry run; nothing is started, deleted or written but this log");
  }
  if (Switches.Windowless()) {
    // As if Continue were clicked at once; the click's work ends the
    // program whatever its outcome.
    ButtonState = kStateContinue;
    if (frmTamsel_ != nullptr) frmTamsel_->cmdOK_Click();
    return;
  }

  // Without its window the program can neither tell nor be told anything.
  if (!form_.Load()) {
    EndRun(kExitWindowFailure);
    return;
  }
  MessageText = kFirstMessage;
  form_.SetMessageCaption(MessageText);
  ButtonState = kStateContinue;
  form_.Show();
}

void ModTamsel::EndRun(unsigned exitCode) {
  if (Log.IsOpen()) {
    Log.WriteExitCode(exitCode);
    Log.Close();
  }
  form_.EndProgram(exitCode);
}

}  // namespace tamsel
