// What /? and /help show, and what a bad argument's message lists.
#pragma once

#include <string_view>

namespace tamsel {

// Lines broken with a bare line feed, as the message box shows them; no
// line longer than the longest exit code's, and few enough lines that the
// box, OK button included, fits a screen 768 pixels high. Wine's message
// box wraps at about 45 characters, so every line counts once per 45
// characters there: the bad argument's box, three lines longer, is 764 high
// under Wine at 96 DPI. The
// exit codes are the program's whole set, each with its meaning as
// flow/exit_code_table.h gives it (tests/exit_codes_test.cpp compares them).
inline constexpr std::string_view kUsageText =
    "Removes the previous version of Quarbelt before setup installs the new one.\n"
    "tamsel [/silent] [/wait[=SECONDS]] [/log=PATH]\n"
    "  [/uninstall-args=TEXT] [/lang=LANGUAGE]\n"
    "  [/check] [/close-wait=SECONDS | /no-close]\n"
    "\n"
    "/silent  No window and no message: as if Continue were clicked at once; starts the\n"
    "    entry's QuietUninstallString, when not empty, instead of its UninstallString.\n"
    "/wait[=SECONDS]  Waits until the uninstaller and every process it starts have ended,\n"
    "    for at most SECONDS (1 to 86400; none: no limit).\n"
    "/log=PATH  Appends a record of the run to PATH.\n"
    "/uninstall-args=TEXT  Appends a space and TEXT to the command that is started.\n"
    "/check  A dry run, no window: logs the command the other switches would start, and\n"
    "    whether its program and the shortcut exist; changes nothing. Ends: 0, 1, 2, 3 or 11.\n"
    "/close-wait=SECONDS  Running programs of the previous version are asked to close, as\n"
    "    at shutdown, never forced, for up to SECONDS (1 to 86400; without it: 30).\n"
    "/no-close  Starts the uninstaller at once; its running programs are only logged.\n"
    "/lang=LANGUAGE  The window's language (de, pt-BR, 1031); else the display language.\n"
    "/? or /help  Shows this text. Switches may begin with -, values may follow a colon.\n"
    "\n"
    "Exit codes:\n"
    "0  the uninstaller was started (with /wait: it ended and the previous version is gone)\n"
    "1  the list of installed programs could not be read\n"
    "2  no previous version was found\n"
    "3  the uninstaller could not be started\n"
    "4  the window was closed otherwise\n"
    "5  the window could not be made\n"
    "6  with /wait: everything ended, but the previous version is still installed\n"
    "7  with /wait: the time ran out while the uninstaller still ran\n"
    "8  an argument not understood; nothing done\n"
    "9  the program failed: out of memory, runtime error\n"
    "10  with /wait: gone, but some files go only when Windows restarts: restart first\n"
    "11  the uninstaller's program does not exist: the entry is left over\n"
    "12  programs of the previous version still run";

}  // namespace tamsel
