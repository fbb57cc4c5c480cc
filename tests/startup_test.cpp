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

}  // namespace
}  // namespace tamsel::testing
