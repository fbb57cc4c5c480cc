// The program's start: the window is loaded hidden, filled with the first
// message and shown; from then on the window's events drive the program.
#include <string_view>

#include "flow/mod_tamsel.h"

namespace tamsel {
namespace {

constexpr std::string_view kFirstSentence = "Setup will attempt to uninstall previous version of Quarbelt...";
constexpr std::string_view kFirstClosingLine = "Click button to continue...";

}  // namespace

void ModTamsel::Main() {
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

}  // namespace tamsel
