#!/usr/bin/env bash
# The previous version installed into a folder whose name no ANSI code page
# holds whole (Greek and Chinese letters), with Wine's code page 1252
# (LANG=C.UTF-8), and a log in a Cyrillic folder: the registry's text, the
# command started, the files looked at and the log's path all keep every
# character. /check ends with 0 and names the program's exact path; the
# window's way, with /wait=120 and the uninstaller's confirmation clicked,
# ends with 0 and every file gone; a second installation, removed with
# /silent /wait=120, the same. The log is made once, in UTF-8, with its
# byte order mark at the start only. E2E_LOCALE=ja_JP.UTF-8 runs it all
# again with Wine's code page 932, E2E_ACP naming the code page expected.
export LANG=${E2E_LOCALE:-C.UTF-8} LC_ALL=${E2E_LOCALE:-C.UTF-8}
E2E_QUARBELT_DIR='C:\Quarbelt Ωμέγα 软件'
source "$(dirname "$0")/lib.sh"
e2e_begin "nsis_unicode_folder${E2E_ACP:+_$E2E_ACP}"
acp=$(e2e_wine reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' /v ACP 2>/dev/null |
  tr -d '\r' | sed -n 's/.*REG_SZ[[:space:]]*//p')
e2e_check_eq "Wine's ANSI code page" "${E2E_ACP:-1252}" "$acp"
e2e_install_old

log='C:\e2e\журнал\tamsel.log'
log_file=$(e2e_unix_path "$log")
mkdir -p "$(dirname "$log_file")"
program="$E2E_QUARBELT_UNINSTALLER"
e2e_check "the setup put the uninstaller into the folder" test -f "$(e2e_unix_path "$program")"

e2e_run_silently "/check: no window" /check "/log=$log"
e2e_check_eq "/check: exit code 0, the program is there" 0 "$E2E_EXIT"
e2e_check "/check: the log names the program's exact path" grep -qF "program found: \"$program\"" "$log_file"

# English whatever the locale: under 932 the display language is Japanese.
e2e_start_program_with /wait=120 "/log=$log" /lang=en
e2e_press mouse
confirmation="$E2E_OLD_UNINSTALLER_CAPTION: Confirmation"
e2e_check "the window's way: the old uninstaller asks whether to uninstall" e2e_wait_x_window "^$confirmation\$"
e2e_click_child '"&Uninstall"' "$confirmation"
e2e_wait_exit_within 150
e2e_check_removed_at_exit "$(e2e_old_files_left)" "the window's way"

e2e_install_old
e2e_run_silently "/silent /wait=120: no window" /silent /wait=120 "/log=$log"
e2e_check_removed_at_exit "$(e2e_old_files_left)" "/silent /wait=120"

e2e_print_file "tamsel's log" "$log_file"
e2e_check "the log names the command started, every character kept" \
  grep -qF "CreateProcessW \"\"$program\" /S\": started" "$log_file"
e2e_check_eq "the log starts with UTF-8's byte order mark" "efbbbf" "$(head -c 3 "$log_file" | od -An -tx1 | tr -d ' \n')"
e2e_check_eq "and holds it once" 1 "$(grep -c $'\xEF\xBB\xBF' "$log_file")"
e2e_check_eq "the three runs' exit codes, in order" "0|0|0" \
  "$(e2e_log_texts "$log_file" | sed -n 's/^exit code \([0-9]*\)$/\1/p' | paste -sd '|')"
e2e_end
