/*
 * Checks how the uninstall command of a found entry is started and what is cleaned up around the
 * start. The finder always runs first, since the launcher works on the entry it found; then the
 * tests look at what the simulated machine recorded: command lines, open keys, files and the order
 * of calls. Tests that go through a table build a new machine and program for each case, while the
 * others share the fixture's machine through FindAndRun.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "program_fixture.h"

namespace tamsel::testing {
namespace {

const std::string kUninstaller = "C:\\Program Files\\Quarbelt\\unins.exe";

class LauncherTest : public ProgramTest {
 protected:
  // Runs the finder on entry 2 first, as the button does.
  bool FindAndRun() {
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in
    // a function that returns bool.
    EXPECT_EQ(frmTamsel.FindPreviousInstall(), "Found");
    return program.RunFoundCommand().Started();
  }
  // Gives the recorded calls from the one just before the first StartProgram to the end, or none
  // if there was no start. The step back brings in the closing of the key; it needs at least one
  // call before the start, which the finder's work provides.
  std::vector<std::string> CallsAfterFinder() const {
    const auto& calls = machine.Calls();
    const auto exec = std::find(calls.begin(), calls.end(), "StartProgram");
    return std::vector<std::string>(exec == calls.end() ? calls.end() : exec - 1, calls.end());
  }
};

// The command goes to the start unchanged: %TEMP% is not expanded and no quotes are added to a
// path with spaces. An empty, absent or refused command still makes one attempt, with an empty
// command line, and is reported as not started.
TEST_F(LauncherTest, StartsCommandAsStoredAndReportsWhetherItStarted) {
  const struct {
    const char* name;
    std::function<void(SimulatedMachine&)> arrange;  // the UninstallString of entry 2
    std::string commandLine;
    bool started;
  } cases[] = {
      {"quoted path with arguments",
       [](auto& m) { m.SetText(EntryKey(2), "UninstallString", "\"" + kUninstaller + "\" /remove %TEMP%"); },
       "\"" + kUninstaller + "\" /remove %TEMP%", true},
      {"unquoted path with spaces",
       [](auto& m) { m.SetText(EntryKey(2), "UninstallString", kUninstaller + " -q"); }, kUninstaller + " -q", true},
      {"program in the Windows folder",
       [](auto& m) {
         // The command names no folder, so the start succeeds only because the program is found in
         // the Windows folder.
         m.AddFile("C:\\WINDOWS\\st6unst.exe");
         m.SetText(EntryKey(2), "UninstallString", "st6unst.exe -n \"C:\\x\\ST6UNST.LOG\"");
       },
       "st6unst.exe -n \"C:\\x\\ST6UNST.LOG\"", true},
      {"missing program", [](auto& m) { m.SetText(EntryKey(2), "UninstallString", "C:\\gone\\unins.exe"); },
       "C:\\gone\\unins.exe", false},
      {"empty command", [](auto& m) { m.SetText(EntryKey(2), "UninstallString", ""); }, "", false},
      {"no command", [](auto&) {}, "", false},
      {"number command runs its digits", [](auto& m) { m.SetDword(EntryKey(2), "UninstallString", 1234); },
       "1234", false},
      {"expand text is refused",
       [](auto& m) { m.SetValue(EntryKey(2), "UninstallString", kRegExpandSz, kUninstaller + '\0'); }, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    m.AddFile(kUninstaller);
    m.AddFile(kShortcut);
    m.SetText(EntryKey(2), "DisplayName", "Quarbelt 2.4");
    // Comes after the common setup, so a case adds only its UninstallString; the "no command" case
    // leaves the entry with its name alone.
    c.arrange(m);
    Program program(m);
    ASSERT_EQ(program.frm.FindPreviousInstall(), "Found");
    EXPECT_EQ(program.RunFoundCommand().Started(), c.started);
    ASSERT_EQ(m.ProcessStarts().size(), 1u);
    EXPECT_EQ(m.ProcessStarts()[0].commandLine, c.commandLine);
    EXPECT_EQ(m.ProcessStarts()[0].showCommand, kSwShowNormal);
    // Started or not: the Uninstall key is closed and the shortcut is gone.
    EXPECT_TRUE(m.OpenKeys().empty());
    EXPECT_FALSE(m.FileExists(kShortcut));
  }
}

TEST_F(LauncherTest, ClosesRootKeyThenStartsThenRemovesShortcut) {
  AddProgram(kUninstaller);
  AddEntry(2, "Quarbelt 2.4", kUninstaller);
  machine.AddFile(kShortcut);
  EXPECT_TRUE(FindAndRun());
  // The whole sequence is compared, so a call added, dropped or moved between the closing of the
  // key and the removal of the shortcut fails the test.
  const std::vector<std::string> expected = {"RegCloseKey", "StartProgram", "GetWindowsDirectoryW", "PlainFileExists",
                                             "RemoveFile"};
  EXPECT_EQ(CallsAfterFinder(), expected);
}

// The program's file is not put on the machine: the answer set for the start alone decides the
// result.
TEST_F(LauncherTest, StartedMeansCreateProcessWAnswered0) {
  const struct {
    Status answer;
    bool started;
  } cases[] = {{kErrorSuccess, true}, {kErrorFileNotFound, false}, {kErrorPathNotFound, false},
               {kErrorAccessDenied, false}, {kErrorNotEnoughMemory, false}, {kErrorBadExeFormat, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    SimulatedMachine m;
    m.SetText(EntryKey(1), "DisplayName", "Quarbelt 2.4");
    m.SetText(EntryKey(1), "UninstallString", kUninstaller);
    m.AnswerStartsWith(c.answer);
    Program program(m);
    ASSERT_EQ(program.frm.FindPreviousInstall(), "Found");
    EXPECT_EQ(program.RunFoundCommand().Started(), c.started);
  }
}

// Entries 2 and 3 both carry a matching name, and the first one found wins. The endings /2 and /3
// tell their otherwise equal commands apart.
TEST_F(LauncherTest, CommandIsReadFromFoundEntryOnly) {
  AddProgram(kUninstaller);
  AddEntry(1, "Other product", "C:\\other\\unins.exe");
  AddEntry(2, "Quarbelt 2.4", kUninstaller + " /2");
  AddEntry(3, "Quarbelt 3.0", kUninstaller + " /3");
  EXPECT_TRUE(FindAndRun());
  // at() throws if nothing was started, where an index would read past the end.
  EXPECT_EQ(machine.ProcessStarts().at(0).commandLine, kUninstaller + " /2");
}

}  // namespace
}  // namespace tamsel::testing
