#!/usr/bin/env bash
# The previous version made with NSIS whose uninstall deletes with
# /REBOOTOK, removed with /silent /wait while its program file is in use
# (held open by another process without FILE_SHARE_DELETE, as a running
# program holds it): the uninstaller cannot delete that file, asks Windows
# to delete it and the folder at the next restart instead, and reports
# success. tamsel ends with 10, and its log names exactly that work left
# for the restart, and the uninstaller's own copy in %TEMP% (which NSIS
# schedules for deletion in every run) as having no effect. Then what 10
# warns of: the new version's setup installs its program at the same path,
# the machine restarts (wineboot --restart carries the pending operations
# out, as Windows does while it starts), and the new version's program is
# gone.
source "$(dirname "$0")/lib.sh"
e2e_begin nsis_restart_held_file
e2e_install_old -rebootok
held="$E2E_QUARBELT_DIR\\quarbelt.exe"
e2e_hold_file "$held"

e2e_remove_logged
e2e_list_quarbelt "the files when tamsel ended"

e2e_check_eq "work left for the restart: exit code 10" 10 "$E2E_EXIT"
e2e_check_eq "the held file was the only one left" "quarbelt.exe " "$E2E_LEFT_AT_EXIT"
e2e_check_not "the entry is gone" e2e_entry_exists "$E2E_NSIS_ENTRY"
e2e_check "the shortcut is removed" e2e_shortcut_absent
# The value held nothing before (the prefix is new): all of it is the
# uninstaller's.
e2e_check_eq "the uninstaller left the held file and its folder for the restart, nothing else outside %TEMP%" \
  "at restart: delete \"$E2E_QUARBELT_DIR\\\"|at restart: delete \"$held\"" \
  "$(e2e_restart_log_lines <"$E2E_DIR/pending.txt" | grep -v '^at restart (' | sort | paste -sd '|')"
e2e_check "NSIS scheduled its uninstaller's copy in %TEMP% for deletion too" \
  grep -q '^at restart (temporary folder' <<<"$(e2e_restart_log_lines <"$E2E_DIR/pending.txt")"
e2e_check_eq "the log lists exactly the new pending operations, each of its kind" \
  "$(e2e_restart_log_lines <"$E2E_DIR/pending.txt" | sort)" "$(e2e_log_restart_lines "$E2E_LOG_FILE" | sort)"
e2e_check_eq "the log's last line is the exit code" "exit code 10" \
  "$(e2e_log_texts "$E2E_LOG_FILE" | tail -n 1)"

# The restart's effect, shown: the program is closed, the new version
# installed over the old folder, Windows restarted.
e2e_let_go
e2e_check_eq "once let go, the held file is still the old version's program" \
  "Quarbelt 2.4 (stands in for the program)" "$(e2e_quarbelt_file quarbelt.exe)"
e2e_run_setup quarbelt-3.0.exe /S
e2e_check_eq "the new version's setup ends with 0" 0 "$E2E_SETUP_EXIT"
e2e_check_eq "the new version's program is installed at the same path" \
  "Quarbelt 3.0 (stands in for the program)" "$(e2e_quarbelt_file quarbelt.exe)"
e2e_list_quarbelt "the files before wineboot --restart"
e2e_wine wineboot --restart >"$E2E_DIR/wineboot.log" 2>&1 || e2e_fail "wineboot --restart ended with $?"
e2e_list_quarbelt "the files after wineboot --restart"
e2e_check_not "after the restart the new version's program is gone" test -e "$(e2e_unix_path "$held")"
e2e_check "the rest of the new version stays" test -f "$(e2e_unix_path "$E2E_QUARBELT_UNINSTALLER")"
e2e_check_eq "the restart carried out every pending operation" "" "$(e2e_pending_operations)"
e2e_end
