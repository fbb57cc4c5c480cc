#!/usr/bin/env bash
# The window with the display language German (LANG, which Wine reports as
# the user's UI language): its title, button and first message are the
# table's German ones as WM_GETTEXT gives them; every text of every
# language fits its control at 96 dots per inch; Alt+W presses Weiter and
# the not-found message is the table's German one. The screenshot is kept
# as window_de.png in the e2e work folder.
source "$(dirname "$0")/window_language_lib.sh" window_language_german

LANG=de_DE.UTF-8 e2e_start_program
e2e_inspect >/dev/null
check_texts "German display language" de first
keep_screenshot window_de
measure_all 96
e2e_key alt+w
sleep 2
check_texts "German, after Alt+W" de not_found
e2e_press enter
e2e_wait_exit
e2e_check_eq "German: the second press ends with 2" 2 "$E2E_EXIT"
e2e_end
