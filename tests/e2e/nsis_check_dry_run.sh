#!/usr/bin/env bash
# /check on an installed Quarbelt 2.4 made with NSIS: two dry runs, as the
# window's mode would run (the interactive UninstallString) and with
# /silent /wait=120 (the QuietUninstallString, and how long it would wait),
# each ending with 0 and logging the command, its program and the shortcut.
# Nothing changed: the prefix's registry (written out by stopping the Wine
# server before each look), the previous version's folder and the shortcut
# are the same before and after, value for value and byte for byte; left
# out are only the values that Wine rewrites whenever it starts, found by
# two snapshots with nothing run between them. Nothing was
# started: no window appeared, no process of the uninstaller ran while
# tamsel did, and there is no copy of it in %TEMP%, which an NSIS
# uninstaller makes before anything else.
source "$(dirname "$0")/lib.sh"
e2e_begin nsis_check_dry_run
e2e_install_old

e2e_machine_snapshot "$E2E_DIR/control"
e2e_machine_snapshot "$E2E_DIR/before"
uninstaller_processes='uninstall\.exe|Un_[A-Z]\.exe'
log_file=$WINEPREFIX/drive_c/e2e/check.log
e2e_watch_windows_start
e2e_run_watching_processes "as in the window: no process of the uninstaller" "$uninstaller_processes" \
  /check '/log=C:\e2e\check.log'
e2e_check_eq "as in the window: exit code 0, it would start" 0 "$E2E_EXIT"
e2e_run_watching_processes "/silent /wait=120: no process of the uninstaller" "$uninstaller_processes" \
  /check /silent /wait=120 '/log=C:\e2e\check.log'
e2e_check_eq "/silent /wait=120: exit code 0, it would start" 0 "$E2E_EXIT"
e2e_watch_windows_stop
e2e_machine_snapshot "$E2E_DIR/after"

e2e_print_file "the dry runs' log" "$log_file"
changes=$(e2e_machine_changes "$E2E_DIR/before" "$E2E_DIR/after" "$E2E_DIR/control" "$E2E_DIR/before")
e2e_log "# Wine's own rewrites left out: $(e2e_machine_changes "$E2E_DIR/control" "$E2E_DIR/before" | grep -c '^<') values"
e2e_check_eq "nothing changed: the registry, the previous version's files, the shortcut" "" "$changes"
e2e_check_eq "no window appeared on the screen" "" "$(e2e_windows_seen)"
e2e_check_eq "no copy of the uninstaller in %TEMP%" "" "$(e2e_uninstaller_copies)"
e2e_check "the entry is still there" e2e_entry_exists "$E2E_NSIS_ENTRY"
e2e_check "the shortcut is still there" e2e_shortcut_exists
program="$E2E_QUARBELT_UNINSTALLER"
e2e_check "the log names the interactive command that would start" \
  grep -qF "check: would start the UninstallString: \"\"$program\"\"" "$log_file"
e2e_check "the log names the quiet command that would start" \
  grep -qF "check: would start the QuietUninstallString: \"\"$program\" /S\"" "$log_file"
e2e_check_eq "the log says twice where the program is" 2 "$(grep -cF "program found: \"$program\"" "$log_file")"
e2e_check "the log says how long /wait=120 would wait" grep -qF "check: would wait at most 120 s" "$log_file"
e2e_check_eq "the log says twice that the shortcut is there" 2 \
  "$(grep -c 'Quarbelt Autostart.lnk": there; a dry run deletes nothing' "$log_file")"
e2e_check_eq "both runs' exit codes, in order" "0|0" \
  "$(e2e_log_texts "$log_file" | sed -n 's/^exit code \([0-9]*\)$/\1/p' | paste -sd '|')"
e2e_end
