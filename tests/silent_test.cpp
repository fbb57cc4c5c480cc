// /silent: no window and no message box; the click's work runs at once and
// the program ends with the code the window would have ended with.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "program_fixture.h"

namespace tamsel::testing {
namespace {

TEST(SilentTest, EachOutcomeEndsAtOnceWithItsCode) {
  const struct {
    const char* name;
    std::function<void(SimulatedMachine&)> arrange;  // on top of ArrangeFound
    unsigned exitCode;
    bool shortcutRemains;
    std::size_t starts;
  } cases[] = {
      {"found and started", [](auto&) {}, Number(ExitCode::kUninstallStarted), false, 1},
      {"uninstall key missing", [](auto& m) { m.RemoveKey(kUninstallKey); }, Number(ExitCode::kRegistryFailure), false, 0},
      {"uninstall key write-denied", [](auto& m) { m.DenyWriteRights(kUninstallKey); }, Number(ExitCode::kRegistryFailure),
       false, 0},
      {"not found", [](auto& m) { m.SetText(EntryKey(1), "DisplayName", "Other 1.0"); }, Number(ExitCode::kNotFound), true, 0},
      {"uninstaller missing", [](auto& m) { m.SetText(EntryKey(1), "UninstallString", "C:\\gone.exe"); },
       Number(ExitCode::kProgramMissing), false, 1},
      {"uninstaller that does not start", [](auto& m) { m.AnswerStartsWith(kErrorBadExeFormat); }, Number(ExitCode::kStartFailure), false, 1},
      {"empty command", [](auto& m) { m.SetText(EntryKey(1), "UninstallString", ""); }, Number(ExitCode::kStartFailure), false,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine silentMachine;
    ArrangeFound(silentMachine);
    c.arrange(silentMachine);
    Program silent(silentMachine, Parse({"/silent"}));
    silent.mod.Main();

    // Ended inside Main: no load, no show, no caption, no box, one end.
    EXPECT_EQ(silent.form.events, std::vector<std::string>{"end"});
    EXPECT_EQ(silent.form.exitCodes, std::vector<unsigned>{c.exitCode});
    EXPECT_EQ(silentMachine.FileExists(kShortcut), c.shortcutRemains);
    EXPECT_EQ(silentMachine.ProcessStarts().size(), c.starts);

    // The same work as a click in the window, without the window's own
    // question for the display language and its stacking call.
    SimulatedMachine windowMachine;
    ArrangeFound(windowMachine);
    c.arrange(windowMachine);
    Program window(windowMachine, Parse({}));
    window.Run();
    EXPECT_EQ(window.form.exitCodes, std::vector<unsigned>{c.exitCode});
    std::vector<std::string> windowCalls = windowMachine.Calls();
    ASSERT_GE(windowCalls.size(), 2u);
    EXPECT_EQ(windowCalls[0], "GetUserDefaultUILanguage");
    EXPECT_EQ(windowCalls[1], "SetWindowPos");
    windowCalls.erase(windowCalls.begin(), windowCalls.begin() + 2);
    // Silent, the found entry's QuietUninstallString (missing here) is read
    // first: an open, a size query that fails, a close, before the reads of
    // UninstallString (open, two queries, close) and of InstallLocation
    // (open, a size query that fails, close) that the search for the
    // previous version's folders begins with.
    if (c.starts == 1) {
      const auto folders = std::find(windowCalls.begin(), windowCalls.end(), "GetProgramFolders");
      ASSERT_GE(folders - windowCalls.begin(), 7);
      windowCalls.insert(folders - 7, {"RegOpenKeyExW", "RegQueryValueExW", "RegCloseKey"});
    }
    EXPECT_EQ(silentMachine.Calls(), windowCalls);
  }
}

}  // namespace
}  // namespace tamsel::testing
