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

// One row of the table below: the switches and machine of one run, and what is checked once it is
// over. timeoutMs is the switch's seconds times 1000, so /wait=6 gives 6000; a bare /wait gives
// kInfiniteWait.
struct WaitCase {
  const char* name;
  std::vector<std::string_view> arguments;
  std::function<void(SimulatedMachine&)> arrange;  // on top of ArrangeFound
  unsigned exitCode;
  std::uint32_t timeoutMs;  // handed to WaitWatched
  bool entryRemains;
};

// The copy ends 5000 ms after the start. A limit of 6000 covers that, so the wait ends at 5000
// with the entry gone; a limit of 2000 stops the clock at 2000 with the entry still there. The
// longest limit, 86400 s, is 86400000 ms, and the program there runs one millisecond longer. A
// failed wait shares its exit code with one that timed out.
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
       // The started process ends at once and the wait does not cover its copy, so the clock stays
       // short of 5000 ms and the entry is found still registered.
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

// Runs each row with and without the window, as the outcome must be the same. Each run needs its
// own machine, because a run removes the shortcut and may remove the entry.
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
      // Asserted, not just expected, because the next lines read the first element; the same holds
      // for the waits below.
      ASSERT_EQ(m.WatchedStarts().size(), 1u);
      EXPECT_EQ(m.WatchedStarts()[0].commandLine, "\"" + kUninstaller + "\" /u");
      EXPECT_EQ(m.WatchedStarts()[0].showCommand, kSwShowNormal);
      ASSERT_EQ(m.Waits().size(), 1u);
      EXPECT_EQ(m.Waits()[0].timeoutMs, c.timeoutMs);
      EXPECT_EQ(m.OpenWatches(), 0u);
      // Checked before the key is opened below, which would add a handle of the test's own.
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

// Uses UninstallWait directly, so that entry 1 can be changed between the start and the wait. The
// rows show which DisplayName counts as still registered: the product's name as text, with or
// without a version, in the same letter case. Another text, a number or no readable value counts
// as uninstalled.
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
    // No behaviour is set for the uninstaller, so it has ended when Start returns and the entry
    // alone is left to decide the exit code.
    ASSERT_EQ(wait.Start(kUninstaller).error, kErrorSuccess);
    c.arrange(m);
    EXPECT_EQ(Number(wait.Wait(FoundEntry(program.mod, "ST5UNST #1"))), c.exitCode);
    // The wait object is still alive here, so it was Wait that closed the watch and not a
    // destructor.
    EXPECT_EQ(m.OpenWatches(), 0u);
    EXPECT_TRUE(m.OpenKeys().empty());
  }
}

// Runs the whole program once and checks the order of its steps, first as the window saw them,
// then as the machine did.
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

  // Start, shortcut, then the window leaves the band, then the wait, then
  // the entry is read again, then the work left for the restart (its key
  // does not exist on this machine), and the watch is closed.
  const auto& calls = m.Calls();
  const auto start = std::find(calls.begin(), calls.end(), "StartWatched");
  ASSERT_NE(start, calls.end());
  const std::vector<std::string> after(start, calls.end());
  // The copy has removed the entry by the time it is read again, so that open fails; the query and
  // the close still follow on a zero key. They appear here because the machine notes a call's name
  // before it checks the handle.
  const std::vector<std::string> expected = {
      "StartWatched",  "GetWindowsDirectoryW", "PlainFileExists",  "RemoveFile",    "SetWindowPos",
      "WaitWatched",   "RegOpenKeyExW",        "RegQueryValueExW", "RegCloseKey",   "RegOpenKeyExW",
      "RegCloseKey",   "CloseWatch"};
  EXPECT_EQ(after, expected);
}

// Main alone carries a silent run to its end: no click is needed, and the window is not even
// loaded.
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

// With a window, a failed start leaves the program open with its message until the next click,
// which ends it with the code; a silent run ends at once with the same code. The machine answers
// an empty command and a missing uninstaller with the same status, yet their exit codes differ, so
// the program must go by more than the status.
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

// Tests the helper that the log checks below rely on: a line ends at CR LF and its stamp is taken
// off. A line too short for a whole stamp gives an empty text instead of vanishing. Bare line
// feeds do not split, so the second stamp stays inside the one line.
TEST(WaitTest, LogLinesAreReadAlsoWithoutTheLastLineEnd) {
  const std::string stamp = "2024-05-06 07:08:09.010 ";
  const struct {
    const char* name;
    std::string log;
    std::vector<std::string> lines;
  } cases[] = {
      {"every line ended", stamp + "a\r\n" + stamp + "b\r\n", {"a", "b"}},
      {"the last line without its end", stamp + "a\r\n" + stamp + "b", {"a", "b"}},
      {"a cut stamp", stamp + "a\r\n2024-05", {"a", ""}},
      {"bare line feeds only", stamp + "a\n" + stamp + "b\n", {"a\n" + stamp + "b\n"}},
      {"empty", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LogLinesBeginningWith(c.log, ""), c.lines);
  }
}

// After a wait that ran out or failed, the log lists the processes of the watch that still run.
// Ids follow the order of creation in steps of 4: the started process is 420, its copies 424 and
// 428. With a limit of 2000 ms, a process with runsMs 3000 is listed and one with 1000 is not.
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
         // The failed wait does not move the clock, so both processes still run when they are
         // listed, though a bare /wait has no limit that could run out.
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
    // The three lines besides the list are the wait's, the entry's and the exit code's. Asserted,
    // because the indexes below count back from the end and would drop below zero in a shorter
    // log.
    ASSERT_GE(lines.size(), c.still.size() + 3);
    // No row removes the entry, so the wait in which everything ended gives 6, and the rows with a
    // list give 7.
    EXPECT_EQ(lines.back(), c.still.empty() ? "exit code 6" : "exit code 7");
    if (!c.still.empty()) {
      // With two listed lines among n, the wait's line is at n - 5, the list at n - 4 and n - 3,
      // the entry's line at n - 2 and the exit code at n - 1.
      EXPECT_TRUE(lines[lines.size() - c.still.size() - 3].starts_with("wait ")) << log;
      EXPECT_TRUE(lines[lines.size() - 2].starts_with("after the time ran out, ST5UNST #1: ")) << log;
    }
    EXPECT_EQ(m.OpenWatches(), 0u);
  }
}

// The list is made for the log alone: the process outlasts the 2000 ms and the exit code is the
// usual one, yet the machine is not asked for the processes.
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
