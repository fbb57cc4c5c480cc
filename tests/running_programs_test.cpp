// The previous version's programs that run when its uninstaller is about to
// start: which folders are its own, how they are asked to close and waited
// for, 12 when one will not close, what the window says, /check and the
// two switches.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "removal/previous_programs.h"
#include "removal/running_programs.h"
#include "program_fixture.h"
#include "translation_table.h"

namespace tamsel::testing {
namespace {

using Answer = SimulatedMachine::CloseAnswer;
using RunningProgram = SimulatedMachine::RunningProgram;

const std::string kQuarbeltExe = "C:\\Quarbelt\\quarbelt.exe";

// --- Which folders are the previous version's ----------------------------------

struct FolderCase {
  const char* name;
  std::string command;
  std::string installLocation;
  std::function<void(SimulatedMachine&)> arrange;
  std::vector<std::string> folders;
};

const FolderCase kFolderCases[] = {
    {"quoted program", "\"C:\\Program Files\\Quarbelt\\unins.exe\" /u", "",
     [](auto& m) { m.AddFile("C:\\Program Files\\Quarbelt\\unins.exe"); }, {"C:\\Program Files\\Quarbelt"}},
    {"unquoted program with spaces", "C:\\Program Files\\Quarbelt\\unins.exe /u", "",
     [](auto& m) { m.AddFile("C:\\Program Files\\Quarbelt\\unins.exe"); }, {"C:\\Program Files\\Quarbelt"}},
    {"program in the Windows folder, its log as argument",
     "C:\\WINDOWS\\ST6UNST.EXE -n \"C:\\Program Files\\Quarbelt\\ST6UNST.LOG\"", "",
     [](auto& m) {
       m.AddFile("C:\\WINDOWS\\ST6UNST.EXE");
       m.AddFile("C:\\Program Files\\Quarbelt\\ST6UNST.LOG");
     },
     {"C:\\Program Files\\Quarbelt"}},
    {"program in the system folder named alone, an argument that is no file",
     "st6unst.exe -n C:\\nothing.log", "", [](auto& m) { m.AddFile("C:\\WINDOWS\\system32\\st6unst.exe"); }, {}},
    {"program in a folder of PATH", "unins.exe", "", [](auto& m) {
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
    {"a folder that holds a Windows folder deeper down", "\"C:\\Quarbelt\\unins.exe\"", "c:\\os\\",
     [](auto& m) {
       m.SetWindowsDirectory("C:\\OS\\WINDOWS");
       m.AddFile("C:\\Quarbelt\\unins.exe");
     },
     {"C:\\Quarbelt"}},
    {"a folder of four characters is one", "\"C:\\gone\\unins.exe\"", "D:\\Q\\", [](auto&) {}, {"D:\\Q"}},
    // The Windows and system folders are shared whatever PATH holds.
    {"program in the Windows folder, PATH without it", "C:\\WINDOWS\\ST6UNST.EXE -n C:\\Quarbelt\\ST6UNST.LOG",
     "",
     [](auto& m) {
       m.SetPath("C:\\Tools");
       m.AddFile("C:\\WINDOWS\\ST6UNST.EXE");
       m.AddFile("C:\\Quarbelt\\ST6UNST.LOG");
     },
     {"C:\\Quarbelt"}},
    {"program in the system folder, PATH empty", "C:\\WINDOWS\\system32\\ST6UNST.EXE -n C:\\Quarbelt\\ST6UNST.LOG",
     "",
     [](auto& m) {
       m.SetPath("");
       m.AddFile("C:\\WINDOWS\\system32\\ST6UNST.EXE");
       m.AddFile("C:\\Quarbelt\\ST6UNST.LOG");
     },
     {"C:\\Quarbelt"}},
    // Which arguments name a file by its full path.
    {"a log on a network share", "C:\\WINDOWS\\ST6UNST.EXE -n \\\\server\\apps\\Quarbelt\\ST6UNST.LOG", "",
     [](auto& m) {
       m.AddFile("C:\\WINDOWS\\ST6UNST.EXE");
       m.AddFile("\\\\server\\apps\\Quarbelt\\ST6UNST.LOG");
     },
     {"\\\\server\\apps\\Quarbelt"}},
    {"a log named from the current folder is not one", "C:\\WINDOWS\\ST6UNST.EXE -n Quarbelt\\ST6UNST.LOG", "",
     [](auto& m) {
       m.AddFile("C:\\WINDOWS\\ST6UNST.EXE");
       m.AddFile("C:\\Setup\\Quarbelt\\ST6UNST.LOG");
     },
     {}},
    {"an argument of two characters, a drive", "C:\\WINDOWS\\ST6UNST.EXE -n C:", "",
     [](auto& m) { m.AddFile("C:\\WINDOWS\\ST6UNST.EXE"); }, {}},
    {"full paths of a missing file and of a folder are not", "C:\\WINDOWS\\ST6UNST.EXE C:\\Quarbelt\\gone.log C:\\Quarbelt\\Logs",
     "",
     [](auto& m) {
       m.AddFile("C:\\WINDOWS\\ST6UNST.EXE");
       m.AddFile("C:\\Quarbelt\\Logs", kFileAttributeDirectory);
     },
     {}},
    {"a quoted argument, then an unquoted one",
     "C:\\WINDOWS\\ST6UNST.EXE -n \"C:\\Program Files\\Quarbelt\\ST6UNST.LOG\" D:\\Data\\Quarbelt.ini", "",
     [](auto& m) {
       m.AddFile("C:\\WINDOWS\\ST6UNST.EXE");
       m.AddFile("C:\\Program Files\\Quarbelt\\ST6UNST.LOG");
       m.AddFile("D:\\Data\\Quarbelt.ini");
     },
     {"C:\\Program Files\\Quarbelt", "D:\\Data"}},
    // The quoted program is one word, even when the text before its space
    // names another file.
    {"a quoted program in a folder of PATH, with a space", "\"C:\\Tools\\unins v2.exe\" C:\\Quarbelt\\x.log", "",
     [](auto& m) {
       m.SetPath("C:\\Tools");
       m.AddFile("C:\\Tools\\unins");
       m.AddFile("C:\\Tools\\unins v2.exe");
       m.AddFile("C:\\Quarbelt\\x.log");
     },
     {"C:\\Quarbelt"}},
    // Every folder of PATH is shared, not only its first.
    {"program in the last of three folders of PATH", "unins.exe", "",
     [](auto& m) {
       m.SetPath("C:\\Tools;D:\\Bin;E:\\Util");
       m.AddFile("E:\\Util\\unins.exe");
     },
     {}},
    {"a relative folder of PATH named with its backslash", "Q\\unins.exe C:\\Quarbelt\\x.log", "",
     [](auto& m) {
       m.SetPath("Q\\");
       m.AddFile("C:\\Setup\\Q\\unins.exe");
       m.AddFile("C:\\Quarbelt\\x.log");
     },
     {"C:\\Quarbelt"}},
    {"program in the second of three folders of PATH", "unins.exe", "",
     [](auto& m) {
       m.SetPath("C:\\Tools;D:\\Bin;E:\\Util");
       m.AddFile("D:\\Bin\\unins.exe");
     },
     {}},
};

TEST(PreviousVersionFoldersTest, FoldersOfTheCommandAndTheEntry) {
  for (const auto& c : kFolderCases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    c.arrange(m);
    EXPECT_EQ(PreviousVersionFolders(m, c.command, c.installLocation), c.folders);
  }
}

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
      {"C:\\Program Files\\Quarbelt\\q", "C:\\Program Files\\Quarbelt", true},
      {"C:\\Ωμέγα\\x.exe", "C:\\ΩΜΈΓΑ", true},
      {"D:\\Program Files\\Quarbelt\\quarbelt.exe", "C:\\Program Files\\Quarbelt", false},
      {"C:\\x.exe", "", false},
  };
  SimulatedMachine m;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(LiesInside(m, c.path, c.folder), c.inside);
  }
}

TEST(PreviousVersionFoldersTest, NamesShownAreCutAtFortyCharactersBetweenWholeNames) {
  const auto programs = [](std::vector<std::string> names) {
    std::vector<PreviousProgram> list;
    for (const auto& name : names) list.push_back({.id = 4, .imagePath = "C:\\Quarbelt\\" + name});
    return list;
  };
  const std::string forty(40, 'a');
  const struct {
    std::vector<std::string> names;
    std::string shown;
  } cases[] = {
      {{"quarbelt.exe"}, "quarbelt.exe"},
      {{"quarbelt.exe", "qbtray.exe"}, "quarbelt.exe, qbtray.exe"},
      {{forty}, forty},
      // Forty characters exactly with the separator: still shown whole.
      {{"quarbelt.exe", std::string(22, 'q') + ".exe"}, "quarbelt.exe, " + std::string(22, 'q') + ".exe"},
      // One more, counting the separator's two characters: cut.
      {{"quarbelt.exe", std::string(23, 'q') + ".exe"}, "quarbelt.exe, ..."},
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
  EXPECT_EQ(WithProgramNames("a:\nb", "x.exe"), "a:\nb");
}

// --- Asking and waiting -----------------------------------------------------

const std::string kRunningMessage = WithProgramNames(Message(TextId::kRunning), "quarbelt.exe");
const std::string kClosingMessage = Message(TextId::kClosing);
const std::string kStillRunningMessage = WithProgramNames(Message(TextId::kStillRunning), "quarbelt.exe");

struct CloseCase {
  const char* name;
  std::vector<RunningProgram> programs;
  unsigned exitCode;
  // The messages sent, by name, in order.
  std::vector<std::string> sent;
  std::vector<bool> stillRunning;
};

std::string MessageName(std::uint32_t message) {
  return message == kWmQueryEndSession ? "query" : message == kWmEndSession ? "end" : message == kWmClose ? "close" : "?";
}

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
    for (const auto& program : c.programs) ids.push_back(m.AddRunningProgram(program));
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
        EXPECT_EQ(message.wParam, 1u);
      } else {
        EXPECT_EQ(message.wParam, 0u);
      }
      if (message.message == kWmClose) {
        EXPECT_EQ(message.lParam, 0);
      }
    }
    EXPECT_EQ(sent, c.sent);
    for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(m.ProcessRunning(ids[i]), c.stillRunning[i]) << i;
    const bool started = c.exitCode == Number(ExitCode::kUninstallStarted);
    EXPECT_EQ(m.ProcessStarts().size(), started ? 1u : 0u);
    // 12: nothing started or changed, the shortcut kept.
    EXPECT_EQ(m.FileExists(kShortcut), !started);
    EXPECT_EQ(m.DumpRegistry(), registryBefore);
    // Without a window the closing step leaves its caption and button alone.
    EXPECT_EQ(program.form.events, std::vector<std::string>{"end"});
    const std::string log = m.FileContent(kLogPath);
    if (!started) {
      EXPECT_EQ(LogLinesBeginningWith(log, "still running: process ").size(),
                static_cast<std::size_t>(std::count(c.stillRunning.begin(), c.stillRunning.end(), true)));
      EXPECT_EQ(LogLinesBeginningWith(log, "exit code 12").size(), 1u);
    }
  }
}

// The log of the closing step: each program found, each ask and its
// answer, the wait with its limit, and which closed.
TEST(CloseProgramsTest, LogsEachAskTheWaitAndWhichClosed) {
  const struct {
    const char* name;
    std::vector<std::string_view> arguments;
    Answer answer;
    const char* asked;  // the end of the ask's line
    const char* wait;
    const char* after;  // the line's head after the wait
  } cases[] = {
      {"agrees", {"/silent"}, Answer::Agrees, " to close: it agreed", "waiting for them to close, at most 30 s",
       "closed: process "},
      {"refuses", {"/silent", "/close-wait=7"}, Answer::Refuses, " to close: it refused or did not answer",
       "waiting for them to close, at most 7 s", "still running: process "},
      {"hangs", {"/silent", "/close-wait=86400"}, Answer::Hangs, " to close: it refused or did not answer",
       "waiting for them to close, at most 86400 s", "still running: process "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    const std::string id = std::to_string(m.AddRunningProgram({.imagePath = kQuarbeltExe, .answer = c.answer}));
    Program program(m, ParseLogged(c.arguments));
    program.Run();
    std::vector<std::string> lines;
    for (const std::string& line : LogLinesBeginningWith(m.FileContent(kLogPath), "")) {
      for (const char* head : {"running: ", "asked ", "waiting for them", "closed: ", "still running: "}) {
        if (line.starts_with(head)) {
          lines.push_back(line);
          break;
        }
      }
    }
    const std::string named = id + " \"" + kQuarbeltExe + "\"";
    EXPECT_EQ(lines, (std::vector<std::string>{"running: process " + named + ", with a window",
                                               "asked process " + named + c.asked, c.wait, c.after + named}));
  }
}

TEST(CloseProgramsTest, WaitsAtMostTheLimitForThoseAskedOnly) {
  SimulatedMachine m;
  ArrangeFound(m);
  const std::uint32_t asked = m.AddRunningProgram({.imagePath = kQuarbeltExe, .answer = Answer::Refuses});
  m.AddRunningProgram({.imagePath = "C:\\Quarbelt\\helper.exe", .windows = 0});
  Program program(m, Parse({"/silent", "/close-wait=5"}));
  program.Run();
  ASSERT_EQ(m.ProcessWaits().size(), 1u);
  EXPECT_EQ(m.ProcessWaits()[0].ids, std::vector<std::uint32_t>{asked});
  EXPECT_EQ(m.ProcessWaits()[0].timeoutMs, 5000u);
  EXPECT_EQ(m.ClockMs(), 5000u);
}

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

// Without a folder of the previous version's own, no process is looked at.
TEST(CloseProgramsTest, WithoutAFolderOfItsOwnTheProcessesAreNotListed) {
  SimulatedMachine m;
  ArrangeFound(m);
  m.SetText(EntryKey(1), "UninstallString", "C:\\WINDOWS\\unins.exe /x");
  m.AddFile("C:\\WINDOWS\\unins.exe");
  m.FailRunningProcessListsWith(kErrorAccessDenied);
  Program program(m, ParseLogged({"/silent"}));
  program.Run();
  EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kUninstallStarted)});
  EXPECT_EQ(std::count(m.Calls().begin(), m.Calls().end(), "ListRunningProcesses"), 0);
  EXPECT_TRUE(LogLinesBeginningWith(m.FileContent(kLogPath), "running programs not known").empty());
}

// A process inside two of the folders (one holds the other) is one program.
TEST(CloseProgramsTest, AProcessInsideTwoFoldersIsFoundOnce) {
  SimulatedMachine m;
  const std::uint32_t id = m.AddRunningProgram({.imagePath = "C:\\Quarbelt\\bin\\tray.exe"});
  const RunningProcesses found = FindPreviousPrograms(m, {"C:\\Quarbelt", "C:\\Quarbelt\\bin"});
  ASSERT_EQ(found.processes.size(), 1u);
  EXPECT_EQ(found.processes[0].id, id);
  EXPECT_EQ(found.processes[0].imagePath, "C:\\Quarbelt\\bin\\tray.exe");
}

// Each look starts afresh: a program found by an earlier one that has
// closed since is not kept.
TEST(CloseProgramsTest, EachFindForgetsWhatAnEarlierOneFound) {
  SimulatedMachine m;
  ArrangeFound(m);
  const std::uint32_t id = m.AddRunningProgram({kQuarbeltExe});
  Program program(m, Parse({}));
  RunningPrograms running(m, program.mod.Log, program.mod.Switches);
  const FoundEntry entry(program.mod, "ST5UNST #1");
  const std::string command = "\"" + kUninstaller + "\" /u";
  EXPECT_TRUE(running.Find(entry, command));
  EXPECT_FALSE(running.Empty());
  m.SendMessageTimeoutW(m.ListProcessWindows(id).at(0), kWmClose, 0, 0, 0, 0);
  ASSERT_FALSE(m.ProcessRunning(id));
  EXPECT_FALSE(running.Find(entry, command));
  EXPECT_TRUE(running.Empty());
}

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
  bool closes;
};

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

    program.form.events.clear();
    program.frm.cmdOK_Click();
    EXPECT_EQ(program.form.captions.at(program.form.captions.size() - (c.closes ? 1 : 2)), kClosingMessage);
    EXPECT_FALSE(m.SentMessages().empty());
    EXPECT_EQ(m.ProcessRunning(id), !c.closes);
    if (c.closes) {
      EXPECT_EQ(program.form.events, (std::vector<std::string>{"caption", "disable", "enable", "end"}));
      EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kUninstallStarted)});
      EXPECT_EQ(m.ProcessStarts().size(), 1u);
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
  program.mod.UseTranslations(TranslationTableBytes());
  program.mod.Main();
  program.frm.cmdOK_Click();
  const Language& german = TableLanguage("de");
  EXPECT_EQ(program.form.Caption(), WithProgramNames(german.Text(TextId::kRunning), "quarbelt.exe, qbtray.exe"));
  program.frm.cmdOK_Click();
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
  const std::size_t sentBefore = m.SentMessages().size();
  program.frm.cmdOK_Click();
  EXPECT_EQ(m.SentMessages().size(), sentBefore);
  EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kUninstallStarted)});
}

// --- /check and the switches ------------------------------------------------------

TEST(CloseProgramsTest, CheckAndNoCloseOnlyLogAndSendNothing) {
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
    m.AddRunningProgram({.imagePath = kQuarbeltExe, .windows = c.windows, .answer = Answer::Refuses});
    m.AddRunningProgram({.imagePath = "C:\\Quarbelt\\helper.exe", .windows = 0});
    Program program(m, ParseLogged(c.arguments));
    program.Run();
    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kUninstallStarted)});
    EXPECT_TRUE(m.SentMessages().empty());
    EXPECT_TRUE(m.ProcessWaits().empty());
    EXPECT_EQ(m.ProcessStarts().size(), c.starts);
    EXPECT_EQ(LogLinesBeginningWith(m.FileContent(kLogPath), c.logged), std::vector<std::string>{c.logged});
  }
}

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
    EXPECT_EQ(parsed.options.closeWaitSeconds, c.closeWaitSeconds);
    EXPECT_EQ(parsed.options.noClose, c.noClose);
  }
}

}  // namespace
}  // namespace tamsel::testing

// --- Another session's programs --------------------------------------------------

namespace tamsel::testing {
namespace {

// A deployment tool runs setup as SYSTEM in session 0 while the user's
// quarbelt.exe runs in session 1: its windows are on the user's desktop,
// out of reach from here. It is logged with both sessions, never as a
// program without a window, and never asked; the uninstaller starts as
// for any program that cannot be asked. A session that cannot be read
// counts as this program's own.
TEST(CloseProgramsTest, AProgramInAnotherSessionIsNeitherAskedNorCalledWindowless) {
  const std::string kOtherDesktop =
      "running: process 420 \"C:\\Quarbelt\\quarbelt.exe\", in session 1, another session's desktop: cannot be "
      "asked from here (tamsel runs in session 0)";
  const struct {
    const char* name;
    std::vector<std::string_view> arguments;
    std::uint32_t ownSession;
    std::uint32_t programSession;
    Status sessionError;
    std::uint32_t windows;
    std::string logged;  // quarbelt.exe's line
    ExitCode exitCode;
    bool asked;
    std::size_t starts;  // of the uninstaller, either way
  } cases[] = {
      {"SYSTEM, silent", {"/silent"}, 0, 1, kErrorSuccess, 1, kOtherDesktop, ExitCode::kUninstallStarted, false, 1},
      {"SYSTEM, the window", {}, 0, 1, kErrorSuccess, 1, kOtherDesktop, ExitCode::kUninstallStarted, false, 1},
      {"SYSTEM, no window there either", {"/silent"}, 0, 1, kErrorSuccess, 0, kOtherDesktop,
       ExitCode::kUninstallStarted, false, 1},
      {"SYSTEM, /check", {"/check"}, 0, 1, kErrorSuccess, 1, kOtherDesktop, ExitCode::kUninstallStarted, false, 0},
      {"SYSTEM, /no-close", {"/silent", "/no-close"}, 0, 1, kErrorSuccess, 1, kOtherDesktop,
       ExitCode::kUninstallStarted, false, 1},
      {"another user's session", {"/silent"}, 2, 3, kErrorSuccess, 1,
       "running: process 420 \"C:\\Quarbelt\\quarbelt.exe\", in session 3, another session's desktop: cannot be "
       "asked from here (tamsel runs in session 2)",
       ExitCode::kUninstallStarted, false, 1},
      {"the same session: asked as always", {"/silent"}, 1, 1, kErrorSuccess, 1,
       "running: process 420 \"C:\\Quarbelt\\quarbelt.exe\", with a window", ExitCode::kProgramsStillRunning, true,
       0},
      {"its session not readable: taken as this one", {"/silent"}, 0, 1, kErrorAccessDenied, 1,
       "running: process 420 \"C:\\Quarbelt\\quarbelt.exe\", with a window", ExitCode::kProgramsStillRunning, true,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    m.SetCurrentSessionId(c.ownSession);
    m.AddRunningProgram({.imagePath = kQuarbeltExe,
                         .windows = c.windows,
                         .answer = Answer::Refuses,
                         .session = c.programSession,
                         .sessionError = c.sessionError});
    Program program(m, ParseLogged(c.arguments));
    program.Run();
    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(c.exitCode)});
    EXPECT_EQ(!m.SentMessages().empty(), c.asked);
    EXPECT_EQ(m.ProcessStarts().size() + m.WatchedStarts().size(), c.starts);
    const std::string log = m.FileContent(kLogPath);
    EXPECT_EQ(LogLinesBeginningWith(log, "running: "), std::vector<std::string>{c.logged}) << log;
    EXPECT_TRUE(LogLinesBeginningWith(log, "asked ").size() == (c.asked ? 1u : 0u)) << log;
  }
}

// Not asked, the program in the user's session may hold a file of the
// previous version: its uninstaller then leaves the file for the restart,
// and /wait ends with 10, as for any program that cannot be asked.
TEST(CloseProgramsTest, AFileHeldInAnotherSessionEndsInARestart) {
  SimulatedMachine m;
  ArrangeFound(m);
  m.SetCurrentSessionId(0);
  m.AddRunningProgram({.imagePath = kQuarbeltExe, .answer = Answer::Refuses, .session = 1});
  const std::string held = std::string("\\??\\C:\\Quarbelt\\quarbelt.exe") + '\0' + '\0';
  m.SetProgramBehaviour(kUninstaller, {.runsMs = 1000,
                                       .removesKeyAtEnd = EntryKey(1),
                                       .appendsAtEnd = {{"SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                                                         "PendingFileRenameOperations", held}}});
  Program program(m, ParseLogged({"/silent", "/wait=600"}));
  program.Run();
  EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kRestartPending)});
  EXPECT_TRUE(m.SentMessages().empty());
  EXPECT_EQ(LogLinesBeginningWith(m.FileContent(kLogPath), "at restart: "),
            std::vector<std::string>{"at restart: delete \"C:\\Quarbelt\\quarbelt.exe\""});
}

}  // namespace
}  // namespace tamsel::testing
