// The simulated machine's own behaviour beyond what the shared platform
// checks cover: the arranging helpers tests rely on.
#include "testsupport/simulated_machine.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "program_fixture.h"

namespace tamsel {
namespace {

TEST(SimulatedMachineTest, QueryIntoTooSmallBufferWritesNothingPastSize) {
  SimulatedMachine m;
  m.SetText("SOFTWARE\\K", "V", "Quarbelt 2.4");
  RegKey key = 0;
  ASSERT_EQ(m.RegOpenKeyExW(kHkeyLocalMachine, "SOFTWARE\\K", 0, kKeyQueryValue, &key), 0);
  std::uint8_t buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), 0xAA);
  std::uint32_t type = 0, size = 4;
  EXPECT_EQ(m.RegQueryValueExW(key, "V", nullptr, &type, buffer, &size), kErrorMoreData);
  EXPECT_EQ(size, 26u);  // UTF-16, the NUL counted
  for (auto byte : buffer) EXPECT_EQ(byte, 0xAA);
  EXPECT_EQ(m.RegCloseKey(key), 0);
}

TEST(SimulatedMachineTest, GrowthHappensOnceAfterSizeQuery) {
  SimulatedMachine m;
  m.SetText("SOFTWARE\\K", "V", "ab");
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

TEST(SimulatedMachineTest, RemovalHappensOnceAfterSizeQuery) {
  SimulatedMachine m;
  m.SetText("SOFTWARE\\K", "V", "ab");
  m.RemoveAfterSizeQuery("SOFTWARE\\K", "V");
  RegKey key = 0;
  ASSERT_EQ(m.RegOpenKeyExW(kHkeyLocalMachine, "SOFTWARE\\K", 0, kKeyQueryValue, &key), 0);
  std::uint32_t type = 0, size = 0;
  EXPECT_EQ(m.RegQueryValueExW(key, "V", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(size, 6u);
  char data[6] = {};
  EXPECT_EQ(m.RegQueryValueExW(key, "V", nullptr, &type, reinterpret_cast<std::uint8_t*>(data), &size),
            kErrorFileNotFound);
  // Stored again, it stays.
  m.SetText("SOFTWARE\\K", "V", "ab");
  EXPECT_EQ(m.RegQueryValueExW(key, "V", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(m.RegQueryValueExW(key, "V", nullptr, &type, reinterpret_cast<std::uint8_t*>(data), &size), 0);
  m.RegCloseKey(key);
}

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
  RegKey key = 0;
  m.RegOpenKeyExW(kHkeyLocalMachine, path, 0, kKeyQueryValue, &key);
  std::uint32_t type = 0, size = 0;
  m.RegQueryValueExW(key, name, nullptr, &type, nullptr, &size);
  std::string bytes(size, '\0');
  m.RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<std::uint8_t*>(bytes.data()), &size);
  m.RegCloseKey(key);
  return {type, bytes.substr(0, size)};
}

TEST(SimulatedMachineTest, TextsAreAddedBeforeTheListsClosingNul) {
  using namespace std::string_literals;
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    if (c.stored) m.SetValue("SYSTEM\\K", "P", kRegMultiSz, *c.stored);
    m.AppendToMultiText("SYSTEM\\K", "P", "a\0\0"s);
    EXPECT_EQ(Stored(m, "SYSTEM\\K", "P"), std::make_pair(kRegMultiSz, Utf16Bytes(c.expected)));
  }
}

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
  for (const std::uint32_t grown : {14u, 20u, 26u}) {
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
  EXPECT_EQ(m.RegQueryValueExW(key, "P", nullptr, &type, nullptr, &size), kErrorAccessDenied);
  m.RegCloseKey(key);

  char folder[261] = {};
  EXPECT_EQ(m.GetTempPathW(sizeof folder, folder), 34u);
  EXPECT_EQ(std::string(folder), "C:\\Users\\setup\\AppData\\Local\\Temp\\");
  m.SetTempPath("D:\\T\\");
  EXPECT_EQ(m.GetTempPathW(sizeof folder, folder), 5u);
  m.FailTempPath();
  EXPECT_EQ(m.GetTempPathW(sizeof folder, folder), 0u);
}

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
constexpr const char* kEntry = "SOFTWARE\\Uninstall\\ST5UNST #1";
// ERROR_DISK_FULL.
constexpr Status kErrorDiskFull = 112;

TEST(SimulatedMachineTest, WaitAnswersByTheArrangedTreeAndTheTimeout) {
  using Behaviour = SimulatedMachine::ProgramBehaviour;
  const struct {
    const char* name;
    Behaviour behaviour;
    bool refuseJob;
    std::uint32_t timeoutMs;
    WaitEnd end;
    bool exitCodeKnown;
    bool entryRemains;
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
    m.AddFile(kProgram);
    m.SetProgramBehaviour(kProgram, c.behaviour);
    if (c.refuseJob) m.RefuseJobsWith(kErrorAccessDenied);
    const WatchedStart start = m.StartWatched("\"C:\\Quarbelt\\unins.exe\" /x", kSwShowNormal);
    ASSERT_EQ(start.error, kErrorSuccess);
    EXPECT_NE(start.watch, 0u);
    EXPECT_EQ(start.wholeTree, !c.refuseJob);
    EXPECT_EQ(start.jobError, c.refuseJob ? kErrorAccessDenied : kErrorSuccess);
    const WaitResult wait = m.WaitWatched(start.watch, c.timeoutMs);
    EXPECT_EQ(wait.end, c.end);
    EXPECT_EQ(wait.exitCodeKnown, c.exitCodeKnown);
    EXPECT_EQ(wait.exitCode, c.exitCodeKnown ? 4u : 0u);
    RegKey key = 0;
    EXPECT_EQ(m.RegOpenKeyExW(kHkeyLocalMachine, kEntry, 0, kKeyQueryValue, &key) == kErrorSuccess,
              c.entryRemains);
    m.RegCloseKey(key);
    EXPECT_EQ(m.ClockMs(), c.clockAfter);
    EXPECT_EQ(m.OpenWatches(), 1u);
    m.CloseWatch(start.watch);
    EXPECT_EQ(m.OpenWatches(), 0u);
  }
}

TEST(SimulatedMachineTest, ProcessesGoOnAfterTheWatchIsClosed) {
  SimulatedMachine m;
  m.AddKey(kEntry);
  m.AddFile(kProgram);
  m.SetProgramBehaviour(kProgram, {.copies = {{.runsMs = 5000, .removesKeyAtEnd = kEntry}}});
  const WatchedStart start = m.StartWatched(kProgram, kSwShowNormal);
  EXPECT_EQ(m.WaitWatched(start.watch, 2000).end, WaitEnd::TimedOut);
  m.CloseWatch(start.watch);
  EXPECT_EQ(m.WaitWatched(start.watch, 2000).end, WaitEnd::Failed);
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
    EXPECT_EQ(start.watch != 0, c.error == kErrorSuccess);
    EXPECT_EQ(m.StartProgram(c.command, kSwShowNormal), c.error);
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
  EXPECT_EQ(m.WaitWatched(0, 10).end, WaitEnd::Failed);

  SimulatedMachine n;
  n.AddFile(kProgram);
  n.FailWaitsWith(kErrorInvalidParameter);
  const WaitResult wait = n.WaitWatched(n.StartWatched(kProgram, kSwShowNormal).watch, 10);
  EXPECT_EQ(wait.end, WaitEnd::Failed);
  EXPECT_EQ(wait.error, kErrorInvalidParameter);
}

// --- Log files -------------------------------------------------------------------

TEST(SimulatedMachineTest, LogFilesAppendOrSayWhyNot) {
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
    m.AddFile("C:\\Logs\\Ωμέγα\\ζωή.log", kFileAttributeArchive, "before\r\n");
    LogFile log = 0x99;
    bool created = !c.created;
    ASSERT_EQ(m.OpenLogFile(c.path, &log, &created), c.opened);
    EXPECT_EQ(created, c.created);
    if (c.opened != kErrorSuccess) {
      EXPECT_EQ(log, 0u);
      EXPECT_EQ(m.FileContent("C:\\Logs\\ro.log"), "kept");
      EXPECT_EQ(m.OpenLogs(), 0u);
      continue;
    }
    const std::string before = m.FileContent(c.path);
    EXPECT_EQ(m.AppendLogFile(log, "one\r\n", 5), kErrorSuccess);
    EXPECT_EQ(m.AppendLogFile(log, "two\r\n", 5), kErrorSuccess);
    EXPECT_EQ(m.FileContent(c.path), before + "one\r\ntwo\r\n");
    EXPECT_EQ(m.OpenLogs(), 1u);
    m.CloseLogFile(log);
    EXPECT_EQ(m.OpenLogs(), 0u);
    EXPECT_EQ(m.AppendLogFile(log, "x", 1), kErrorInvalidHandle);
  }
}

TEST(SimulatedMachineTest, ArrangedLogFailures) {
  SimulatedMachine m;
  m.FailLogOpensWith(kErrorAccessDenied);
  LogFile log = 0;
  bool created = true;
  EXPECT_EQ(m.OpenLogFile("C:\\x.log", &log, &created), kErrorAccessDenied);
  EXPECT_FALSE(created);
  EXPECT_FALSE(m.FileExists("C:\\x.log"));

  SimulatedMachine n;
  n.FailLogAppendsWith(kErrorDiskFull);
  ASSERT_EQ(n.OpenLogFile("C:\\x.log", &log, &created), kErrorSuccess);
  EXPECT_EQ(n.AppendLogFile(log, "x", 1), kErrorDiskFull);
  EXPECT_EQ(n.FileContent("C:\\x.log"), "");
}

TEST(SimulatedMachineTest, LocalTimeIsAsSet) {
  SimulatedMachine m;
  m.SetLocalTime({2024, 2, 29, 23, 59, 58, 7});
  const LocalTime time = m.GetLocalTime();
  EXPECT_EQ(time.year, 2024);
  EXPECT_EQ(time.day, 29);
  EXPECT_EQ(time.milliseconds, 7);
}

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
  machine.SetPath("");
  EXPECT_EQ(machine.GetProgramFolders().path, "");
}

// Each send is recorded with its flags and time limit; a hung window costs
// a send without SMTO_ABORTIFHUNG its whole time limit, one with it none.
TEST(SimulatedMachineTest, SendsToAHungWindowAreRecordedAndCostTheirTimeLimit) {
  const struct {
    const char* name;
    std::uint32_t flags;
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
    EXPECT_FALSE(machine.SendMessageTimeoutW(windows[0], kWmQueryEndSession, 0, 0, c.flags, 700).answered);
    EXPECT_EQ(machine.ClockMs(), c.clockAfterMs);
    ASSERT_EQ(machine.SentMessages().size(), 1u);
    EXPECT_EQ(machine.SentMessages()[0].flags, c.flags);
    EXPECT_EQ(machine.SentMessages()[0].timeoutMs, 700u);
  }
}

}  // namespace
}  // namespace tamsel
