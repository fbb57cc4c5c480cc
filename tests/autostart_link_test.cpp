#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "program_fixture.h"

namespace tamsel::testing {
namespace {

const std::string kBelowWindows = "\\Start Menu\\Programs\\Startup\\Quarbelt Autostart.lnk";

TEST_F(ProgramTest, RemovesOnlyAPlainShortcut) {
  const struct {
    const char* name;
    std::uint32_t attributes;
    bool removeAttempted;
    bool remains;
  } cases[] = {
      {"archive", kFileAttributeArchive, true, false},
      {"normal", kFileAttributeNormal, true, false},
      {"read-only: failure swallowed", kFileAttributeReadonly, true, true},
      {"hidden", kFileAttributeHidden, false, true},
      {"system", kFileAttributeSystem, false, true},
      {"hidden and read-only", kFileAttributeHidden | kFileAttributeReadonly, false, true},
      {"directory", kFileAttributeDirectory, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    m.AddFile(kShortcut, c.attributes);
    m.AddFile("C:\\WINDOWS\\Start Menu\\Programs\\Startup\\Other.lnk");
    Program program(m);
    program.frm.RemoveAutostartLink();
    EXPECT_EQ(m.RemoveFileCalls().size(), c.removeAttempted ? 1u : 0u);
    EXPECT_EQ(m.FileExists(kShortcut), c.remains);
    EXPECT_TRUE(m.FileExists("C:\\WINDOWS\\Start Menu\\Programs\\Startup\\Other.lnk"));
  }
}

TEST_F(ProgramTest, NoShortcutNothingHappens) {
  frmTamsel.RemoveAutostartLink();
  EXPECT_TRUE(machine.RemoveFileCalls().empty());
}

TEST_F(ProgramTest, ShortcutIsLookedForUnderTheWindowsDirectory) {
  const std::string dir99 = "C:\\" + std::string(96, 'w');      // 99 characters: fits with its NUL
  const std::string dir100 = "C:\\" + std::string(97, 'w');     // 100: does not
  const std::string dir150 = "C:\\" + std::string(147, 'w');
  const struct {
    const char* name;
    std::function<void(SimulatedMachine&)> arrange;
    std::string shortcut;     // a plain file placed here beforehand
    bool removed;
    std::string windowsDir;   // WindowsDir afterwards
  } cases[] = {
      {"C:\\WINDOWS", [](auto&) {}, kShortcut, true, "C:\\WINDOWS\\"},
      {"other drive", [](auto& m) { m.SetWindowsDirectory("D:\\Win"); }, "D:\\Win" + kBelowWindows, true, "D:\\Win\\"},
      {"99 characters", [&](auto& m) { m.SetWindowsDirectory(dir99); }, dir99 + kBelowWindows, true, dir99 + "\\"},
      // A failing call must not turn the path into one from the root of the
      // current drive, nor a long directory into a cut-off one.
      {"call fails", [](auto& m) { m.FailWindowsDirectory(); }, kBelowWindows, false, ""},
      {"100 characters", [&](auto& m) { m.SetWindowsDirectory(dir100); }, dir100 + kBelowWindows, false, ""},
      {"150 characters", [&](auto& m) { m.SetWindowsDirectory(dir150); }, dir150 + kBelowWindows, false, ""},
      {"150 characters, cut-off path present",
       [&](auto& m) { m.SetWindowsDirectory(dir150); }, dir150.substr(0, 99) + kBelowWindows, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    c.arrange(m);
    m.AddFile(c.shortcut);
    Program program(m);
    program.frm.RemoveAutostartLink();
    EXPECT_EQ(m.FileExists(c.shortcut), !c.removed);
    EXPECT_EQ(m.RemoveFileCalls().size(), c.removed ? 1u : 0u);
    EXPECT_EQ(program.mod.WindowsDir, c.windowsDir);
  }
}

// Both Startup folders: the one under the Windows directory and the
// per-machine one Windows names today; each is logged, in a real run and
// in a dry run alike.
TEST(StartupFoldersTest, TheShortcutGoesFromBothFoldersEachLogged) {
  const std::string belowWindows = "shortcut \"" + kShortcut + "\": ";
  const std::string common = "shortcut \"" + kCommonShortcut + "\": ";
  const std::string readOnly = "not deleted (status 5)";
  const struct {
    const char* name;
    std::vector<std::string_view> arguments;  // besides /silent and the log
    std::function<void(SimulatedMachine&)> arrange;  // on top of ArrangeFound (a shortcut under Windows)
    std::vector<std::string> lines;                  // the log's shortcut lines
    bool belowWindowsRemains;
    bool commonRemains;
  } cases[] = {
      {"both", {}, [](auto& m) { m.AddFile(kCommonShortcut); }, {belowWindows + "deleted", common + "deleted"},
       false, false},
      {"only under the Windows directory", {}, [](auto&) {},
       {belowWindows + "deleted", common + "not there as a plain file"}, false, false},
      {"only in today's folder", {},
       [](auto& m) {
         m.RemoveFile(kShortcut.c_str());
         m.AddFile(kCommonShortcut);
       },
       {belowWindows + "not there as a plain file", common + "deleted"}, false, false},
      {"none", {}, [](auto& m) { m.RemoveFile(kShortcut.c_str()); },
       {belowWindows + "not there as a plain file", common + "not there as a plain file"}, false, false},
      {"the same folder, in other letter case: looked at once", {},
       [](auto& m) { m.SetCommonStartupFolder("c:\\windows\\START MENU\\Programs\\Startup"); },
       {belowWindows + "deleted"}, false, false},
      {"the folder is not known: skipped", {},
       [](auto& m) {
         m.AddFile(kCommonShortcut);
         m.FailCommonStartupFolder(-2147467259);  // E_FAIL
       },
       {belowWindows + "deleted"}, false, true},
      {"a read-only one: the failure is only logged", {},
       [](auto& m) { m.AddFile(kCommonShortcut, kFileAttributeReadonly); },
       {belowWindows + "deleted", common + readOnly}, false, true},
      {"a hidden one is not a plain file", {}, [](auto& m) { m.AddFile(kCommonShortcut, kFileAttributeHidden); },
       {belowWindows + "deleted", common + "not there as a plain file"}, false, true},
      {"the Windows directory is not known: today's folder all the same", {},
       [](auto& m) {
         m.FailWindowsDirectory();
         m.AddFile(kCommonShortcut);
       },
       {common + "deleted"}, true, false},
      {"/check: both only named", {"/check"}, [](auto& m) { m.AddFile(kCommonShortcut); },
       {belowWindows + "there; a dry run deletes nothing", common + "there; a dry run deletes nothing"}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    c.arrange(m);
    std::vector<std::string_view> arguments = c.arguments;
    arguments.push_back("/silent");
    Program program(m, ParseLogged(arguments));
    program.Run();

    const std::string log = m.FileContent(kLogPath);
    EXPECT_EQ(LogLinesBeginningWith(log, "shortcut \""), c.lines) << log;
    EXPECT_EQ(m.FileExists(kShortcut), c.belowWindowsRemains);
    EXPECT_EQ(m.FileExists(kCommonShortcut), c.commonRemains);
    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kUninstallStarted)}) << "the exit code stays";
    for (const std::string& removed : m.RemoveFileCalls()) {
      EXPECT_TRUE(removed == kShortcut || removed == kCommonShortcut) << removed;
    }
  }
}

TEST(StartupFoldersTest, WhatIsNotLookedAtIsLogged) {
  const struct {
    const char* name;
    std::function<void(SimulatedMachine&)> arrange;
    std::string line;
  } cases[] = {
      {"unknown", [](auto& m) { m.FailCommonStartupFolder(-2147467259); },
       "shortcut not looked for in the per-machine Startup folder: Windows does not name it (error -2147467259)"},
      {"the same", [](auto& m) { m.SetCommonStartupFolder("C:\\WINDOWS\\Start Menu\\Programs\\Startup"); },
       "per-machine Startup folder \"C:\\WINDOWS\\Start Menu\\Programs\\Startup\": the one under the Windows "
       "directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    c.arrange(m);
    Program program(m, ParseLogged({"/silent"}));
    program.Run();
    const std::string log = m.FileContent(kLogPath);
    EXPECT_EQ(LogLinesBeginningWith(log, c.line), std::vector<std::string>{c.line}) << log;
  }
}

TEST(StartupFoldersTest, NotFoundTouchesNeitherFolder) {
  SimulatedMachine m;
  ArrangeFound(m);
  m.AddFile(kCommonShortcut);
  m.SetText(EntryKey(1), "DisplayName", "Other");
  Program program(m, Parse({"/silent"}));
  program.Run();
  EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kNotFound)});
  EXPECT_TRUE(m.FileExists(kShortcut));
  EXPECT_TRUE(m.FileExists(kCommonShortcut));
  EXPECT_EQ(std::count(m.Calls().begin(), m.Calls().end(), "GetCommonStartupFolder"), 0);
}

}  // namespace
}  // namespace tamsel::testing
