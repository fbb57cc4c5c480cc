#!/usr/bin/env bash
# A left-over entry: Quarbelt 2.4 (made with NSIS) is installed, then its
# uninstall.exe is deleted by hand. /check /silent predicts 11 and names the
# path it looked at; a real /silent /wait run then ends with 11 too, its
# start having failed with "file not found", and writes nothing else: the
# registry files and the rest of the previous version's folder are as
# before (but the values Wine rewrites whenever it starts, see
# nsis_check_dry_run.sh); only the shortcut is gone, as after every start
# attempt. Then
# uninstall.exe is a file that is not a program: the dry run cannot tell
# (0: the file is there), and a real run, with and without /wait, ends
# with 3, the start having failed for another reason.
source "$(dirname "$0")/lib.sh"
e2e_begin nsis_left_over_entry
e2e_install_old
program=$E2E_QUARBELT_UNINSTALLER
rm -f "$(e2e_unix_path "$program")"
log_file=$WINEPREFIX/drive_c/e2e/left.log
left_over_line="program not found, the entry is left over; looked for \"$program\""

e2e_run_silently "/check /silent: no window" /check /silent '/log=C:\e2e\left.log'
e2e_check_eq "/check: exit code 11, the program does not exist" 11 "$E2E_EXIT"
e2e_check "/check: the log names the path looked for" grep -qF "$left_over_line" "$log_file"

e2e_machine_snapshot "$E2E_DIR/control"
e2e_machine_snapshot "$E2E_DIR/before"
e2e_run_silently "/silent /wait: no window" /silent /wait=60 '/log=C:\e2e\left.log'
e2e_check_eq "/silent /wait: exit code 11, the entry is left over" 11 "$E2E_EXIT"
e2e_machine_snapshot "$E2E_DIR/after"
e2e_print_file "the log" "$log_file"
e2e_check "the start failed with file not found" \
  grep -qF "CreateProcessW \"\"$program\" /S\" failed (error 2): not started" "$log_file"
e2e_check_eq "the log names the path looked for, once per run" 2 "$(grep -cF "$left_over_line" "$log_file")"
# The shortcut goes after every start attempt, as it always has: that is
# the one change, and it is looked at on its own.
e2e_check "the shortcut is removed, as after every start attempt" e2e_shortcut_absent
e2e_check_eq "nothing else changed: the registry, the previous version's files" \
  "< $(grep -F 'Quarbelt Autostart.lnk' "$E2E_DIR/before/files.txt")" \
  "$(e2e_machine_changes "$E2E_DIR/before" "$E2E_DIR/after" "$E2E_DIR/control" "$E2E_DIR/before" | grep '^[<>]')"
e2e_check "the entry is still there" e2e_entry_exists "$E2E_NSIS_ENTRY"

# A file that is not a program where the uninstaller was.
printf 'not a program\r\n' >"$(e2e_unix_path "$program")"
e2e_run_silently "not a program, /check: no window" /check /silent '/log=C:\e2e\bad.log'
e2e_check_eq "not a program, /check: exit code 0, the file is there" 0 "$E2E_EXIT"
e2e_run_silently "not a program, /silent /wait: no window" /silent /wait=60 '/log=C:\e2e\bad.log'
e2e_check_eq "not a program, /silent /wait: exit code 3" 3 "$E2E_EXIT"
e2e_run_silently "not a program, /silent: no window" /silent '/log=C:\e2e\bad.log'
e2e_check_eq "not a program, /silent: exit code 3" 3 "$E2E_EXIT"
e2e_print_file "the log of the runs with a file that is not a program" "$WINEPREFIX/drive_c/e2e/bad.log"
e2e_check_not "no run called it a left-over entry" grep -q "left over" "$WINEPREFIX/drive_c/e2e/bad.log"
e2e_check "the entry is still there" e2e_entry_exists "$E2E_NSIS_ENTRY"
e2e_end
