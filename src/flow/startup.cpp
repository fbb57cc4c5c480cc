// The program's start: the command line's switches are answered first; then
// the window is loaded hidden, filled with the first message and shown, and
// from then on the window's events drive the program. With /silent there
// is no window: the click's work runs at once.
#include <string>
#include <string_view>

#include "flow/frm_tamsel.h"
#include "flow/mod_tamsel.h"
#include "flow/program_version.h"
#include "flow/usage.h"

namespace tamsel {
namespace {

constexpr std::string_view kFirstSentence = "Setup will attempt to uninstall previous version of Quarbelt...";
constexpr std::string_view kFirstClosingLine = "Click button to continue...";

std::string BadArgumentMessage(std::string_view argument) {
  return "This argument is not understood: " + Quoted(argument) + "\nNothing was done.\n\n" +
         std::string(kUsageText);
}

}  // namespace

void ModTamsel::Main() {
  // Nothing is read, started, deleted or written before the arguments are
  // known to be right.
  if (!argumentsAccepted_) {
    if (!Switches.silent) form_.ShowMessageBox(BadArgumentMessage(badArgument_), true);
    form_.EndProgram(kExitBadArguments);
    return;
  }
  if (Switches.help) {
    if (!Switches.silent) form_.ShowMessageBox(std::string(kUsageText), false);
    form_.EndProgram(kExitUsageShown);
    return;
  }
  if (!Switches.logPath.empty()) {
    Log.Open(Switches.logPath);
    Log.Write({"tamsel ", kProgramVersion, ", command line: ", Switches.commandLine});
  }
  if (Switches.silent) {
    // As if Continue were clicked at once; the click's work ends the
    // program whatever its outcome.
    ButtonState = kStateContinue;
    if (frmTamsel_ != nullptr) frmTamsel_->cmdOK_Click();
    return;
  }

  form_.Load();
  // Lines are joined with a bare line feed, and the first line is empty.
  MessageText = "\n";
  MessageText += kFirstSentence;
  MessageText += "\n\n";
  MessageText += kFirstClosingLine;
  form_.SetMessageCaption(MessageText);
  ButtonState = kStateContinue;
  form_.Show();
}

void ModTamsel::EndRun(unsigned exitCode) {
  if (Log.IsOpen()) {
    Log.Write({"exit code ", std::to_string(exitCode)});
    Log.Close();
  }
  form_.EndProgram(exitCode);
}

}  // namespace tamsel
