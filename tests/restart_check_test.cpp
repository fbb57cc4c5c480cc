// With /wait, after the uninstaller ended and its entry is gone: the work it
// left for the next restart (new pairs in PendingFileRenameOperations and
// PendingFileRenameOperations2) ends the run with 10, unless it lies in the
// temporary folder; values that cannot be read leave the outcome at 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "program_fixture.h"

namespace tamsel::testing {
namespace {

using namespace std::string_literals;
using Behaviour = SimulatedMachine::ProgramBehaviour;

const std::string kSessionManager = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const std::string kOperations = "PendingFileRenameOperations";
const std::string kOperations2 = "PendingFileRenameOperations2";
// Also the folder the simulated machine answers when a case sets none, so the two have to agree.
// The backslash at the end is part of it: it keeps a folder named Temporary from passing as one
// inside Temp.
const std::string kTemp = "C:\\Users\\setup\\AppData\\Local\\Temp\\";

// One pair as the values hold it: source and target, each with its NUL.
std::string Pair(const std::string& source, const std::string& target = "") {
  // An empty target stands for a delete, so the pair then ends in two NULs: Pair("a") is a, NUL,
  // NUL. The NULs are added as characters, because the literal "\0" would be taken as an empty C
  // string.
  return source + '\0' + target + '\0';
}
// A whole value: the pairs and the NUL that closes the list.
std::string List(const std::string& pairs) { return pairs + '\0'; }
// For text of more than one byte per character; std::string's count constructor repeats a single
// char and could not repeat the three bytes of U+8F6F.
std::string Repeated(const std::string& text, int times) {
  std::string repeated;
  for (int i = 0; i < times; ++i) repeated += text;
  return repeated;
}

const std::string kDll = Pair("\\??\\C:\\Quarbelt\\quarbelt.dll");
const std::string kFolder = Pair("\\??\\C:\\Quarbelt");
// Source first, target second, with the ! that allows an existing target to be overwritten. The
// log turns the order round: it names quarbelt.dll, the file replaced, before new.dll.
const std::string kReplace = Pair("\\??\\C:\\Quarbelt\\new.dll", "!\\??\\C:\\Quarbelt\\quarbelt.dll");
const std::string kOtherProducts = Pair("\\??\\C:\\Program Files\\Other\\old.dll");
// Lies in the temporary folder, as the copy an NSIS uninstaller runs itself from does, and must
// not count as work for a restart.
const std::string kOwnCopy = Pair("\\??\\" + kTemp + "~nsuA.tmp\\Un_A.exe");

const std::string kDeleteDll = "at restart: delete \"C:\\Quarbelt\\quarbelt.dll\"";
const std::string kDeleteFolder = "at restart: delete \"C:\\Quarbelt\"";
const std::string kReplaceLine = "at restart: replace \"C:\\Quarbelt\\quarbelt.dll\" with \"C:\\Quarbelt\\new.dll\"";
const std::string kOwnCopyLine =
    "at restart (temporary folder, no effect on the exit code): delete \"" + kTemp + "~nsuA.tmp\\Un_A.exe\"";
const std::string kNothingNew = "at restart: nothing new";

// The uninstaller: runs a second, leaves texts in the values as it ends and
// removes its entry.
Behaviour Leaving(std::vector<std::pair<std::string, std::string>> appends) {
  // Removing entry 1 is what lets the run reach the second reading of the values; with the entry
  // still there it would end as still registered.
  Behaviour behaviour{.runsMs = 1000, .removesKeyAtEnd = EntryKey(1)};
  // appends is this function's own copy, so moving out of it leaves the case table whole for the
  // second pass over it.
  for (auto& [name, texts] : appends) behaviour.appendsAtEnd.push_back({kSessionManager, name, std::move(texts)});
  return behaviour;
}

struct RestartCase {
  const char* name;
  std::function<void(SimulatedMachine&)> arrange;  // before the run, on top of ArrangeFound
  // Pairs alone, without the NUL that closes a list; List is for values written whole before the
  // run.
  std::vector<std::pair<std::string, std::string>> left;  // value name and texts the uninstaller adds
  unsigned exitCode;
  // Never empty in the table: the test takes the front line to tell what kind of run it was.
  std::vector<std::string> lines;  // the log's "at restart" lines
};

// New means left over once the pairs known before are taken off one by one, per value. With kDll
// there before and kFolder, kDll, kReplace added, the later reading holds kDll, kFolder, kDll,
// kReplace; the first kDll uses up the old one and the other three are reported. A pair has no
// effect on the exit code when its source and its target, if it has one, both lie in the temporary
// folder; a single pair elsewhere is enough for 10. Values that cannot be read leave 0, even when
// kDll was added.
const RestartCase kRestartCases[] = {
    {"nothing anywhere", [](auto&) {}, {}, Number(ExitCode::kUninstallStarted), {kNothingNew}},
    {"a file of the old version", [](auto&) {}, {{kOperations, kDll}}, Number(ExitCode::kRestartPending), {kDeleteDll}},
    {"a file and its folder, in their order", [](auto&) {}, {{kOperations, kDll + kFolder}}, Number(ExitCode::kRestartPending),
     {kDeleteDll, kDeleteFolder}},
    {"a replace", [](auto&) {}, {{kOperations, kReplace}}, Number(ExitCode::kRestartPending), {kReplaceLine}},
    {"a rename without the replace mark",
     [](auto&) {},
     {{kOperations, Pair("\\??\\C:\\Quarbelt\\a.tmp", "\\??\\C:\\Quarbelt\\a.dll")}},
     Number(ExitCode::kRestartPending),
     {"at restart: replace \"C:\\Quarbelt\\a.dll\" with \"C:\\Quarbelt\\a.tmp\""}},
    {"the second value", [](auto&) {}, {{kOperations2, kDll}}, Number(ExitCode::kRestartPending), {kDeleteDll}},
    {"a pair already there is not reported",
     [](auto& m) { m.SetValue(kSessionManager, kOperations, kRegMultiSz, List(kOtherProducts)); },
     {{kOperations, kDll}},
     Number(ExitCode::kRestartPending),
     {kDeleteDll}},
    {"only pairs already there",
     [](auto& m) {
       // Pairs waiting in both values before the run and nothing added: the later reading uses up
       // the old pairs, kDll included, and the outcome stays 0.
       m.SetValue(kSessionManager, kOperations, kRegMultiSz, List(kOtherProducts + kDll));
       m.SetValue(kSessionManager, kOperations2, kRegMultiSz, List(kReplace));
     },
     {},
     Number(ExitCode::kUninstallStarted),
     {kNothingNew}},
    {"the same pair again is new",
     [](auto& m) { m.SetValue(kSessionManager, kOperations, kRegMultiSz, List(kDll + kOtherProducts)); },
     {{kOperations, kDll}},
     Number(ExitCode::kRestartPending),
     {kDeleteDll}},
    {"the same pair in the other value is new",
     [](auto& m) { m.SetValue(kSessionManager, kOperations, kRegMultiSz, List(kDll)); },
     {{kOperations2, kDll}},
     Number(ExitCode::kRestartPending),
     {kDeleteDll}},
    {"its own copy in the temporary folder", [](auto&) {}, {{kOperations, kOwnCopy}}, Number(ExitCode::kUninstallStarted),
     {kOwnCopyLine}},
    {"the temporary folder in other letter case",
     [](auto&) {},
     {{kOperations, Pair("\\??\\c:\\USERS\\Setup\\appdata\\local\\TEMP\\x.tmp")}},
     Number(ExitCode::kUninstallStarted),
     {"at restart (temporary folder, no effect on the exit code): delete "
      "\"c:\\USERS\\Setup\\appdata\\local\\TEMP\\x.tmp\""}},
    {"a rename inside the temporary folder",
     [](auto&) {},
     {{kOperations, Pair("\\??\\" + kTemp + "a.tmp", "!\\??\\" + kTemp + "b.tmp")}},
     Number(ExitCode::kUninstallStarted),
     {"at restart (temporary folder, no effect on the exit code): replace \"" + kTemp + "b.tmp\" with \"" + kTemp +
      "a.tmp\""}},
    {"a rename from the temporary folder to elsewhere",
     [](auto&) {},
     {{kOperations, Pair("\\??\\" + kTemp + "a.tmp", "!\\??\\C:\\Quarbelt\\quarbelt.dll")}},
     Number(ExitCode::kRestartPending),
     {"at restart: replace \"C:\\Quarbelt\\quarbelt.dll\" with \"" + kTemp + "a.tmp\""}},
    {"the temporary folder itself is not in it",
     [](auto&) {},
     {{kOperations, Pair("\\??\\C:\\Users\\setup\\AppData\\Local\\Temp")}},
     Number(ExitCode::kRestartPending),
     {"at restart: delete \"C:\\Users\\setup\\AppData\\Local\\Temp\""}},
    {"a folder whose name begins like the temporary folder's",
     [](auto&) {},
     {{kOperations, Pair("\\??\\C:\\Users\\setup\\AppData\\Local\\Temporary\\x")}},
     Number(ExitCode::kRestartPending),
     {"at restart: delete \"C:\\Users\\setup\\AppData\\Local\\Temporary\\x\""}},
    {"its copy and a file of the old version", [](auto&) {}, {{kOperations, kOwnCopy + kDll}},
     Number(ExitCode::kRestartPending), {kOwnCopyLine, kDeleteDll}},
    // The order in which an NSIS uninstaller writes them: any pair
    // outside the temporary folder decides, wherever it stands.
    {"a file of the old version, then its own copy", [](auto&) {}, {{kOperations, kDll + kOwnCopy}},
     Number(ExitCode::kRestartPending), {kDeleteDll, kOwnCopyLine}},
    {"new pairs logged as read, an old pair between them",
     [](auto& m) { m.SetValue(kSessionManager, kOperations, kRegMultiSz, List(kDll)); },
     {{kOperations, kFolder + kDll + kReplace}},
     Number(ExitCode::kRestartPending),
     {kDeleteFolder, kDeleteDll, kReplaceLine}},
    {"a pair stored twice, before and after",
     [](auto& m) { m.SetValue(kSessionManager, kOperations, kRegMultiSz, List(kDll + kDll)); },
     {},
     Number(ExitCode::kUninstallStarted),
     {kNothingNew}},
    // The new pair is read first: taken for the old one, the old one would
    // be logged.
    {"the same source with another target in the other value",
     [](auto& m) { m.SetValue(kSessionManager, kOperations2, kRegMultiSz, List(kReplace)); },
     {{kOperations, Pair("\\??\\C:\\Quarbelt\\new.dll", "!\\??\\C:\\Quarbelt\\other.dll")}},
     Number(ExitCode::kRestartPending),
     {"at restart: replace \"C:\\Quarbelt\\other.dll\" with \"C:\\Quarbelt\\new.dll\""}},
    {"a value deleted between its size and its data is an empty list",
     [](auto& m) {
       // The size query still finds the value, the data query does not. Had the first reading kept
       // kDll, the kDll that the uninstaller adds would be taken for the old one and the run would
       // end with 0 instead of 10.
       m.SetValue(kSessionManager, kOperations, kRegMultiSz, List(kDll));
       m.RemoveAfterSizeQuery(kSessionManager, kOperations);
     },
     {{kOperations, kDll}},
     Number(ExitCode::kRestartPending),
     {kDeleteDll}},
    {"every letter of the temporary folder in the other case",
     [](auto& m) { m.SetTempPath("C:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ\\"); },
     {{kOperations, Pair("\\??\\c:\\abcdefghijklmnopqrstuvwxyz\\x.tmp")}},
     Number(ExitCode::kUninstallStarted),
     {"at restart (temporary folder, no effect on the exit code): delete \"c:\\abcdefghijklmnopqrstuvwxyz\\x.tmp\""}},
    {"every letter of the temporary folder in the other case, the other way",
     [](auto& m) { m.SetTempPath("c:\\abcdefghijklmnopqrstuvwxyz\\"); },
     {{kOperations, Pair("\\??\\C:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ\\x.tmp")}},
     Number(ExitCode::kUninstallStarted),
     {"at restart (temporary folder, no effect on the exit code): delete \"C:\\ABCDEFGHIJKLMNOPQRSTUVWXYZ\\x.tmp\""}},
    // '@' and '[' stand right before 'A' and after 'Z', 32 below '`' and '{'.
    {"the signs next to the letters have no case",
     [](auto& m) { m.SetTempPath("C:\\@[\\"); },
     {{kOperations, Pair("\\??\\C:\\`{\\x.tmp")}},
     Number(ExitCode::kRestartPending),
     {"at restart: delete \"C:\\`{\\x.tmp\""}},
    {"the temporary folder itself, with its backslash",
     [](auto&) {},
     {{kOperations, Pair("\\??\\" + kTemp)}},
     Number(ExitCode::kRestartPending),
     {"at restart: delete \"" + kTemp + "\""}},
    {"a path written without the NT prefix is taken whole",
     [](auto&) {},
     {{kOperations, Pair("C:\\Quarbelt\\plain.dll")}},
     Number(ExitCode::kRestartPending),
     {"at restart: delete \"C:\\Quarbelt\\plain.dll\""}},
    // 260 characters with its backslash: the longest that GetTempPathA
    // answers.
    {"a temporary folder of the longest length",
     [](auto& m) { m.SetTempPath("C:\\" + std::string(256, 'T') + "\\"); },
     {{kOperations, Pair("\\??\\C:\\" + std::string(256, 'T') + "\\x.tmp")}},
     Number(ExitCode::kUninstallStarted),
     {"at restart (temporary folder, no effect on the exit code): delete \"C:\\" + std::string(256, 'T') +
      "\\x.tmp\""}},
    // 261 characters, the most GetTempPathW answers, nearly all of three
    // bytes in UTF-8: 775 bytes.
    {"a temporary folder of the longest length in characters of three bytes",
     [](auto& m) { m.SetTempPath("C:\\" + Repeated("\u8F6F", 257) + "\\"); },
     {{kOperations, Pair("\\??\\C:\\" + Repeated("\u8F6F", 257) + "\\x.tmp")}},
     Number(ExitCode::kUninstallStarted),
     {"at restart (temporary folder, no effect on the exit code): delete \"C:\\" + Repeated("\u8F6F", 257) +
      "\\x.tmp\""}},
    {"temporary folder not known: the copy counts",
     [](auto& m) { m.FailTempPath(); },
     {{kOperations, kOwnCopy}},
     Number(ExitCode::kRestartPending),
     {"at restart: delete \"" + kTemp + "~nsuA.tmp\\Un_A.exe\""}},
    {"a key the user may only read",
     [](auto& m) { m.DenyWriteRights(kSessionManager); },
     {{kOperations, kDll}},
     Number(ExitCode::kRestartPending),
     {kDeleteDll}},
    {"an empty list stored with two NULs",
     [](auto& m) { m.SetValue(kSessionManager, kOperations, kRegMultiSz, "\0\0"s); },
     {{kOperations, kDll}},
     Number(ExitCode::kRestartPending),
     {kDeleteDll}},
    {"a value of no bytes",
     [](auto& m) { m.SetValue(kSessionManager, kOperations, kRegMultiSz, ""); },
     {},
     Number(ExitCode::kUninstallStarted),
     {kNothingNew}},
    {"one NUL too many at the end is dropped",
     [](auto& m) { m.SetValue(kSessionManager, kOperations, kRegMultiSz, kOtherProducts + "\0\0"s); },
     {},
     Number(ExitCode::kUninstallStarted),
     {kNothingNew}},
    // The value grows once between its size and its data: read again, so
    // what was there before the start is all known.
    {"a value that grew while it was read",
     [](auto& m) {
       // The first size is that of one pair, but by the data query there are two. Known after
       // reading again are kOtherProducts and kReplace, so of the three pairs at the end kDll
       // alone is new; were kReplace lost from the first reading, it would be logged as well.
       m.SetValue(kSessionManager, kOperations, kRegMultiSz, List(kOtherProducts));
       m.GrowAfterSizeQuery(kSessionManager, kOperations, List(kOtherProducts + kReplace));
     },
     {{kOperations, kDll}},
     Number(ExitCode::kRestartPending),
     {kDeleteDll}},
    // The check cannot be made: the outcome is what it is without it.
    {"a value of another type",
     [](auto& m) { m.SetText(kSessionManager, kOperations, "\\??\\C:\\Quarbelt\\quarbelt.dll"); },
     {{kOperations2, kDll}},
     Number(ExitCode::kUninstallStarted),
     {"at restart: not checked, PendingFileRenameOperations is not a list of texts (type 1)"}},
    {"the second value of another type",
     [](auto& m) { m.SetDword(kSessionManager, kOperations2, 1); },
     {{kOperations, kDll}},
     Number(ExitCode::kUninstallStarted),
     {"at restart: not checked, PendingFileRenameOperations2 is not a list of texts (type 4)"}},
    {"a value without its closing NULs",
     [](auto& m) { m.SetValue(kSessionManager, kOperations, kRegMultiSz, "\\??\\C:\\a"); },
     {},
     Number(ExitCode::kUninstallStarted),
     {"at restart: not checked, PendingFileRenameOperations is not a list of pairs closed by two NULs"}},
    {"a value closed by one NUL",
     [](auto& m) { m.SetValue(kSessionManager, kOperations, kRegMultiSz, "\\??\\C:\\a\0"s); },
     {},
     Number(ExitCode::kUninstallStarted),
     {"at restart: not checked, PendingFileRenameOperations is not a list of pairs closed by two NULs"}},
    {"a source without its target",
     [](auto& m) { m.SetValue(kSessionManager, kOperations, kRegMultiSz, List(kDll + "\\??\\C:\\b\0"s)); },
     {{kOperations, kDll}},
     Number(ExitCode::kUninstallStarted),
     {"at restart: not checked, PendingFileRenameOperations is not a list of pairs closed by two NULs"}},
    {"a value that fails to read",
     [](auto& m) { m.FailValueQueriesWith(kSessionManager, kOperations2, kErrorAccessDenied); },
     {{kOperations, kDll}},
     Number(ExitCode::kUninstallStarted),
     {"at restart: not checked, PendingFileRenameOperations2 not read (status 5)"}},
    {"the key that does not open",
     [](auto& m) { m.FailKeyOpensWith(kSessionManager, kErrorAccessDenied); },
     {{kOperations, kDll}},
     Number(ExitCode::kUninstallStarted),
     {"at restart: not checked, the Session Manager key did not open (status 5)"}},
    {"a value that keeps growing",
     [](auto& m) {
       // A further pair arrives with every data query, so a size is out of date whenever it is
       // used. The reading has to give up at some point instead of asking forever, and the
       // uninstaller is started all the same.
       m.SetValue(kSessionManager, kOperations, kRegMultiSz, List(kOtherProducts));
       m.GrowAtEveryDataQuery(kSessionManager, kOperations, kOtherProducts);
     },
     {{kOperations, kDll}},
     Number(ExitCode::kUninstallStarted),
     {"at restart: not checked, PendingFileRenameOperations kept growing while it was read"}},
    {"a value too large to hold",
     [](auto& m) {
       m.SetValue(kSessionManager, kOperations, kRegMultiSz, List(kOtherProducts));
       // Just the reported size is huge, the stored value stays one pair. 0xFFFFFFF0 is the
       // 4294967280 in the expected line, and a size that cannot be held ends the check, not the
       // run.
       m.ReportSizeAtNextSizeQuery(kSessionManager, kOperations, 0xFFFFFFF0u);
     },
     {{kOperations, kDll}},
     Number(ExitCode::kUninstallStarted),
     {"at restart: not checked, PendingFileRenameOperations is too large to hold, in bytes (4294967280)"}},
};

// The whole table runs twice, silent and with the window, since the exit code and the restart
// lines must not depend on it. With the window a 10 takes a second click, which Program::Run makes
// when the first has given no exit code.
TEST(RestartCheckTest, NewPairsOutsideTheTemporaryFolderEndWith10) {
  for (const bool silent : {true, false}) {
    for (const auto& c : kRestartCases) {
      SCOPED_TRACE(std::string(c.name) + (silent ? " (silent)" : ""));
      SimulatedMachine m;
      ArrangeFound(m);
      c.arrange(m);
      m.SetProgramBehaviour(kUninstaller, Leaving(c.left));
      std::vector<std::string_view> arguments = {"/wait"};
      if (silent) arguments.push_back("/silent");
      Program program(m, ParseLogged(arguments));
      program.Run();

      EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{c.exitCode});
      const std::string log = m.FileContent(kLogPath);
      EXPECT_EQ(LogLinesBeginningWith(log, "at restart"), c.lines) << log;
      // After the entry's line, before the exit code.
      const auto lines = LogLinesBeginningWith(log, "");
      // Two more lines at least: the one about the entry before the restart lines and the exit
      // code after them. The check has to be an ASSERT, as the index below would wrap round in
      // unsigned arithmetic on a short log.
      ASSERT_GE(lines.size(), c.lines.size() + 2);
      // Counted from the end: with 10 lines and 2 of them about the restart, 10 - 2 - 2 = 6 is the
      // entry's line, 7 and 8 are the restart lines and 9 is the exit code.
      EXPECT_TRUE(lines[lines.size() - c.lines.size() - 2].starts_with("after the wait, ST5UNST #1: ")) << log;
      EXPECT_EQ(lines.back(), "exit code " + std::to_string(c.exitCode));
      // Read before the start and after the wait, each time closed again;
      // values that could not be read before are not read again.
      const bool readBefore = !c.lines.front().starts_with("at restart: not checked");
      // An open that fails counts as well, so the key that does not open gives 1 here, like a
      // value that could not be read.
      EXPECT_EQ(std::count(m.OpenedPaths().begin(), m.OpenedPaths().end(), kSessionManager), readBefore ? 2 : 1);
      // The temporary folder is asked for once, when the first new pair
      // comes.
      const bool anyNew = readBefore && c.lines.front() != kNothingNew;
      // The prefix takes in any variant of the call. A call that fails counts too: the case whose
      // temporary folder is not known also expects 1.
      EXPECT_EQ(std::count_if(m.Calls().begin(), m.Calls().end(),
                              [](const std::string& call) { return call.starts_with("GetTempPath"); }),
                anyNew ? 1 : 0);
      // Holds for the cases whose reading breaks off as well: a key or watch left open on such a
      // path shows up here.
      EXPECT_TRUE(m.OpenKeys().empty());
      EXPECT_EQ(m.OpenWatches(), 0u);
    }
  }
}

TEST(RestartCheckTest, TheValuesAreReadRightBeforeTheStartAndAfterTheEntryIsGone) {
  SimulatedMachine m;
  ArrangeFound(m);
  // The key has to be there but without values: the open succeeds, each value takes one query that
  // finds nothing, and the close follows. Without the key there would be no queries to see.
  m.AddKey(kSessionManager);
  m.SetProgramBehaviour(kUninstaller, Leaving({{kOperations, kDll}}));
  // No /log here, so the calls compared belong to the run itself and not to writing a log.
  Program program(m, Parse({"/wait", "/silent"}));
  program.Run();

  const auto& calls = m.Calls();
  const auto start = std::find(calls.begin(), calls.end(), "StartWatched");
  ASSERT_NE(start, calls.end());
  // Before: the key, both values (missing), the close; then the start.
  const std::vector<std::string> before(start - 4, start + 1);
  // Four calls and the start, with nothing between them: a value changed by others in the meantime
  // would be put down to the uninstaller, so the reading has to stand right before it.
  EXPECT_EQ(before, (std::vector<std::string>{"RegOpenKeyExW", "RegQueryValueExW", "RegQueryValueExW",
                                              "RegCloseKey", "StartWatched"}));
  const auto wait = std::find(start, calls.end(), "WaitWatched");
  ASSERT_NE(wait, calls.end());
  // After: the entry, then the key with one value (size, data), the other
  // missing, then the temporary folder.
  const std::vector<std::string> after(wait + 1, calls.end());
  EXPECT_EQ(after, (std::vector<std::string>{"RegOpenKeyExW", "RegQueryValueExW", "RegCloseKey", "RegOpenKeyExW",
                                             "RegQueryValueExW", "RegQueryValueExW", "RegQueryValueExW",
                                             "RegCloseKey", "GetTempPathW", "CloseWatch"}));
}

TEST(RestartCheckTest, NoRunWithoutAWaitThatEndedWithTheEntryGoneLooksAtTheValuesAgain) {
  const struct {
    const char* name;
    std::vector<std::string_view> arguments;
    Behaviour uninstaller;
    unsigned exitCode;
    // 0 without /wait, since nothing is compared later; 1 with it, the reading before the start,
    // which happens before the outcome of the wait can be known.
    long reads;  // opens of the Session Manager key
  } cases[] = {
      {"no /wait", {}, Leaving({{kOperations, kDll}}), Number(ExitCode::kUninstallStarted), 0},
      {"no /wait, silent", {"/silent"}, Leaving({{kOperations, kDll}}), Number(ExitCode::kUninstallStarted), 0},
      {"the entry stays", {"/wait"}, {.runsMs = 1000, .appendsAtEnd = {{kSessionManager, kOperations, kDll}}},
       Number(ExitCode::kStillRegistered), 1},
      {"the time runs out",
       {"/wait=1"},
       {.runsMs = 5000, .removesKeyAtEnd = EntryKey(1), .appendsAtEnd = {{kSessionManager, kOperations, kDll}}},
       Number(ExitCode::kWaitTimedOut),
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    // In the last case the 5000 ms of the uninstaller outlast /wait=1, so its entry and its pair
    // would change after the run has given up. In the case before, the pair is left in time but
    // the entry stays, and that decides the exit code.
    m.SetProgramBehaviour(kUninstaller, c.uninstaller);
    Program program(m, ParseLogged(c.arguments));
    program.Run();
    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{c.exitCode});
    EXPECT_EQ(std::count(m.OpenedPaths().begin(), m.OpenedPaths().end(), kSessionManager), c.reads);
    EXPECT_EQ(std::count(m.Calls().begin(), m.Calls().end(), "GetTempPathW"), 0);
    // Not even the nothing-new line: that one would claim a comparison that was not made.
    EXPECT_TRUE(LogLinesBeginningWith(m.FileContent(kLogPath), "at restart").empty());
  }
}

TEST(RestartCheckTest, InTheWindowThe10IsExplainedAndTheNextClickEnds) {
  SimulatedMachine m;
  ArrangeFound(m);
  m.SetProgramBehaviour(kUninstaller, Leaving({{kOperations, kDll}}));
  Program program(m, Parse({"/wait"}));
  // Main and one click by hand: Program::Run would click a second time and the state between the
  // clicks could not be looked at.
  program.mod.Main();
  program.frm.cmdOK_Click();

  EXPECT_TRUE(program.form.exitCodes.empty());
  EXPECT_EQ(program.mod.MessageText, Message(TextId::kRestartNeeded));
  EXPECT_EQ(program.form.Caption(), program.mod.MessageText);
  EXPECT_EQ(program.mod.ButtonState, kStateEnd);
  EXPECT_TRUE(program.form.buttonEnabled);
  // The window went below the uninstaller's for the wait and comes back
  // to the front.
  ASSERT_EQ(m.WindowPosCalls().size(), 3u);
  EXPECT_EQ(m.WindowPosCalls()[1].insertAfter, kHwndNoTopmost);
  EXPECT_EQ(m.WindowPosCalls()[2].insertAfter, kHwndTopmost);
  // Position and size stay as they are, so the call changes the window's place in the stacking
  // order and does not move or resize it.
  EXPECT_EQ(m.WindowPosCalls()[2].flags, kSwpNoMove | kSwpNoSize);

  // A copied number, not a reference, since the list could go on growing with the next click.
  const auto calls = m.Calls().size();
  program.frm.cmdOK_Click();
  // The 10 was settled by the first click and is kept until this one.
  EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kRestartPending)});
  EXPECT_EQ(m.Calls().size(), calls);  // the second click looks at nothing
}

// Both cases end with the same exit code; the log alone tells an uninstaller still at work from
// one that is done while something it opened runs on.
TEST(RestartCheckTest, AfterTheTimeRanOutTheLogSaysWhetherTheEntryIsStillThere) {
  const struct {
    const char* name;
    Behaviour uninstaller;
    std::string line;
  } cases[] = {
      {"the uninstaller still asks", {.runsMs = 900000, .removesKeyAtEnd = EntryKey(1)},
       "after the time ran out, ST5UNST #1: DisplayName \"Quarbelt 2.4\": still registered"},
      {"the uninstall is over, a page it opened still runs",
       {.runsMs = 1000,
        .removesKeyAtEnd = EntryKey(1),
        .copies = {{.runsMs = 900000, .imagePath = "C:\\Program Files\\Browser\\browser.exe"}}},
       "after the time ran out, ST5UNST #1: key did not open (status 2): gone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    ArrangeFound(m);
    // In the second case the entry goes after 1000 ms, but the browser started from the
    // uninstaller runs for 900000 ms and keeps the wait from ending before its limit.
    m.SetProgramBehaviour(kUninstaller, c.uninstaller);
    Program program(m, ParseLogged({"/wait=5", "/silent"}));
    program.Run();
    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kWaitTimedOut)});
    const std::string log = m.FileContent(kLogPath);
    // The prefix fits the lines that begin "after the wait" and "after the time ran out", so a
    // list of one line means that one of the two was written, not both.
    EXPECT_EQ(LogLinesBeginningWith(log, "after the "), std::vector<std::string>{c.line}) << log;
  }
}

}  // namespace
}  // namespace tamsel::testing
