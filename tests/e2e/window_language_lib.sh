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
# The program's log, for runs started with /log="$wine_log": it names the
# fonts the window made.
# shellcheck disable=SC2034  # for the scenarios that source this file
readonly wine_log='C:\e2e\window.log'
unix_log=$WINEPREFIX/drive_c/e2e/window.log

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

# measure_all DPI: every text of every language fits at DPI, every
# character of it has a glyph in the font that draws it, and every
# language's title is taller than its message's lines.
measure_all() {
  local report languages short
  report=$(language_probe measure "$wine_table")
  cp "$E2E_DIR/probe.txt" "$E2E_DIR/measure-$1.txt"
  e2e_check_eq "the screen has $1 dots per inch" "dpi $1" "$(head -n 1 <<<"$report")"
  languages=$(grep -c '^heights ' <<<"$report")
  e2e_check_eq "all 32 languages measured at $1 dpi" 32 "$languages"
  e2e_check_eq "all 11 texts of all $languages languages measured at $1 dpi" $((11 * languages)) \
    "$(grep -c '^fits \|^does not fit ' <<<"$report")"
  # The English first message is the window's own since its first version
  # and stays as it is: its long line breaks in Wine's message font, which
  # the English window's screenshot shows. Every other text must fit.
  e2e_check_eq "every text fits its control at $1 dpi" "" "$(grep '^does not fit ' <<<"$report" | grep -v '^does not fit en first: ')"
  e2e_check_eq "every language's texts have all their glyphs at $1 dpi" "" "$(grep '^glyphs ' <<<"$report" | grep -v ' all$')"
  short=$(awk '/^heights / { split($3, t, "="); split($4, m, "="); if (t[2] + 0 <= m[2] + 0) print }' <<<"$report")
  e2e_check_eq "every language's title is taller than its message's lines at $1 dpi" "" "$short"
}

# check_script_window DESCRIPTION TAG MIRRORED: the window, started in
# TAG, shows the table's title, button and first message, every character
# of them with a glyph in its control's font, the title's lines taller than
# the message's, in the fonts the program's own font code makes (those the
# measuring uses). MIRRORED 1: the window and each of its children are laid
# out right to left (WS_EX_LAYOUTRTL), so the picture stands right of the
# title; the texts read from the right (WS_EX_RTLREADING) and Quarbelt is
# kept whole as a left-to-right isolate in the title and the message.
# MIRRORED 0: none of that. The program runs with /log="$wine_log".
check_script_window() {
  local report what heights title message children logged
  report=$(language_probe texts "$wine_table" "$2" first)
  for what in title button message; do
    e2e_check_eq "$1: the $what is the table's" "same $what" "$(grep -m1 "^same $what\|^differs $what" <<<"$report")"
    e2e_check_eq "$1: every character of the $what has a glyph in its font" "glyphs $what: all" \
      "$(grep -m1 "^glyphs $what:" <<<"$report")"
  done
  heights=$(grep -m1 '^heights ' <<<"$report")
  title=$(e2e_field "$heights" title)
  message=$(e2e_field "$heights" message)
  e2e_check "$1: the title's lines ($title px) are taller than the message's ($message px)" \
    test "${title:-0}" -gt "${message:-0}"
  logged=$(e2e_log_texts "$unix_log" 2>/dev/null | sed -n 's/^\(fonts: .*\)$/\1/p' | tail -n 1)
  e2e_check_eq "$1: the window's fonts (its log) are those the probe measures with" \
    "$(grep -m1 '^fonts: ' <<<"$report")" "$logged"
  e2e_inspect >/dev/null
  e2e_check_eq "$1: the window's layout (1: right to left)" "$3" "$(e2e_window_field mirrored)"
  children=$(grep -c '^child ' "$E2E_DIR/inspect.txt")
  e2e_check_eq "$1: its $children children laid out as the window" "$children" \
    "$(grep '^child ' "$E2E_DIR/inspect.txt" | grep -c " mirrored=$3 ")"
  e2e_check_eq "$1: its texts read from the right ($3) or left" "3" \
    "$(grep -E '^child .* id=(1|102|103) ' "$E2E_DIR/inspect.txt" | grep -c " rtlreading=$3")"
  local picture label
  picture=$(grep -m1 '^child .* id=101 ' "$E2E_DIR/inspect.txt" | grep -o ' rect=[0-9-]*' | cut -d= -f2)
  label=$(grep -m1 '^child .* id=103 ' "$E2E_DIR/inspect.txt" | grep -o ' rect=[0-9-]*' | cut -d= -f2)
  if [[ $3 == 1 ]]; then
    e2e_check "$1: the picture ($picture) stands right of the title ($label)" test "${picture:-0}" -gt "${label:-0}"
    e2e_check_eq "$1: Quarbelt isolated in the title" "isolated title: 1" "$(grep -m1 '^isolated title:' <<<"$report")"
    e2e_check_eq "$1: Quarbelt isolated in the message" "isolated message: 1" \
      "$(grep -m1 '^isolated message:' <<<"$report")"
  else
    e2e_check "$1: the picture ($picture) stands left of the title ($label)" test "${picture:-0}" -lt "${label:-0}"
    e2e_check_eq "$1: nothing isolated" "0" "$(grep '^isolated ' <<<"$report" | grep -vc ': 0$')"
  fi
}

# keep_screenshot NAME: the window's picture as NAME.png, kept.
keep_screenshot() {
  IFS=, read -r wx wy ww wh <<<"$(e2e_field "$(grep '^window ' "$E2E_DIR/inspect.txt")" rect)"
  e2e_screenshot "$E2E_DIR/screen.png"
  convert "$E2E_DIR/screen.png" -crop "${ww}x${wh}+${wx}+${wy}" +repage "$E2E_WORK/$1.png"
}

# script_window_scenario REQUESTED TAG [SCREENSHOT]: a whole run with
# /lang=REQUESTED on an English system: the window in TAG, not mirrored
# (check_script_window); Enter gives TAG's not-found message, the next
# Enter ends with 2. SCREENSHOT: the window's picture kept as
# SCREENSHOT.png in the e2e work folder.
script_window_scenario() {
  LANG=C.UTF-8 e2e_start_program_with "/lang=$1" "/log=$wine_log"
  check_script_window "/lang=$1" "$2" 0
  [[ -n ${3:-} ]] && keep_screenshot "$3"
  e2e_press enter
  sleep 2
  check_texts "/lang=$1, after Enter" "$2" not_found
  e2e_press enter
  e2e_wait_exit
  e2e_check_eq "/lang=$1: the second press ends with 2" 2 "$E2E_EXIT"
  e2e_end
}
