// /wait: the uninstall command starts watched; the program waits for it and
// every process it starts, then looks at the found entry again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "program_fixture.h"

namespace tamsel::testing {
namespace {

using Behaviour = SimulatedMachine::ProgramBehaviour;

// Many uninstallers start a copy of themselves and end at once; the copy
// does the work and removes the entry.
const Behaviour kCopyRemovesEntry = {.exitCode = 0, .copies = {{.runsMs = 5000, .removesKeyAtEnd = EntryKey(1)}}};
// The user cancels: everything ends, the entry stays.
const Behaviour kCancelled = {.runsMs = 3000, .exitCode = 1};

struct WaitCase {
  const char* name;
  std::vector<std::string_view> arguments;
  std::function<void(SimulatedMachine&)> arrange;  // on top of ArrangeFound
  unsigned exitCode;
  std::uint32_t timeoutMs;  // handed to WaitWatched
  bool entryRemains;
};

const WaitCase kWaitCases[] = {
    {"copy removes the entry", {"/wait"}, [](auto& m) { m.SetProgramBehaviour(kUninstaller, kCopyRemovesEntry); },
     Number(ExitCode::kUninstallStarted), kInfiniteWait, false},
    {"copy removes the entry within the limit", {"/wait=6"},
     [](auto& m) { m.SetProgramBehaviour(kUninstaller, kCopyRemovesEntry); }, Number(ExitCode::kUninstallStarted), 6000, false},
    {"cancelled", {"/wait"}, [](auto& m) { m.SetProgramBehaviour(kUninstaller, kCancelled); }, Number(ExitCode::kStillRegistered),
     kInfiniteWait, true},
    {"ends at once and leaves the entry", {"/wait=600"}, [](auto&) {}, Number(ExitCode::kStillRegistered), 600000, true},
    {"copy outlasts the limit", {"/wait=2"}, [](auto& m) { m.SetProgramBehaviour(kUninstaller, kCopyRemovesEntry); },
     Number(ExitCode::kWaitTimedOut), 2000, true},
    {"longest limit", {"/wait=86400"},
     [](auto& m) { m.SetProgramBehaviour(kUninstaller, {.runsMs = 86400001, .removesKeyAtEnd = EntryKey(1)}); },
     Number(ExitCode::kWaitTimedOut), 86400000, true},
    {"no job: the started process alone is waited for", {"/wait"},
     [](auto& m) {
       m.SetProgramBehaviour(kUninstaller, kCopyRemovesEntry);
       m.RefuseJobsWith(kErrorAccessDenied);
     },
     Number(ExitCode::kStillRegistered), kInfiniteWait, true},
    {"no job, the started process removes the entry", {"/wait"},
     [](auto& m) {
       m.SetProgramBehaviour(kUninstaller, {.runsMs = 4000, .removesKeyAtEnd = EntryKey(1)});
       m.RefuseJobsWith(kErrorAccessDenied);
     },
     Number(ExitCode::kUninstallStarted), kInfiniteWait, false},
    {"the wait fails", {"/wait"},
     [](auto& m) {
       m.SetProgramBehaviour(kUninstaller, kCopyRemovesEntry);
       m.FailWaitsWith(kErrorInvalidHandle);
     },
     Number(ExitCode::kWaitTimedOut), kInfiniteWait, true},
};

TEST(WaitTest, OutcomesAfterTheWait) {
  for (const bool silent : {false, true}) {
    for (const auto& c : kWaitCases) {
      SCOPED_TRACE(std::string(c.name) + (silent ? " (silent)" : ""));
      SimulatedMachine m;
      ArrangeFound(m);
      c.arrange(m);
      std::vector<std::string_view> arguments = c.arguments;
      if (silent) arguments.push_back("/silent");
      Program program(m, Parse(arguments));
      program.Run();

      EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{c.exitCode});
      EXPECT_TRUE(m.ProcessStarts().empty());  // no unwatched start
      ASSERT_EQ(m.WatchedStarts().size(), 1u);
      EXPECT_EQ(m.WatchedStarts()[0].commandLine, "\"" + kUninstaller + "\" /u");
      EXPECT_EQ(m.WatchedStarts()[0].showCommand, kSwShowNormal);
      // Waits that also wake at each change of the job's processes, the
      // first with the whole limit.
      EXPECT_TRUE(m.Waits().empty());
      ASSERT_FALSE(m.ChangeWaits().empty());
      EXPECT_EQ(m.ChangeWaits()[0].timeoutMs, c.timeoutMs);
      EXPECT_EQ(m.OpenWatches(), 0u);
      EXPECT_EQ(m.OpenKeys(), std::vector<std::string>{});
      EXPECT_FALSE(m.FileExists(kShortcut));
      RegKey key = 0;
      EXPECT_EQ(m.RegOpenKeyExW(kHkeyLocalMachine, EntryKey(1).c_str(), 0, kKeyQueryValue, &key) == 0,
                c.entryRemains);
      m.RegCloseKey(key);
      // The button's message and state are the waiting ones until the end.
      if (!silent) {
        EXPECT_EQ(program.mod.MessageText, std::string(kWaitingMessage));
      }
    }
  }
}

TEST(WaitTest, AfterEverythingEndedTheEntryDecides) {
  const struct {
    const char* name;
    std::function<void(SimulatedMachine&)> arrange;  // entry 1 as it is after the wait
    unsigned exitCode;
  } cases[] = {
      {"still Quarbelt", [](auto&) {}, Number(ExitCode::kStillRegistered)},
      {"still Quarbelt, name alone", [](auto& m) { m.SetText(EntryKey(1), "DisplayName", "Quarbelt"); },
       Number(ExitCode::kStillRegistered)},
      {"another product now", [](auto& m) { m.SetText(EntryKey(1), "DisplayName", "Other 1.0"); },
       Number(ExitCode::kUninstallStarted)},
      {"other letter case", [](auto& m) { m.SetText(EntryKey(1), "DisplayName", "quarbelt 2.4"); },
       Number(ExitCode::kUninstallStarted)},
      {"a number", [](auto& m) { m.SetDword(EntryKey(1), "DisplayName", 7); }, Number(ExitCode::kUninstallStarted)},
      {"DisplayName gone", [](auto& m) { m.SetValue(EntryKey(1), "DisplayName", kRegNone, ""); },
       Number(ExitCode::kUninstallStarted)},
      {"entry gone", [](auto& m) { m.RemoveKey(EntryKey(1)); }, Number(ExitCode::kUninstallStarted)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    Program program(m, Parse({"/wait", "/silent"}));
    UninstallWait wait(m, program.mod.Log, program.mod.Switches);
    ASSERT_EQ(wait.Start(kUninstaller).error, kErrorSuccess);
    c.arrange(m);
    EXPECT_EQ(Number(wait.Wait(FoundEntry(program.mod, "ST5UNST #1"), {})), c.exitCode);
    EXPECT_EQ(m.OpenWatches(), 0u);
    EXPECT_TRUE(m.OpenKeys().empty());
  }
}

TEST(WaitTest, WhileWaitingTheWindowSaysSoDisablesItsButtonAndLeavesTheTopmostBand) {
  SimulatedMachine m;
  ArrangeFound(m);
  m.SetProgramBehaviour(kUninstaller, kCopyRemovesEntry);
  Program program(m, Parse({"/wait"}));
  program.Run();

  EXPECT_EQ(program.form.events,
            (std::vector<std::string>{"load", "caption", "show", "caption", "disable", "end"}));
  EXPECT_EQ(program.form.captions.back(), Message(TextId::kWaiting));
  EXPECT_FALSE(program.form.buttonEnabled);
  ASSERT_EQ(m.WindowPosCalls().size(), 2u);
  const auto& call = m.WindowPosCalls()[1];
  EXPECT_EQ(call.window, RecordingForm::kHandle);
  EXPECT_EQ(call.insertAfter, kHwndNoTopmost);
  EXPECT_EQ(call.x, 0);
  EXPECT_EQ(call.y, 0);
  EXPECT_EQ(call.cx, 0);
  EXPECT_EQ(call.cy, 0);
  EXPECT_EQ(call.flags, kSwpNoMove | kSwpNoSize | kSwpNoActivate);

  // Start, shortcut, then the window leaves the band, then the wait: at
  // the first change (the started process ended) the entry is looked at
  // and still there, so the wait goes on until the copy ends; then the
  // entry is read again, then the work left for the restart (its key does
  // not exist on this machine), and the watch is closed.
  const auto& calls = m.Calls();
  const auto start = std::find(calls.begin(), calls.end(), "StartWatched");
  ASSERT_NE(start, calls.end());
  const std::vector<std::string> after(start, calls.end());
  const std::vector<std::string> expected = {
      "StartWatched",  "GetWindowsDirectoryW", "PlainFileExists",  "RemoveFile",    "GetCommonStartupFolder",
      "CompareStringOrdinal", "PlainFileExists", "SetWindowPos", "GetTickCount", "WaitWatchedOrChange",
      "RegOpenKeyExW", "RegQueryValueExW", "RegQueryValueExW", "RegCloseKey", "WaitWatchedOrChange",
      "RegOpenKeyExW",        "RegQueryValueExW", "RegCloseKey",   "RegOpenKeyExW",
      "RegCloseKey",   "CloseWatch"};
  EXPECT_EQ(after, expected);
}

TEST(WaitTest, SilentWaitTouchesNoWindow) {
  SimulatedMachine m;
  ArrangeFound(m);
  m.SetProgramBehaviour(kUninstaller, kCopyRemovesEntry);
  Program program(m, Parse({"/silent", "/wait"}));
  program.mod.Main();
  EXPECT_EQ(program.form.events, std::vector<std::string>{"end"});
  EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kUninstallStarted)});
  EXPECT_TRUE(m.WindowPosCalls().empty());
}

TEST(WaitTest, StartFailureIsExit3Or11WithTheUsualMessageAndNoWait) {
  const struct {
    const char* name;
    std::function<void(SimulatedMachine&)> arrange;
    unsigned exitCode;
  } cases[] = {
      {"uninstaller missing", [](auto& m) { m.SetText(EntryKey(1), "UninstallString", "C:\\gone\\unins.exe"); },
       Number(ExitCode::kProgramMissing)},
      {"folder missing", [](auto& m) { m.FailWatchedStartsWith(kErrorPathNotFound); }, Number(ExitCode::kProgramMissing)},
      {"empty command", [](auto& m) { m.SetText(EntryKey(1), "UninstallString", ""); }, Number(ExitCode::kStartFailure)},
      {"CreateProcessW refuses", [](auto& m) { m.FailWatchedStartsWith(kErrorAccessDenied); }, Number(ExitCode::kStartFailure)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    c.arrange(m);
    Program program(m, Parse({"/wait=30"}));
    program.mod.Main();
    program.frm.cmdOK_Click();
    EXPECT_TRUE(program.form.exitCodes.empty());
    EXPECT_EQ(program.mod.MessageText, kStartFailureMessage);
    EXPECT_TRUE(program.form.buttonEnabled);
    EXPECT_EQ(m.WatchedStarts().size(), 1u);
    EXPECT_TRUE(m.Waits().empty());
    EXPECT_EQ(m.WindowPosCalls().size(), 1u);  // only the load's topmost call
    EXPECT_FALSE(m.FileExists(kShortcut));      // removed whatever the start's result
    program.frm.cmdOK_Click();
    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{c.exitCode});

    SimulatedMachine silentMachine;
    ArrangeFound(silentMachine);
    c.arrange(silentMachine);
    Program silent(silentMachine, Parse({"/wait=30", "/silent"}));
    silent.mod.Main();
    EXPECT_EQ(silent.form.events, std::vector<std::string>{"end"});
    EXPECT_EQ(silent.form.exitCodes, std::vector<unsigned>{c.exitCode});
  }
}

}  // namespace
}  // namespace tamsel::testing

namespace tamsel::testing {
namespace {

TEST(WaitTest, LogLinesAreReadAlsoWithoutTheLastLineEnd) {
  const std::string stamp = "2024-05-06 07:08:09.010 +01:00 [pid 16] ";
  const struct {
    const char* name;
    std::string log;
    std::vector<std::string> lines;
  } cases[] = {
      {"every line ended", stamp + "a\r\n" + stamp + "b\r\n", {"a", "b"}},
      {"the last line without its end", stamp + "a\r\n" + stamp + "b", {"a", "b"}},
      {"a cut stamp", stamp + "a\r\n2024-05", {"a", ""}},
      {"a stamp cut after its id", stamp + "a\r\n2024-05-06 07:08:09.010 +01:00 [pid 16]", {"a", ""}},
      {"ids of any length", "2024-05-06 07:08:09.010 -05:45 [pid 4294967295] a\r\n" + stamp + "b] c", {"a", "b] c"}},
      {"bare line feeds only", stamp + "a\n" + stamp + "b\n", {"a\n" + stamp + "b\n"}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LogLinesBeginningWith(c.log, ""), c.lines);
  }
}

TEST(WaitTest, AWaitThatEndsWith7ListsWhatStillRuns) {
  const std::string copy = "C:\\Users\\setup\\AppData\\Local\\Temp\\Un_A.exe";
  const std::string survey = "C:\\Program Files\\Browser\\browser.exe";
  const std::string uninstaller = "still running: process 420 \"" + kUninstaller + "\"";
  const struct {
    const char* name;
    std::vector<std::string_view> arguments;
    std::function<void(SimulatedMachine&)> arrange;  // on top of ArrangeFound
    std::vector<std::string> still;                  // the log's "still running" lines
  } cases[] = {
      {"the started command asks and nobody answers", {"/wait=2"},
       [](auto& m) { m.SetProgramBehaviour(kUninstaller, {.runsMs = 900000}); }, {uninstaller}},
      {"its copy in the temporary folder, and a page it opened", {"/wait=2", "/silent"},
       [&](auto& m) {
         m.SetProgramBehaviour(kUninstaller, {.copies = {{.runsMs = 5000, .imagePath = copy},
                                                         {.runsMs = 900000, .imagePath = survey}}});
       },
       {"still running: process 424 \"" + copy + "\"", "still running: process 428 \"" + survey + "\""}},
      {"a copy that ended in time is not listed", {"/wait=2"},
       [&](auto& m) {
         m.SetProgramBehaviour(kUninstaller, {.runsMs = 3000, .copies = {{.runsMs = 1000, .imagePath = copy}}});
       },
       {uninstaller}},
      {"a process that cannot be opened is listed by its id", {"/wait=2"},
       [&](auto& m) {
         m.SetProgramBehaviour(kUninstaller,
                               {.runsMs = 3000, .copies = {{.runsMs = 5000, .openError = kErrorAccessDenied}}});
       },
       {uninstaller, "still running: process 424, its program not known (error 5)"}},
      {"without a job only the started process is known", {"/wait=2"},
       [&](auto& m) {
         m.SetProgramBehaviour(kUninstaller, {.runsMs = 3000, .copies = {{.runsMs = 5000, .imagePath = copy}}});
         m.RefuseJobsWith(kErrorAccessDenied);
       },
       {uninstaller}},
      {"the list itself fails", {"/wait=2"},
       [](auto& m) {
         m.SetProgramBehaviour(kUninstaller, {.runsMs = 3000});
         m.FailProcessListsWith(kErrorAccessDenied);
       },
       {"still running: not known, the list failed (error 5)"}},
      {"the wait failed while everything runs", {"/wait"},
       [&](auto& m) {
         m.SetProgramBehaviour(kUninstaller, {.runsMs = 3000, .copies = {{.runsMs = 5000, .imagePath = copy}}});
         m.FailWaitsWith(kErrorInvalidParameter);
       },
       {uninstaller, "still running: process 424 \"" + copy + "\""}},
      {"the wait failed after everything ended", {"/wait"}, [](auto& m) { m.FailWaitsWith(kErrorInvalidParameter); },
       {"still running: nothing any more"}},
      {"ended in time: nothing is listed", {"/wait=6"},
       [&](auto& m) { m.SetProgramBehaviour(kUninstaller, {.copies = {{.runsMs = 5000, .imagePath = copy}}}); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    c.arrange(m);
    Program program(m, ParseLogged(c.arguments));
    program.Run();

    const std::string log = m.FileContent(kLogPath);
    EXPECT_EQ(LogLinesBeginningWith(log, "still running: "), c.still) << log;
    // Listed after the wait's own line, then whether the entry is still
    // there, then the exit code; only on 7.
    const auto lines = LogLinesBeginningWith(log, "");
    ASSERT_GE(lines.size(), c.still.size() + 3);
    EXPECT_EQ(lines.back(), c.still.empty() ? "exit code 6" : "exit code 7");
    if (!c.still.empty()) {
      EXPECT_TRUE(lines[lines.size() - c.still.size() - 3].starts_with("wait ")) << log;
      EXPECT_TRUE(lines[lines.size() - 2].starts_with("after the time ran out, ST5UNST #1: ")) << log;
    }
    EXPECT_EQ(m.OpenWatches(), 0u);
  }
}

TEST(WaitTest, WithoutALogNothingIsListed) {
  SimulatedMachine m;
  ArrangeFound(m);
  m.SetProgramBehaviour(kUninstaller, {.runsMs = 900000});
  Program program(m, Parse({"/wait=2"}));
  program.Run();
  EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kWaitTimedOut)});
  EXPECT_EQ(std::count(m.Calls().begin(), m.Calls().end(), "ListWatchedProcesses"), 0);
}

}  // namespace
}  // namespace tamsel::testing

namespace tamsel::testing {
namespace {

using Process = SimulatedMachine::SimulatedProcess;

// Runs on after every wait of these cases: what a user opened stays open.
constexpr std::uint32_t kForever = 3600000;
const std::string kTempCopy = "C:\\Users\\setup\\AppData\\Local\\Temp\\~nsu1.tmp\\Un_A.exe";
const std::string kNotepad = "C:\\WINDOWS\\notepad.exe";
// The uninstaller's copy in the temporary folder does the work, removes
// the entry and ends 5 s after the start.
const Process kCopyRemoving = {.runsMs = 5000, .removesKeyAtEnd = EntryKey(1), .imagePath = kTempCopy};
// What the copy opens for the user just before it ends: Notepad with a note.
const Process kNotepadOpened = {
    .runsMs = kForever, .imagePath = kNotepad, .startsAfterMs = 4000, .windowAfterMs = 4200};
const std::string kNotepadLine = "opened for the user: notepad.exe (id 428), a window, outside the previous version's folders";

struct LeftRunningCase {
  const char* name;
  Behaviour uninstaller;
  std::vector<std::string_view> arguments;  // besides /silent and the log
  unsigned exitCode;
  std::uint64_t endsAtMs;                    // the simulated clock when the run ends
  std::vector<std::string> opened;           // the log's "opened for the user" lines
  std::vector<std::uint32_t> stillRunning;   // ids of the tree that run on
};

const LeftRunningCase kLeftRunningCases[] = {
    {"a window outside every folder: not waited for", {.copies = {kCopyRemoving, kNotepadOpened}}, {"/wait=60"},
     Number(ExitCode::kUninstallStarted), 5000, {kNotepadLine}, {428}},
    {"the same without a time limit", {.copies = {kCopyRemoving, kNotepadOpened}}, {"/wait"},
     Number(ExitCode::kUninstallStarted), 5000, {kNotepadLine}, {428}},
    {"a browser and the shell opened: neither waited for",
     {.copies = {kCopyRemoving,
                 {.runsMs = kForever, .imagePath = "C:\\Program Files\\Browser\\browser.exe", .startsAfterMs = 4500,
                  .windowAfterMs = 4600},
                 {.runsMs = kForever, .imagePath = "C:\\WINDOWS\\explorer.exe", .startsAfterMs = 4700,
                  .windowAfterMs = 4800}}},
     {"/wait=60"}, Number(ExitCode::kUninstallStarted), 5000,
     {"opened for the user: browser.exe (id 428), a window, outside the previous version's folders",
      "opened for the user: explorer.exe (id 432), a window, outside the previous version's folders"},
     {428, 432}},
    {"no window: waited for",
     {.copies = {kCopyRemoving, {.runsMs = 20000, .imagePath = "C:\\Tools\\helper.exe", .startsAfterMs = 4000}}},
     {"/wait=60"}, Number(ExitCode::kUninstallStarted), 20000, {}, {}},
    {"a hidden window only: waited for",
     {.copies = {kCopyRemoving,
                 {.runsMs = 20000, .imagePath = "C:\\Tools\\helper.exe", .startsAfterMs = 4000, .hiddenWindow = true}}},
     {"/wait=60"}, Number(ExitCode::kUninstallStarted), 20000, {}, {}},
    {"no window, longer than the limit: 7 as before",
     {.copies = {kCopyRemoving, {.runsMs = kForever, .imagePath = "C:\\Tools\\helper.exe", .startsAfterMs = 4000}}},
     {"/wait=60"}, Number(ExitCode::kWaitTimedOut), 60000, {}, {428}},
    {"in the temporary folder: waited for",
     {.copies = {{.runsMs = 20000, .removesKeyAtEnd = EntryKey(1), .imagePath = kTempCopy, .windowAfterMs = 100}}},
     {"/wait=60"}, Number(ExitCode::kUninstallStarted), 20000, {}, {}},
    {"in the Windows folder's Temp: waited for",
     {.copies = {kCopyRemoving,
                 {.runsMs = 20000, .imagePath = "C:\\WINDOWS\\Temp\\cleanup.exe", .startsAfterMs = 4000,
                  .windowAfterMs = 4000}}},
     {"/wait=60"}, Number(ExitCode::kUninstallStarted), 20000, {}, {}},
    {"in the old folder: waited for",
     {.copies = {kCopyRemoving,
                 {.runsMs = 20000, .imagePath = "C:\\Quarbelt\\readme.exe", .startsAfterMs = 4000,
                  .windowAfterMs = 4000}}},
     {"/wait=60"}, Number(ExitCode::kUninstallStarted), 20000, {}, {}},
    {"the Windows Installer with a window: waited for",
     {.copies = {kCopyRemoving,
                 {.runsMs = 20000, .imagePath = "C:\\WINDOWS\\system32\\msiexec.exe", .startsAfterMs = 4000,
                  .windowAfterMs = 4000}}},
     {"/wait=60"}, Number(ExitCode::kUninstallStarted), 20000, {}, {}},
    {"the entry still there: waited for, 7 as before",
     {.copies = {{.runsMs = 5000, .imagePath = kTempCopy}, kNotepadOpened}}, {"/wait=60"},
     Number(ExitCode::kWaitTimedOut), 60000, {}, {428}},
    {"the entry still there, then everything ended: 6 as before",
     {.copies = {{.runsMs = 5000, .imagePath = kTempCopy},
                 {.runsMs = 30000, .imagePath = kNotepad, .startsAfterMs = 4000, .windowAfterMs = 4200}}},
     {"/wait=60"}, Number(ExitCode::kStillRegistered), 30000, {}, {}},
    {"the started process still running: waited for",
     {.runsMs = 20000,
      .removesKeyAtEnd = EntryKey(1),
      .copies = {{.runsMs = kForever, .imagePath = kNotepad, .startsAfterMs = 1000, .windowAfterMs = 1000}}},
     {"/wait=60"}, Number(ExitCode::kUninstallStarted), 20000,
     {"opened for the user: notepad.exe (id 424), a window, outside the previous version's folders"}, {424}},
    // Looked at again each second while Notepad has no window yet.
    {"a window that appears later",
     {.copies = {kCopyRemoving,
                 {.runsMs = kForever, .imagePath = kNotepad, .startsAfterMs = 4000, .windowAfterMs = 7500}}},
     {"/wait=60"}, Number(ExitCode::kUninstallStarted), 8000, {kNotepadLine}, {428}},
    {"a window later than the limit: 7",
     {.copies = {kCopyRemoving,
                 {.runsMs = kForever, .imagePath = kNotepad, .startsAfterMs = 4000, .windowAfterMs = 70000}}},
     {"/wait=60"}, Number(ExitCode::kWaitTimedOut), 60000, {}, {428}},
    // A launcher without a window starts Notepad and ends: only then is
    // the uninstall over.
    {"a process that starts another",
     {.copies = {kCopyRemoving, {.runsMs = 9000, .imagePath = "C:\\Tools\\launcher.exe", .startsAfterMs = 3000},
                 {.runsMs = kForever, .imagePath = kNotepad, .startsAfterMs = 8000, .windowAfterMs = 8000}}},
     {"/wait=60"}, Number(ExitCode::kUninstallStarted), 9000,
     {"opened for the user: notepad.exe (id 432), a window, outside the previous version's folders"}, {432}},
    // For a moment, the entry gone, nothing is in the job, and a process
    // joins later: the uninstall is not over on an empty list.
    {"nothing in the job for a moment",
     {.removesKeyAtEnd = EntryKey(1),
      .copies = {{.runsMs = 9000, .imagePath = "C:\\Tools\\helper.exe", .startsAfterMs = 3000}}},
     {"/wait=60"}, Number(ExitCode::kUninstallStarted), 9000, {}, {}},
    // A change at the limit's last moment: looked at, and then the time
    // has run out, without a moment more.
    {"a change at the limit's end: 7 at the limit",
     {.copies = {{.runsMs = 5000, .imagePath = kTempCopy},
                 {.runsMs = 9000, .imagePath = "C:\\Tools\\helper.exe"}}},
     {"/wait=5"}, Number(ExitCode::kWaitTimedOut), 5000, {}, {428}},
    // The looks for a window come each second while more than a second is
    // left: a window in the last second is not seen before the limit.
    {"a window in the last second of the limit: 7",
     {.copies = {{.runsMs = 1000, .removesKeyAtEnd = EntryKey(1), .imagePath = kTempCopy},
                 {.runsMs = kForever, .imagePath = kNotepad, .startsAfterMs = 900, .windowAfterMs = 1500}}},
     {"/wait=2"}, Number(ExitCode::kWaitTimedOut), 2000, {}, {428}},
    {"a program whose path is not known: waited for",
     {.copies = {kCopyRemoving,
                 {.runsMs = 20000, .imagePath = kNotepad, .openError = kErrorAccessDenied, .startsAfterMs = 4000,
                  .windowAfterMs = 4000}}},
     {"/wait=60"}, Number(ExitCode::kUninstallStarted), 20000, {}, {}},
};

TEST(WaitTest, TheUninstallIsOverOnceOnlyWhatItOpenedForTheUserRuns) {
  for (const auto& c : kLeftRunningCases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    m.SetProgramBehaviour(kUninstaller, c.uninstaller);
    std::vector<std::string_view> arguments = c.arguments;
    arguments.push_back("/silent");
    Program program(m, ParseLogged(arguments));
    program.Run();

    const std::string log = m.FileContent(kLogPath);
    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{c.exitCode}) << log;
    EXPECT_EQ(m.ClockMs(), c.endsAtMs) << log;
    EXPECT_EQ(LogLinesBeginningWith(log, "opened for the user: "), c.opened) << log;
    // What runs on was never ended nor asked: no message was sent, and
    // nothing was waited for after the uninstall was over.
    for (const std::uint32_t id : c.stillRunning) EXPECT_TRUE(m.TreeProcessRunning(id)) << id;
    EXPECT_TRUE(m.SentMessages().empty());
    EXPECT_TRUE(m.ProcessWaits().empty());
    EXPECT_EQ(m.OpenWatches(), 0u);
    // The Windows folder is asked for once for the shortcut and at most
    // once more, for its Temp, however often the wait looks.
    EXPECT_LE(std::count(m.Calls().begin(), m.Calls().end(), "GetWindowsDirectoryW"), 2);
    if (!c.opened.empty()) {
      EXPECT_NE(m.ChangeWaits().back().end, WaitEnd::AllEnded) << "the end of what was opened is not waited for";
      const auto lines = LogLinesBeginningWith(log, "");
      const auto first = std::find(lines.begin(), lines.end(), c.opened.front());
      ASSERT_NE(first, lines.end());
      EXPECT_EQ(*(first - 1), "wait over: the uninstall has ended; only what it opened for the user still runs; "
                              "the started command's exit code 0");
      EXPECT_EQ(*(first + static_cast<std::ptrdiff_t>(c.opened.size())),
                "after the wait, ST5UNST #1: key did not open (status 2): gone");
    }
  }
}

// A shared uninstaller in the Windows folder, given the product's log: its
// own dialog is still open after the entry went. It is outside every
// folder of the uninstall and shows a window, but it is the started
// process: waited for.
TEST(WaitTest, TheStartedProcessIsWaitedForWhateverItShows) {
  const std::string shared = "C:\\WINDOWS\\uninst.exe";
  SimulatedMachine m;
  ArrangeFound(m);
  m.AddFile(shared);
  m.AddFile("C:\\Quarbelt\\uninst.log");
  m.SetText(EntryKey(1), "UninstallString", "\"" + shared + "\" -f \"C:\\Quarbelt\\uninst.log\"");
  m.SetProgramBehaviour(shared, {.runsMs = 20000,
                                 .copies = {{.runsMs = 3000, .removesKeyAtEnd = EntryKey(1), .imagePath = kTempCopy}},
                                 .windowAfterMs = 100});
  Program program(m, ParseLogged({"/silent", "/wait=60"}));
  program.Run();
  EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kUninstallStarted)});
  EXPECT_EQ(m.ClockMs(), 20000u);
  EXPECT_TRUE(LogLinesBeginningWith(m.FileContent(kLogPath), "opened for the user: ").empty());
}

// Without a job only the started process is followed, as before: nothing
// is known of what it started.
TEST(WaitTest, WithoutAJobTheStartedProcessAloneIsWaitedFor) {
  SimulatedMachine m;
  ArrangeFound(m);
  m.RefuseJobsWith(kErrorAccessDenied);
  m.SetProgramBehaviour(kUninstaller, {.runsMs = 3000, .removesKeyAtEnd = EntryKey(1), .copies = {kNotepadOpened}});
  Program program(m, ParseLogged({"/silent", "/wait=60"}));
  program.Run();
  EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kUninstallStarted)});
  EXPECT_EQ(m.ClockMs(), 3000u);
  EXPECT_TRUE(LogLinesBeginningWith(m.FileContent(kLogPath), "opened for the user: ").empty());
}

}  // namespace
}  // namespace tamsel::testing
