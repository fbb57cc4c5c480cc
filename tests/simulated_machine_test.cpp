// The simulated machine's own behaviour beyond what the shared platform
// checks cover: the arranging helpers tests rely on.
#include "platform/simulated_machine.h"

#include <gtest/gtest.h>

namespace tamsel {
namespace {

TEST(SimulatedMachineTest, QueryIntoTooSmallBufferWritesNothingPastSize) {
  SimulatedMachine m;
  m.SetText("SOFTWARE\\K", "V", "Quarbelt 2.4");
  RegKey key = 0;
  ASSERT_EQ(m.RegOpenKeyExA(kHkeyLocalMachine, "SOFTWARE\\K", 0, kKeyQueryValue, &key), 0);
  std::uint8_t buffer[8];
  std::fill(std::begin(buffer), std::end(buffer), 0xAA);
  std::uint32_t type = 0, size = 4;
  EXPECT_EQ(m.RegQueryValueExA(key, "V", nullptr, &type, buffer, &size), kErrorMoreData);
  EXPECT_EQ(size, 13u);
  for (auto byte : buffer) EXPECT_EQ(byte, 0xAA);
  EXPECT_EQ(m.RegCloseKey(key), 0);
}

TEST(SimulatedMachineTest, GrowthHappensOnceAfterSizeQuery) {
  SimulatedMachine m;
  m.SetText("SOFTWARE\\K", "V", "ab");
  m.GrowAfterSizeQuery("SOFTWARE\\K", "V", std::string("abcdef\0", 7));
  RegKey key = 0;
  ASSERT_EQ(m.RegOpenKeyExA(kHkeyLocalMachine, "SOFTWARE\\K", 0, kKeyQueryValue, &key), 0);
  std::uint32_t type = 0, size = 0;
  EXPECT_EQ(m.RegQueryValueExA(key, "V", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(m.RegQueryValueExA(key, "V", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(size, 7u);
  m.RegCloseKey(key);
}

TEST(SimulatedMachineTest, ReportedSizeAnswersNextSizeQueryOnly) {
  SimulatedMachine m;
  m.SetText("SOFTWARE\\K", "V", "ab");
  m.ReportSizeAtNextSizeQuery("SOFTWARE\\K", "V", 0xFFFFFFF0);
  RegKey key = 0;
  ASSERT_EQ(m.RegOpenKeyExA(kHkeyLocalMachine, "SOFTWARE\\K", 0, kKeyQueryValue, &key), 0);
  std::uint32_t type = 0, size = 0;
  EXPECT_EQ(m.RegQueryValueExA(key, "V", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(size, 0xFFFFFFF0u);
  EXPECT_EQ(m.RegQueryValueExA(key, "V", nullptr, &type, nullptr, &size), 0);
  EXPECT_EQ(size, 3u);
  m.RegCloseKey(key);
}

TEST(SimulatedMachineTest, OpenKeysListsEachOpenHandle) {
  SimulatedMachine m;
  m.AddKey("SOFTWARE\\A");
  RegKey a1 = 0, a2 = 0;
  m.RegOpenKeyExA(kHkeyLocalMachine, "software\\a", 0, kKeyQueryValue, &a1);
  m.RegOpenKeyExA(kHkeyLocalMachine, "SOFTWARE\\A", 0, kKeyQueryValue, &a2);
  EXPECT_NE(a1, a2);
  EXPECT_EQ(m.OpenKeys().size(), 2u);
  m.RegCloseKey(a1);
  EXPECT_EQ(m.OpenKeys().size(), 1u);
  m.RegCloseKey(a2);
  EXPECT_TRUE(m.OpenKeys().empty());
}

}  // namespace
}  // namespace tamsel
