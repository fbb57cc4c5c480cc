#!/usr/bin/env bash
# A previous version made with NSIS whose uninstall fails: its copy in
# %TEMP% gives up and keeps the files and the entry. /silent /wait waits for
# the copy, finds the entry still there and ends with 6; no window
# appeared.
source "$(dirname "$0")/lib.sh"
e2e_begin nsis_failing_uninstall
e2e_install_old -failing

e2e_watch_windows_start
e2e_launch_program /silent /wait=120 '/log=C:\e2e\tamsel.log'
e2e_wait_exit_within 150
e2e_watch_windows_stop

e2e_check_eq "everything ended, the entry is still there: exit code 6" 6 "$E2E_EXIT"
e2e_check_eq "the previous version's files are all still there" "" "$(e2e_old_files_missing)"
e2e_check "the entry is still there" e2e_entry_exists "$E2E_NSIS_ENTRY"
e2e_check "the shortcut is removed all the same" e2e_shortcut_absent
e2e_check "the uninstaller ran as its copy in %TEMP%" test -n "$(e2e_uninstaller_copies)"
e2e_check_eq "no window appeared on the screen" "" "$(e2e_windows_seen)"
log_file=$WINEPREFIX/drive_c/e2e/tamsel.log
e2e_print_file "tamsel's log" "$log_file"
e2e_check "the log says the entry is still registered" \
  grep -qF "after the wait, ST5UNST #$E2E_NSIS_ENTRY: DisplayName \"Quarbelt 2.4\": still registered" "$log_file"
e2e_end
