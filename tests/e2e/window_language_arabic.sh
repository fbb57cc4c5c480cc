#!/usr/bin/env bash
# /lang=1025 (NSIS's $LANGUAGE for Arabic) on an English system: the
# window is mirrored, its texts are the table's Arabic ones, read from the
# right and drawn with real Arabic glyphs, Quarbelt kept whole; the title
# stands out above the message. The screenshot is kept as window_ar.png in
# the e2e work folder.
source "$(dirname "$0")/window_language_lib.sh" window_language_arabic

LANG=C.UTF-8 e2e_start_program_with /lang=1025 "/log=$wine_log"
check_script_window "/lang=1025" ar 1
keep_screenshot window_ar
e2e_press enter
sleep 2
check_texts "Arabic, after Enter" ar not_found
e2e_press enter
e2e_wait_exit
e2e_check_eq "Arabic: the second press ends with 2" 2 "$E2E_EXIT"
e2e_end
