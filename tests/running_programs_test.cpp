// The previous version's programs that run when its uninstaller is about to
// start: which folders are its own, how they are asked to close and waited
// for, 12 when one will not close, what the window says, /check and the
// two switches.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "removal/previous_programs.h"
#include "program_fixture.h"
#include "translation_table.h"

namespace tamsel::testing {
namespace {

using Answer = SimulatedMachine::CloseAnswer;
using RunningProgram = SimulatedMachine::RunningProgram;

// Lies directly in C:\Quarbelt, the folder the closing tests treat as the previous version's. The
// case with C:\Quarbelt2 leans on this folder's name being a mere beginning of that one.
const std::string kQuarbeltExe = "C:\\Quarbelt\\quarbelt.exe";

// --- Which folders are the previous version's ----------------------------------

struct FolderCase {
  const char* name;
  // The uninstall command as the registry entry would hold it, with its quotes and arguments; the
  // folders are worked out from this text together with the files arranged.
  std::string command;
  std::string installLocation;
  std::function<void(SimulatedMachine&)> arrange;
  // Expected folders in order: the one found through the command comes before the one of
  // InstallLocation.
  std::vector<std::string> folders;
};

// A program or argument gives its folder only when the file exists on the machine, so most rows
// add files first. InstallLocation counts by its text alone: D:\Data\Quarbelt is expected although
// nothing is put there. Rows that expect an empty list guard against taking a shared folder for
// the program's own.
const FolderCase kFolderCases[] = {
    {"quoted program", "\"C:\\Program Files\\Quarbelt\\unins.exe\" /u", "",
     [](auto& m) { m.AddFile("C:\\Program Files\\Quarbelt\\unins.exe"); }, {"C:\\Program Files\\Quarbelt"}},
    {"unquoted program with spaces", "C:\\Program Files\\Quarbelt\\unins.exe /u", "",
     [](auto& m) { m.AddFile("C:\\Program Files\\Quarbelt\\unins.exe"); }, {"C:\\Program Files\\Quarbelt"}},
    {"program in the Windows folder, its log as argument",
     "C:\\WINDOWS\\ST6UNST.EXE -n \"C:\\Program Files\\Quarbelt\\ST6UNST.LOG\"", "",
     [](auto& m) {
       // Both files exist, yet C:\WINDOWS must not be in the result: other programs run from there
       // and would be asked to close. The log named as an argument leads to the real folder.
       m.AddFile("C:\\WINDOWS\\ST6UNST.EXE");
       m.AddFile("C:\\Program Files\\Quarbelt\\ST6UNST.LOG");
     },
     {"C:\\Program Files\\Quarbelt"}},
    {"program in the system folder named alone, an argument that is no file",
     "st6unst.exe -n C:\\nothing.log", "", [](auto& m) { m.AddFile("C:\\WINDOWS\\system32\\st6unst.exe"); }, {}},
    {"program in a folder of PATH", "unins.exe", "", [](auto& m) {
       // The program is found through PATH, but a folder of PATH holds tools of others too, so
       // finding it there gives no folder.
       m.SetPath("C:\\Tools");
       m.AddFile("C:\\Tools\\unins.exe");
     }, {}},
    {"InstallLocation besides, its trailing backslash dropped", "\"C:\\Quarbelt\\unins.exe\"", "D:\\Data\\Quarbelt\\",
     [](auto& m) { m.AddFile("C:\\Quarbelt\\unins.exe"); }, {"C:\\Quarbelt", "D:\\Data\\Quarbelt"}},
    {"InstallLocation in quotes, program missing", "\"C:\\gone\\unins.exe\"", "\"D:\\Quarbelt\"", [](auto&) {},
     {"D:\\Quarbelt"}},
    {"a drive's root is never one", "\"C:\\unins.exe\"", "D:\\", [](auto& m) { m.AddFile("C:\\unins.exe"); }, {}},
    {"nor a folder that holds the Windows folder", "\"C:\\Quarbelt\\unins.exe\"", "c:\\windows\\..",
     [](auto& m) { m.AddFile("C:\\Quarbelt\\unins.exe"); }, {"C:\\Quarbelt", "c:\\windows\\.."}},
};

TEST(PreviousVersionFoldersTest, FoldersOfTheCommandAndTheEntry) {
  for (const auto& c : kFolderCases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    c.arrange(m);
    // Compares whole vectors, so an extra folder, a repeated one or a changed order fails as well
    // as a missing one.
    EXPECT_EQ(PreviousVersionFolders(m, c.command, c.installLocation), c.folders);
  }
}

// A plain prefix comparison would take C:\Program Files\Quarbelt2\x.exe for a program of
// C:\Program Files\Quarbelt. The folder itself is not inside itself, with or without a trailing
// backslash, and an empty folder holds nothing, or every path would lie in it.
TEST(PreviousVersionFoldersTest, InsideMeansBelowAWholeFolderNameWithCaseIgnored) {
  const struct {
    const char* path;
    const char* folder;
    bool inside;
  } cases[] = {
      {"C:\\Program Files\\Quarbelt\\quarbelt.exe", "C:\\Program Files\\Quarbelt", true},
      {"C:\\PROGRAM FILES\\QUARBELT\\QUARBELT.EXE", "c:\\program files\\quarbelt", true},
      {"C:\\Program Files\\Quarbelt\\bin\\tray.exe", "C:\\Program Files\\Quarbelt\\", true},
      {"C:\\Program Files\\Quarbelt2\\x.exe", "C:\\Program Files\\Quarbelt", false},
      {"C:\\Program Files\\Quarbelt", "C:\\Program Files\\Quarbelt", false},
      {"C:\\Program Files\\Quarbelt\\", "C:\\Program Files\\Quarbelt", false},
      {"C:\\Ωμέγα\\x.exe", "C:\\ΩΜΈΓΑ", true},
      {"D:\\Program Files\\Quarbelt\\quarbelt.exe", "C:\\Program Files\\Quarbelt", false},
      {"C:\\x.exe", "", false},
  };
  // No files are added, so the answers rest on the two texts; one machine can serve all the rows.
  SimulatedMachine m;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(LiesInside(m, c.path, c.folder), c.inside);
  }
}

// The limit counts characters, not UTF-8 bytes: "Ωμέγα-" with 34 x is 40 characters in 45 bytes
// and stays whole, with 35 x it is 41 and becomes 37 characters plus "...". With several names,
// whole ones are dropped instead: the first two take 24 characters, the third would make 55, so ",
// ..." stands for it.
TEST(PreviousVersionFoldersTest, NamesShownAreCutAtFortyCharactersBetweenWholeNames) {
  const auto programs = [](std::vector<std::string> names) {
    std::vector<PreviousProgram> list;
    // The same id for all is enough here, since the text expected is made from the file names at
    // the end of the paths.
    for (const auto& name : names) list.push_back({.id = 4, .imagePath = "C:\\Quarbelt\\" + name});
    return list;
  };
  // Exactly the limit, so it must come through uncut; one more letter makes the first name alone
  // too long, and the name after it is then left out altogether.
  const std::string forty(40, 'a');
  const struct {
    std::vector<std::string> names;
    std::string shown;
  } cases[] = {
      {{"quarbelt.exe"}, "quarbelt.exe"},
      {{"quarbelt.exe", "qbtray.exe"}, "quarbelt.exe, qbtray.exe"},
      {{forty}, forty},
      {{"quarbelt.exe", "qbtray.exe", "qbhelper-with-a-long-name.exe"}, "quarbelt.exe, qbtray.exe, ..."},
      {{forty + "b", "qbtray.exe"}, std::string(37, 'a') + "..."},
      {{"Ωμέγα-" + std::string(34, 'x')}, "Ωμέγα-" + std::string(34, 'x')},
      {{"Ωμέγα-" + std::string(35, 'x')}, "Ωμέγα-" + std::string(31, 'x') + "..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(ProgramNames(programs(c.names)), c.shown);
  }
  EXPECT_EQ(WithProgramNames("a:\n{programs}\nb", "x.exe, y.exe"), "a:\nx.exe, y.exe\nb");
}

// --- Asking and waiting -----------------------------------------------------

const std::string kRunningMessage = WithProgramNames(Message(TextId::kRunning), "quarbelt.exe");
// Taken as the table has it: unlike the messages beside it, this one gets no program names put in.
const std::string kClosingMessage = Message(TextId::kClosing);
const std::string kStillRunningMessage = WithProgramNames(Message(TextId::kStillRunning), "quarbelt.exe");

// One silent run: the programs running at its start and what must be true after it. Programs that
// leave their members out have one window, agree when asked and end at WM_ENDSESSION.
struct CloseCase {
  const char* name;
  std::vector<RunningProgram> programs;
  unsigned exitCode;
  // The messages sent, by name, in order.
  std::vector<std::string> sent;
  // One entry for each of the programs, in the same order; the test matches them by index.
  std::vector<bool> stillRunning;
};

// An unexpected message becomes "?", so it shows up as a difference in the list of names instead
// of going unnoticed.
std::string MessageName(std::uint32_t message) {
  return message == kWmQueryEndSession ? "query" : message == kWmEndSession ? "end" : message == kWmClose ? "close" : "?";
}

// All windows of a program get the query before one of them is told to end, and a refusal or a
// hang stops the sequence for that program. WM_CLOSE follows only if the program still runs after
// WM_ENDSESSION. The rows at 29 and 31 seconds stand on either side of the default limit of 30. In
// the last row the first program is already closed when the second refuses, and the run still ends
// with 12.
const CloseCase kCloseCases[] = {
    {"agrees and ends at WM_ENDSESSION", {{kQuarbeltExe}}, Number(ExitCode::kUninstallStarted), {"query", "end"}, {false}},
    {"agrees, ends only at WM_CLOSE", {{.imagePath = kQuarbeltExe, .endsOnlyAtClose = true}},
     Number(ExitCode::kUninstallStarted), {"query", "end", "close"}, {false}},
    {"refuses", {{.imagePath = kQuarbeltExe, .answer = Answer::Refuses}}, Number(ExitCode::kProgramsStillRunning), {"query"},
     {true}},
    {"hangs", {{.imagePath = kQuarbeltExe, .answer = Answer::Hangs}}, Number(ExitCode::kProgramsStillRunning), {"query"}, {true}},
    {"ends 29 s later", {{.imagePath = kQuarbeltExe, .endsAfterMs = 29000}}, Number(ExitCode::kUninstallStarted),
     {"query", "end", "close"}, {false}},
    {"ends 31 s later, after the limit", {{.imagePath = kQuarbeltExe, .endsAfterMs = 31000}},
     Number(ExitCode::kProgramsStillRunning), {"query", "end", "close"}, {true}},
    {"no window: never asked, never waited for", {{.imagePath = kQuarbeltExe, .windows = 0}},
     Number(ExitCode::kUninstallStarted), {}, {true}},
    {"two windows, both asked", {{.imagePath = kQuarbeltExe, .windows = 2}}, Number(ExitCode::kUninstallStarted),
     {"query", "query", "end", "end"}, {false}},
    {"outside the folder: not the previous version's", {{.imagePath = "C:\\Quarbelt2\\quarbelt.exe"}},
     Number(ExitCode::kUninstallStarted), {}, {true}},
    {"one agrees, one refuses", {{kQuarbeltExe}, {.imagePath = "C:\\Quarbelt\\qbtray.exe", .answer = Answer::Refuses}},
     Number(ExitCode::kProgramsStillRunning), {"query", "end", "query"}, {false, true}},
};

TEST(CloseProgramsTest, SilentAsksWaitsAndEndsWith12WhenOneStillRuns) {
  for (const auto& c : kCloseCases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    std::vector<std::uint32_t> ids;
    // Ids are kept in the order of the programs, which the check against stillRunning below
    // depends on.
    for (const auto& program : c.programs) ids.push_back(m.AddRunningProgram(program));
    // Taken after arranging and before the run, so the comparison at the end covers what the run
    // itself does to the registry.
    const std::string registryBefore = m.DumpRegistry();
    Program program(m, ParseLogged({"/silent"}));
    program.Run();

    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{c.exitCode});
    std::vector<std::string> sent;
    for (const auto& message : m.SentMessages()) {
      sent.push_back(MessageName(message.message));
      // A hung program is not waited for, and an answer at most this long.
      EXPECT_EQ(message.flags, kSmtoAbortIfHung);
      EXPECT_EQ(message.timeoutMs, kAnswerTimeoutMs);
      // Always as the Restart Manager asks, never about Windows ending.
      if (message.message != kWmClose) {
        EXPECT_EQ(message.lParam, kEndSessionCloseApp);
      }
      if (message.message == kWmEndSession) {
        // WM_ENDSESSION with a wParam of 0 would tell the program that the session goes on after
        // all, and it would have no reason to end.
        EXPECT_EQ(message.wParam, 1u);
      }
    }
    EXPECT_EQ(sent, c.sent);
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(m.ProcessRunning(ids[i]), c.stillRunning[i]) << i;
    // The exit code decides the rest: with a start there is one process start and the shortcut is
    // gone, with 12 there is neither.
    const bool started = c.exitCode == Number(ExitCode::kUninstallStarted);
    EXPECT_EQ(m.ProcessStarts().size(), started ? 1u : 0u);
    // 12: nothing started or changed, the shortcut kept.
    EXPECT_EQ(m.FileExists(kShortcut), !started);
    EXPECT_EQ(m.DumpRegistry(), registryBefore);
    const std::string log = m.FileContent(kLogPath);
    if (!started) {
      // One line for each program left running. This is checked only after 12, because the rows
      // without a window or outside the folder leave programs running that were never asked, and
      // those runs start the uninstaller.
      EXPECT_EQ(LogLinesBeginningWith(log, "still running: process ").size(),
                static_cast<std::size_t>(std::count(c.stillRunning.begin(), c.stillRunning.end(), true)));
      EXPECT_EQ(LogLinesBeginningWith(log, "exit code 12").size(), 1u);
    }
  }
}

// A program that refused is still waited for, up to the limit, while helper.exe without a window
// is left out of the wait. The switch gives 5 seconds, so the wait gets 5000 ms, and the clock at
// 5000 shows that nothing else took time.
TEST(CloseProgramsTest, WaitsAtMostTheLimitForThoseAskedOnly) {
  SimulatedMachine m;
  ArrangeFound(m);
  const std::uint32_t asked = m.AddRunningProgram({.imagePath = kQuarbeltExe, .answer = Answer::Refuses});
  m.AddRunningProgram({.imagePath = "C:\\Quarbelt\\helper.exe", .windows = 0});
  Program program(m, Parse({"/silent", "/close-wait=5"}));
  program.Run();
  // Must stop the test when it fails, since the lines below read the first wait.
  ASSERT_EQ(m.ProcessWaits().size(), 1u);
  EXPECT_EQ(m.ProcessWaits()[0].ids, std::vector<std::uint32_t>{asked});
  EXPECT_EQ(m.ProcessWaits()[0].timeoutMs, 5000u);
  EXPECT_EQ(m.ClockMs(), 5000u);
}

// Both programs would refuse if asked, so a run that counted either of them would end with 12
// instead of starting the uninstaller.
TEST(CloseProgramsTest, OwnProcessAndUnreadableOnesNeverCount) {
  SimulatedMachine m;
  ArrangeFound(m);
  // tamsel itself run from the old folder, and a process of another user.
  m.SetCurrentProcessId(m.AddRunningProgram({.imagePath = "C:\\Quarbelt\\tamsel.exe", .answer = Answer::Refuses}));
  m.AddRunningProgram({.imagePath = kQuarbeltExe, .answer = Answer::Refuses, .openError = kErrorAccessDenied});
  Program program(m, Parse({"/silent"}));
  program.Run();
  EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kUninstallStarted)});
  EXPECT_TRUE(m.SentMessages().empty());
}

// Not knowing what runs is no reason to stop: the uninstaller starts although a program that would
// refuse is there, and the log says why nobody was asked. Error 5 in that line is the access
// denied arranged above.
TEST(CloseProgramsTest, AFailedListOfProcessesStartsAsBefore) {
  SimulatedMachine m;
  ArrangeFound(m);
  m.AddRunningProgram({.imagePath = kQuarbeltExe, .answer = Answer::Refuses});
  m.FailRunningProcessListsWith(kErrorAccessDenied);
  Program program(m, ParseLogged({"/silent"}));
  program.Run();
  EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kUninstallStarted)});
  EXPECT_EQ(LogLinesBeginningWith(m.FileContent(kLogPath), "running programs not known: the list failed (error 5)")
                .size(),
            1u);
}

// --- In the window --------------------------------------------------------------

struct WindowCase {
  const char* name;
  RunningProgram program;
  // Whether the program ends after the second click; it decides between the two sequences of
  // events expected.
  bool closes;
};

// The first click only looks and names the programs, leaving the button enabled; the second asks
// them. After a refusal the window stays open with a message, and the third click ends with 12
// without asking for a start.
TEST(CloseProgramsTest, WindowNamesThemFirstAndAsksOnlyAtTheNextClick) {
  const WindowCase cases[] = {
      {"agrees", {kQuarbeltExe}, true},
      {"refuses", {.imagePath = kQuarbeltExe, .answer = Answer::Refuses}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    const std::uint32_t id = m.AddRunningProgram(c.program);
    Program program(m, Parse({}));
    program.mod.Main();

    program.frm.cmdOK_Click();
    EXPECT_EQ(program.form.Caption(), kRunningMessage);
    EXPECT_TRUE(program.form.buttonEnabled);
    EXPECT_TRUE(m.SentMessages().empty());
    EXPECT_TRUE(m.ProcessStarts().empty());
    EXPECT_TRUE(program.form.exitCodes.empty());

    // Leaves only the events of the second click to compare. The captions are not cleared, which
    // is why they are read from the end.
    program.form.events.clear();
    program.frm.cmdOK_Click();
    // The closing message is the last caption when the program ends, and the last but one when it
    // refuses, because the still-running message follows it.
    EXPECT_EQ(program.form.captions.at(program.form.captions.size() - (c.closes ? 1 : 2)), kClosingMessage);
    EXPECT_FALSE(m.SentMessages().empty());
    EXPECT_EQ(m.ProcessRunning(id), !c.closes);
    if (c.closes) {
      EXPECT_EQ(program.form.events, (std::vector<std::string>{"caption", "disable", "enable", "end"}));
      EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kUninstallStarted)});
      EXPECT_EQ(m.ProcessStarts().size(), 1u);
      // The window has ended with its exit code here, so there is no further click to try.
      continue;
    }
    EXPECT_EQ(program.form.events, (std::vector<std::string>{"caption", "disable", "enable", "caption"}));
    EXPECT_EQ(program.form.Caption(), kStillRunningMessage);
    EXPECT_TRUE(program.form.exitCodes.empty());
    program.frm.cmdOK_Click();
    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kProgramsStillRunning)});
    EXPECT_TRUE(m.ProcessStarts().empty());
    EXPECT_TRUE(m.FileExists(kShortcut));
  }
}

// The window speaks the chosen language here too, the names in place of
// the table's "{programs}".
TEST(CloseProgramsTest, WindowNamesThemInItsLanguage) {
  SimulatedMachine m;
  ArrangeFound(m);
  m.AddRunningProgram({.imagePath = kQuarbeltExe, .answer = Answer::Refuses});
  m.AddRunningProgram({.imagePath = "C:\\Quarbelt\\qbtray.exe", .answer = Answer::Refuses});
  Program program(m, Parse({"/lang=de"}));
  // Given before Main, so the captions set by the clicks can come from the table.
  program.mod.UseTranslations(TranslationTableBytes());
  program.mod.Main();
  program.frm.cmdOK_Click();
  const Language& german = TableLanguage("de");
  EXPECT_EQ(program.form.Caption(), WithProgramNames(german.Text(TextId::kRunning), "quarbelt.exe, qbtray.exe"));
  program.frm.cmdOK_Click();
  // Both programs refuse, so the still-running caption comes last and this one stands before it.
  EXPECT_EQ(program.form.captions.at(program.form.captions.size() - 2), german.Text(TextId::kClosing));
  EXPECT_EQ(program.form.Caption(),
            WithProgramNames(german.Text(TextId::kStillRunning), "quarbelt.exe, qbtray.exe"));
}

TEST(CloseProgramsTest, ClosedByTheUserBeforeTheSecondClickNothingIsAsked) {
  SimulatedMachine m;
  ArrangeFound(m);
  const std::uint32_t id = m.AddRunningProgram({.imagePath = kQuarbeltExe, .endsOnlyAtClose = true});
  Program program(m, Parse({}));
  program.mod.Main();
  program.frm.cmdOK_Click();
  // The user closes it with its own window, as WM_CLOSE does.
  m.SendMessageTimeoutW(m.ListProcessWindows(id).at(0), kWmClose, 0, 0, 0, 0);
  // The close sent by the test itself is in the record too, so the count is compared rather than
  // expected to be zero.
  const std::size_t sentBefore = m.SentMessages().size();
  // This click has to look at the running programs again: the list from the first click still
  // named one that has ended since.
  program.frm.cmdOK_Click();
  EXPECT_EQ(m.SentMessages().size(), sentBefore);
  EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kUninstallStarted)});
}

// --- /check and the switches ------------------------------------------------------

TEST(CloseProgramsTest, CheckAndNoCloseOnlyLogAndSendNothing) {
  // The simulated machine numbers these processes 420 and 424 in the order they are added, and the
  // expected lines contain those numbers. The third row takes the window from quarbelt.exe as
  // well, so that nobody is left to ask.
  const struct {
    std::vector<std::string_view> arguments;
    std::uint32_t windows;  // quarbelt.exe's
    std::string logged;
    std::size_t starts;
  } cases[] = {
      {{"/check"}, 1,
       "running: process 420 \"C:\\Quarbelt\\quarbelt.exe\", with a window: a real run would ask it to close", 0},
      {{"/silent", "/no-close"}, 1,
       "running: process 420 \"C:\\Quarbelt\\quarbelt.exe\", with a window: not asked to close (/no-close)", 1},
      {{"/silent"}, 0, "running: process 424 \"C:\\Quarbelt\\helper.exe\", without a window: never asked to close",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    SimulatedMachine m;
    ArrangeFound(m);
    // It would refuse, so asking it by mistake would change the exit code as well as the record of
    // messages.
    m.AddRunningProgram({.imagePath = kQuarbeltExe, .windows = c.windows, .answer = Answer::Refuses});
    m.AddRunningProgram({.imagePath = "C:\\Quarbelt\\helper.exe", .windows = 0});
    Program program(m, ParseLogged(c.arguments));
    program.Run();
    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kUninstallStarted)});
    EXPECT_TRUE(m.SentMessages().empty());
    EXPECT_TRUE(m.ProcessWaits().empty());
    EXPECT_EQ(m.ProcessStarts().size(), c.starts);
    // The search is by the beginning but the comparison is by the whole line, so text after the
    // expected words or a second such line fails.
    EXPECT_EQ(LogLinesBeginningWith(m.FileContent(kLogPath), c.logged), std::vector<std::string>{c.logged});
  }
}

// Accepted limits run from 1 to 86400 seconds, which is one day. A switch given twice fails even
// with the same value, and so do the two switches together, in either order.
TEST(CloseProgramsTest, SwitchesOfTheTimeLimitAndOfNotAsking) {
  const struct {
    std::vector<std::string_view> arguments;
    bool ok;
    std::uint32_t closeWaitSeconds;
    bool noClose;
  } cases[] = {
      {{}, true, 30, false},
      {{"/close-wait=1"}, true, 1, false},
      {{"-CLOSE-WAIT:86400"}, true, 86400, false},
      {{"/no-close"}, true, 30, true},
      {{"/close-wait"}, false, 30, false},
      {{"/close-wait="}, false, 30, false},
      {{"/close-wait=0"}, false, 30, false},
      {{"/close-wait=86401"}, false, 30, false},
      {{"/close-wait=5", "/close-wait=5"}, false, 5, false},
      {{"/no-close", "/no-close"}, false, 30, true},
      {{"/no-close=1"}, false, 30, false},
      {{"/close-wait=5", "/no-close"}, false, 5, false},
      {{"/no-close", "/close-wait=5"}, false, 30, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const ParsedOptions parsed = ParseOptions(c.arguments);
    EXPECT_EQ(parsed.ok, c.ok);
    // Checked for failed parses too: options read before the offending argument keep their values.
    // For /close-wait=5 followed by /no-close the result has 5 and false, the second switch not
    // being taken over.
    EXPECT_EQ(parsed.options.closeWaitSeconds, c.closeWaitSeconds);
    EXPECT_EQ(parsed.options.noClose, c.noClose);
  }
}

}  // namespace
}  // namespace tamsel::testing
