#!/usr/bin/env bash
# A previous version made with NSIS that registered no QuietUninstallString:
# the setup author knows its uninstaller's silent switch and passes it with
# /uninstall-args=/S, which tamsel appends to the UninstallString. Two runs,
# the old version installed afresh before each: /silent (no window at all)
# and with tamsel's window (its Continue clicked; the old uninstaller shows
# none). Each time, when tamsel ends, the files and the entry are gone.
source "$(dirname "$0")/lib.sh"
e2e_begin nsis_uninstall_args
log_file=$WINEPREFIX/drive_c/e2e/tamsel.log

for mode in silent window; do
  e2e_install_old -no-quiet
  rm -f "$log_file"
  e2e_watch_windows_start
  if [[ $mode == silent ]]; then
    e2e_launch_program /silent /wait=120 /uninstall-args=/S '/log=C:\e2e\tamsel.log'
  else
    e2e_start_program_with /wait=120 /uninstall-args=/S '/log=C:\e2e\tamsel.log'
    e2e_press mouse
  fi
  e2e_wait_exit_within 150
  # At once: a wait that ended early would find the copy still pausing.
  left_at_exit=$(e2e_old_files_left)
  e2e_watch_windows_stop

  e2e_check_removed_at_exit "$left_at_exit" "$mode"
  if [[ $mode == silent ]]; then
    e2e_check_eq "$mode: no window appeared on the screen" "" "$(e2e_windows_seen)"
  else
    e2e_check_not "$mode: the old uninstaller showed no window" e2e_window_seen "^$E2E_OLD_UNINSTALLER_CAPTION"
  fi
  e2e_print_file "$mode: tamsel's log" "$log_file"
  e2e_check "$mode: the log names the UninstallString with /S added" \
    grep -qF "CreateProcessW \"\"$E2E_QUARBELT_UNINSTALLER\" /S\": started" "$log_file"
done
e2e_end
