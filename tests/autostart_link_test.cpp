#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "program_fixture.h"

namespace tamsel::testing {
namespace {

// Begins with a backslash, so it is appended to a directory that has none at its end.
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

}  // namespace
}  // namespace tamsel::testing
