#!/usr/bin/env bash
# At 192 dots per inch (Wine reads the screen's DPI when a program starts),
# every text of every language fits its control. The window is measured
# and left to the scenario's end.
source "$(dirname "$0")/window_language_lib.sh" window_language_192dpi

e2e_wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
e2e_wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
LANG=C.UTF-8 e2e_start_program_with /lang=de
measure_all 192
e2e_end
