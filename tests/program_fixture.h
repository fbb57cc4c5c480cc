// A whole program on a simulated machine: the machine, a recording window
// and the program's two code units wired together as at start.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/recording_form.h"
#include "flow/frm_tamsel.h"
#include "flow/mod_tamsel.h"
#include "platform/simulated_machine.h"
#include "platform/utf16.h"

namespace tamsel::testing {

inline const std::string kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline const std::string kShortcut = "C:\\WINDOWS\\Start Menu\\Programs\\Startup\\Quarbelt Autostart.lnk";
// The same in the per-machine Startup folder of today's Windows, the
// simulated machine's unless a test sets another.
inline const std::string kCommonStartup = "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp";
inline const std::string kCommonShortcut = kCommonStartup + "\\Quarbelt Autostart.lnk";
// The log's line when the shortcut is not there.
inline const std::string kNoCommonShortcut = "shortcut \"" + kCommonShortcut + "\": not there as a plain file";

inline std::string EntryKey(int number) { return kUninstallKey + "\\ST5UNST #" + std::to_string(number); }

// UTF-8 text (NULs included) as the UTF-16 little-endian bytes a registry
// text value holds.
inline std::string Utf16Bytes(std::string_view text) {
  std::string bytes;
  for (const char16_t unit : Utf8ToUtf16(text)) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() {
    form.onLoad = [this] { frmTamsel.Form_Load(); };
    machine.AddKey(kUninstallKey);
  }

  // A numbered entry with a display name and, when given, an uninstall command.
  void AddEntry(int number, const std::string& displayName, const std::string& command = {}) {
    machine.SetText(EntryKey(number), "DisplayName", displayName);
    if (!command.empty()) machine.SetText(EntryKey(number), "UninstallString", command);
  }
  // An uninstaller program that StartProgram can start.
  void AddProgram(const std::string& path) { machine.AddFile(path); }

  SimulatedMachine machine;
  RecordingForm form;
  ModTamsel modTamsel{machine, form};
  FrmTamsel frmTamsel{modTamsel, machine, form};
};

}  // namespace tamsel::testing
