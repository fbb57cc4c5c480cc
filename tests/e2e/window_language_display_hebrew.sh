#!/usr/bin/env bash
# A Hebrew display language (LANG, which Wine reports as the user's UI
# language: 1037) and no /lang: the window is the mirrored Hebrew one, and
# the log says it was chosen by the display language.
source "$(dirname "$0")/window_language_lib.sh" window_language_display_hebrew

LANG=he_IL.UTF-8 e2e_start_program_with "/log=$wine_log"
check_script_window "Hebrew display language" he 1
e2e_check_eq "Hebrew display language: the log says why" \
  "language: he (Hebrew): the display language 1037, exactly" \
  "$(e2e_log_texts "$unix_log" | sed -n 's/^\(language: .*\)$/\1/p' | tail -n 1)"
e2e_end
