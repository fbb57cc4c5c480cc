// The window's English texts, byte for byte as the program has always
// shown them: the one place they are written out. Every other test takes
// them from the program's table (English()), so that a text changed here
// by mistake fails this test alone.
#include <gtest/gtest.h>

#include <string_view>

#include "flow/translations.h"

namespace tamsel::testing {
namespace {

TEST(EnglishTextsTest, EachIsAsItAlwaysWas) {
  const struct {
    TextId id;
    std::string_view text;
  } cases[] = {
      {TextId::kTitle, "Quarbelt Uninstaller"},
      {TextId::kButton, "&Continue"},
      {TextId::kFirst, "\nSetup will attempt to uninstall previous version of Quarbelt...\n\nClick button to continue..."},
      {TextId::kRegistryFailure, "\nError accessing HKEY_LOCAL_MACHINE\n\nClick button to continue setup..."},
      {TextId::kNotFound, "\nCouldn't find any previous installation of Quarbelt!\n\nClick button to continue setup..."},
      // One line feed before the closing line: the sentence runs over two.
      {TextId::kStartFailure,
       "\nError starting uninstall string. You should cancel\nsetup, and uninstall previous version manually.\n"
       "Click button to continue setup..."},
      {TextId::kWaiting,
       "\nWaiting for the previous version's uninstaller to finish...\n\nSetup continues when it is done."},
      {TextId::kRestartNeeded,
       "\nThe previous version was removed, but some of its\nfiles are removed only when Windows restarts.\n"
       "Restart Windows before installing the new version.\nClick button to continue setup..."},
      {TextId::kRunning,
       "\nThe previous version of Quarbelt is still running:\n{programs}\nSave your work there: setup will close "
       "it.\nClick button to continue setup..."},
      {TextId::kClosing, "\nClosing the previous version of Quarbelt...\n\nSetup continues when it has closed."},
      {TextId::kStillRunning,
       "\nThe previous version of Quarbelt is still running:\n{programs}\nClose it, then run setup again.\nClick "
       "button to continue setup..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kTextNames[static_cast<std::size_t>(c.id)]);
    EXPECT_EQ(English().Text(c.id), c.text);
  }
}

}  // namespace
}  // namespace tamsel::testing
