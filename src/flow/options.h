// The command line's switches for setup authors. With none, the program
// shows its window and waits for the click, as it always has.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tamsel {

struct Options {
  // No window and no message box: acts as if Continue were pressed at once.
  bool silent = false;
  // After a successful start, wait until the uninstall command and every
  // process it starts have ended; waitSeconds 0 means without a limit.
  bool wait = false;
  std::uint32_t waitSeconds = 0;
  // Append a record of the run to this file; empty: no log.
  std::string logPath;
  // Appended, after one space, to the uninstall command that is started;
  // empty: nothing is appended.
  std::string uninstallArgs;
  // A dry run: everything up to the start of the uninstall command, which
  // is only logged; nothing is started, deleted or written but the log, and
  // no window or message box appears.
  bool check = false;
  // The previous version's running programs: asked to close and waited
  // for at most closeWaitSeconds before its uninstaller starts; with
  // noClose only logged, and the uninstaller starts at once.
  std::uint32_t closeWaitSeconds = 30;
  bool noClose = false;
  // Show the usage and end.
  bool help = false;
  // The window's language as the setup chose it: a language tag or a
  // decimal Windows language id; empty: the user's display language.
  std::string language;
  // The whole command line as the program got it, for the log.
  std::string commandLine;

  // No window and no message box: with /silent, and with /check.
  bool Windowless() const { return silent || check; }
};

struct ParsedOptions {
  Options options;
  // false: an argument was not understood; badArgument is the first such
  // argument, as given. options.silent and options.check are still set
  // when /silent or /check was given.
  bool ok = true;
  std::string badArgument;
};

// Reads the program's arguments (the program's own name not among them).
ParsedOptions ParseOptions(std::span<const std::string_view> arguments);

}  // namespace tamsel
