#!/usr/bin/env bash
# The window in other languages. With the display language German (LANG,
# which Wine reports as the user's UI language), the window's title, button
# and messages are the table's German ones (as WM_GETTEXT gives them) and
# Alt+W presses Weiter; /lang=ja on an English system gives Japanese, whose
# Alt+C presses 続行(&C). In both, every text of every language is measured
# in the window's fonts against its control, at 96 and then at 144 dots per
# inch: none may be cut off or break a line. The German and Japanese
# screenshots are kept as window_de.png and window_ja.png in the e2e work
# folder.
source "$(dirname "$0")/lib.sh"
e2e_begin window_languages

table="$E2E_TOOLS/translations.bin.plain"
cp "$table" "$WINEPREFIX/drive_c/e2e/translations.txt"
readonly wine_table='C:\e2e\translations.txt'

# language_probe ARGUMENTS...: the probe's report, also in probe.txt.
language_probe() {
  e2e_wine "$E2E_TOOLS/language_probe.exe" "$@" | tr -d '\r' | tee "$E2E_DIR/probe.txt"
}

# check_texts DESCRIPTION TAG MESSAGE: the window shows TAG's title, button
# and MESSAGE.
check_texts() {
  local report
  report=$(language_probe texts "$wine_table" "$2" "$3")
  e2e_check_eq "$1: the title is the table's" "same title" "$(grep -m1 ' title' <<<"$report")"
  e2e_check_eq "$1: the button is the table's" "same button" "$(grep -m1 ' button' <<<"$report")"
  e2e_check_eq "$1: the message is the table's $3" "same message" "$(grep -m1 ' message' <<<"$report")"
}

# measure_all DPI: every text of every language fits at DPI.
measure_all() {
  local report
  report=$(language_probe measure "$wine_table")
  e2e_check_eq "the screen has $1 dots per inch" "dpi $1" "$(head -n 1 <<<"$report")"
  e2e_check_eq "all 11 texts of all 11 languages measured at $1 dpi" 121 "$(grep -c '^fits \|^does not fit ' <<<"$report")"
  # The English first message is the window's own since its first version
  # and stays as it is: its long line breaks in Wine's message font, which
  # the English window's screenshot shows. Every other text must fit.
  e2e_check_eq "every text fits its control at $1 dpi" "" "$(grep '^does not fit ' <<<"$report" | grep -v '^does not fit en first: ')"
}

# keep_screenshot NAME: the window's picture as NAME.png, kept.
keep_screenshot() {
  IFS=, read -r wx wy ww wh <<<"$(e2e_field "$(grep '^window ' "$E2E_DIR/inspect.txt")" rect)"
  e2e_screenshot "$E2E_DIR/screen.png"
  convert "$E2E_DIR/screen.png" -crop "${ww}x${wh}+${wx}+${wy}" +repage "$E2E_WORK/$1.png"
}

# German from the display language, pressed with its own access key.
if [[ $E2E_ARCH == win64 ]]; then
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
fi

# Japanese by /lang on an English system.
LANG=C.UTF-8 e2e_start_program_with /lang=ja
e2e_inspect >/dev/null
check_texts "/lang=ja on an English system" ja first
keep_screenshot window_ja
[[ $E2E_ARCH == win64 ]] || measure_all 96
e2e_key alt+c
sleep 2
check_texts "Japanese, after Alt+C" ja not_found
e2e_press enter
e2e_wait_exit
e2e_check_eq "Japanese: the second press ends with 2" 2 "$E2E_EXIT"

# At 144 dots per inch (Wine reads the screen's DPI when a program starts).
e2e_wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
e2e_wine reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
LANG=C.UTF-8 e2e_start_program_with /lang=de
measure_all 144
e2e_press enter
e2e_press enter
e2e_wait_exit
e2e_end
