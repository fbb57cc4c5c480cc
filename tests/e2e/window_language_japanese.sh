#!/usr/bin/env bash
# /lang=ja on an English system: the window's title, button and first
# message are the table's Japanese ones as WM_GETTEXT gives them, drawn
# with real glyphs; Alt+C presses 続行(&C) and the not-found message is the
# table's Japanese one. The screenshot is kept as window_ja.png in the e2e
# work folder.
source "$(dirname "$0")/window_language_lib.sh" window_language_japanese

LANG=C.UTF-8 e2e_start_program_with /lang=ja
e2e_inspect >/dev/null
check_texts "/lang=ja on an English system" ja first
keep_screenshot window_ja
e2e_key alt+c
sleep 2
check_texts "Japanese, after Alt+C" ja not_found
e2e_press enter
e2e_wait_exit
e2e_check_eq "Japanese: the second press ends with 2" 2 "$E2E_EXIT"
e2e_end
