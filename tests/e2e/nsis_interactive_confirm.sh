#!/usr/bin/env bash
# Without /silent a person is there to answer: tamsel starts the entry's
# interactive UninstallString (the QuietUninstallString is not even read).
# The old NSIS uninstaller's copy asks on its confirmation page; the test
# clicks its Uninstall button, as the person would. Then the same as with
# /silent: when tamsel ends, the files and the entry are gone already.
source "$(dirname "$0")/lib.sh"
e2e_begin nsis_interactive_confirm
e2e_install_old

e2e_watch_windows_start
e2e_start_program_with /wait=120 '/log=C:\e2e\tamsel.log'
e2e_press mouse
confirmation="$E2E_OLD_UNINSTALLER_CAPTION: Confirmation"
e2e_check "the old uninstaller asks whether to uninstall" e2e_wait_x_window "^$confirmation\$"
e2e_check "tamsel waits for the answer" e2e_program_running
e2e_check_eq "nothing is removed before the answer" "" "$(e2e_old_files_missing)"
e2e_click_child '"&Uninstall"' "$confirmation"
e2e_wait_exit_within 150
# At once: a wait that ended early would find the copy still pausing.
left_at_exit=$(e2e_old_files_left)
e2e_watch_windows_stop

e2e_check_removed_at_exit "$left_at_exit"
e2e_check "the uninstaller ran as its copy in %TEMP%" test -n "$(e2e_uninstaller_copies)"
e2e_check_not "the uninstaller's window has closed" e2e_x_window "^$E2E_OLD_UNINSTALLER_CAPTION"
e2e_log "# windows seen: $(e2e_windows_seen)"
e2e_check "the window watcher saw the uninstaller's confirmation page" e2e_window_seen "^$confirmation\$"
log_file=$WINEPREFIX/drive_c/e2e/tamsel.log
e2e_print_file "tamsel's log" "$log_file"
e2e_check "the log names the UninstallString started, with its text" \
  grep -qF "ST5UNST #$E2E_NSIS_ENTRY: UninstallString \"\"$E2E_QUARBELT_UNINSTALLER\"\"" "$log_file"
e2e_check_not "the QuietUninstallString was not read" grep -qF QuietUninstallString "$log_file"
e2e_end
