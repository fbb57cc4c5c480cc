// /check, the dry run, and exit code 11 for an entry whose program is gone:
// where the command's program is looked for, what the dry run logs and
// answers, and that it starts, deletes and writes nothing but its log.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "removal/program_search.h"
#include "program_fixture.h"
#include "flow/program_version.h"

namespace tamsel::testing {
namespace {

// --- Where the program is looked for -------------------------------------------

struct SearchCase {
  const char* name;
  // The command as the registry would hold it, arguments included. Finding where the program's
  // name ends in it is part of what is tested.
  std::string command;
  // Runs after ArrangeFolders, so each row has the same seven folders to search and only adds
  // files or takes the Windows folder away.
  std::function<void(SimulatedMachine&)> arrange;
  std::string found;  // empty: not found
  // The paths in the order they are tried. When one is found the list ends with it, so its length
  // also shows that the search stopped there.
  std::vector<std::string> lookedFor;
  // False only for the three rows that leave nothing to look for. It keeps "names no program"
  // apart from "program not found": both leave found empty, but a run ends with 3 for the first
  // and 11 for the second.
  bool named = true;
};

// Builds the text the search reports: each path in quotes, with a comma and a space between them.
// An empty list gives an empty text, which is what the rows that name nothing expect.
std::string Quote(const std::vector<std::string>& paths) {
  std::string text;
  for (const auto& path : paths) text += (text.empty() ? "" : ", ") + Quoted(path);
  return text;
}

// A name without a folder, which sends the search through the whole folder list instead of to one
// path.
const std::string kAlone = "unins.exe";
// The folders of a name without one, in their order, on the machine that
// ArrangeFolders makes.
const std::vector<std::string> kSearchedForAlone = {
    "C:\\Setup\\unins.exe",           "C:\\Work\\unins.exe",    "C:\\WINDOWS\\system32\\unins.exe",
    "C:\\WINDOWS\\System\\unins.exe", "C:\\WINDOWS\\unins.exe", "C:\\Tools\\unins.exe",
    "D:\\Bin\\unins.exe"};

void ArrangeFolders(SimulatedMachine& m) {
  m.SetProgramFolder("C:\\Setup");
  m.SetCurrentFolder("C:\\Work");
  m.SetPath(";C:\\Tools;;D:\\Bin\\");
}

// The count must not exceed the number of paths. FirstOf(kSearchedForAlone, 2) gives the Setup and
// Work paths, what a search looks at when the current folder holds the program.
std::vector<std::string> FirstOf(const std::vector<std::string>& paths, std::size_t count) {
  return std::vector<std::string>(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(count));
}

// Uses kAlone and kSearchedForAlone while it is being built, so it has to stay below them: objects
// at namespace scope are initialized in the order they stand in the file.
const SearchCase kSearchCases[] = {
    {"quoted path", "\"C:\\Quarbelt\\unins.exe\" /u", [](auto& m) { m.AddFile("C:\\Quarbelt\\unins.exe"); },
     "C:\\Quarbelt\\unins.exe", {"C:\\Quarbelt\\unins.exe"}},
    {"quoted path with spaces is taken whole", "\"C:\\Program Files\\Quarbelt\\unins.exe\" /u",
     [](auto& m) {
       // A decoy: a search that ignored the quotes would cut the command at its first space, add
       // ".exe" and stop here.
       m.AddFile("C:\\Program.exe");
       m.AddFile("C:\\Program Files\\Quarbelt\\unins.exe");
     },
     "C:\\Program Files\\Quarbelt\\unins.exe", {"C:\\Program Files\\Quarbelt\\unins.exe"}},
    {"quoted path, then a quoted argument", "\"C:\\Program Files\\Quarbelt\\unins.exe\" /log=\"C:\\a.log\"",
     [](auto& m) { m.AddFile("C:\\Program Files\\Quarbelt\\unins.exe"); }, "C:\\Program Files\\Quarbelt\\unins.exe",
     {"C:\\Program Files\\Quarbelt\\unins.exe"}},
    {"quoted path without .exe", "\"C:\\Quarbelt\\unins\" /u", [](auto& m) { m.AddFile("C:\\Quarbelt\\unins.exe"); },
     "C:\\Quarbelt\\unins.exe", {"C:\\Quarbelt\\unins.exe"}},
    {"quoted path missing", "\"C:\\Quarbelt\\unins.exe\" /u", [](auto&) {}, "", {"C:\\Quarbelt\\unins.exe"}},
    {"quote never closed", "\"C:\\Quarbelt\\unins.exe /u", [](auto&) {}, "", {"C:\\Quarbelt\\unins.exe /u.exe"}},
    {"unquoted: each prefix in turn", "C:\\Program Files\\Old Quarbelt\\unins.exe /S",
     [](auto& m) { m.AddFile("C:\\Program Files\\Old Quarbelt\\unins.exe"); },
     "C:\\Program Files\\Old Quarbelt\\unins.exe",
     {"C:\\Program.exe", "C:\\Program Files\\Old.exe", "C:\\Program Files\\Old Quarbelt\\unins.exe"}},
    {"unquoted: a shorter prefix wins", "C:\\Program Files\\Quarbelt\\unins.exe /S",
     [](auto& m) {
       // The same two files as in the quoted row, but without quotes the first prefix is
       // C:\Program. With ".exe" added it exists, so the search stops and never reaches the
       // uninstaller's own folder.
       m.AddFile("C:\\Program.exe");
       m.AddFile("C:\\Program Files\\Quarbelt\\unins.exe");
     },
     "C:\\Program.exe", {"C:\\Program.exe"}},
    {"unquoted: two spaces in a row, each ends a prefix", "C:\\Old  Quarbelt\\unins.exe",
     [](auto& m) { m.AddFile("C:\\Old  Quarbelt\\unins.exe"); }, "C:\\Old  Quarbelt\\unins.exe",
     {"C:\\Old.exe", "C:\\Old .exe", "C:\\Old  Quarbelt\\unins.exe"}},
    {"unquoted missing: every prefix named", "C:\\Old Quarbelt\\unins.exe /S",
     [](auto&) {}, "",
     {"C:\\Old.exe", "C:\\Old Quarbelt\\unins.exe", "C:\\Old Quarbelt\\unins.exe /S.exe"}},
    {"an extension in a folder's name is not the name's", "C:\\Quarbelt 2.4\\unins",
     [](auto& m) { m.AddFile("C:\\Quarbelt 2.4\\unins.exe"); }, "C:\\Quarbelt 2.4\\unins.exe",
     {"C:\\Quarbelt.exe", "C:\\Quarbelt 2.4\\unins.exe"}},
    // A dot in the name's last part, also as its first character, is an
    // extension: no ".exe".
    {"a name that begins with a dot has its extension", ".unins /S",
     [](auto& m) { m.AddFile("C:\\Setup\\.unins"); }, "C:\\Setup\\.unins", {"C:\\Setup\\.unins"}},
    {"another extension is kept", "C:\\Quarbelt\\unins.com", [](auto& m) { m.AddFile("C:\\Quarbelt\\unins.com"); },
     "C:\\Quarbelt\\unins.com", {"C:\\Quarbelt\\unins.com"}},
    {"a folder is not the program", "\"C:\\Quarbelt\\unins.exe\"",
     [](auto& m) { m.AddFile("C:\\Quarbelt\\unins.exe", kFileAttributeDirectory); }, "", {"C:\\Quarbelt\\unins.exe"}},
    {"a hidden read-only program is one", "\"C:\\Quarbelt\\unins.exe\"",
     [](auto& m) { m.AddFile("C:\\Quarbelt\\unins.exe", kFileAttributeHidden | kFileAttributeReadonly); },
     "C:\\Quarbelt\\unins.exe", {"C:\\Quarbelt\\unins.exe"}},
    {"relative path from the current folder", "Old\\unins.exe /S", [](auto& m) { m.AddFile("C:\\Work\\Old\\unins.exe"); },
     "Old\\unins.exe", {"Old\\unins.exe"}},
    {"leading spaces", "   C:\\Quarbelt\\unins.exe", [](auto& m) { m.AddFile("C:\\Quarbelt\\unins.exe"); },
     "C:\\Quarbelt\\unins.exe", {"C:\\Quarbelt\\unins.exe"}},
    // A name alone: the folders in their order.
    {"alone: the program's own folder first", kAlone + " /S",
     [](auto& m) {
       // With the program in all seven places, only the order decides: the first folder must win
       // after a single look.
       for (const auto& path : kSearchedForAlone) m.AddFile(path);
     },
     kSearchedForAlone[0], FirstOf(kSearchedForAlone, 1)},
    {"alone: the current folder", kAlone, [](auto& m) { m.AddFile(kSearchedForAlone[1]); }, kSearchedForAlone[1],
     FirstOf(kSearchedForAlone, 2)},
    {"alone: the system folder", "unins /S", [](auto& m) { m.AddFile(kSearchedForAlone[2]); }, kSearchedForAlone[2],
     FirstOf(kSearchedForAlone, 3)},
    {"alone: the 16-bit system folder", kAlone, [](auto& m) { m.AddFile(kSearchedForAlone[3]); },
     kSearchedForAlone[3], FirstOf(kSearchedForAlone, 4)},
    {"alone: the Windows folder", kAlone, [](auto& m) { m.AddFile(kSearchedForAlone[4]); }, kSearchedForAlone[4],
     FirstOf(kSearchedForAlone, 5)},
    {"alone: PATH, in its order", kAlone,
     [](auto& m) {
       // Both PATH folders hold the program. The earlier one wins at the sixth look: two folders,
       // three system ones, then C:\Tools.
       m.AddFile(kSearchedForAlone[5]);
       m.AddFile(kSearchedForAlone[6]);
     },
     kSearchedForAlone[5], FirstOf(kSearchedForAlone, 6)},
    // Found, the search ends: the arguments are not taken for the name.
    {"alone with arguments: PATH", kAlone + " /S", [](auto& m) { m.AddFile(kSearchedForAlone[5]); },
     kSearchedForAlone[5], FirstOf(kSearchedForAlone, 6)},
    {"alone: PATH's last folder, named with a backslash", kAlone, [](auto& m) { m.AddFile(kSearchedForAlone[6]); },
     kSearchedForAlone[6], kSearchedForAlone},
    {"alone: a folder of that name is passed over", kAlone,
     [](auto& m) {
       // The folder in the first place counts as looked at but not as found, so the search goes on
       // to the fifth place and reports five paths.
       m.AddFile(kSearchedForAlone[0], kFileAttributeDirectory);
       m.AddFile(kSearchedForAlone[4]);
     },
     kSearchedForAlone[4], FirstOf(kSearchedForAlone, 5)},
    {"alone: nowhere", kAlone + " -n \"C:\\x\\ST6UNST.LOG\"", [](auto&) {}, "",
     [] {
       // When the short name is nowhere, the name grows to the next space and goes through the
       // folders again. That makes 7 paths for "unins.exe", 7 for "unins.exe -n" and 1 for the
       // whole command, 15 in all.
       std::vector<std::string> paths = kSearchedForAlone;
       for (const auto& folder : {"C:\\Setup\\", "C:\\Work\\", "C:\\WINDOWS\\system32\\", "C:\\WINDOWS\\System\\",
                                  "C:\\WINDOWS\\", "C:\\Tools\\", "D:\\Bin\\"}) {
         // A dot in the name's last part is an extension: no ".exe".
         paths.push_back(std::string(folder) + "unins.exe -n");
       }
       // The whole command now contains backslashes, so it is a path of its own: it is looked for
       // once and not in each folder.
       paths.push_back("unins.exe -n \"C:\\x\\ST6UNST.LOG\"");
       return paths;
     }()},
    {"alone, without a Windows folder", kAlone, [](auto& m) { m.FailWindowsDirectory(); }, "",
     {"C:\\Setup\\unins.exe", "C:\\Work\\unins.exe", "C:\\Tools\\unins.exe", "D:\\Bin\\unins.exe"}},
    // Nothing named.
    {"empty", "", [](auto&) {}, "", {}, false},
    {"blank", "   ", [](auto&) {}, "", {}, false},
    {"empty quotes", "\"\" /S", [](auto&) {}, "", {}, false},
};

// Holds three answers against each other for every row: the search, NamesProgram and the simulated
// machine's own two ways of starting. If the search and the start disagreed, a dry run would
// promise an exit code that a real run does not give.
TEST(ProgramSearchTest, LooksWhereCreateProcessLooksAndAgreesWithTheMachinesStart) {
  for (const auto& c : kSearchCases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFolders(m);
    c.arrange(m);
    // The search runs before the starts below, so that the check on the calls sees only what
    // looking needs.
    const ProgramSearch search = FindCommandProgram(m, c.command);
    EXPECT_EQ(search.named, c.named);
    EXPECT_EQ(search.found, c.found);
    // Compared as one text, so a missing, extra or reordered path fails the row.
    EXPECT_EQ(search.lookedFor, Quote(c.lookedFor));
    EXPECT_EQ(NamesProgram(c.command), c.named);
    // Only looked: nothing started, nothing deleted.
    for (const auto& call : m.Calls()) EXPECT_TRUE(call == "GetFileAttributesW" || call == "GetProgramFolders") << call;
    // The folders are asked for once, however many names are looked for.
    EXPECT_LE(std::count(m.Calls().begin(), m.Calls().end(), "GetProgramFolders"), 1);
    // The machine starts the program exactly where the search finds one.
    const bool started = m.StartProgram(c.command.c_str(), kSwShowNormal) == kErrorSuccess;
    // An empty found must mean a failed start, also for the commands that name nothing.
    EXPECT_EQ(started, !c.found.empty());
    const WatchedStart watched = m.StartWatched(c.command.c_str(), kSwShowNormal);
    // The watched start answers "file not found" for a blank command too. The error alone
    // therefore cannot tell a left-over entry from an empty command, and the program also has to
    // know whether a program was named.
    EXPECT_EQ(watched.error, c.found.empty() ? kErrorFileNotFound : kErrorSuccess);
    m.CloseWatch(watched.watch);
  }
}

// --- The dry run ---------------------------------------------------------------

const std::string kQuiet = "C:\\Quarbelt\\quiet.exe";
// The calls that only look.
const std::set<std::string> kLookingCalls = {"RegOpenKeyExW",      "RegQueryValueExW",   "RegCloseKey",
                                             "GetWindowsDirectoryW", "PlainFileExists",    "GetFileAttributesW",
                                             "GetProgramFolders",    "OpenLogFile",        "AppendLogFile",
                                             "CloseLogFile",         "GetLocalTime",       "CompareStringOrdinal",
                                             "ListRunningProcesses", "ListProcessWindows"};

// One machine and one set of switches, run twice: dry with /check added, then for real on a fresh
// machine. Both exit codes are given because a dry run cannot know how a wait would end.
struct CheckCase {
  const char* name;
  std::vector<std::string_view> arguments;  // besides /check and the log
  std::function<void(SimulatedMachine&)> arrange;
  unsigned exitCode;  // the dry run's
  // Differs from exitCode only in the two rows that find the program and wait: the dry run answers
  // 0, the real run 6.
  unsigned realExitCode;  // a real run's with the same other switches
  // The closing exit code line is left out as well, since the test checks it by itself.
  std::vector<std::string> lines;  // the log's lines after the first two
};

const std::string kFound = "found: ST5UNST #1";
const std::string kName = "ST5UNST #1: DisplayName \"Quarbelt 2.4\"";
// The log puts its own quotes around the value and escapes nothing, so a command that begins with
// a quote shows two in a row.
const std::string kCommandRead = "ST5UNST #1: UninstallString \"\"" + kUninstaller + "\" /u\"";
// Status 2 is the Windows error for something that is not there. With /silent the line stands
// before the UninstallString's, as the quiet command is asked for first and the plain one is the
// fallback.
const std::string kNoQuiet = "ST5UNST #1: QuietUninstallString not read (status 2)";
const std::string kShortcutThere = "shortcut \"" + kShortcut + "\": there; a dry run deletes nothing";
const std::string kWouldStart = "check: would start the UninstallString: \"\"" + kUninstaller + "\" /u\"";
const std::string kProgramFound = "program found: \"" + kUninstaller + "\"";

// The order of the lines is checked too: name, match, command, start, program, wait, shortcut. The
// wait line appears only when the program was found, so the row with /wait and a missing quiet
// program has none. An empty command with /uninstall-args becomes " /S" and still has to count as
// naming no program: the added argument must not be taken for the name.
const CheckCase kCheckCases[] = {
    {"found", {}, [](auto&) {}, 0, 0, {kName, kFound, kCommandRead, kWouldStart, kProgramFound, kShortcutThere}},
    // The uninstaller ends at once and leaves its entry: a real run ends
    // with 6 after its wait.
    {"found, /wait without a limit", {"/wait"}, [](auto&) {}, 0, 6,
     {kName, kFound, kCommandRead, kWouldStart, kProgramFound, "check: would wait without a time limit",
      kShortcutThere}},
    {"found, /silent /wait=600 /uninstall-args: the quiet command", {"/silent", "/wait=600", "/uninstall-args=/x"},
     [](auto& m) {
       // The quiet command has a program of its own, which must exist for the row to end with 0.
       // /uninstall-args is added after one space, so "/S" becomes "/S /x".
       m.SetText(EntryKey(1), "QuietUninstallString", kQuiet + " /S");
       m.AddFile(kQuiet);
     },
     0, 6,
     {kName, kFound, "ST5UNST #1: QuietUninstallString \"" + kQuiet + " /S\"",
      "check: would start the QuietUninstallString with /uninstall-args: \"" + kQuiet + " /S /x\"",
      "program found: \"" + kQuiet + "\"", "check: would wait at most 600 s", kShortcutThere}},
    {"found, /silent without a quiet command", {"/silent"}, [](auto&) {}, 0, 0,
     {kName, kFound, kNoQuiet, kCommandRead, kWouldStart, kProgramFound, kShortcutThere}},
    {"program gone: the entry is left over", {}, [](auto& m) { m.SetText(EntryKey(1), "UninstallString", "C:\\Old Quarbelt\\unins.exe /S"); }, 11, 11,
     {kName, kFound, "ST5UNST #1: UninstallString \"C:\\Old Quarbelt\\unins.exe /S\"",
      "check: would start the UninstallString: \"C:\\Old Quarbelt\\unins.exe /S\"",
      "program not found, the entry is left over; looked for \"C:\\Old.exe\", \"C:\\Old Quarbelt\\unins.exe\", "
      "\"C:\\Old Quarbelt\\unins.exe /S.exe\"",
      kShortcutThere}},
    {"quiet program gone, /wait", {"/silent", "/wait"},
     [](auto& m) { m.SetText(EntryKey(1), "QuietUninstallString", "\"" + kQuiet + "\" /S"); }, 11, 11,
     {kName, kFound, "ST5UNST #1: QuietUninstallString \"\"" + kQuiet + "\" /S\"",
      "check: would start the QuietUninstallString: \"\"" + kQuiet + "\" /S\"",
      "program not found, the entry is left over; looked for \"" + kQuiet + "\"", kShortcutThere}},
    {"the program is a folder", {}, [](auto& m) { m.AddFile(kUninstaller, kFileAttributeDirectory); }, 11, 11,
     {kName, kFound, kCommandRead, kWouldStart,
      "program not found, the entry is left over; looked for \"" + kUninstaller + "\"", kShortcutThere}},
    {"empty command", {}, [](auto& m) { m.SetText(EntryKey(1), "UninstallString", ""); }, 3, 3,
     {kName, kFound, "ST5UNST #1: UninstallString \"\"", "check: would start the UninstallString: \"\"",
      "the command names no program", kShortcutThere}},
    {"empty command with /uninstall-args", {"/uninstall-args=/S"},
     [](auto& m) { m.SetText(EntryKey(1), "UninstallString", ""); }, 3, 3,
     {kName, kFound, "ST5UNST #1: UninstallString \"\"",
      "check: would start the UninstallString with /uninstall-args: \" /S\"", "the command names no program",
      kShortcutThere}},
    {"no Uninstall key: the shortcut is looked at as a run deletes it", {}, [](auto& m) { m.RemoveKey(kUninstallKey); },
     1, 1, {"Uninstall key did not open (status 2)", kShortcutThere}},
    {"not found: the shortcut is not looked at", {}, [](auto& m) { m.SetText(EntryKey(1), "DisplayName", "Other"); },
     2, 2, [] {
       // Entry 1 exists under another name, and numbers 2 to 100 have no key. The search must
       // still try each of them, which gives 1 + 99 + 1 = 101 lines.
       std::vector<std::string> lines{"ST5UNST #1: DisplayName \"Other\""};
       for (int number = 2; number <= 100; ++number) {
         lines.push_back("ST5UNST #" + std::to_string(number) + ": key did not open (status 2)");
       }
       lines.push_back("not found: no DisplayName begins with \"Quarbelt\"");
       return lines;
     }()},
    {"a read-only shortcut", {}, [](auto& m) { m.AddFile(kShortcut, kFileAttributeReadonly); }, 0, 0,
     {kName, kFound, kCommandRead, kWouldStart, kProgramFound, kShortcutThere}},
    {"no shortcut", {}, [](auto& m) { m.RemoveFile(kShortcut.c_str()); }, 0, 0,
     {kName, kFound, kCommandRead, kWouldStart, kProgramFound,
      "shortcut \"" + kShortcut + "\": not there as a plain file"}},
};

// The lines' texts, without their time stamps and line ends.
std::vector<std::string> LogTexts(const std::string& log) {
  // Each line holds 24 characters of time stamp and separator before its text. A change to that
  // width in the log has to be made here as well.
  std::vector<std::string> texts;
  // Only reports a log without the mark and reads on from its first byte; an ASSERT cannot be used
  // in a function that returns a value.
  EXPECT_TRUE(log.starts_with(kByteOrderMark)) << "a new log";
  for (std::size_t at = log.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0; at < log.size();) {
    // A last line without a line end is still taken: find then gives npos, and min turns it into
    // the log's size.
    const std::size_t end = std::min(log.find("\r\n", at), log.size());
    // For a line from 100 to 130 this takes 6 characters from 124. The min keeps the length at 0
    // when a line is shorter than its stamp, where the unsigned subtraction would otherwise wrap
    // round to a huge number.
    texts.push_back(log.substr(at + 24, end - std::min(at + 24, end)));
    at = end + 2;
  }
  return texts;
}

TEST(CheckTest, LogsWhatARunWouldDoAndAnswersItsExitCode) {
  for (const auto& c : kCheckCases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    c.arrange(m);
    const std::vector<std::string> filesBefore = m.Files();
    const std::string registryBefore = m.DumpRegistry();
    const std::size_t callsBefore = m.Calls().size();
    const std::size_t removalsBefore = m.RemoveFileCalls().size();
    std::vector<std::string_view> arguments = c.arguments;
    arguments.push_back("/check");
    Program program(m, ParseLogged(arguments));
    program.Run();

    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{c.exitCode});
    EXPECT_EQ(program.form.events, std::vector<std::string>{"end"}) << "no window, no message box";
    // Nothing started, deleted or written but the log.
    EXPECT_TRUE(m.ProcessStarts().empty());
    EXPECT_TRUE(m.WatchedStarts().empty());
    EXPECT_TRUE(m.Waits().empty());
    EXPECT_EQ(m.RemoveFileCalls().size(), removalsBefore);
    EXPECT_TRUE(m.WindowPosCalls().empty());
    for (std::size_t i = callsBefore; i < m.Calls().size(); ++i) {
      EXPECT_TRUE(kLookingCalls.count(m.Calls()[i]) == 1) << m.Calls()[i];
    }
    std::vector<std::string> files = m.Files();
    files.erase(std::remove(files.begin(), files.end(), kLogPath), files.end());
    EXPECT_EQ(files, filesBefore);
    EXPECT_EQ(m.DumpRegistry(), registryBefore);
    EXPECT_TRUE(m.OpenKeys().empty() || c.exitCode == Number(ExitCode::kNotFound));

    std::vector<std::string> lines = LogTexts(m.FileContent(kLogPath));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with("tamsel " + std::string(kProgramVersion) + ", command line: tamsel.exe ")) << lines[0];
    EXPECT_EQ(lines[1], "check: a dry run; nothing is started, deleted or written but this log");
    EXPECT_EQ(lines.back(), "exit code " + std::to_string(c.exitCode));
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end() - 1), c.lines);

    // A real run with the same other switches ends as the dry run said
    // (with /wait, once its wait is over: here at once).
    SimulatedMachine real;
    ArrangeFound(real);
    c.arrange(real);
    Program run(real, Parse(c.arguments));
    run.Run();
    EXPECT_EQ(run.form.exitCodes, std::vector<unsigned>{c.realExitCode});
    const bool started = !real.ProcessStarts().empty() ? real.ProcessStarts()[0].result == kErrorSuccess
                                                        : !real.WatchedStarts().empty() && real.WatchedStarts()[0].error == 0;
    EXPECT_EQ(started, c.exitCode == Number(ExitCode::kUninstallStarted));
  }
}

// A real run whose start fails because the program is not there: 11, the
// same start-failure message in the window, the paths looked at in the log;
// the entry stays, and the shortcut goes as after any start.
TEST(CheckTest, ARealRunTellsALeftOverEntryFromAFailedStart) {
  const struct {
    const char* name;
    std::vector<std::string_view> arguments;
    std::function<void(SimulatedMachine&)> arrange;
    unsigned exitCode;
    std::string line;  // the log's line after the start's; empty: none
  } cases[] = {
      {"gone, started", {}, [](auto& m) { m.RemoveFile(kUninstaller.c_str()); }, Number(ExitCode::kProgramMissing),
       "program not found, the entry is left over; looked for \"" + kUninstaller + "\""},
      {"gone, watched", {"/wait"}, [](auto& m) { m.RemoveFile(kUninstaller.c_str()); }, Number(ExitCode::kProgramMissing),
       "program not found, the entry is left over; looked for \"" + kUninstaller + "\""},
      {"folder gone as CreateProcessW answers it", {}, [](auto& m) { m.AnswerStartsWith(kErrorPathNotFound); }, Number(ExitCode::kProgramMissing),
       "program found: \"" + kUninstaller + "\""},
      {"not a program", {}, [](auto& m) { m.AnswerStartsWith(kErrorBadExeFormat); }, Number(ExitCode::kStartFailure), ""},
      {"out of memory", {}, [](auto& m) { m.AnswerStartsWith(kErrorNotEnoughMemory); }, Number(ExitCode::kStartFailure), ""},
      {"access denied", {"/wait"}, [](auto& m) { m.FailWatchedStartsWith(kErrorAccessDenied); }, Number(ExitCode::kStartFailure),
       ""},
      {"empty command", {}, [](auto& m) { m.SetText(EntryKey(1), "UninstallString", " "); }, Number(ExitCode::kStartFailure), ""},
  };
  for (const auto& c : cases) {
    for (const bool silent : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (silent ? ", /silent" : ", in the window"));
      SimulatedMachine m;
      ArrangeFound(m);
      c.arrange(m);
      const std::string registryBefore = m.DumpRegistry();
      std::vector<std::string_view> arguments = c.arguments;
      if (silent) arguments.push_back("/silent");
      Program program(m, ParseLogged(arguments));
      program.mod.Main();
      if (!silent) {
        program.frm.cmdOK_Click();
        EXPECT_EQ(program.form.Caption(), kStartFailureMessage);
        EXPECT_TRUE(program.form.exitCodes.empty());
        program.frm.cmdOK_Click();
      }
      EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{c.exitCode});
      EXPECT_EQ(m.DumpRegistry(), registryBefore) << "the entry is never deleted";
      EXPECT_FALSE(m.FileExists(kShortcut));
      const std::vector<std::string> lines = LogTexts(m.FileContent(kLogPath));
      const auto start = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("CreateProcessW ");
      });
      ASSERT_NE(start, lines.end());
      if (c.line.empty()) {
        EXPECT_TRUE((start + 1)->starts_with("shortcut ")) << *(start + 1);
      } else {
        EXPECT_EQ(*(start + 1), c.line);
      }
    }
  }
}

}  // namespace
}  // namespace tamsel::testing
