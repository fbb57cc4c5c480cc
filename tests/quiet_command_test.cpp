// Which command is started: with /silent the found entry's
// QuietUninstallString when it reads as text that is not empty, otherwise
// its UninstallString; /uninstall-args adds a space and its text to either.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "flow/program_version.h"

namespace tamsel::testing {
namespace {

// The text ArrangeFound stores as UninstallString, so a case expecting it expects the untouched
// default. kQuiet differs by /S alone, which is enough to tell from the started command line which
// value was read.
const std::string kInteractive = "\"" + kUninstaller + "\" /u";
const std::string kQuiet = "\"" + kUninstaller + "\" /u /S";

struct PickCase {
  const char* name;
  std::function<void(SimulatedMachine&)> arrange;  // on top of ArrangeFound
  std::vector<std::string_view> arguments;
  std::string started;     // the command line started
  std::string valueLine;   // the log's line naming what was started
};

// A quiet command that comes out empty falls back to UninstallString, whatever made it empty: no
// value, a NUL as its first character (\0/S\0 is 4 bytes of data but no text), a refused type or a
// failed read. A DWORD is not refused: 7 becomes the text 7 and is started. /uninstall-args is
// joined after that choice, so kQuiet and /NCRC give kQuiet, a space, /NCRC.
const PickCase kPickCases[] = {
    {"silent, quiet command", [](auto& m) { m.SetText(EntryKey(1), "QuietUninstallString", kQuiet); },
     {"/silent"}, kQuiet, "starting the QuietUninstallString"},
    {"silent, no quiet command", [](auto&) {}, {"/silent"}, kInteractive, "starting the UninstallString"},
    {"silent, empty quiet command", [](auto& m) { m.SetText(EntryKey(1), "QuietUninstallString", ""); },
     {"/silent"}, kInteractive, "starting the UninstallString"},
    {"silent, quiet command empty up to its NUL",
     [](auto& m) { m.SetValue(EntryKey(1), "QuietUninstallString", kRegSz, std::string("\0/S\0", 4)); },
     {"/silent"}, kInteractive, "starting the UninstallString"},
    {"silent, quiet command stored as expandable text is refused as UninstallString would be",
     [](auto& m) { m.SetValue(EntryKey(1), "QuietUninstallString", kRegExpandSz, kQuiet + '\0'); }, {"/silent"},
     kInteractive, "starting the UninstallString"},
    {"silent, quiet command that grows between its two queries reads as empty",
     [](auto& m) {
       // The size query sees the short ab, then the longer kQuiet takes its place before the data
       // query. The data no longer fits the size that was asked for, and the case expects empty
       // text rather than a cut-off command.
       m.SetText(EntryKey(1), "QuietUninstallString", "ab");
       m.GrowAfterSizeQuery(EntryKey(1), "QuietUninstallString", kQuiet + '\0');
     },
     {"/silent"}, kInteractive, "starting the UninstallString"},
    {"silent, quiet command a number: its digits, as UninstallString's would be",
     [](auto& m) { m.SetDword(EntryKey(1), "QuietUninstallString", 7); }, {"/silent"}, "7",
     "starting the QuietUninstallString"},
    {"silent, quiet command without its NUL",
     [](auto& m) { m.SetValue(EntryKey(1), "QuietUninstallString", kRegSz, kQuiet); }, {"/silent"}, kQuiet,
     "starting the QuietUninstallString"},
    {"silent, value name in another letter case",
     [](auto& m) { m.SetText(EntryKey(1), "quietuninstallSTRING", kQuiet); }, {"/silent"}, kQuiet,
     "starting the QuietUninstallString"},
    {"silent, quiet command of another entry is not taken",
     [](auto& m) { m.SetText(EntryKey(2), "QuietUninstallString", kQuiet); }, {"/silent"}, kInteractive,
     "starting the UninstallString"},
    {"window: the quiet command is not even read",
     [](auto& m) { m.SetText(EntryKey(1), "QuietUninstallString", kQuiet); }, {}, kInteractive,
     "starting the UninstallString"},
    {"window with /wait: the same", [](auto& m) { m.SetText(EntryKey(1), "QuietUninstallString", kQuiet); },
     {"/wait"}, kInteractive, "starting the UninstallString"},
    {"silent /wait, quiet command", [](auto& m) { m.SetText(EntryKey(1), "QuietUninstallString", kQuiet); },
     {"/silent", "/wait=60"}, kQuiet, "starting the QuietUninstallString"},
    {"arguments after the UninstallString", [](auto&) {}, {"/uninstall-args=/S /D=x"}, kInteractive + " /S /D=x",
     "starting the UninstallString with /uninstall-args"},
    {"arguments after the UninstallString, silent", [](auto&) {}, {"/silent", "/uninstall-args=/S"},
     kInteractive + " /S", "starting the UninstallString with /uninstall-args"},
    {"arguments after the quiet command",
     [](auto& m) { m.SetText(EntryKey(1), "QuietUninstallString", kQuiet); },
     {"/uninstall-args:/NCRC", "/silent", "/wait"}, kQuiet + " /NCRC",
     "starting the QuietUninstallString with /uninstall-args"},
    {"arguments after a command without arguments",
     [](auto& m) { m.SetText(EntryKey(1), "UninstallString", kUninstaller); }, {"/uninstall-args=-q"},
     kUninstaller + " -q", "starting the UninstallString with /uninstall-args"},
};

TEST(QuietCommandTest, TheCommandStartedAndTheLogLineThatNamesIt) {
  for (const auto& c : kPickCases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    c.arrange(m);
    Program program(m, ParseLogged(c.arguments));
    program.Run();

    // Prefix match, since /wait=60 waits as well as /wait. It decides which list of starts must
    // stay empty: a run that waits starts its program watched, the other one plainly.
    bool waits = false;
    for (const auto argument : c.arguments) waits = waits || argument.starts_with("/wait");
    std::vector<std::string> started;
    for (const auto& start : m.ProcessStarts()) started.push_back(start.commandLine);
    for (const auto& start : m.WatchedStarts()) started.push_back(start.commandLine);
    // Both lists joined and compared with a single command: a second start by either way would
    // fail here.
    EXPECT_EQ(started, std::vector<std::string>{c.started});
    EXPECT_EQ(waits ? m.ProcessStarts().size() : m.WatchedStarts().size(), 0u);

    // The quiet command is read only with /silent, from the found entry.
    bool silent = false;
    for (const auto argument : c.arguments) silent = silent || argument == "/silent";
    const std::string log = m.FileContent(kLogPath);
    // With a space after it the name is found in the line that shows the value read; the second
    // text covers a value that could not be read. Neither may appear without /silent, so a read
    // whose result goes unused would fail too.
    EXPECT_EQ(log.find("QuietUninstallString ") != std::string::npos ||
                  log.find("QuietUninstallString not read") != std::string::npos,
              silent)
        << log;
    // The space before and the line end after hold the match to the whole text: "starting the
    // UninstallString" would otherwise also be found in the line that goes on with
    // /uninstall-args.
    EXPECT_NE(log.find(" " + c.valueLine + "\r\n"), std::string::npos) << log;
    EXPECT_TRUE(m.OpenKeys().empty());
  }
}

TEST(QuietCommandTest, TheLogShowsEachValueReadWithItsExactText) {
  SimulatedMachine m;
  ArrangeFound(m);
  // A fixed clock makes the log the same on each run, so the file can be compared whole; the last
  // field is the milliseconds, 10 being expected as 010.
  m.SetLocalTime({2024, 5, 6, 7, 8, 9, 10});
  m.SetText(EntryKey(1), "QuietUninstallString", "");
  Program program(m, ParseLogged({"/silent", "/uninstall-args=/S"}));
  program.Run();

  const std::string stamp = "2024-05-06 07:08:09.010 ";
  std::string expected = kByteOrderMark;
  for (const std::string& line :
       {"tamsel " + std::string(kProgramVersion) + ", command line: tamsel.exe /silent /uninstall-args=/S " + kLogSwitch,
        std::string("ST5UNST #1: DisplayName \"Quarbelt 2.4\""), std::string("found: ST5UNST #1"),
        std::string("ST5UNST #1: QuietUninstallString \"\""), "ST5UNST #1: UninstallString \"" + kInteractive + "\"",
        std::string("starting the UninstallString with /uninstall-args"),
        "CreateProcessW \"" + kInteractive + " /S\": started",
        "shortcut \"" + kShortcut + "\": deleted", std::string("exit code 0")}) {
    expected += stamp + line + "\r\n";
  }
  // Comparing the whole file also checks the order: the empty quiet command is logged before
  // UninstallString is, and the exit code comes last.
  EXPECT_EQ(m.FileContent(kLogPath), expected);
}

// Joined with its arguments the empty command would be a space and /S, text that is no longer
// empty. The run still has to end as a start failure, on the plain start as on the watched one.
TEST(QuietCommandTest, ABlankCommandWithArgumentsStillDoesNotStart) {
  for (const bool wait : {false, true}) {
    SCOPED_TRACE(wait ? "/wait" : "no wait");
    SimulatedMachine m;
    ArrangeFound(m);
    m.SetText(EntryKey(1), "UninstallString", "");
    std::vector<std::string_view> arguments{"/silent", "/uninstall-args=/S"};
    if (wait) arguments.push_back("/wait");
    Program program(m, Parse(arguments));
    program.Run();
    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kStartFailure)});
  }
}

}  // namespace
}  // namespace tamsel::testing
