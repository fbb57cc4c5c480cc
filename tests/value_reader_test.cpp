#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "program_fixture.h"

namespace tamsel::testing {
namespace {

const std::string kKey = "SOFTWARE\\Quarbelt\\Test";

struct FetchCase {
  const char* name;
  std::uint32_t type;
  std::string bytes;
  Status status;
  RegistryValue value;  // after the call; kUntouched when left alone
};

const RegistryValue kUntouched = RegistryValue::Text("untouched");

// Takes unsigned values so that 0xFF can be listed without a narrowing error, and copies by
// iterator so that zero bytes stay.
std::string Bytes(std::initializer_list<unsigned char> list) { return std::string(list.begin(), list.end()); }

class FetchKeyValueTest : public ProgramTest {
 protected:
  // Needs kKey on the machine already, or the open fails and the test with it. The handle is
  // closed before returning, whatever the status.
  Status Fetch(RegistryValue& value, const std::string& name = "V") {
    RegKey key = 0;
    EXPECT_EQ(machine.RegOpenKeyExW(kHkeyLocalMachine, kKey.c_str(), 0, 0x3F, &key), 0);
    const Status status = modTamsel.FetchKeyValue(key, name, value);
    machine.RegCloseKey(key);
    return status;
  }
};

TEST_F(FetchKeyValueTest, StatusAndValueByStoredData) {
  const FetchCase cases[] = {
      {"text with NUL", kRegSz, std::string("Quarbelt 2.4\0", 13), 0, RegistryValue::Text("Quarbelt 2.4")},
      {"text without NUL", kRegSz, "Quarbelt 2.4", 0, RegistryValue::Text("Quarbelt 2.4")},
      {"empty text", kRegSz, "", 0, RegistryValue::Text("")},
      {"lone NUL", kRegSz, std::string(1, '\0'), 0, RegistryValue::Text("")},
      {"dword 5", kRegDword, Bytes({5, 0, 0, 0}), 0, RegistryValue::Number(5)},
      {"dword -1", kRegDword, Bytes({0xFF, 0xFF, 0xFF, 0xFF}), 0, RegistryValue::Number(-1)},
      {"dword high bit", kRegDword, Bytes({0, 0, 0, 0x80}), 0, RegistryValue::Number(INT32_MIN)},
      {"dword of 2 bytes", kRegDword, Bytes({5, 1}), 0, RegistryValue::Number(261)},
      {"dword of 3 bytes", kRegDword, Bytes({5, 1, 2}), 0, RegistryValue::Number(0x020105)},
      {"dword of 5 bytes", kRegDword, Bytes({1, 2, 3, 4, 5}), kErrorMoreData, kUntouched},
      {"dword of 8 bytes", kRegDword, Bytes({1, 2, 3, 4, 5, 6, 7, 8}), kErrorMoreData, kUntouched},
      {"expand text", kRegExpandSz, std::string("%SystemRoot%\0", 13), -1, kUntouched},
      {"binary", kRegBinary, Bytes({1, 2}), -1, kUntouched},
      {"none", kRegNone, "", -1, kUntouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    machine.SetValue(kKey, "V", c.type, c.bytes);
    RegistryValue value = kUntouched;
    EXPECT_EQ(Fetch(value), c.status);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(FetchKeyValueTest, MissingValueAnswersNotFoundAndLeavesValue) {
  // The key has to exist without the value, or Fetch would already fail at opening it.
  machine.AddKey(kKey);
  RegistryValue value = kUntouched;
  EXPECT_EQ(Fetch(value, "DisplayName"), kErrorFileNotFound);
  EXPECT_EQ(value, kUntouched);
}

TEST_F(FetchKeyValueTest, NoKeyAnswersInvalidHandleAndLeavesValue) {
  RegistryValue value = kUntouched;
  EXPECT_EQ(modTamsel.FetchKeyValue(0, "DisplayName", value), kErrorInvalidHandle);
  EXPECT_EQ(value, kUntouched);
}

TEST_F(FetchKeyValueTest, ValueGrowingBetweenQueries) {
  // Text empties, a number stays as it was; both report "more data".
  machine.SetText(kKey, "T", "Quarbelt");
  // The buffer is sized for "Quarbelt", and the 32 bytes stored after that no longer fit when the
  // data is asked for.
  machine.GrowAfterSizeQuery(kKey, "T", std::string("Quarbelt 2.4 with a longer name\0", 32));
  machine.SetDword(kKey, "D", 7);
  machine.GrowAfterSizeQuery(kKey, "D", Bytes({1, 2, 3, 4, 5, 6, 7, 8}));

  RegistryValue text = kUntouched;
  EXPECT_EQ(Fetch(text, "T"), kErrorMoreData);
  EXPECT_EQ(text, RegistryValue());
  RegistryValue number = kUntouched;
  EXPECT_EQ(Fetch(number, "D"), kErrorMoreData);
  EXPECT_EQ(number, kUntouched);
}

TEST_F(FetchKeyValueTest, TextTooLargeForAnyBufferEndsAfterSizeQuery) {
  // More than this process can allocate: the unit tests run with ASan's
  // allocation limit below it and null answered for a failed allocation
  // (tests/CMakeLists.txt), as a 32-bit Windows process answers it.
  constexpr std::uint32_t kUnallocatableSize = 0xFFFFFFF0;
  machine.SetText(kKey, "V", "Quarbelt 2.4");
  const auto queries = [&] { return std::ranges::count(machine.Calls(), "RegQueryValueExW"); };

  // The size query's status, the value left as it was, no data query.
  machine.ReportSizeAtNextSizeQuery(kKey, "V", kUnallocatableSize);
  // The call log runs over the whole test, so the count is taken before and after; a difference of
  // one is the size query alone.
  const auto queriesBefore = queries();
  RegistryValue value = kUntouched;
  EXPECT_EQ(Fetch(value), kErrorSuccess);
  EXPECT_EQ(value, kUntouched);
  EXPECT_EQ(queries() - queriesBefore, 1);

  // Read through ReadMachineValue, the value is empty.
  machine.ReportSizeAtNextSizeQuery(kKey, "V", kUnallocatableSize);
  EXPECT_EQ(modTamsel.ReadMachineValue(kKey, "V"), RegistryValue());
}

TEST_F(ProgramTest, ReadMachineValueGivesValueOrEmptyAndClosesEveryKey) {
  machine.SetText(EntryKey(1), "DisplayName", "Quarbelt 2.4");
  machine.SetDword(EntryKey(2), "DisplayName", 5);
  machine.SetValue(EntryKey(3), "DisplayName", kRegExpandSz, std::string("Quarbelt\0", 9));
  machine.SetText(EntryKey(4), "DisplayName", "Quarbelt 2.4");
  machine.DenyWriteRights(EntryKey(4));
  machine.AddKey(EntryKey(5));

  const struct {
    std::string path;
    RegistryValue value;
  } cases[] = {
      {EntryKey(1), RegistryValue::Text("Quarbelt 2.4")},
      {kUninstallKey + "\\st5unst #1", RegistryValue::Text("Quarbelt 2.4")},  // names ignore case
      {EntryKey(2), RegistryValue::Number(5)},
      {EntryKey(3), RegistryValue()},  // refused type
      {EntryKey(4), RegistryValue()},  // key does not open with write rights
      {EntryKey(5), RegistryValue()},  // no such value
      {EntryKey(6), RegistryValue()},  // no such key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(modTamsel.ReadMachineValue(c.path, "DisplayName"), c.value);
    EXPECT_TRUE(machine.OpenKeys().empty());
    // Opened without options, as the key itself and not a link.
    EXPECT_EQ(machine.OpenOptions().back(), 0u);
  }
}

}  // namespace
}  // namespace tamsel::testing
