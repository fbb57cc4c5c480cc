// What /? and /help show, and what a bad argument's message lists.
#pragma once

#include <string_view>

namespace tamsel {

// Lines broken with a bare line feed, as the message box shows them; no
// line longer than the longest exit code's, and few enough lines that the
// box, OK button included, fits a screen 768 pixels high. The
// exit codes are the program's whole set (flow/frm_tamsel.h, the window's
// own in window/main_window.h, and 9 from the runtime's failure handler).
inline constexpr std::string_view kUsageText =
    "Removes the previous version of Quarbelt before setup installs the new one.\n"
    "\n"
    "tamsel [/silent] [/wait[=SECONDS]] [/log=PATH] [/uninstall-args=TEXT] [/check]\n"
    "       [/close-wait=SECONDS | /no-close] [/lang=LANGUAGE]\n"
    "\n"
    "/silent  No window and no message: as if Continue were clicked at once; starts the\n"
    "    entry's QuietUninstallString, when not empty, instead of its UninstallString.\n"
    "/wait[=SECONDS]  After starting the uninstaller, waits until it and every process it\n"
    "    starts have ended, at most SECONDS (1 to 86400; without a value, no limit).\n"
    "/log=PATH  Appends a record of the run to the file PATH.\n"
    "/uninstall-args=TEXT  Appends a space and TEXT to the command that is started.\n"
    "/check  A dry run without a window: logs the command the other switches would\n"
    "    start and whether its program and the shortcut exist; starts, deletes and\n"
    "    writes nothing but the log. Ends with 0 (it would start), 1, 2, 3 or 11.\n"
    "/close-wait=SECONDS  Running programs of the previous version are asked to close,\n"
    "    as at shutdown, never forced; waited for at most SECONDS (1 to 86400; else 30).\n"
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
    "8  an argument was not understood; nothing was done\n"
    "9  the program failed: out of memory, or its runtime failed\n"
    "10  with /wait: the previous version is gone, but some of its files are removed\n"
    "    only when Windows restarts; restart before installing the new version\n"
    "11  the uninstaller's program does not exist: the entry is left over\n"
    "12  programs of the previous version still run: nothing was started or changed";

}  // namespace tamsel
