#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "program_fixture.h"

namespace tamsel::testing {
namespace {

const std::string kUninstaller = "C:\\Quarbelt\\unins.exe";
const std::string kRegistryFailure = kRegistryFailureMessage;
const std::string kNotFound = kNotFoundMessage;
const std::string kStartFailure = kStartFailureMessage;

struct ClickCase {
  const char* name;
  std::function<void(SimulatedMachine&)> arrange;
  std::optional<std::string> message;  // shown by the first click; none when the program ended
  unsigned exitCode;                   // at the first click when it ends, else at the second
  // True only in the two rows that end with 2. The shortcut goes even when the key did not open
  // (1) or the start failed (3 and 11).
  bool shortcutRemains;
  // Counts attempts, failed ones too: an empty command and a missing uninstaller each give 1.
  std::size_t processStarts;
};

TEST(ButtonFlowTest, FirstClickThenSecondClick) {
  const ClickCase cases[] = {
      {"entry found and started",
       [](auto& m) {
         m.AddFile(kUninstaller);
         m.SetText(EntryKey(1), "DisplayName", "Quarbelt 2.4");
         m.SetText(EntryKey(1), "UninstallString", kUninstaller + " /u");
       },
       std::nullopt, 0, false, 1},
      {"no entry", [](auto&) {}, kNotFound, 2, true, 0},
      {"only other products", [](auto& m) { m.SetText(EntryKey(1), "DisplayName", "Other 1.0"); }, kNotFound, 2, true,
       0},
      {"uninstall key missing", [](auto& m) { m.RemoveKey(kUninstallKey); }, kRegistryFailure, 1, false, 0},
      {"uninstall key without write rights", [](auto& m) { m.DenyWriteRights(kUninstallKey); }, kRegistryFailure, 1,
       false, 0},
      {"empty uninstall string",
       [](auto& m) {
         m.SetText(EntryKey(1), "DisplayName", "Quarbelt 2.4");
         m.SetText(EntryKey(1), "UninstallString", "");
       },
       kStartFailure, 3, false, 1},
      // The same message; the entry is left over.
      {"uninstaller missing",
       [](auto& m) {
         m.SetText(EntryKey(1), "DisplayName", "Quarbelt 2.4");
         m.SetText(EntryKey(1), "UninstallString", kUninstaller);
       },
       kStartFailure, 11, false, 1},
      {"uninstaller that does not start",
       [](auto& m) {
         m.SetText(EntryKey(1), "DisplayName", "Quarbelt 2.4");
         m.SetText(EntryKey(1), "UninstallString", kUninstaller);
         m.AddFile(kUninstaller);
         m.AnswerStartsWith(kErrorBadExeFormat);
       },
       kStartFailure, 3, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    m.AddKey(kUninstallKey);
    m.AddFile(kShortcut);
    c.arrange(m);
    Program program(m);
    program.mod.Main();

    program.frm.cmdOK_Click();
    EXPECT_EQ(m.FileExists(kShortcut), c.shortcutRemains);
    EXPECT_EQ(m.ProcessStarts().size(), c.processStarts);
    if (!c.message) {
      // Ended at once: no second message, state untouched.
      EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{c.exitCode});
      EXPECT_EQ(program.form.captions, std::vector<std::string>{kFirstMessage});
      EXPECT_EQ(program.mod.ButtonState, "Continue");
      continue;
    }
    EXPECT_TRUE(program.form.exitCodes.empty());
    EXPECT_EQ(program.mod.MessageText, *c.message);
    EXPECT_EQ(program.form.Caption(), *c.message);
    EXPECT_EQ(program.mod.ButtonState, "End");

    const auto callsBefore = m.Calls().size();
    program.frm.cmdOK_Click();
    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{c.exitCode});
    EXPECT_EQ(m.Calls().size(), callsBefore);  // the second click searches nothing
    EXPECT_EQ(program.form.captions.size(), 2u);
  }
}

// The state is compared exactly: case and a trailing space count. The entry is there so that a
// click that went ahead would find something and show up in the calls.
TEST_F(ProgramTest, ClickInAnyOtherStateDoesNothing) {
  AddEntry(1, "Quarbelt 2.4", "C:\\x.exe");
  for (const char* state : {"", "continue", "END", "Continue "}) {
    SCOPED_TRACE(state);
    modTamsel.ButtonState = state;
    frmTamsel.cmdOK_Click();
    EXPECT_TRUE(machine.Calls().empty());
    EXPECT_TRUE(form.events.empty());
  }
}

// The stale text must be gone, not added to: the message has to equal kNotFound exactly.
TEST_F(ProgramTest, FailureMessageReplacesWholeText) {
  modTamsel.Main();
  modTamsel.MessageText = "left over";
  frmTamsel.cmdOK_Click();
  EXPECT_EQ(modTamsel.MessageText, kNotFound);
}

}  // namespace
}  // namespace tamsel::testing
