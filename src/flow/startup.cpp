// The program's start: the command line's switches are answered first; then
// the window is loaded hidden, filled with the first message and shown, and
// from then on the window's events drive the program. With /silent there
// is no window: the click's work runs at once; so also with /check, the dry
// run.
#include <string>
#include <string_view>

#include "flow/frm_tamsel.h"
#include "flow/language_choice.h"
#include "flow/mod_tamsel.h"
#include "flow/program_version.h"
#include "flow/usage.h"

namespace tamsel {
namespace {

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
    form_.EndProgram(Number(ExitCode::kBadArguments));
    return;
  }
  if (Switches.help) {
    if (!Switches.Windowless()) form_.ShowMessageBox(std::string(kUsageText), false);
    form_.EndProgram(Number(ExitCode::kUsageShown));
    return;
  }
  if (!Switches.logPath.empty()) {
    Log.Open(Switches.logPath);
    Log.Write({"tamsel ", kProgramVersion, ", command line: ", Switches.commandLine});
    if (Switches.check) Log.Write("check: a dry run; nothing is started, deleted or written but this log");
  }
  ChooseLanguage();
  if (Switches.Windowless()) {
    // As if Continue were clicked at once; the click's work ends the
    // program whatever its outcome.
    ButtonState = kStateContinue;
    if (frmTamsel_ != nullptr) frmTamsel_->cmdOK_Click();
    return;
  }

  // Without its window the program can neither tell nor be told anything.
  form_.SetWindowTexts(Text(TextId::kTitle), Text(TextId::kButton), language_->charset,
                       language_->rightToLeft);
  if (!form_.Load()) {
    EndRun(ExitCode::kWindowFailure);
    return;
  }
  if (Log.IsOpen()) {
    const std::string fonts = form_.FontsInUse();
    if (!fonts.empty()) Log.Write({"fonts: ", fonts});
  }
  MessageText = Text(TextId::kFirst);
  form_.SetMessageCaption(MessageText);
  ButtonState = kStateContinue;
  form_.Show();
}

void ModTamsel::UseTranslations(std::string_view packed) {
  translations_ = Unpack(packed);
  std::vector<Language> table = ReadTranslations(translations_);
  languages_.insert(languages_.end(), table.begin(), table.end());
  language_ = &languages_.front();
}

// Only the window speaks a language: without one (/silent, /check) none is
// chosen. The log says which language and why.
void ModTamsel::ChooseLanguage() {
  if (Switches.Windowless()) return;
  const std::uint16_t display = Switches.language.empty() ? api_.GetUserDefaultUILanguage() : 0;
  LanguageChoice choice = tamsel::ChooseLanguage(languages_, Switches.language, display);
  language_ = choice.language;
  if (Log.IsOpen()) Log.Write({"language: ", choice.reason});
}

void ModTamsel::EndRun(ExitCode exitCode) {
  if (Log.IsOpen()) {
    Log.WriteExitCode(Number(exitCode));
    Log.Close();
  }
  form_.EndProgram(Number(exitCode));
}

}  // namespace tamsel
