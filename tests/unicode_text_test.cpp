// Text beyond any ANSI code page, from the registry to the started command,
// the files looked at and the log: every character comes through exactly,
// and what is not well-formed UTF-16 becomes U+FFFD without breaking the
// run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_fixture.h"

namespace tamsel::testing {
namespace {

using namespace std::string_literals;

// A surrogate without its partner, as raw UTF-16 bytes.
const std::string kLoneHighSurrogate = "\x00\xD8"s;
// The s suffix keeps the leading zero byte: built from a plain C string, the text would end at
// that byte and be empty. Low byte first, the two bytes are the unit U+DC00.
const std::string kLoneLowSurrogate = "\x00\xDC"s;
// U+FFFD in UTF-8.
const std::string kReplacement = "\xEF\xBF\xBD";

// Each case puts raw bytes into the registry and follows them through a silent run to three
// places: the command line of the start, the exit code and the log. Ill-formed input has to leave
// a usable command. In the last case the path and its NUL are 16 units, 32 bytes, and one stray
// byte makes 33; the expected command is the path alone. In the case before it the bad unit comes
// after the space, so it ends up in an argument and the program's path is untouched.
TEST(UnicodeTextTest, TheStartGetsExactlyTheStoredCommand) {
  const struct {
    const char* name;
    std::string program;  // UTF-8, on the machine
    std::string stored;   // UninstallString as UTF-16 bytes, with its NUL
    std::string started;  // the command the start gets
  } cases[] = {
      {"Greek", "C:\\Quarbelt Ωmega\\uninst.exe", Utf16Bytes("\"C:\\Quarbelt Ωmega\\uninst.exe\" /u\0"s),
       "\"C:\\Quarbelt Ωmega\\uninst.exe\" /u"},
      {"Greek and CJK", "C:\\Quarbelt Ωμέγα 软件\\uninst.exe",
       Utf16Bytes("\"C:\\Quarbelt Ωμέγα 软件\\uninst.exe\"\0"s), "\"C:\\Quarbelt Ωμέγα 软件\\uninst.exe\""},
      {"Cyrillic, unquoted", "C:\\Программы\\uninst.exe", Utf16Bytes("C:\\Программы\\uninst.exe /S\0"s),
       "C:\\Программы\\uninst.exe /S"},
      {"an emoji (a surrogate pair)", "C:\\Quarbelt 😀\\uninst.exe", Utf16Bytes("\"C:\\Quarbelt 😀\\uninst.exe\"\0"s),
       "\"C:\\Quarbelt 😀\\uninst.exe\""},
      // A full-width quotation mark stays what it is: no best-fit "
      // appears in the command.
      {"a full-width quotation mark", "C:\\Q\uFF02x\\uninst.exe", Utf16Bytes("C:\\Q\uFF02x\\uninst.exe\0"s),
       "C:\\Q\uFF02x\\uninst.exe"},
      {"a lone high surrogate", "C:\\Q" + kReplacement + "\\uninst.exe",
       Utf16Bytes("C:\\Q") + kLoneHighSurrogate + Utf16Bytes("\\uninst.exe\0"s), "C:\\Q" + kReplacement + "\\uninst.exe"},
      {"a lone low surrogate at the end, no NUL", "C:\\Q\\uninst.exe",
       Utf16Bytes("C:\\Q\\uninst.exe ") + kLoneLowSurrogate, "C:\\Q\\uninst.exe " + kReplacement},
      {"half a unit at the end", "C:\\Q\\uninst.exe", Utf16Bytes("C:\\Q\\uninst.exe\0"s) + "\x41", "C:\\Q\\uninst.exe"},
  };
  // A fresh machine for each case keeps the recorded starts, the registry and the log of one case
  // out of the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    // The value is set as bytes, not as text, because an odd length, an unpaired surrogate or a
    // missing NUL has to arrive as it is written in the table.
    m.SetRawValue(EntryKey(1), "UninstallString", kRegSz, c.stored);
    // The file is listed under the name as it reads after conversion. For the lone high surrogate
    // that name already holds U+FFFD.
    m.AddFile(c.program);
    Program program(m, ParseLogged({"/silent"}));
    program.Run();

    // This has to be an ASSERT: the next line reads element 0, which does not exist if nothing was
    // started.
    ASSERT_EQ(m.ProcessStarts().size(), 1u);
    EXPECT_EQ(m.ProcessStarts()[0].commandLine, c.started);
    // Comparing the whole list also checks that the form was given an exit code exactly once.
    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kUninstallStarted)});
    const std::string log = m.FileContent(kLogPath);
    // The line feed belongs to the searched text, so a log line with anything after the quoted
    // command does not match.
    EXPECT_NE(log.find("ST5UNST #1: UninstallString " + Quoted(c.started) + "\r\n"), std::string::npos) << log;
  }
}

// A text that no ANSI code page holds whole (1252's Latin-1 lacks Greek
// and CJK; 932 lacks Latin-1's accents and every character beyond U+FFFF)
// reaches the start exactly: nothing passes through a code page.
TEST(UnicodeTextTest, TextInAnyScriptReachesTheStartExactly) {
  // Only folders are listed; the loop builds both the file and the quoted command from the same
  // string, so the two cannot drift apart.
  const struct {
    const char* name;
    std::string folder;
  } cases[] = {
      {"Greek", "C:\\Quarbelt Ωmega"},
      {"CJK", "C:\\Quarbelt 软件"},
      {"Latin-1", "C:\\Quarbelt Español"},
      {"accented Greek", "C:\\Quarbelt Ωμέγα"},
      {"an emoji", "C:\\Quarbelt 😀"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    const std::string program = c.folder + "\\uninst.exe";
    // The quotes are needed because the folders hold a space. They are part of the stored command
    // and are expected back in the started one.
    m.SetText(EntryKey(1), "UninstallString", "\"" + program + "\"");
    m.AddFile(program);
    Program run(m, Parse({"/silent"}));
    run.Run();
    EXPECT_EQ(run.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kUninstallStarted)});
    ASSERT_EQ(m.ProcessStarts().size(), 1u);
    EXPECT_EQ(m.ProcessStarts()[0].commandLine, "\"" + program + "\"");
  }
}

// The same arguments run twice on one machine, first with /check and then without it. The dry run
// must find the program and log it, the real run must start it, and both end with the same exit
// code. The loop repeats this with /wait, where the start is recorded in a different list.
TEST(UnicodeTextTest, TheDryRunAndTheWaitFindTheProgramInAnyScript) {
  const std::string program = "C:\\Quarbelt Ωμέγα 软件\\uninst.exe";
  for (const bool wait : {false, true}) {
    SCOPED_TRACE(wait ? "/wait" : "without /wait");
    SimulatedMachine m;
    ArrangeFound(m);
    m.SetText(EntryKey(1), "UninstallString", "\"" + program + "\"");
    m.AddFile(program);
    SimulatedMachine::ProgramBehaviour behaviour;
    // The uninstaller takes its registry entry away as it ends, so the run that waits sees a
    // completed uninstall.
    behaviour.removesKeyAtEnd = EntryKey(1);
    m.SetProgramBehaviour(program, behaviour);
    std::vector<std::string_view> arguments{"/silent", "/check"};
    if (wait) arguments.push_back("/wait");
    Program check(m, ParseLogged(arguments));
    check.Run();
    EXPECT_EQ(check.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kUninstallStarted)});
    // The log is read before the second run, so the one line found can only come from the dry run.
    EXPECT_EQ(LogLinesBeginningWith(m.FileContent(kLogPath), "program found"),
              std::vector<std::string>{"program found: " + Quoted(program)});

    // Takes out /check, the second argument. {"/silent", "/check", "/wait"} becomes {"/silent",
    // "/wait"}, so the real run differs from the dry run in nothing else.
    arguments.erase(arguments.begin() + 1);
    Program run(m, ParseLogged(arguments));
    run.Run();
    EXPECT_EQ(run.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kUninstallStarted)});
    // A start under /wait is counted among the watched ones, any other among the plain ones. The
    // count is taken after both runs, so 1 also means that the dry run added nothing to that list.
    const auto& starts = wait ? m.WatchedStarts().size() : m.ProcessStarts().size();
    EXPECT_EQ(starts, 1u);
  }
}

// Two runs write to one log file on the same machine. The first creates it and the second finds it
// there, which is the case where a second byte order mark could slip into the middle.
TEST(UnicodeTextTest, ALogInAnyFolderStartsWithItsMarkOnlyWhenNew) {
  const std::string logPath = "C:\\журнал Ωμέγα\\tamsel.log";
  const std::string logSwitch = "/log=" + logPath;
  SimulatedMachine m;
  ArrangeFound(m);
  // The log's folder is put on the machine beforehand, while the log file itself is left for the
  // first run to create.
  m.AddFile("C:\\журнал Ωμέγα", kFileAttributeDirectory);
  for (int run = 0; run < 2; ++run) {
    Program program(m, Parse({"/silent", logSwitch}));
    program.Run();
  }
  const std::string log = m.FileContent(logPath);
  // The ASSERT also guards the substr below, which cuts off exactly the length of the mark.
  ASSERT_TRUE(log.starts_with(kByteOrderMark)) << log;
  // The search begins at 1 because the mark at position 0 is the one that belongs there.
  EXPECT_EQ(log.find(kByteOrderMark, 1), std::string::npos) << "appending adds no mark";
  // With the mark cut off, the first line too is compared from its own first character. Two exit
  // code lines show that the second run appended and did not overwrite.
  EXPECT_EQ(LogLinesBeginningWith(log.substr(kByteOrderMark.size()), "exit code"),
            (std::vector<std::string>{"exit code 0", "exit code 0"}));
}

// A deletion left for the next restart counts as a pending restart unless the file lies in the
// temporary folder. Letter case must not matter there, beyond ASCII as well: ΩΜΈΓΑ is the same
// folder as Ωμέγα. A longer name is a different one: Ωμέγαs has an s where the temporary folder
// has its backslash, so that case ends with kRestartPending.
TEST(UnicodeTextTest, TheTemporaryFolderIsComparedAsWindowsComparesFileNames) {
  const struct {
    const char* name;
    std::string temporary;
    std::string source;  // what the uninstaller leaves to delete
    unsigned exitCode;
  } cases[] = {
      {"same spelling", "C:\\Users\\Ωμέγα\\AppData\\Local\\Temp\\", "\\??\\C:\\Users\\Ωμέγα\\AppData\\Local\\Temp\\u.exe",
       Number(ExitCode::kUninstallStarted)},
      {"Greek in other letter case", "C:\\Users\\Ωμέγα\\AppData\\Local\\Temp\\",
       "\\??\\C:\\USERS\\ΩΜΈΓΑ\\APPDATA\\LOCAL\\TEMP\\u.exe", Number(ExitCode::kUninstallStarted)},
      {"Cyrillic in other letter case", "C:\\Users\\Мария\\Temp\\", "\\??\\c:\\users\\мария\\temp\\u.exe",
       Number(ExitCode::kUninstallStarted)},
      {"another user's folder", "C:\\Users\\Ωμέγα\\Temp\\", "\\??\\C:\\Users\\Ωμέγαs\\Temp\\u.exe", Number(ExitCode::kRestartPending)},
      {"the program's own folder", "C:\\Users\\Ωμέγα\\Temp\\", "\\??\\C:\\Quarbelt Ωμέγα\\q.dll", Number(ExitCode::kRestartPending)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    m.SetTempPath(c.temporary);
    SimulatedMachine::ProgramBehaviour behaviour;
    behaviour.removesKeyAtEnd = EntryKey(1);
    // Windows keeps this value as pairs of source and target, and an empty target means delete.
    // The first NUL ends the source and the second is the empty target.
    behaviour.appendsAtEnd.push_back({"SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                                      "PendingFileRenameOperations", c.source + "\0\0"s});
    m.SetProgramBehaviour(kUninstaller, behaviour);
    // The entry is added only when the uninstaller ends, so the run needs /wait to see it.
    Program program(m, Parse({"/silent", "/wait"}));
    program.Run();
    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{c.exitCode});
  }
}

}  // namespace
}  // namespace tamsel::testing
