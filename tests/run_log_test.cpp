// /log=PATH: the run's record, a time-stamped line per event, appended to
// the file; a log that cannot be opened or written changes nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "flow/program_version.h"

namespace tamsel::testing {
namespace {

using Behaviour = SimulatedMachine::ProgramBehaviour;

// The text SetLocalTime({2024, 5, 6, 7, 8, 9, 10}) must produce: month, day and time are padded to
// two digits, milliseconds to three, so 10 ms reads .010. A test that builds its expectation with
// Lines or NewLog has to set that time on its machine before the run.
const std::string kStamp = "2024-05-06 07:08:09.010 ";
// Ends with the log switch, because the line repeats the command line in the order given. Tests
// that pass more arguments append them, each after one space, as in kVersionLine + " /silent".
const std::string kVersionLine = "tamsel " + std::string(kProgramVersion) + ", command line: tamsel.exe " + kLogSwitch;
// A window run's second line: which language its window speaks, and why.
const std::string kLanguageLine = "language: en (English): the display language 1033, exactly";
// The command as it stands in the registry, with the path in quotes; log lines put a further pair
// of quotes around it without escaping the inner ones.
const std::string kCommand = "\"" + kUninstaller + "\" /u";
const std::string kShortcutDeleted = "shortcut \"" + kShortcut + "\": deleted";
// Expected only in runs with /silent that get as far as reading the entry: the quiet command is
// tried first there, and UninstallString is the fallback.
const std::string kNoQuietCommand = "ST5UNST #1: QuietUninstallString not read (status 2)";
const std::string kStartingUninstallString = "starting the UninstallString";
// Opens with other words than the line after a wait that ended by itself ("after the wait, ...").
// It goes with exit code 7, where the same entry still registered after a finished wait gives 6.
const std::string kStillRegisteredAfterTime =
    "after the time ran out, ST5UNST #1: DisplayName \"Quarbelt 2.4\": still registered";

// Puts the same stamp before each text and CR LF after it, the last one included, so two results
// can be joined to describe two runs in one file.
std::string Lines(const std::vector<std::string>& texts) {
  std::string content;
  for (const auto& text : texts) content += kStamp + text + "\r\n";
  return content;
}

// A log file the run made: UTF-8's byte order mark, then the lines.
std::string NewLog(const std::vector<std::string>& texts) { return kByteOrderMark + Lines(texts); }

// One way a run can go. The table is shared: one test compares the log's lines, another repeats
// the cases with a log that fails, a third without a log. A new case is therefore run by all
// three.
struct LogCase {
  const char* name;
  // Leaves out the log switch, which the tests that want a log put in front. The views do not own
  // their text, so they need string literals or something else that outlives the table.
  std::vector<std::string_view> moreArguments;
  std::function<void(SimulatedMachine&)> arrange;  // on top of ArrangeFound
  // Has to end with the "exit code N" line, as the test compares the last line with the code the
  // program really ended with. The language line is not listed here; the test adds it for runs
  // with a window.
  std::vector<std::string> lines;                  // after the version line
};

// Built from the constants above, which must stay defined before it: within one file such objects
// are initialised from top to bottom.
const LogCase kLogCases[] = {
    {"started", {}, [](auto&) {},
     {"ST5UNST #1: DisplayName \"Quarbelt 2.4\"", "found: ST5UNST #1",
      "ST5UNST #1: UninstallString \"" + kCommand + "\"", kStartingUninstallString, "CreateProcessW \"" + kCommand + "\": started",
      kShortcutDeleted, "exit code 0"}},
    {"registry failure", {}, [](auto& m) { m.DenyWriteRights(kUninstallKey); },
     {"Uninstall key did not open (status 5)", kShortcutDeleted, "exit code 1"}},
    {"program missing", {}, [](auto& m) { m.SetText(EntryKey(1), "UninstallString", "C:\\gone.exe"); },
     {"ST5UNST #1: DisplayName \"Quarbelt 2.4\"", "found: ST5UNST #1", "ST5UNST #1: UninstallString \"C:\\gone.exe\"",
      kStartingUninstallString, "CreateProcessW \"C:\\gone.exe\" failed (error 2): not started",
      "program not found, the entry is left over; looked for \"C:\\gone.exe\"", kShortcutDeleted, "exit code 11"}},
    {"start failure, shortcut read-only", {"/silent"},
     [](auto& m) {
       // An empty command fails to start with error 2, just like the missing C:\gone.exe above,
       // but there is no program name to report as not found. Hence no "looked for" line, and exit
       // code 3 instead of 11.
       m.SetText(EntryKey(1), "UninstallString", "");
       // Makes the deletion fail with status 5. The exit code still tells of the failed start, not
       // of the shortcut.
       m.AddFile(kShortcut, kFileAttributeReadonly);
     },
     {"ST5UNST #1: DisplayName \"Quarbelt 2.4\"", "found: ST5UNST #1", kNoQuietCommand, "ST5UNST #1: UninstallString \"\"",
      kStartingUninstallString,
      "CreateProcessW \"\" failed (error 2): not started", "shortcut \"" + kShortcut + "\": not deleted (status 5)",
      "exit code 3"}},
    {"started, no shortcut, command a number", {"/silent"},
     [](auto& m) {
       // A number in place of text: the log shows it without quotes and marks it, while the
       // command that is started is its decimal text, "1234".
       m.SetDword(EntryKey(1), "UninstallString", 1234);
       // Lets the start succeed although the command is only a number, so that the case gets past
       // CreateProcessW.
       m.AnswerStartsWith(kErrorSuccess);
       // ArrangeFound has put the shortcut there. Its absence is logged, yet the run still ends
       // with 0.
       m.RemoveFile(kShortcut.c_str());
     },
     {"ST5UNST #1: DisplayName \"Quarbelt 2.4\"", "found: ST5UNST #1", kNoQuietCommand,
      "ST5UNST #1: UninstallString 1234 (a number)", kStartingUninstallString,
      "CreateProcessW \"1234\": started", "shortcut \"" + kShortcut + "\": not there as a plain file",
      "exit code 0"}},
    {"registry failure, Windows directory unknown", {"/silent"},
     [](auto& m) {
       // With the key gone the status is 2, where denied rights gave 5 in the case above; both end
       // with exit code 1.
       m.RemoveKey(kUninstallKey);
       // Without the Windows directory no path for the shortcut can be built, so the log says it
       // was not looked for, rather than that it is missing.
       m.FailWindowsDirectory();
     },
     {"Uninstall key did not open (status 2)", "shortcut not looked for: GetWindowsDirectoryW answered 0",
      "exit code 1"}},
    {"wait: the copy removes the entry", {"/wait"},
     [](auto& m) {
       // The started command ends with 0 while its copy runs on for 5000 ms and removes the entry
       // only at its end. A wait for the started process alone would find the entry still
       // registered and end with 6 instead of 0.
       m.SetProgramBehaviour(kUninstaller, {.exitCode = 0, .copies = {{.runsMs = 5000, .removesKeyAtEnd = EntryKey(1)}}});
     },
     {"ST5UNST #1: DisplayName \"Quarbelt 2.4\"", "found: ST5UNST #1",
      "ST5UNST #1: UninstallString \"" + kCommand + "\"", kStartingUninstallString, "CreateProcessW \"" + kCommand + "\": started",
      "job: the wait covers the uninstall command and every process it starts", kShortcutDeleted,
      "waiting without a time limit", "wait over: everything has ended; the started command's exit code 0",
      "after the wait, ST5UNST #1: key did not open (status 2): gone", "at restart: nothing new", "exit code 0"}},
    {"wait: cancelled", {"/wait=600", "/silent"},
     [](auto& m) { m.SetProgramBehaviour(kUninstaller, {.runsMs = 3000, .exitCode = 1}); },
     {"ST5UNST #1: DisplayName \"Quarbelt 2.4\"", "found: ST5UNST #1", kNoQuietCommand,
      "ST5UNST #1: UninstallString \"" + kCommand + "\"", kStartingUninstallString, "CreateProcessW \"" + kCommand + "\": started",
      "job: the wait covers the uninstall command and every process it starts", kShortcutDeleted,
      "waiting at most 600 s", "wait over: everything has ended; the started command's exit code 1",
      "after the wait, ST5UNST #1: DisplayName \"Quarbelt 2.4\": still registered", "exit code 6"}},
    {"wait: timed out", {"/wait=2"},
     [](auto& m) {
       // The same copy as in the case that succeeds, but 2 s run out before its 5000 ms do. The
       // started command has already ended, so the process still listed is the copy, 424; in the
       // next case it is the started process itself, 420.
       m.SetProgramBehaviour(kUninstaller, {.exitCode = 0, .copies = {{.runsMs = 5000, .removesKeyAtEnd = EntryKey(1)}}});
     },
     {"ST5UNST #1: DisplayName \"Quarbelt 2.4\"", "found: ST5UNST #1",
      "ST5UNST #1: UninstallString \"" + kCommand + "\"", kStartingUninstallString, "CreateProcessW \"" + kCommand + "\": started",
      "job: the wait covers the uninstall command and every process it starts", kShortcutDeleted,
      "waiting at most 2 s",
      "wait over: the time ran out while something still runs; the started command's exit code 0",
      "still running: process 424 \"" + kUninstaller + "\"", kStillRegisteredAfterTime, "exit code 7"}},
    {"wait: timed out on the started process", {"/wait=2"},
     [](auto& m) { m.SetProgramBehaviour(kUninstaller, {.runsMs = 9000}); },
     {"ST5UNST #1: DisplayName \"Quarbelt 2.4\"", "found: ST5UNST #1",
      "ST5UNST #1: UninstallString \"" + kCommand + "\"", kStartingUninstallString, "CreateProcessW \"" + kCommand + "\": started",
      "job: the wait covers the uninstall command and every process it starts", kShortcutDeleted,
      "waiting at most 2 s", "wait over: the time ran out while something still runs; the started command still runs",
      "still running: process 420 \"" + kUninstaller + "\"", kStillRegisteredAfterTime, "exit code 7"}},
    {"wait: no job", {"/wait"}, [](auto& m) { m.RefuseJobsWith(kErrorAccessDenied); },
     {"ST5UNST #1: DisplayName \"Quarbelt 2.4\"", "found: ST5UNST #1",
      "ST5UNST #1: UninstallString \"" + kCommand + "\"", kStartingUninstallString, "CreateProcessW \"" + kCommand + "\": started",
      "job could not be assigned (error 5): the wait covers the started process alone", kShortcutDeleted,
      "waiting without a time limit", "wait over: everything has ended; the started command's exit code 0",
      "after the wait, ST5UNST #1: DisplayName \"Quarbelt 2.4\": still registered", "exit code 6"}},
    {"wait: the wait fails", {"/wait"}, [](auto& m) { m.FailWaitsWith(kErrorInvalidParameter); },
     {"ST5UNST #1: DisplayName \"Quarbelt 2.4\"", "found: ST5UNST #1",
      "ST5UNST #1: UninstallString \"" + kCommand + "\"", kStartingUninstallString, "CreateProcessW \"" + kCommand + "\": started",
      "job: the wait covers the uninstall command and every process it starts", kShortcutDeleted,
      "waiting without a time limit",
      "wait failed (error 87); taken as the time running out; the started command's exit code 0",
      "still running: nothing any more", kStillRegisteredAfterTime, "exit code 7"}},
    {"wait: program missing", {"/wait"}, [](auto& m) { m.SetText(EntryKey(1), "UninstallString", "C:\\gone.exe"); },
     {"ST5UNST #1: DisplayName \"Quarbelt 2.4\"", "found: ST5UNST #1", "ST5UNST #1: UninstallString \"C:\\gone.exe\"",
      kStartingUninstallString, "CreateProcessW \"C:\\gone.exe\" failed (error 2): not started",
      "program not found, the entry is left over; looked for \"C:\\gone.exe\"", kShortcutDeleted, "exit code 11"}},
    {"wait: the start refused", {"/wait"}, [](auto& m) { m.FailWatchedStartsWith(kErrorAccessDenied); },
     {"ST5UNST #1: DisplayName \"Quarbelt 2.4\"", "found: ST5UNST #1",
      "ST5UNST #1: UninstallString \"" + kCommand + "\"", kStartingUninstallString,
      "CreateProcessW \"" + kCommand + "\" failed (error 5): not started", kShortcutDeleted, "exit code 3"}},
};

// Compares the whole file, so a missing, extra or reordered line fails the case.
TEST(RunLogTest, LinesForEachOutcome) {
  for (const auto& c : kLogCases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    m.SetLocalTime({2024, 5, 6, 7, 8, 9, 10});
    c.arrange(m);
    // The log switch goes first because kVersionLine has it directly after the program's name.
    std::vector<std::string_view> arguments{kLogSwitch};
    arguments.insert(arguments.end(), c.moreArguments.begin(), c.moreArguments.end());
    Program program(m, Parse(arguments));
    program.Run();

    std::vector<std::string> lines{kVersionLine};
    // For "wait: cancelled" this makes the first line end in the log switch followed by "
    // /wait=600 /silent".
    for (const auto argument : c.moreArguments) lines.front() += " " + std::string(argument);
    // Asks the parser itself whether the run has a window, so the cases need not say it: a run
    // with only /wait gets the language line, one with /silent does not.
    if (!Parse(arguments).options.Windowless()) lines.push_back(kLanguageLine);
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(m.FileContent(kLogPath), NewLog(lines));
    EXPECT_EQ(m.OpenLogs(), 0u);
    // An ASSERT, since the check below reads exitCodes[0]. It also holds the program to ending
    // exactly once. If it fails, the remaining cases are not run.
    ASSERT_EQ(program.form.exitCodes.size(), 1u);
    // Ties the table's last line to the code handed to the form, so the log cannot report one code
    // while the program ends with another.
    EXPECT_EQ(lines.back(), "exit code " + std::to_string(program.form.exitCodes[0]));
  }
}

// Gives seven entries a different reason each for not being taken. Several hold the searched name
// in a place or form that must not count, so a search that is too generous ends with another code
// than 2.
TEST(RunLogTest, EachEntryLookedAtAndWhyItWasNotRead) {
  SimulatedMachine m;
  ArrangeFound(m);
  m.SetLocalTime({2024, 12, 31, 23, 59, 59, 999});
  m.SetText(EntryKey(1), "DisplayName", "Other 1.0");
  // All 32 bits set: the number is logged as signed, hence -1 and not 4294967295.
  m.SetDword(EntryKey(2), "DisplayName", 0xFFFFFFFFu);
  // The data would match if it were text; the value's type alone rules it out.
  m.SetValue(EntryKey(3), "DisplayName", kRegBinary, "Quarbelt");
  m.SetText(EntryKey(4), "DisplayName", "Quarbelt");
  // The name of entry 4 matches, but its key cannot be opened. The search logs status 5 and goes
  // on to entry 5.
  m.DenyWriteRights(EntryKey(4));
  m.SetText(EntryKey(5), "Publisher", "Quarbelt");
  // Line breaks inside a name are written as \x0A and \x0D, so that one entry cannot spread over
  // several lines of the log.
  m.SetText(EntryKey(6), "DisplayName", "Two\nlines\r");
  m.SetText(EntryKey(7), "DisplayName", "ab");
  // The value grows between the question for its size and the reading, so the buffer made for "ab"
  // is too small and the read ends with status 234. The length 15 is the 14 characters and the
  // closing null, which a plain literal would lose in the conversion to std::string.
  m.GrowAfterSizeQuery(EntryKey(7), "DisplayName", std::string("Quarbelt grown\0", 15));
  Program program(m, Parse({kLogSwitch, "/silent"}));
  program.mod.Main();
  EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kNotFound)});

  std::vector<std::string> lines{kVersionLine + " /silent",
                                 "ST5UNST #1: DisplayName \"Other 1.0\"",
                                 "ST5UNST #2: DisplayName -1 (a number)",
                                 "ST5UNST #3: DisplayName is neither text nor a number",
                                 "ST5UNST #4: key did not open (status 5)",
                                 "ST5UNST #5: DisplayName not read (status 2)",
                                 "ST5UNST #6: DisplayName \"Two\\x0Alines\\x0D\"",
                                 "ST5UNST #7: DisplayName not read (status 234)"};
  // The search does not stop at the first gap: entries 8 to 100 do not exist, and each still gets
  // its line, 93 in all.
  for (int number = 8; number <= 100; ++number) {
    lines.push_back("ST5UNST #" + std::to_string(number) + ": key did not open (status 2)");
  }
  lines.push_back("not found: no DisplayName begins with \"Quarbelt\"");
  lines.push_back("exit code 2");
  std::string expected = kByteOrderMark;
  // Lines cannot be used here, as it puts kStamp before each text and this run has another time.
  for (const auto& text : lines) expected += "2024-12-31 23:59:59.999 " + text + "\r\n";
  EXPECT_EQ(m.FileContent(kLogPath), expected);
}

TEST(RunLogTest, AppendsToWhatIsThere) {
  SimulatedMachine m;
  ArrangeFound(m);
  m.SetLocalTime({2024, 5, 6, 7, 8, 9, 10});
  // The earlier content has no byte order mark, and none is expected after the runs: the mark
  // belongs at the start of a new file only.
  m.AddFile(kLogPath, kFileAttributeArchive, "an earlier run\r\n");
  m.RemoveKey(kUninstallKey);
  // Both runs share one machine, so the second finds what the first left: a log to add to and no
  // shortcut.
  for (int run = 0; run < 2; ++run) {
    Program program(m, Parse({kLogSwitch, "/silent"}));
    program.mod.Main();
  }
  const std::string oneRun = Lines({kVersionLine + " /silent", "Uninstall key did not open (status 2)",
                                    "shortcut \"" + kShortcut + "\": deleted", "exit code 1"});
  // Differs from the first run in the shortcut's line alone, since the first run has deleted it.
  const std::string secondRun = Lines({kVersionLine + " /silent", "Uninstall key did not open (status 2)",
                                       "shortcut \"" + kShortcut + "\": not there as a plain file", "exit code 1"});
  EXPECT_EQ(m.FileContent(kLogPath), "an earlier run\r\n" + oneRun + secondRun);
}

// The calls a run makes only for its log: the log's own, and the list of
// what still runs after a wait.
bool IsLogCall(const std::string& call) {
  return call == "OpenLogFile" || call == "AppendLogFile" || call == "CloseLogFile" || call == "GetLocalTime" ||
         call == "ListWatchedProcesses";
}

// The calls a run makes that are not the log's, nor the search for the
// command's program: a run looks for it to know the previous version's
// folders, and again for the log of a start that failed.
std::vector<std::string> WithoutLogCalls(std::vector<std::string> calls) {
  const auto isLogOrSearchCall = [](const std::string& call) {
    return IsLogCall(call) || call == "GetFileAttributesW" || call == "GetProgramFolders";
  };
  // Removing this way keeps the other calls in their order, so comparing two results also compares
  // the sequence.
  calls.erase(std::remove_if(calls.begin(), calls.end(), isLogOrSearchCall), calls.end());
  return calls;
}

// Runs each case twice on machines arranged alike, once without /log and once with a log that
// fails, and expects the same codes, window events, captions, calls and files from both.
TEST(RunLogTest, ALogThatCannotBeOpenedOrWrittenChangesNothing) {
  const struct {
    const char* name;
    std::function<void(SimulatedMachine&)> breakLog;
    std::string logPath;
  } logs[] = {
      {"open refused", [](auto& m) { m.FailLogOpensWith(kErrorAccessDenied); }, kLogPath},
      {"folder missing", [](auto&) {}, "C:\\No Such Folder\\tamsel.log"},
      {"read-only file", [](auto& m) { m.AddFile(kLogPath, kFileAttributeReadonly, "old"); }, kLogPath},
      {"writes fail", [](auto& m) { m.FailLogAppendsWith(112); }, kLogPath},
  };
  for (const auto& log : logs) {
    for (const auto& c : kLogCases) {
      SCOPED_TRACE(std::string(log.name) + ", " + c.name);
      SimulatedMachine plainMachine;
      ArrangeFound(plainMachine);
      c.arrange(plainMachine);
      // Broken on the plain machine too, although that run has no log. The read-only "old" file,
      // for one, has to exist on both sides for the file comparisons to hold.
      log.breakLog(plainMachine);
      Program plain(plainMachine, Parse(c.moreArguments));
      plain.Run();

      SimulatedMachine m;
      ArrangeFound(m);
      c.arrange(m);
      log.breakLog(m);
      // Needs a name of its own: the argument list holds only a view of it, which would dangle if
      // the text were a temporary.
      const std::string logSwitch = "/log=" + log.logPath;
      std::vector<std::string_view> arguments{logSwitch};
      arguments.insert(arguments.end(), c.moreArguments.begin(), c.moreArguments.end());
      Program logged(m, Parse(arguments));
      logged.Run();

      EXPECT_EQ(logged.form.exitCodes, plain.form.exitCodes);
      EXPECT_EQ(logged.form.events, plain.form.events);
      EXPECT_EQ(logged.form.captions, plain.form.captions);
      EXPECT_EQ(WithoutLogCalls(m.Calls()), WithoutLogCalls(plainMachine.Calls()));
      // The log file may have been made, but nothing was written into it.
      std::vector<std::string> files = m.Files();
      // The log's path is taken out of both lists, because a run whose writes fail may leave an
      // empty file that the plain run does not have.
      files.erase(std::remove(files.begin(), files.end(), log.logPath), files.end());
      std::vector<std::string> plainFiles = plainMachine.Files();
      plainFiles.erase(std::remove(plainFiles.begin(), plainFiles.end(), log.logPath), plainFiles.end());
      EXPECT_EQ(files, plainFiles);
      // For the read-only file this means "old" is still there, unchanged.
      EXPECT_EQ(m.FileContent(log.logPath), plainMachine.FileContent(log.logPath));
      // A log whose writes fail has been opened all the same and must be closed by the end.
      EXPECT_EQ(m.OpenLogs(), 0u);
    }
  }
}

// Covers the cases whose wait runs out as well: the list of processes still running is asked for
// only when there is a log to write it to.
TEST(RunLogTest, NoLogNoLogCalls) {
  for (const auto& c : kLogCases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    c.arrange(m);
    Program program(m, Parse(c.moreArguments));
    program.Run();
    EXPECT_EQ(std::count_if(m.Calls().begin(), m.Calls().end(), IsLogCall), 0);
  }
}

}  // namespace
}  // namespace tamsel::testing

namespace tamsel::testing {
namespace {

// A failed write costs its own line and no other: the log is not given up after the first error.
TEST(RunLogTest, AfterOneFailedWriteTheNextLinesStillLand) {
  for (const std::size_t failing : {std::size_t{1}, std::size_t{3}, std::size_t{5}}) {
    SCOPED_TRACE(failing);
    SimulatedMachine m;
    ArrangeFound(m);
    m.SetLocalTime({2024, 5, 6, 7, 8, 9, 10});
    // The byte order mark is the first write; the lines come after it.
    m.FailLogAppendNumber(failing + 1, 112);
    Program program(m, Parse({kLogSwitch, "/silent"}));
    program.Run();
    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kUninstallStarted)});

    std::vector<std::string> lines = {kVersionLine + " /silent",
                                      "ST5UNST #1: DisplayName \"Quarbelt 2.4\"",
                                      "found: ST5UNST #1",
                                      kNoQuietCommand,
                                      "ST5UNST #1: UninstallString \"" + kCommand + "\"",
                                      kStartingUninstallString,
                                      "CreateProcessW \"" + kCommand + "\": started",
                                      kShortcutDeleted,
                                      "exit code 0"};
    // The failing line is counted from 1 and the vector from 0. With failing = 3 the fourth write
    // fails, as the mark is the first, and index 2, "found: ST5UNST #1", is the line that goes
    // missing.
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(failing - 1));
    EXPECT_EQ(m.FileContent(kLogPath), NewLog(lines));
  }
}

// Every way the program ends with a log open writes the exit code last:
// also the window's own ways, 4 and 5, and the runtime's 9, whose line is
// written without allocating.
TEST(RunLogTest, EveryWayOutWritesTheExitCode) {
  // Given to EndRun directly, so codes can be checked without arranging a run that leads to them.
  // 4294967295 is the largest 32-bit value and the longest to write, with ten digits.
  for (const unsigned code : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 9u, 4294967295u}) {
    SCOPED_TRACE(code);
    SimulatedMachine m;
    ArrangeFound(m);
    m.SetLocalTime({2024, 5, 6, 7, 8, 9, 10});
    Program program(m, Parse({kLogSwitch}));
    // With a window, Main logs no more than the version and the language here; the search has not
    // begun. That leaves the exit code as the only line EndRun adds.
    program.mod.Main();
    program.mod.EndRun(static_cast<ExitCode>(code));
    EXPECT_EQ(m.FileContent(kLogPath), NewLog({kVersionLine, kLanguageLine, "exit code " + std::to_string(code)}));
    EXPECT_EQ(m.OpenLogs(), 0u);
  }
}

TEST(RunLogTest, AWindowThatCannotBeMadeEndsWith5AndSaysSo) {
  SimulatedMachine m;
  ArrangeFound(m);
  m.SetLocalTime({2024, 5, 6, 7, 8, 9, 10});
  Program program(m, Parse({kLogSwitch}));
  // Has to be set before Main, which is where the window is loaded.
  program.form.loadFails = true;
  program.mod.Main();
  EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kWindowFailure)});
  EXPECT_EQ(program.form.events, (std::vector<std::string>{"load", "end"}));
  EXPECT_EQ(m.FileContent(kLogPath), NewLog({kVersionLine, kLanguageLine, "exit code 5"}));
  // The run ended before any work was done, so the shortcut must not have been touched.
  EXPECT_TRUE(m.FileExists(kShortcut));
}

// Uses RunLog without a program around it, to reach times that no real clock gives.
TEST(RunLogTest, TheExitCodeLineKeepsAStampOfAnyWidth) {
  SimulatedMachine m;
  ArrangeFound(m);
  // The largest value of a 16-bit field in all seven places. Padding is a minimum width only, so
  // the stamp grows from the usual 24 characters to 42 and nothing may be cut off.
  m.SetLocalTime({65535, 65535, 65535, 65535, 65535, 65535, 65535});
  RunLog log(m);
  log.Open(kLogPath);
  log.WriteExitCode(4294967295u);
  // Shows that the exit code's line, which is written in its own way, leaves the log fit for
  // ordinary lines after it.
  log.Write("after");
  log.Close();
  const std::string stamp = "65535-65535-65535 65535:65535:65535.65535 ";
  EXPECT_EQ(m.FileContent(kLogPath), kByteOrderMark + stamp + "exit code 4294967295\r\n" + stamp + "after\r\n");
}

}  // namespace
}  // namespace tamsel::testing

namespace tamsel::testing {
namespace {

TEST(RunLogTest, DecimalWritesEveryNumberAsToStringWould) {
  // Covers zero, which must give "0" and not an empty text, a number ending in zero, and values
  // above the signed range, which must not turn negative.
  for (const std::uint32_t value : {0u, 7u, 10u, 33u, 1603u, 2147483648u, 4294967295u}) {
    EXPECT_EQ(Decimal(value), std::to_string(value));
  }
  // The smallest value is written as a subtraction because 2147483648 does not fit an int. It has
  // no positive counterpart in 32 bits either, so a conversion that merely negates the value would
  // overflow on it.
  for (const std::int32_t value : {0, -1, 2, -5, 234, 2147483647, -2147483647 - 1}) {
    EXPECT_EQ(Decimal(value), std::to_string(value));
  }
}

}  // namespace
}  // namespace tamsel::testing
