#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"

namespace tamsel::testing {
namespace {

TEST_F(ProgramTest, MainShowsFirstMessageAndArmsButton) {
  modTamsel.Main();
  EXPECT_EQ(modTamsel.MessageText, kFirstMessage);
  EXPECT_EQ(modTamsel.MessageText.size(), 93u);
  EXPECT_EQ(modTamsel.MessageText.find('\r'), std::string::npos);
  EXPECT_NE(modTamsel.MessageText.back(), '\n');
  EXPECT_EQ(modTamsel.ButtonState, "Continue");
  // The label holds the whole message before the window is first shown.
  const std::vector<std::string> order = {"load", "caption", "show"};
  EXPECT_EQ(form.events, order);
  EXPECT_EQ(form.captions, std::vector<std::string>{kFirstMessage});
  EXPECT_TRUE(form.exitCodes.empty());
}

TEST_F(ProgramTest, LoadMakesWindowTopmostWithoutResizing) {
  modTamsel.Main();
  ASSERT_EQ(machine.WindowPosCalls().size(), 1u);
  const auto& call = machine.WindowPosCalls()[0];
  EXPECT_EQ(call.window, RecordingForm::kHandle);
  EXPECT_EQ(call.insertAfter, kHwndTopmost);
  EXPECT_EQ(call.x, 0);
  EXPECT_EQ(call.y, 0);
  EXPECT_EQ(call.cx, 0);
  EXPECT_EQ(call.cy, 0);
  EXPECT_EQ(call.flags, kSwpNoSize);
  // Nothing but the question for the window's language and the stacking
  // call happens at start: no registry, no files.
  EXPECT_EQ(machine.Calls(), (std::vector<std::string>{"GetUserDefaultUILanguage", "SetWindowPos"}));
}

// A window run's log names the fonts the window chose, once it is loaded;
// a window that has nothing to say of them adds no line, and without a
// log there is no line to write.
TEST(StartupTest, TheLogNamesTheWindowsFonts) {
  const std::string kFonts = "title \"Tahoma\" bold 18 px, message \"MS Shell Dlg\" 11 px";
  const struct {
    const char* name;
    bool logged;
    std::string fonts;
    std::vector<std::string> lines;
  } cases[] = {
      {"fonts named", true, kFonts, {"fonts: " + kFonts}},
      {"nothing to say", true, "", {}},
      {"no log", false, kFonts, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    Program program(m, c.logged ? ParseLogged({}) : Parse({}));
    program.form.fonts = c.fonts;
    program.mod.Main();
    EXPECT_EQ(LogLinesBeginningWith(m.FileContent(kLogPath), "fonts: "), c.lines);
    EXPECT_EQ(program.form.events.front(), "load");
  }
}

}  // namespace
}  // namespace tamsel::testing
