// The processes left in the uninstaller's job: which were opened for the
// user, and why each other one is still waited for.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testsupport/simulated_machine.h"
#include "removal/left_in_job.h"

namespace tamsel::testing {
namespace {

// Has no trailing backslash, the form FindTemporaryFolders gives back. It must equal the simulated
// machine's own temporary path, since the case "both" below arranges nothing and expects it.
const std::string kTemp = "C:\\Users\\setup\\AppData\\Local\\Temp";
// The second folder is on another drive and has a space in its name, so a match has to come from
// the whole list and not just its first entry.
const std::vector<std::string> kPrevious = {"C:\\Program Files\\Quarbelt", "D:\\Shared\\Quarbelt Data"};
const std::vector<std::string> kTemporary = {kTemp, "C:\\WINDOWS\\Temp"};

// The table's programs have one visible window unless a row says otherwise, so a row with another
// result shows that its reason outweighs the window: the folder, the Windows Installer's file name
// or a program that is not known.
TEST(LeftInJobTest, OnlyAVisibleWindowOutsideEveryFolderOfTheUninstallIsOpenedForTheUser) {
  // A folder that is not known is empty, and holds nothing.
  const std::vector<std::string> unknown = {"", ""};
  SimulatedMachine n;
  const std::uint32_t anywhere = n.AddRunningProgram({.imagePath = "C:\\x.exe"});
  // If an empty folder were taken as a prefix, every path would lie in it and this program would
  // come out as kPreviousVersion or kTemporary.
  EXPECT_EQ(ClassifyLeftInJob(n, {anywhere, kErrorSuccess, "C:\\x.exe"}, unknown, unknown), LeftInJob::kOpenedForUser);

  using Program = SimulatedMachine::RunningProgram;
  // Folders match by whole path components, ignoring case: Quarbelt2 begins with Quarbelt but is
  // not inside it, while QUARBELT\bin is. The installer is likewise known by its whole file name,
  // so msiexec.exe.bak stays an ordinary program.
  const struct {
    const char* name;
    Program program;
    LeftInJob kind;
  } cases[] = {
      {"notepad with a window", {.imagePath = "C:\\WINDOWS\\notepad.exe"}, LeftInJob::kOpenedForUser},
      {"a browser with two windows", {.imagePath = "C:\\Program Files\\Browser\\browser.exe", .windows = 2},
       LeftInJob::kOpenedForUser},
      {"the shell started again", {.imagePath = "C:\\WINDOWS\\explorer.exe"}, LeftInJob::kOpenedForUser},
      {"a folder whose name only begins like the old one's",
       {.imagePath = "C:\\Program Files\\Quarbelt2\\readme.exe"}, LeftInJob::kOpenedForUser},
      {"no window", {.imagePath = "C:\\WINDOWS\\notepad.exe", .windows = 0}, LeftInJob::kNoWindow},
      {"a hidden window only", {.imagePath = "C:\\WINDOWS\\system32\\helper.exe", .hiddenWindows = true},
       LeftInJob::kNoWindow},
      {"in the old folder", {.imagePath = "C:\\Program Files\\Quarbelt\\quarbelt.exe"}, LeftInJob::kPreviousVersion},
      {"below the old folder, other letter case", {.imagePath = "c:\\program files\\QUARBELT\\bin\\q.exe"},
       LeftInJob::kPreviousVersion},
      {"in a shared uninstaller's argument's folder", {.imagePath = "D:\\Shared\\Quarbelt Data\\cleanup.exe"},
       LeftInJob::kPreviousVersion},
      {"its copy in the temporary folder", {.imagePath = kTemp + "\\~nsu1.tmp\\Un_A.exe"}, LeftInJob::kTemporary},
      {"a helper in the Windows folder's Temp", {.imagePath = "C:\\WINDOWS\\Temp\\helper.exe"},
       LeftInJob::kTemporary},
      {"the Windows Installer with its window", {.imagePath = "C:\\WINDOWS\\system32\\msiexec.exe"},
       LeftInJob::kWindowsInstaller},
      {"the Windows Installer in capitals", {.imagePath = "C:\\WINDOWS\\SysWOW64\\MSIEXEC.EXE"},
       LeftInJob::kWindowsInstaller},
      {"a program named like it but not it", {.imagePath = "C:\\Tools\\msiexec.exe.bak"}, LeftInJob::kOpenedForUser},
      {"its program not known", {.imagePath = "C:\\WINDOWS\\notepad.exe", .openError = kErrorAccessDenied},
       LeftInJob::kProgramNotKnown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    const std::uint32_t id = m.AddRunningProgram(c.program);
    // Taken from the machine's listing and not built by hand, so the row's openError reaches the
    // classification the way the listing reports it.
    const WatchedProcess process = m.ListRunningProcesses().processes.at(0);
    // An ASSERT here leaves the whole test, so the rows after a failing one are not run.
    ASSERT_EQ(process.id, id);
    EXPECT_EQ(ClassifyLeftInJob(m, process, kPrevious, kTemporary), c.kind);
  }
}

// The same process value is passed three times and only the machine changes, so the windows must
// be looked up anew at each call and an earlier kNoWindow is not final.
TEST(LeftInJobTest, AWindowThatAppearsLaterMakesItOpenedForTheUser) {
  SimulatedMachine m;
  const std::uint32_t id = m.AddRunningProgram({.imagePath = "C:\\WINDOWS\\notepad.exe", .windows = 0});
  const WatchedProcess process{id, kErrorSuccess, "C:\\WINDOWS\\notepad.exe"};
  EXPECT_EQ(ClassifyLeftInJob(m, process, kPrevious, kTemporary), LeftInJob::kNoWindow);
  // The new window starts hidden, which is why the next result is still kNoWindow until
  // ShowWindow.
  const WindowHandle window = m.AddWindow(id);
  EXPECT_EQ(ClassifyLeftInJob(m, process, kPrevious, kTemporary), LeftInJob::kNoWindow) << "hidden still";
  m.ShowWindow(window);
  EXPECT_EQ(ClassifyLeftInJob(m, process, kPrevious, kTemporary), LeftInJob::kOpenedForUser);
}

// The order is fixed: the temporary path first, then Temp below the Windows folder. A folder that
// cannot be read leaves its own place empty and the other one intact; the Windows folder of 803
// characters gives an empty text, not a shortened path.
TEST(LeftInJobTest, TheTemporaryFoldersAreThisProgramsAndTheWindowsFolders) {
  const struct {
    const char* name;
    std::function<void(SimulatedMachine&)> arrange;
    std::vector<std::string> folders;
  } cases[] = {
      {"both", [](auto&) {}, {kTemp, "C:\\WINDOWS\\Temp"}},
      {"another drive", [](auto& m) {
         m.SetTempPath("D:\\T\\");
         m.SetWindowsDirectory("E:\\Win");
       },
       {"D:\\T", "E:\\Win\\Temp"}},
      {"a drive's root stays whole", [](auto& m) { m.SetTempPath("D:\\"); }, {"D:\\", "C:\\WINDOWS\\Temp"}},
      // The longest GetTempPathW answers: MAX_PATH + 1 characters, here
      // each three bytes in UTF-8.
      {"the longest temporary folder still fits",
       [](auto& m) {
         // The loop stops at 774 bytes: 3 for the drive's root and 257 characters of 3 bytes each.
         // That is 260 characters, and the backslash added below makes 261, which is MAX_PATH + 1.
         std::string longest = "C:\\";
         while (longest.size() < 3 + 3 * 257) longest += "\xE8\xBD\xAF";
         m.SetTempPath(longest + "\\");
       },
       {"C:\\" + [] {
          // Builds the same 257 characters, 771 bytes, without the closing backslash, which the
          // result must have lost.
          std::string units;
          while (units.size() < 3 * 257) units += "\xE8\xBD\xAF";
          return units;
        }(),
        "C:\\WINDOWS\\Temp"}},
      {"the temporary folder unknown", [](auto& m) { m.FailTempPath(); }, {"", "C:\\WINDOWS\\Temp"}},
      {"the Windows folder unknown", [](auto& m) { m.FailWindowsDirectory(); }, {kTemp, ""}},
      {"a Windows folder too long to read", [](auto& m) { m.SetWindowsDirectory("C:\\" + std::string(800, 'w')); },
       {kTemp, ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    c.arrange(m);
    const TemporaryFolders found = FindTemporaryFolders(m);
    // Compares count and order as well as the texts, so an unknown folder has to be present as an
    // empty entry and may not be dropped.
    EXPECT_EQ(std::vector<std::string>(found.begin(), found.end()), c.folders);
  }
}

}  // namespace
}  // namespace tamsel::testing
