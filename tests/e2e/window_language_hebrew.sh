#!/usr/bin/env bash
# /lang=he on an English system: the window is mirrored as Windows mirrors
# a right-to-left program (picture and title on the right), its texts are
# the table's Hebrew ones, read from the right, drawn with real Hebrew
# glyphs, Quarbelt kept whole; the title stands out above the message.
# Every text of every language fits at 96 dots per inch. Enter gives the
# Hebrew not-found message, the next Enter ends with 2. The screenshot is
# kept as window_he.png in the e2e work folder.
source "$(dirname "$0")/window_language_lib.sh" window_language_hebrew

LANG=C.UTF-8 e2e_start_program_with /lang=he "/log=$wine_log"
check_script_window "/lang=he" he 1
keep_screenshot window_he
measure_all 96
e2e_press enter
sleep 2
check_texts "Hebrew, after Enter" he not_found
e2e_press enter
e2e_wait_exit
e2e_check_eq "Hebrew: the second press ends with 2" 2 "$E2E_EXIT"
e2e_end
