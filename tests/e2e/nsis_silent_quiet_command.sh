#!/usr/bin/env bash
# A previous version made with NSIS, removed with /silent /wait: tamsel
# starts the entry's QuietUninstallString ("...\uninstall.exe" /S), so the
# old uninstaller shows no window either. Like every NSIS uninstaller it
# copies itself to %TEMP%, starts the copy and ends at once; the copy pauses
# a few seconds before it removes anything. When tamsel ends, the files and
# the entry are gone already (the wait covered the copy, not only the
# process it started), and no window appeared on the screen at any time.
source "$(dirname "$0")/lib.sh"
e2e_begin nsis_silent_quiet_command
e2e_install_old

e2e_watch_windows_start
e2e_launch_program /silent /wait=120 '/log=C:\e2e\tamsel.log'
e2e_wait_exit_within 150
# At once: a wait that ended early would find the copy still pausing.
left_at_exit=$(e2e_old_files_left)
e2e_watch_windows_stop

e2e_check_removed_at_exit "$left_at_exit"
e2e_check_eq "no window appeared on the screen" "" "$(e2e_windows_seen)"
e2e_check "the uninstaller ran as its copy in %TEMP%" test -n "$(e2e_uninstaller_copies)"
log_file=$WINEPREFIX/drive_c/e2e/tamsel.log
e2e_print_file "tamsel's log" "$log_file"
e2e_check "the log names the QuietUninstallString started, with its text" \
  grep -qF "ST5UNST #$E2E_NSIS_ENTRY: QuietUninstallString \"\"$E2E_QUARBELT_UNINSTALLER\" /S\"" "$log_file"
e2e_end
