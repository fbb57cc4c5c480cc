#!/usr/bin/env bash
# /silent: no window and no message box at any time, no press awaited; each
# outcome ends the program at once with its exit code. Three runs: no
# Uninstall key (1, the shortcut removed all the same), no matching entry
# (2, the shortcut stays), a matching entry (0: its command started, the
# shortcut removed; this run also keeps a log).
source "$(dirname "$0")/lib.sh"
e2e_begin silent_outcomes

e2e_delete_uninstall_key
e2e_create_shortcut
e2e_run_silently "registry failure: no window" /silent
e2e_check_eq "registry failure: exit code 1" 1 "$E2E_EXIT"
e2e_check "registry failure: the shortcut is removed" e2e_shortcut_absent

other='C:\windows\other-uninstall.exe'
e2e_fake_uninstaller "$other"
e2e_uninstall_entry 1 'Other Product' "$other /1"
e2e_reg_apply
e2e_create_shortcut
e2e_run_silently "not found: no window" /SILENT
e2e_check_eq "not found: exit code 2" 2 "$E2E_EXIT"
e2e_check "not found: the shortcut stays" e2e_shortcut_exists
e2e_check_not "not found: nothing started" e2e_was_started "$other"

uninstaller='C:\Program Files\Quarbelt\uninstall.exe'
e2e_fake_uninstaller "$uninstaller"
e2e_uninstall_entry 2 'Quarbelt 2.4' "\"$uninstaller\" /S"
e2e_reg_apply
e2e_run_silently "found: no window" -silent /log:C:\\e2e\\tamsel.log
e2e_check_eq "found: exit code 0" 0 "$E2E_EXIT"
e2e_check_eq "found: the entry's command ran" "\"$uninstaller\" /S" \
  "$(e2e_recorded_command_line "$uninstaller")"
e2e_check "found: the shortcut is removed" e2e_shortcut_absent
e2e_log "# the found run's log:"
while IFS= read -r line; do e2e_log "#   ${line%$'\r'}"; done <"$WINEPREFIX/drive_c/e2e/tamsel.log"
# shellcheck disable=SC2016  # $1 is the inner shell's
e2e_check "found: the log ends with the exit code" \
  bash -c 'tail -n 1 "$1" | grep -q " exit code 0"$'"'"'\r'"'"'$' _ "$WINEPREFIX/drive_c/e2e/tamsel.log"
e2e_end
