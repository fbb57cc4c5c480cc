/*
 * Runs FindPreviousInstall over simulated registries and checks its answer together with what it
 * leaves behind: FoundEntryName, UninstallRootKey, the keys still open and the autostart shortcut.
 * Entries are looked for from 1 to 100 and the first match ends the search, which the list of
 * opened paths makes visible. The two table tests build a machine and a Program per case, because
 * a case changes the registry before the program exists; the others use the fixture's machine,
 * which starts with an empty Uninstall key.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "program_fixture.h"

namespace tamsel::testing {
namespace {

// The order in the test matters: arrange runs once the Uninstall key is there and before the
// Program is built, so a case adds just its entries.
struct FinderCase {
  const char* name;
  std::function<void(SimulatedMachine&)> arrange;
  std::string outcome;
  std::string entry;  // FoundEntryName afterwards
};

// Writes to the machine it is given; the fixture's AddEntry would write to the fixture's own
// machine, which the table cases never use.
void Text(SimulatedMachine& m, int number, const std::string& displayName) {
  m.SetText(EntryKey(number), "DisplayName", displayName);
}

TEST_F(ProgramTest, FinderPicksLowestNumberedMatch) {
  const FinderCase cases[] = {
      {"no entries", [](auto&) {}, "Not Found", ""},
      {"lowest number wins", [](auto& m) { Text(m, 9, "Quarbelt 2.0"); Text(m, 4, "Quarbelt 1.0"); }, "Found", "ST5UNST #4"},
      {"gaps do not stop the search", [](auto& m) { Text(m, 11, "Quarbelt"); }, "Found", "ST5UNST #11"},
      {"last number is read", [](auto& m) { Text(m, 100, "Quarbelt"); }, "Found", "ST5UNST #100"},
      {"101 is never read", [](auto& m) { Text(m, 101, "Quarbelt"); }, "Not Found", ""},
      {"0 is never read", [](auto& m) { Text(m, 0, "Quarbelt"); }, "Not Found", ""},
      {"more letters match", [](auto& m) { Text(m, 1, "QuarbeltPro"); }, "Found", "ST5UNST #1"},
      {"other case misses", [](auto& m) { Text(m, 1, "quarbelt 2.4"); Text(m, 2, "QUARBELT"); }, "Not Found", ""},
      {"leading space misses", [](auto& m) { Text(m, 1, " Quarbelt 2.4"); }, "Not Found", ""},
      {"too short misses", [](auto& m) { Text(m, 1, "Quarbel"); }, "Not Found", ""},
      {"name further in misses", [](auto& m) { Text(m, 1, "Old Quarbelt"); }, "Not Found", ""},
      {"number display name misses", [](auto& m) { m.SetDword(EntryKey(1), "DisplayName", 5); }, "Not Found", ""},
      {"expand text is refused",
       [](auto& m) { m.SetValue(EntryKey(1), "DisplayName", kRegExpandSz, std::string("Quarbelt\0", 9)); },
       "Not Found", ""},
      {"refused entry is passed over",
       [](auto& m) {
         // The bytes would match as text, so it is the type that gets this entry refused; entry 2
         // shows that the search goes on after a refusal.
         m.SetValue(EntryKey(1), "DisplayName", kRegBinary, "Quarbelt");
         Text(m, 2, "Quarbelt 2.4");
       },
       "Found", "ST5UNST #2"},
      {"text without NUL matches",
       [](auto& m) { m.SetValue(EntryKey(3), "DisplayName", kRegSz, "Quarbelt"); }, "Found", "ST5UNST #3"},
      {"lower-case key name is found",
       [](auto& m) { m.SetText(kUninstallKey + "\\st5unst #7", "displayname", "Quarbelt 2.4"); }, "Found", "ST5UNST #7"},
      {"padded number is another name",
       [](auto& m) { m.SetText(kUninstallKey + "\\ST5UNST #07", "DisplayName", "Quarbelt"); }, "Not Found", ""},
      {"other products' entries are not looked at",
       [](auto& m) { m.SetText(kUninstallKey + "\\Quarbelt", "DisplayName", "Quarbelt 2.4"); }, "Not Found", ""},
      {"entry without write rights is skipped",
       [](auto& m) { Text(m, 1, "Quarbelt 1"); m.DenyWriteRights(EntryKey(1)); Text(m, 2, "Quarbelt 2"); },
       "Found", "ST5UNST #2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    m.AddKey(kUninstallKey);
    c.arrange(m);
    Program program(m);
    EXPECT_EQ(program.frm.FindPreviousInstall(), c.outcome);
    EXPECT_EQ(program.frm.FoundEntryName, c.entry);
    // Only the Uninstall key itself stays open, for the launcher to close.
    ASSERT_EQ(m.OpenKeys().size(), 1u);
    EXPECT_EQ(m.OpenKeys()[0], kUninstallKey);
    EXPECT_NE(program.frm.UninstallRootKey, 0u);
  }
}

// 101 paths are the Uninstall key and 100 entries, though none of these entries exists: an open
// that fails is recorded too. With the root at index 0, index n is entry n.
TEST_F(ProgramTest, FinderReadsEntriesOneToHundredInOrder) {
  EXPECT_EQ(frmTamsel.FindPreviousInstall(), "Not Found");
  const auto& opened = machine.OpenedPaths();
  ASSERT_EQ(opened.size(), 101u);
  EXPECT_EQ(opened[0], kUninstallKey);
  for (int n = 1; n <= 100; ++n) EXPECT_EQ(opened[n], EntryKey(n));
}

TEST_F(ProgramTest, FinderStopsAtFirstMatch) {
  AddEntry(3, "Quarbelt 2.4");
  EXPECT_EQ(frmTamsel.FindPreviousInstall(), "Found");
  // The root and entries 1, 2 and 3; entry 4 is no longer tried.
  EXPECT_EQ(machine.OpenedPaths().size(), 4u);
}

TEST_F(ProgramTest, NotFoundLeavesShortcutAlone) {
  machine.AddFile(kShortcut);
  EXPECT_EQ(frmTamsel.FindPreviousInstall(), "Not Found");
  EXPECT_TRUE(machine.FileExists(kShortcut));
  // An empty call list also rules out a removal that was tried and failed, which the file still
  // being there would not show.
  EXPECT_TRUE(machine.RemoveFileCalls().empty());
}

TEST_F(ProgramTest, UninstallKeyThatDoesNotOpenIsRegistryErrorAndRemovesShortcut) {
  const struct {
    const char* name;
    std::function<void(SimulatedMachine&)> arrange;
  } cases[] = {
      {"missing", [](auto& m) { m.RemoveKey(kUninstallKey); }},
      {"write rights denied", [](auto& m) { m.DenyWriteRights(kUninstallKey); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    m.AddKey(kUninstallKey);
    m.SetText(EntryKey(1), "DisplayName", "Quarbelt 2.4");
    m.AddFile(kShortcut);
    // arrange comes last because it takes away or denies the key that the lines above set up.
    c.arrange(m);
    Program program(m);
    EXPECT_EQ(program.frm.FindPreviousInstall(), "HKEY Error");
    EXPECT_EQ(program.frm.UninstallRootKey, 0u);
    EXPECT_EQ(program.frm.FoundEntryName, "");
    EXPECT_FALSE(m.FileExists(kShortcut));
    EXPECT_TRUE(m.OpenKeys().empty());
    EXPECT_EQ(m.OpenedPaths().size(), 1u);  // no entry is read
  }
}

}  // namespace
}  // namespace tamsel::testing
