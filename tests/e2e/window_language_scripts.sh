#!/usr/bin/env bash
# The window in the languages whose scripts an English system's fonts
# lack or that have character sets of their own, one run each on an
# English system: Korean, Tamil, Armenian, Ukrainian, Turkish and
# Traditional Chinese by their tags, and German by Inno Setup's name for
# it (/lang={language} in a generated Inno script). Each shows the
# table's texts with a glyph for every character, not mirrored, the title
# above the message's size. The Korean screenshot is kept as window_ko.png
# in the e2e work folder.
source "$(dirname "$0")/window_language_lib.sh" window_language_scripts

for run in ko:ko ta:ta hy:hy uk:uk tr:tr zh-TW:zh-TW german:de; do
  requested=${run%%:*}
  tag=${run#*:}
  LANG=C.UTF-8 e2e_start_program_with "/lang=$requested" "/log=$wine_log"
  check_script_window "/lang=$requested" "$tag" 0
  [[ $tag == ko ]] && keep_screenshot window_ko
  e2e_press enter
  sleep 2
  check_texts "/lang=$requested, after Enter" "$tag" not_found
  e2e_press enter
  e2e_wait_exit
  e2e_check_eq "/lang=$requested: the second press ends with 2" 2 "$E2E_EXIT"
done
e2e_end
