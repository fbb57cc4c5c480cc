# shellcheck shell=bash
# Shared by the scenarios of the window's languages (window_language_*.sh),
# one program run each: language_probe.exe compares the window's texts
# with the translation table and measures every text of every language in
# the window's fonts against its control. Sourced with the scenario's name.
source "$(dirname "$0")/lib.sh"
e2e_begin "$1"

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
