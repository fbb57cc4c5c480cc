// The simulated machine's own behaviour beyond what the shared platform
// checks cover: the arranging helpers tests rely on.
#include "testsupport/simulated_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "program_fixture.h"

namespace tamsel {
namespace {

// Sizes are in bytes of UTF-16 although the test's texts are UTF-8: "Quarbelt 2.4" is 12
// characters and a NUL, so 13 times 2 is 26. A caller needs that number back to make its buffer
// large enough.
TEST(SimulatedMachineTest, QueryIntoTooSmallBufferWritesNothingPastSize) {
  SimulatedMachine m;
  m.SetText("SOFTWARE\\K", "V", "Quarbelt 2.4");
  RegKey key = 0;
  ASSERT_EQ(m.RegOpenKeyExW(kHkeyLocalMachine, "SOFTWARE\\K", 0, kKeyQueryValue, &key), 0);
  std::uint8_t buffer[8];
  // A pattern that the value's bytes would disturb, so any write shows.
  std::fill(std::begin(buffer), std::end(buffer), 0xAA);
  // The size claims 4 of the 8 bytes. The other 4 are there to catch a write past the claimed end,
  // and the loop below shows that the first 4 are left alone too.
  std::uint32_t type = 0, size = 4;
  EXPECT_EQ(m.RegQueryValueExW(key, "V", nullptr, &type, buffer, &size), kErrorMoreData);
  EXPECT_EQ(size, 26u);  // UTF-16, the NUL counted
  for (auto byte : buffer) EXPECT_EQ(byte, 0xAA);
  EXPECT_EQ(m.RegCloseKey(key), 0);
}

// Imitates another process changing the value between a caller's size query and its data query.
// The first query still answers for "ab", 3 units or 6 bytes; the value grows after that, and the
// next answers 14 for 7 units.
TEST(SimulatedMachineTest, GrowthHappensOnceAfterSizeQuery) {
  SimulatedMachine m;
  m.SetText("SOFTWARE\\K", "V", "ab");
  // The length is given because a string made from the literal alone would stop before the NUL,
  // and the NUL has to count as part of the value.
  m.GrowAfterSizeQuery("SOFTWARE\\K", "V", std::string("abcdef\0", 7));
  RegKey key = 0;
  ASSERT_EQ(m.RegOpenKeyExW(kHkeyLocalMachine, "SOFTWARE\\K", 0, kKeyQueryValue, &key), 0);
  std::uint32_t type = 0, size = 0;
  EXPECT_EQ(m.RegQueryValueExW(key, "V", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(m.RegQueryValueExW(key, "V", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(size, 14u);
  m.RegCloseKey(key);
}

// The counterpart of growth: a caller learns a size of 6 and then finds no value when it comes for
// the data, an answer it has to handle apart from a value that was missing from the start.
TEST(SimulatedMachineTest, RemovalHappensOnceAfterSizeQuery) {
  SimulatedMachine m;
  m.SetText("SOFTWARE\\K", "V", "ab");
  m.RemoveAfterSizeQuery("SOFTWARE\\K", "V");
  RegKey key = 0;
  ASSERT_EQ(m.RegOpenKeyExW(kHkeyLocalMachine, "SOFTWARE\\K", 0, kKeyQueryValue, &key), 0);
  std::uint32_t type = 0, size = 0;
  EXPECT_EQ(m.RegQueryValueExW(key, "V", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(size, 6u);
  // Room for "ab" and its NUL in UTF-16, so the data query cannot fail for lack of space.
  char data[6] = {};
  EXPECT_EQ(m.RegQueryValueExW(key, "V", nullptr, &type, reinterpret_cast<std::uint8_t*>(data), &size),
            kErrorFileNotFound);
  // Stored again, it stays.
  m.SetText("SOFTWARE\\K", "V", "ab");
  // A size query is what set off the removal before. That the data query after this one succeeds
  // shows the arrangement was used up.
  EXPECT_EQ(m.RegQueryValueExW(key, "V", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(m.RegQueryValueExW(key, "V", nullptr, &type, reinterpret_cast<std::uint8_t*>(data), &size), 0);
  m.RegCloseKey(key);
}

// Lets tests offer a caller an absurd size without storing such a value. Only the number reported
// is false; the value stays "ab", as the 6 of the second query shows.
TEST(SimulatedMachineTest, ReportedSizeAnswersNextSizeQueryOnly) {
  SimulatedMachine m;
  m.SetText("SOFTWARE\\K", "V", "ab");
  m.ReportSizeAtNextSizeQuery("SOFTWARE\\K", "V", 0xFFFFFFF0);
  RegKey key = 0;
  ASSERT_EQ(m.RegOpenKeyExW(kHkeyLocalMachine, "SOFTWARE\\K", 0, kKeyQueryValue, &key), 0);
  std::uint32_t type = 0, size = 0;
  EXPECT_EQ(m.RegQueryValueExW(key, "V", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(size, 0xFFFFFFF0u);
  EXPECT_EQ(m.RegQueryValueExW(key, "V", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(size, 6u);
  m.RegCloseKey(key);
}

// A value's type and bytes as the machine holds them now.
std::pair<std::uint32_t, std::string> Stored(SimulatedMachine& m, const char* path, const char* name) {
  // The usual two steps: a query without a buffer for the size, then one with a buffer of that
  // size. The bytes come back as stored, in UTF-16.
  RegKey key = 0;
  m.RegOpenKeyExW(kHkeyLocalMachine, path, 0, kKeyQueryValue, &key);
  std::uint32_t type = 0, size = 0;
  m.RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
  std::string bytes(size, '\0');
  m.RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<std::uint8_t*>(bytes.data()), &size);
  m.RegCloseKey(key);
  // Cut to the size the data query reported, which is the one that belongs to the bytes.
  return {type, bytes.substr(0, size)};
}

TEST(SimulatedMachineTest, TextsAreAddedBeforeTheListsClosingNul) {
  using namespace std::string_literals;
  // Appending takes off the NUL that closes the list, adds the new texts and closes the list
  // again. From "b\0\0\0" the last NUL goes, leaving b and its empty partner, and "a\0\0" plus a
  // closing NUL follow. A list that lacks the closing NUL must keep its last one, because that one
  // ends the text c.
  const struct {
    const char* name;
    std::optional<std::string> stored;  // none: no value
    std::string expected;
  } cases[] = {
      {"no value yet", std::nullopt, "a\0\0\0"s},
      {"an empty list", "\0"s, "a\0\0\0"s},
      {"an empty list of two NULs", "\0\0"s, "a\0\0\0"s},
      {"a list with a delete", "b\0\0\0"s, "b\0\0a\0\0\0"s},
      {"a list with a rename", "b\0c\0\0"s, "b\0c\0a\0\0\0"s},
      {"texts without the closing NUL", "b\0c\0"s, "b\0c\0a\0\0\0"s},
      // U+0100's low byte is 0: only whole NULs close texts and the list.
      {"a last text ending in U+0100", "b\0\u0100\0\0"s, "b\0\u0100\0a\0\0\0"s},
      {"texts without the closing NUL, the last ending in U+0100", "b\0\u0100\0"s, "b\0\u0100\0a\0\0\0"s},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    if (c.stored) m.SetValue("SYSTEM\\K", "P", kRegMultiSz, *c.stored);
    // Two texts, a name and an empty one, which is the pair this kind of list uses for a delete.
    // The string literal with suffix s keeps the NULs.
    m.AppendToMultiText("SYSTEM\\K", "P", "a\0\0"s);
    // The rows are written in UTF-8 for reading and converted here, as the machine holds UTF-16
    // bytes.
    EXPECT_EQ(Stored(m, "SYSTEM\\K", "P"), std::make_pair(kRegMultiSz, Utf16Bytes(c.expected)));
  }
}

// For callers that retry with the size last reported: here that never succeeds, so a caller
// without a limit on its attempts would loop forever.
TEST(SimulatedMachineTest, AValueThatGrowsAtEveryDataQueryNeverFits) {
  using namespace std::string_literals;
  SimulatedMachine m;
  m.SetValue("SYSTEM\\K", "P", kRegMultiSz, "a\0\0\0"s);
  m.GrowAtEveryDataQuery("SYSTEM\\K", "P", "b\0\0"s);
  RegKey key = 0;
  ASSERT_EQ(m.RegOpenKeyExW(kHkeyLocalMachine, "SYSTEM\\K", 0, kKeyQueryValue, &key), 0);
  std::uint32_t type = 0, size = 0;
  EXPECT_EQ(m.RegQueryValueExW(key, "P", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(size, 8u);  // a size query does not make it grow
  // The value starts at 4 units, 8 bytes, and each data query first adds the 3 units of "b\0\0", 6
  // bytes: 8 becomes 14, then 20, then 26.
  for (const std::uint32_t grown : {14u, 20u, 26u}) {
    // Sized by the answer before, so in each round the buffer is exactly 6 bytes too small.
    std::string buffer(size, '\0');
    EXPECT_EQ(m.RegQueryValueExW(key, "P", nullptr, &type, reinterpret_cast<std::uint8_t*>(buffer.data()), &size),
              kErrorMoreData);
    EXPECT_EQ(size, grown);
  }
  m.RegCloseKey(key);
}

TEST(SimulatedMachineTest, ArrangedQueryFailuresAndTheTemporaryFolder) {
  SimulatedMachine m;
  m.SetText("SYSTEM\\K", "P", "x");
  m.FailValueQueriesWith("SYSTEM\\K", "P", kErrorAccessDenied);
  RegKey key = 0;
  ASSERT_EQ(m.RegOpenKeyExW(kHkeyLocalMachine, "SYSTEM\\K", 0, kKeyQueryValue, &key), 0);
  std::uint32_t type = 0, size = 0;
  // The size query fails already, not just the one for data, so a caller gets no size to go on
  // with.
  EXPECT_EQ(m.RegQueryValueExW(key, "P", nullptr, &type, nullptr, &size), kErrorAccessDenied);
  m.RegCloseKey(key);

  char folder[261] = {};
  EXPECT_EQ(m.GetTempPathW(sizeof folder, folder), 34u);
  EXPECT_EQ(std::string(folder), "C:\\Users\\setup\\AppData\\Local\\Temp\\");
  m.SetTempPath("D:\\T\\");
  EXPECT_EQ(m.GetTempPathW(sizeof folder, folder), 5u);
  m.FailTempPath();
  // Zero is this function's way to report failure. The folder set before does not matter once
  // failing is arranged.
  EXPECT_EQ(m.GetTempPathW(sizeof folder, folder), 0u);
}

// Tests use this count to find handles left open. Two opens of one key, spelled differently, give
// two handles that have to be closed separately.
TEST(SimulatedMachineTest, OpenKeysListsEachOpenHandle) {
  SimulatedMachine m;
  m.AddKey("SOFTWARE\\A");
  RegKey a1 = 0, a2 = 0;
  m.RegOpenKeyExW(kHkeyLocalMachine, "software\\a", 0, kKeyQueryValue, &a1);
  m.RegOpenKeyExW(kHkeyLocalMachine, "SOFTWARE\\A", 0, kKeyQueryValue, &a2);
  EXPECT_NE(a1, a2);
  EXPECT_EQ(m.OpenKeys().size(), 2u);
  m.RegCloseKey(a1);
  EXPECT_EQ(m.OpenKeys().size(), 1u);
  m.RegCloseKey(a2);
  EXPECT_TRUE(m.OpenKeys().empty());
}

// --- Watched starts -------------------------------------------------------------

constexpr const char* kProgram = "C:\\Quarbelt\\unins.exe";
// Stands for the entry an uninstaller removes when it is done, so its presence tells whether the
// process that removes it has reached its end.
constexpr const char* kEntry = "SOFTWARE\\Uninstall\\ST5UNST #1";
// ERROR_DISK_FULL.
constexpr Status kErrorDiskFull = 112;

// The machine has no real processes: a wait moves the simulated clock to the end of the tree or to
// the limit, whichever comes first, and carries out what ends on the way.
TEST(SimulatedMachineTest, WaitAnswersByTheArrangedTreeAndTheTimeout) {
  using Behaviour = SimulatedMachine::ProgramBehaviour;
  const struct {
    const char* name;
    Behaviour behaviour;
    // Without a job only the started program can be watched, not the copies it leaves behind.
    bool refuseJob;
    std::uint32_t timeoutMs;
    WaitEnd end;
    // Concerns the started program alone. When only its copy outlasts the limit, the wait times
    // out and the exit code is known all the same.
    bool exitCodeKnown;
    bool entryRemains;
    // The clock begins at 0, so this is how long the wait took: the run time when all ended, the
    // limit when it did not.
    std::uint64_t clockAfter;
  } cases[] = {
      {"ends at once", {.exitCode = 4}, false, 1000, WaitEnd::AllEnded, true, true, 0},
      {"ends within the time", {.runsMs = 999, .exitCode = 4, .removesKeyAtEnd = kEntry}, false, 1000,
       WaitEnd::AllEnded, true, false, 999},
      {"ends at the limit", {.runsMs = 1000, .exitCode = 4}, false, 1000, WaitEnd::AllEnded, true, true, 1000},
      {"outlasts the limit", {.runsMs = 1001, .exitCode = 4, .removesKeyAtEnd = kEntry}, false, 1000,
       WaitEnd::TimedOut, false, true, 1000},
      {"copy outlives it", {.exitCode = 4, .copies = {{.runsMs = 5000, .removesKeyAtEnd = kEntry}}}, false,
       kInfiniteWait, WaitEnd::AllEnded, true, false, 5000},
      {"copy outlasts the limit", {.exitCode = 4, .copies = {{.runsMs = 5000, .removesKeyAtEnd = kEntry}}},
       false, 2000, WaitEnd::TimedOut, true, true, 2000},
      {"without a job the copy is not waited for",
       {.runsMs = 10, .exitCode = 4, .copies = {{.runsMs = 5000, .removesKeyAtEnd = kEntry}}}, true, 2000,
       WaitEnd::AllEnded, true, true, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    m.AddKey(kEntry);
    // A start fails with file not found unless the program exists, so the behaviour set next would
    // never come into play.
    m.AddFile(kProgram);
    m.SetProgramBehaviour(kProgram, c.behaviour);
    if (c.refuseJob) m.RefuseJobsWith(kErrorAccessDenied);
    // Quoted and with an argument, while the behaviour is set under the bare path: the machine has
    // to find the program in the command first.
    const WatchedStart start = m.StartWatched("\"C:\\Quarbelt\\unins.exe\" /x", kSwShowNormal);
    ASSERT_EQ(start.error, kErrorSuccess);
    EXPECT_NE(start.watch, 0u);
    EXPECT_EQ(start.wholeTree, !c.refuseJob);
    EXPECT_EQ(start.jobError, c.refuseJob ? kErrorAccessDenied : kErrorSuccess);
    const WaitResult wait = m.WaitWatched(start.watch, c.timeoutMs);
    EXPECT_EQ(wait.end, c.end);
    EXPECT_EQ(wait.exitCodeKnown, c.exitCodeKnown);
    // 4 is the code given in all the rows; where it is not known the field is 0, so exitCodeKnown
    // must be read before it.
    EXPECT_EQ(wait.exitCode, c.exitCodeKnown ? 4u : 0u);
    RegKey key = 0;
    // Opening the key is the test for its existence, made right after the wait and before the
    // clock can move again.
    EXPECT_EQ(m.RegOpenKeyExW(kHkeyLocalMachine, kEntry, 0, kKeyQueryValue, &key) == kErrorSuccess,
              c.entryRemains);
    m.RegCloseKey(key);
    EXPECT_EQ(m.ClockMs(), c.clockAfter);
    // Waiting does not give the watch back. It stays open whether the wait ended or timed out,
    // until CloseWatch.
    EXPECT_EQ(m.OpenWatches(), 1u);
    m.CloseWatch(start.watch);
    EXPECT_EQ(m.OpenWatches(), 0u);
  }
}

// Closing a watch must not end or freeze what it watched. An uninstaller's copy may finish its
// work long after the caller has stopped looking.
TEST(SimulatedMachineTest, ProcessesGoOnAfterTheWatchIsClosed) {
  SimulatedMachine m;
  m.AddKey(kEntry);
  m.AddFile(kProgram);
  m.SetProgramBehaviour(kProgram, {.copies = {{.runsMs = 5000, .removesKeyAtEnd = kEntry}}});
  const WatchedStart start = m.StartWatched(kProgram, kSwShowNormal);
  EXPECT_EQ(m.WaitWatched(start.watch, 2000).end, WaitEnd::TimedOut);
  m.CloseWatch(start.watch);
  // The closed watch is no longer known, so waiting on it fails instead of timing out.
  EXPECT_EQ(m.WaitWatched(start.watch, 2000).end, WaitEnd::Failed);
  // 2000 ms passed in the first wait and 3000 more make 5000, the moment the copy ends and removes
  // the entry.
  m.AdvanceClock(3000);
  RegKey key = 0;
  EXPECT_EQ(m.RegOpenKeyExW(kHkeyLocalMachine, kEntry, 0, kKeyQueryValue, &key), kErrorFileNotFound);
}

TEST(SimulatedMachineTest, StartsFindProgramsAsCreateProcessWDoes) {
  const struct {
    const char* command;
    Status error;
  } cases[] = {
      {"C:\\Quarbelt\\unins.exe", kErrorSuccess},
      {"\"C:\\Quarbelt\\unins.exe\" /u", kErrorSuccess},
      {"C:\\Quarbelt\\unins /u", kErrorSuccess},
      {"st6unst.exe -n", kErrorSuccess},
      {"C:\\gone\\unins.exe", kErrorFileNotFound},
      {"", kErrorFileNotFound},
      {"   ", kErrorFileNotFound},
      {"C:\\Quarbelt", kErrorFileNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    SimulatedMachine m;
    m.AddFile(kProgram);
    m.AddFile("C:\\WINDOWS\\st6unst.exe");
    const WatchedStart start = m.StartWatched(c.command, kSwShowNormal);
    EXPECT_EQ(start.error, c.error);
    // A watch other than 0 comes with success only, so callers have nothing to close after a
    // failed start.
    EXPECT_EQ(start.watch != 0, c.error == kErrorSuccess);
    // The unwatched start must find the same programs, or tests of the two ways to start would
    // disagree about a command.
    EXPECT_EQ(m.StartProgram(c.command, kSwShowNormal), c.error);
    // Still one after both starts: StartProgram keeps out of this record, while a watched start is
    // entered even when it fails, with its error.
    ASSERT_EQ(m.WatchedStarts().size(), 1u);
    EXPECT_EQ(m.WatchedStarts()[0].commandLine, c.command);
    EXPECT_EQ(m.WatchedStarts()[0].error, c.error);
  }
}

TEST(SimulatedMachineTest, ArrangedStartAndWaitFailures) {
  SimulatedMachine m;
  m.AddFile(kProgram);
  m.FailWatchedStartsWith(kErrorAccessDenied);
  const WatchedStart refused = m.StartWatched(kProgram, kSwShowNormal);
  EXPECT_EQ(refused.error, kErrorAccessDenied);
  EXPECT_EQ(refused.watch, 0u);
  // 0 is what a refused start returns, so passing it on gives a failed wait and not a long one.
  EXPECT_EQ(m.WaitWatched(0, 10).end, WaitEnd::Failed);

  // A fresh machine, because the failure arranged for starts would otherwise keep this wait from
  // having anything to watch.
  SimulatedMachine n;
  n.AddFile(kProgram);
  n.FailWaitsWith(kErrorInvalidParameter);
  // The start itself succeeds here; only the wait fails, and it hands on the arranged error.
  const WaitResult wait = n.WaitWatched(n.StartWatched(kProgram, kSwShowNormal).watch, 10);
  EXPECT_EQ(wait.end, WaitEnd::Failed);
  EXPECT_EQ(wait.error, kErrorInvalidParameter);
}

// --- Log files -------------------------------------------------------------------

TEST(SimulatedMachineTest, LogFilesAppendOrSayWhyNot) {
  // The first question is whether the file is there, case ignored beyond ASCII too; then it must
  // be writable and no folder. A new file needs a folder that exists, so C:\Gone\x.log gives path
  // not found rather than being made.
  const struct {
    const char* name;
    const char* path;
    Status opened;
    bool created;
  } cases[] = {
      {"new file", "C:\\Logs\\new.log", kErrorSuccess, true},
      {"new file in a Greek folder", "C:\\Logs\\Ωμέγα\\new.log", kErrorSuccess, true},
      {"existing file", "C:\\Logs\\old.log", kErrorSuccess, false},
      {"existing file, other case", "c:\\LOGS\\OLD.LOG", kErrorSuccess, false},
      {"existing file, other case beyond ASCII", "C:\\Logs\\ΩΜΈΓΑ\\ΖΩΉ.log", kErrorSuccess, false},
      {"read-only file", "C:\\Logs\\ro.log", kErrorAccessDenied, false},
      {"a folder", "C:\\Logs", kErrorAccessDenied, false},
      {"missing folder", "C:\\Gone\\x.log", kErrorPathNotFound, false},
      {"empty path", "", kErrorPathNotFound, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    m.AddFile("C:\\Logs", kFileAttributeDirectory);
    m.AddFile("C:\\Logs\\old.log", kFileAttributeArchive, "before\r\n");
    m.AddFile("C:\\Logs\\ro.log", kFileAttributeReadonly, "kept");
    // No separate entry is made for the folder of this file, yet a new file can be created beside
    // it: a folder exists once a file lies in it.
    m.AddFile("C:\\Logs\\Ωμέγα\\ζωή.log", kFileAttributeArchive, "before\r\n");
    // A value no open has returned, so the 0 expected after a failure must have been written by
    // the call.
    LogFile log = 0x99;
    // Begins as the opposite of what is expected, so a call that leaves it untouched fails the
    // check.
    bool created = !c.created;
    ASSERT_EQ(m.OpenLogFile(c.path, &log, &created), c.opened);
    EXPECT_EQ(created, c.created);
    if (c.opened != kErrorSuccess) {
      EXPECT_EQ(log, 0u);
      EXPECT_EQ(m.FileContent("C:\\Logs\\ro.log"), "kept");
      EXPECT_EQ(m.OpenLogs(), 0u);
      continue;
    }
    // Read after opening, which shows that opening keeps what an existing file held; for a new
    // file it is empty.
    const std::string before = m.FileContent(c.path);
    EXPECT_EQ(m.AppendLogFile(log, "one\r\n", 5), kErrorSuccess);
    EXPECT_EQ(m.AppendLogFile(log, "two\r\n", 5), kErrorSuccess);
    EXPECT_EQ(m.FileContent(c.path), before + "one\r\ntwo\r\n");
    EXPECT_EQ(m.OpenLogs(), 1u);
    m.CloseLogFile(log);
    EXPECT_EQ(m.OpenLogs(), 0u);
    // A closed handle is refused, so a write after closing is seen by the test that makes it.
    EXPECT_EQ(m.AppendLogFile(log, "x", 1), kErrorInvalidHandle);
  }
}

TEST(SimulatedMachineTest, ArrangedLogFailures) {
  SimulatedMachine m;
  m.FailLogOpensWith(kErrorAccessDenied);
  LogFile log = 0;
  // Begins as true because a failed open has to set it to false itself.
  bool created = true;
  EXPECT_EQ(m.OpenLogFile("C:\\x.log", &log, &created), kErrorAccessDenied);
  EXPECT_FALSE(created);
  EXPECT_FALSE(m.FileExists("C:\\x.log"));

  // Separate machines again, as an arranged failure of opens would hide that of appends.
  SimulatedMachine n;
  n.FailLogAppendsWith(kErrorDiskFull);
  ASSERT_EQ(n.OpenLogFile("C:\\x.log", &log, &created), kErrorSuccess);
  EXPECT_EQ(n.AppendLogFile(log, "x", 1), kErrorDiskFull);
  // The open made the file, but the failed append left no byte in it.
  EXPECT_EQ(n.FileContent("C:\\x.log"), "");

  // Only the append of that number fails, with the error given.
  SimulatedMachine o;
  // Appends are counted from 1 and a failed one counts too: a is written, b fails, c succeeds, and
  // the file holds "ac".
  o.FailLogAppendNumber(2, kErrorDiskFull);
  ASSERT_EQ(o.OpenLogFile("C:\\x.log", &log, &created), kErrorSuccess);
  EXPECT_EQ(o.AppendLogFile(log, "a", 1), kErrorSuccess);
  EXPECT_EQ(o.AppendLogFile(log, "b", 1), kErrorDiskFull);
  EXPECT_EQ(o.AppendLogFile(log, "c", 1), kErrorSuccess);
  EXPECT_EQ(o.FileContent("C:\\x.log"), "ac");
}

TEST(SimulatedMachineTest, LocalTimeIsAsSet) {
  SimulatedMachine m;
  // The values go from the year down to the milliseconds, with the day third. A leap day near
  // midnight is a date that careless arithmetic would change.
  m.SetLocalTime({2024, 2, 29, 23, 59, 58, 7});
  const LocalTime time = m.GetLocalTime();
  EXPECT_EQ(time.year, 2024);
  EXPECT_EQ(time.day, 29);
  EXPECT_EQ(time.milliseconds, 7);
}

// The comparison goes by character codes, without language rules. "[" and "{" differ by 32, just
// as an ASCII capital and its small letter do, so folding that bit without checking for a letter
// would make them equal.
TEST(SimulatedMachineTest, ComparesNamesAsTheFileSystemDoes) {
  const struct {
    std::string a, b;
    bool ignoreCase;
    int answer;
  } cases[] = {
      {"C:\\Quarbelt", "c:\\quarbelt", true, kCstrEqual},
      {"C:\\Quarbelt", "c:\\quarbelt", false, kCstrLessThan},
      {"Z", "z", true, kCstrEqual},
      {"[", "{", true, kCstrLessThan},  // neither is a letter
      {"\xC3\x84rger", "\xC3\xA4RGER", true, kCstrEqual},                        // Ä ä
      {"\xCE\xA9\xCE\xBC\xCE\xAD\xCE\xB3\xCE\xB1", "\xCF\x89\xCE\x9C\xCE\x88\xCE\x93\xCE\x91", true, kCstrEqual},  // Ωμέγα ωΜΈΓΑ
      {"\xD0\xB6\xD1\x83\xD1\x80\xD0\xBD\xD0\xB0\xD0\xBB", "\xD0\x96\xD0\xA3\xD0\xA0\xD0\x9D\xD0\x90\xD0\x9B", true, kCstrEqual},  // журнал ЖУРНАЛ
      {"\xE8\xBD\xAF\xE4\xBB\xB6", "\xE8\xBD\xAF\xE4\xBB\xB6", true, kCstrEqual},
      {"Quarbelt", "Quarbelt2", true, kCstrLessThan},
      {"b", "A", true, kCstrGreaterThan},
  };
  SimulatedMachine machine;
  for (const auto& c : cases) EXPECT_EQ(machine.CompareStringOrdinal(c.a, c.b, c.ignoreCase), c.answer) << c.a << " " << c.b;
}

// A fresh machine's PATH holds Windows' own folders, as a real one's does.
TEST(SimulatedMachineTest, PathHoldsWindowsFoldersUnlessSet) {
  SimulatedMachine machine;
  EXPECT_EQ(machine.GetProgramFolders().path, "C:\\WINDOWS\\system32;C:\\WINDOWS;C:\\WINDOWS\\System32\\Wbem");
  // An empty PATH replaces the default one instead of being added to it or read as unset.
  machine.SetPath("");
  EXPECT_EQ(machine.GetProgramFolders().path, "");
}

// Each send is recorded with its flags and time limit; a hung window costs
// a send without SMTO_ABORTIFHUNG its whole time limit, one with it none.
TEST(SimulatedMachineTest, SendsToAHungWindowAreRecordedAndCostTheirTimeLimit) {
  const struct {
    const char* name;
    std::uint32_t flags;
    // The clock after the first send: nothing for the window given up at once, the full 700 for
    // the one waited out.
    std::uint64_t clockAfterMs;
  } cases[] = {
      {"abort if hung", kSmtoAbortIfHung, 0},
      {"no flags", 0, 700},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine machine;
    const std::uint32_t id = machine.AddRunningProgram(
        {.imagePath = "C:\\Quarbelt\\quarbelt.exe", .answer = SimulatedMachine::CloseAnswer::Hangs});
    const std::vector<WindowHandle> windows = machine.ListProcessWindows(id);
    ASSERT_EQ(windows.size(), 1u);
    const MessageAnswer answer = machine.SendMessageTimeoutW(windows[0], kWmQueryEndSession, 0, 0, c.flags, 700);
    // A result of 0 is also what a refusal looks like, so callers have to tell the two apart by
    // this flag.
    EXPECT_FALSE(answer.answered);
    EXPECT_EQ(answer.result, 0);
    EXPECT_EQ(machine.ClockMs(), c.clockAfterMs);
    ASSERT_EQ(machine.SentMessages().size(), 1u);
    EXPECT_EQ(machine.SentMessages()[0].flags, c.flags);
    EXPECT_EQ(machine.SentMessages()[0].timeoutMs, 700u);
    // The second send comes after the record has been checked, so it does not disturb the count of
    // one above.
    EXPECT_EQ(machine.SendMessageTimeoutW(windows[0], kWmClose, 0, 0, c.flags, 700).error, 1460u)
        << "ERROR_TIMEOUT";
  }
}

// A wait for some processes ends when the last of them ends, whatever
// other processes do; one that was never told to end keeps it waiting to
// the time limit.
TEST(SimulatedMachineTest, AWaitForProcessesEndsWithTheLastOfThem) {
  // An empty answer means that all have ended; otherwise it holds the ids still running at the
  // limit.
  SimulatedMachine m;
  const std::uint32_t ending = m.AddRunningProgram({.imagePath = "C:\\Quarbelt\\a.exe", .endsAfterMs = 100});
  const std::uint32_t staying = m.AddRunningProgram({.imagePath = "C:\\Quarbelt\\b.exe"});
  // The 100 ms of the program count from this message, not from when it was added. Without it the
  // program would run on like the other.
  m.SendMessageTimeoutW(m.ListProcessWindows(ending).at(0), kWmClose, 0, 0, kSmtoAbortIfHung, 100);
  EXPECT_TRUE(m.WaitForProcessesToEnd({ending}, 1000).empty());
  // The wait returns as soon as the last one ends, without using up its 1000 ms.
  EXPECT_EQ(m.ClockMs(), 100u);
  // The process that has ended already is no obstacle and is not in the answer. The other takes
  // the whole limit, so the clock goes from 100 to 1100.
  EXPECT_EQ(m.WaitForProcessesToEnd({staying, ending}, 1000), std::vector<std::uint32_t>{staying});
  EXPECT_EQ(m.ClockMs(), 1100u);
}

// A program told to end ends once, the first time it is told: a later
// message does not move its end.
TEST(SimulatedMachineTest, AProgramToldToEndAgainEndsWhenFirstTold) {
  // The first message sets the end at 1000. The second arrives at 600 and would move it to 1600 if
  // it counted; the wait of 500 reaches to 1100 and so tells the two apart.
  SimulatedMachine m;
  const std::uint32_t id = m.AddRunningProgram({.imagePath = "C:\\Quarbelt\\a.exe", .endsAfterMs = 1000});
  const WindowHandle window = m.ListProcessWindows(id).at(0);
  const MessageAnswer endSession = m.SendMessageTimeoutW(window, kWmEndSession, 1, 0, kSmtoAbortIfHung, 100);
  EXPECT_TRUE(endSession.answered);
  EXPECT_EQ(endSession.result, 0);
  EXPECT_EQ(m.WaitForProcessesToEnd({id}, 600), std::vector<std::uint32_t>{id});
  const MessageAnswer close = m.SendMessageTimeoutW(window, kWmClose, 0, 0, kSmtoAbortIfHung, 100);
  EXPECT_TRUE(close.answered);
  EXPECT_EQ(close.result, 0);
  EXPECT_TRUE(m.WaitForProcessesToEnd({id}, 500).empty());
  EXPECT_EQ(m.ClockMs(), 1000u);
}

// An uninstaller may remove a key that is gone already, or one below a
// key that is: nothing changes.
TEST(SimulatedMachineTest, RemovingAMissingKeyChangesNothing) {
  SimulatedMachine m;
  m.SetText("SOFTWARE\\Uninstall\\ST5UNST #1", "DisplayName", "Quarbelt");
  const std::string before = m.DumpRegistry();
  // The last path is empty: it names no key below the root, and the root itself must remain.
  for (const char* path : {"SOFTWARE\\Uninstall\\ST5UNST #2", "SOFTWARE\\Gone\\ST5UNST #1", ""}) {
    SCOPED_TRACE(path);
    m.RemoveKey(path);
    EXPECT_EQ(m.DumpRegistry(), before);
  }
  m.RemoveKey("SOFTWARE\\Uninstall\\ST5UNST #1");
  // Only the key named goes, with its value; the keys above it stay although nothing is left in
  // them.
  EXPECT_EQ(m.DumpRegistry(), "[HKEY_LOCAL_MACHINE]\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Uninstall]\n");
}

// A key deleted while a handle to it is open (an uninstaller removing
// its entry) answers ERROR_KEY_DELETED through that handle.
TEST(SimulatedMachineTest, AQueryOfAKeyDeletedWhileOpenAnswersKeyDeleted) {
  SimulatedMachine m;
  m.SetText("SOFTWARE\\Uninstall\\ST5UNST #1", "DisplayName", "Quarbelt");
  RegKey key = 0;
  ASSERT_EQ(m.RegOpenKeyExW(kHkeyLocalMachine, "SOFTWARE\\Uninstall\\ST5UNST #1", 0, kKeyQueryValue, &key), 0);
  m.RemoveKey("SOFTWARE\\Uninstall\\ST5UNST #1");
  std::uint32_t type = 0, size = 0;
  EXPECT_EQ(m.RegQueryValueExW(key, "DisplayName", nullptr, &type, nullptr, &size), kErrorKeyDeleted);
  // The handle outlives its key and still has to be closed, which succeeds.
  EXPECT_EQ(m.RegCloseKey(key), 0);
}

// A network path is taken as it is, whatever the current folder.
TEST(SimulatedMachineTest, ANetworkPathIsTakenAsItIs) {
  SimulatedMachine m;
  m.AddFile("\\\\server\\share\\unins.exe");
  m.SetCurrentFolder("C:\\Setup");
  // Archive is the attribute a file gets when it is added without one. The current folder set
  // above would spoil this path if it were put in front.
  EXPECT_EQ(m.GetFileAttributesW("\\\\server\\share\\unins.exe"), kFileAttributeArchive);
  EXPECT_EQ(m.StartProgram("\\\\server\\share\\unins.exe /S", kSwShowNormal), kErrorSuccess);
}

// Time passes for every process: a watched program that ends while the
// asked programs are waited for has ended, and done what it does at its
// end, when that wait returns.
TEST(SimulatedMachineTest, AWatchedProgramEndsWhileOtherProcessesAreWaitedFor) {
  SimulatedMachine m;
  m.SetText("SOFTWARE\\Uninstall\\ST5UNST #1", "DisplayName", "Quarbelt");
  m.AddFile("C:\\Quarbelt\\unins.exe");
  m.SetProgramBehaviour("C:\\Quarbelt\\unins.exe", {.runsMs = 100, .removesKeyAtEnd = "SOFTWARE\\Uninstall\\ST5UNST #1"});
  // Never told to end, so the wait for it lasts the full 200 ms and passes the 100 ms at which the
  // uninstaller ends.
  const std::uint32_t asked = m.AddRunningProgram({.imagePath = "C:\\Quarbelt\\quarbelt.exe"});
  ASSERT_EQ(m.StartWatched("C:\\Quarbelt\\unins.exe", kSwShowNormal).error, kErrorSuccess);
  EXPECT_EQ(m.WaitForProcessesToEnd({asked}, 200), std::vector<std::uint32_t>{asked});
  EXPECT_EQ(m.ClockMs(), 200u);
  // The entry is gone although nobody waited on the uninstaller's watch; the wait for another
  // process moved the clock for both.
  EXPECT_EQ(m.DumpRegistry(), "[HKEY_LOCAL_MACHINE]\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Uninstall]\n");
}

// Where a program named without a folder is looked for, and where not:
// an empty name is no program, not even with a file named ".exe" about;
// without a Windows folder neither it nor its 16-bit system folder is
// searched; an unquoted command is tried up to each space, also the second
// of two in a row.
TEST(SimulatedMachineTest, ProgramsAreLookedForOnlyWhereCreateProcessWLooks) {
  // Each file is placed where a slightly wrong search would find it, or in the third row a
  // slightly lazy one would miss it. There "C:\Old" comes first and does not exist with .exe; the
  // text up to the second space is "C:\Old ", and with .exe it is the file.
  const struct {
    const char* name;
    const char* file;
    bool noWindowsFolder;
    const char* command;
    Status answer;
  } cases[] = {
      {"empty quoted name", "C:\\Setup\\.exe", false, "\"\" /S", kErrorFileNotFound},
      {"no Windows folder", "C:\\System\\tool.exe", true, "tool /S", kErrorFileNotFound},
      {"a name ending at the second of two spaces", "C:\\Old .exe", false, "C:\\Old  Quarbelt\\x.exe /S",
       kErrorSuccess},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    m.AddFile(c.file);
    if (c.noWindowsFolder) m.FailWindowsDirectory();
    EXPECT_EQ(m.StartProgram(c.command, kSwShowNormal), c.answer);
  }
}

// A key keeps the letter case it was made with, whatever spelling later
// arranging uses.
TEST(SimulatedMachineTest, AKeyKeepsTheLetterCaseItWasMadeWith) {
  // Reuse of the key goes by name without regard to case: the second AddKey spells the parent
  // differently and still adds only the last part below it. A line of the dump gives a value's
  // name, its type number, its size and its bytes.
  SimulatedMachine m;
  m.AddKey("SOFTWARE\\Uninstall");
  m.SetRawValue("SOFTWARE\\Uninstall", "V", kRegBinary, "ab");
  m.AddKey("software\\UNINSTALL\\ST5UNST #1");
  EXPECT_EQ(m.DumpRegistry(),
            "[HKEY_LOCAL_MACHINE]\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Uninstall]\n"
            "  V 3 2:ab\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Uninstall\\ST5UNST #1]\n");
}

// Each window is a handle of its own, listed for its own process only; a
// window is added to the process named, and to no process that is not
// there.
TEST(SimulatedMachineTest, WindowsBelongToTheirOwnProcess) {
  SimulatedMachine m;
  const std::uint32_t first = m.AddRunningProgram({.imagePath = "C:\\Quarbelt\\a.exe", .windows = 2});
  const std::uint32_t second = m.AddRunningProgram({.imagePath = "C:\\Quarbelt\\b.exe", .windows = 0});
  const std::vector<WindowHandle> own = m.ListProcessWindows(first);
  ASSERT_EQ(own.size(), 2u);
  EXPECT_NE(own[0], own[1]);
  EXPECT_TRUE(m.ListProcessWindows(second).empty());

  // A process may get a window later, as this one does that started with none.
  const WindowHandle added = m.AddWindow(second);
  EXPECT_NE(added, 0u);
  EXPECT_EQ(m.ListProcessWindows(second), std::vector<WindowHandle>{added});
  EXPECT_EQ(m.ListProcessWindows(first), own);
  const WindowHandle another = m.AddWindow(second);
  EXPECT_NE(another, added);
  EXPECT_EQ(std::count(own.begin(), own.end(), another), 0);
  EXPECT_EQ(m.ListProcessWindows(second), (std::vector<WindowHandle>{added, another}));
  // The sum is larger than either id, so no process has it; the answer 0 stands for no window
  // added.
  EXPECT_EQ(m.AddWindow(second + first + 4), 0u);

  // A handle no window has reaches no process.
  const WindowHandle none = std::max(own[1], another) + 4;
  const MessageAnswer answer = m.SendMessageTimeoutW(none, kWmQueryEndSession, 0, 0, kSmtoAbortIfHung, 1000);
  EXPECT_FALSE(answer.answered);
  EXPECT_EQ(answer.result, 0);
  EXPECT_EQ(answer.error, 1400u);
  // The send is recorded although it reached nobody, and the process id of 0 marks it as such.
  ASSERT_EQ(m.SentMessages().size(), 1u);
  EXPECT_EQ(m.SentMessages()[0].processId, 0u);
  EXPECT_TRUE(m.ProcessRunning(first));
  EXPECT_TRUE(m.ProcessRunning(second));
}

// Growth of a value that is not text takes the bytes as they are given.
TEST(SimulatedMachineTest, GrowthOfANumberIsByTheBytesGiven) {
  // A text would be converted to UTF-16 and doubled, but the six bytes here must give a size of 6,
  // not 12. The query before still answers the 4 bytes of the number.
  SimulatedMachine m;
  m.SetDword("SOFTWARE\\K", "V", 5);
  m.GrowAfterSizeQuery("SOFTWARE\\K", "V", std::string("\x01\x02\x03\x04\x05\x06", 6));
  RegKey key = 0;
  ASSERT_EQ(m.RegOpenKeyExW(kHkeyLocalMachine, "SOFTWARE\\K", 0, kKeyQueryValue, &key), 0);
  std::uint32_t type = 0, size = 0;
  EXPECT_EQ(m.RegQueryValueExW(key, "V", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(size, 4u);
  EXPECT_EQ(m.RegQueryValueExW(key, "V", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(m.RegCloseKey(key), 0);
}

// A process that ended has no windows left: a send to one of them finds
// no window.
TEST(SimulatedMachineTest, TheWindowsOfAnEndedProcessAreGone) {
  SimulatedMachine m;
  const std::uint32_t id = m.AddRunningProgram({.imagePath = "C:\\Quarbelt\\a.exe"});
  const std::vector<WindowHandle> windows = m.ListProcessWindows(id);
  ASSERT_EQ(windows.size(), 1u);
  // The message that ends the program counts as answered; the process is gone only after that, as
  // the following checks show.
  EXPECT_TRUE(m.SendMessageTimeoutW(windows[0], kWmClose, 0, 0, kSmtoAbortIfHung, 1000).answered);
  EXPECT_FALSE(m.ProcessRunning(id));
  EXPECT_TRUE(m.ListRunningProcesses().processes.empty());
  // The old handle stays in the caller's hands, and using it gives an error of its own, different
  // from the time-out of a hung window.
  const MessageAnswer gone = m.SendMessageTimeoutW(windows[0], kWmClose, 0, 0, kSmtoAbortIfHung, 1000);
  EXPECT_FALSE(gone.answered);
  EXPECT_EQ(gone.error, 1400u);
}

// The files as they were stored, for comparing a machine before and after
// a run.
TEST(SimulatedMachineTest, FilesListsTheFilesAsStored) {
  SimulatedMachine m;
  m.AddFile("C:\\Quarbelt\\Unins.exe");
  m.AddFile("C:\\Quarbelt\\a.lnk");
  // Sorted without regard to case: by plain character codes the capital U would come before the
  // small a. The spelling of each name is kept.
  EXPECT_EQ(m.Files(), (std::vector<std::string>{"C:\\Quarbelt\\a.lnk", "C:\\Quarbelt\\Unins.exe"}));
}

// Tests that a run made no call but some (the dry run starts nothing, the
// second click searches nothing) read the record of calls: every call of
// the interface is in it, under its own name, once.
TEST(SimulatedMachineTest, EveryCallIsRecordedUnderItsName) {
  using Call = void (*)(SimulatedMachine&);
  const struct {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; each makes one call
    // on the machine it is given.
    Call call;
  } cases[] = {
      {"RegOpenKeyExW", [](SimulatedMachine& m) { RegKey key = 0; m.RegOpenKeyExW(kHkeyLocalMachine, "SOFTWARE", 0, kKeyQueryValue, &key); }},
      {"RegQueryValueExW", [](SimulatedMachine& m) { m.RegQueryValueExW(0, "V", nullptr, nullptr, nullptr, nullptr); }},
      {"RegCloseKey", [](SimulatedMachine& m) { m.RegCloseKey(0); }},
      {"StartProgram", [](SimulatedMachine& m) { m.StartProgram("x.exe", kSwShowNormal); }},
      {"StartWatched", [](SimulatedMachine& m) { m.StartWatched("x.exe", kSwShowNormal); }},
      {"WaitWatched", [](SimulatedMachine& m) { m.WaitWatched(0, 0); }},
      {"ListWatchedProcesses", [](SimulatedMachine& m) { m.ListWatchedProcesses(0); }},
      {"CloseWatch", [](SimulatedMachine& m) { m.CloseWatch(0); }},
      {"GetWindowsDirectoryW", [](SimulatedMachine& m) { m.GetWindowsDirectoryW(nullptr, 0); }},
      {"SetWindowPos", [](SimulatedMachine& m) { m.SetWindowPos(0, kHwndTopmost, 0, 0, 0, 0, kSwpNoSize); }},
      {"PlainFileExists", [](SimulatedMachine& m) { m.PlainFileExists("C:\\x.lnk"); }},
      {"RemoveFile", [](SimulatedMachine& m) { m.RemoveFile("C:\\x.lnk"); }},
      {"OpenLogFile", [](SimulatedMachine& m) { LogFile log = 0; bool created = false; m.OpenLogFile("C:\\x.log", &log, &created); }},
      {"AppendLogFile", [](SimulatedMachine& m) { m.AppendLogFile(0, "x", 1); }},
      {"CloseLogFile", [](SimulatedMachine& m) { m.CloseLogFile(0); }},
      {"GetLocalTime", [](SimulatedMachine& m) { m.GetLocalTime(); }},
      {"GetTempPathW", [](SimulatedMachine& m) { m.GetTempPathW(0, nullptr); }},
      {"GetFileAttributesW", [](SimulatedMachine& m) { m.GetFileAttributesW("C:\\x.exe"); }},
      {"GetProgramFolders", [](SimulatedMachine& m) { m.GetProgramFolders(); }},
      {"CompareStringOrdinal", [](SimulatedMachine& m) { m.CompareStringOrdinal("a", "b", true); }},
      {"ListRunningProcesses", [](SimulatedMachine& m) { m.ListRunningProcesses(); }},
      {"ListProcessWindows", [](SimulatedMachine& m) { m.ListProcessWindows(0); }},
      {"SendMessageTimeoutW", [](SimulatedMachine& m) { m.SendMessageTimeoutW(0, kWmClose, 0, 0, 0, 0); }},
      {"WaitForProcessesToEnd", [](SimulatedMachine& m) { m.WaitForProcessesToEnd({}, 0); }},
      {"GetUserDefaultUILanguage", [](SimulatedMachine& m) { m.GetUserDefaultUILanguage(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each row, so the record holds nothing from the row before.
    SimulatedMachine machine;
    c.call(machine);
    // The whole record must be this one name: a call that used another recorded call inside would
    // add a second entry and upset tests that compare sequences. Many rows pass 0 or missing
    // names, so a call that achieves nothing is recorded as well.
    EXPECT_EQ(machine.Calls(), std::vector<std::string>{c.name});
  }
}

}  // namespace
}  // namespace tamsel
