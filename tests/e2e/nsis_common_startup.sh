#!/usr/bin/env bash
# A previous version made with NSIS that put its autostart shortcut in the
# per-machine Startup folder of today's Windows (all users' Startup folder,
# under ProgramData) rather than the one under the Windows directory. /check
# names it there and changes nothing; a real run /silent /wait=60 deletes
# it, and the log says so for both folders.
source "$(dirname "$0")/lib.sh"
e2e_begin nsis_common_startup

common_shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/StartUp/$E2E_SHORTCUT_NAME"
common_windows='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\StartUp\Quarbelt Autostart.lnk'
log_file=$WINEPREFIX/drive_c/e2e/tamsel.log
e2e_run_setup quarbelt-2.4-startup.exe /S
((E2E_SETUP_EXIT == 0)) || e2e_die "quarbelt-2.4-startup.exe ended with $E2E_SETUP_EXIT"
[[ -f "$common_shortcut" ]] || e2e_die "the previous version's setup made no shortcut at $common_shortcut"
e2e_check "no shortcut under the Windows directory" e2e_shortcut_absent

e2e_launch_program /check /silent /wait=60 '/log=C:\e2e\check.log'
e2e_wait_exit_within 60
e2e_check_eq "/check: exit code 0, it would start" 0 "$E2E_EXIT"
e2e_check "/check: the shortcut is still there" test -f "$common_shortcut"
e2e_check "/check: the entry is still there" e2e_entry_exists "$E2E_NSIS_ENTRY"
check_log=$WINEPREFIX/drive_c/e2e/check.log
e2e_print_file "the dry run's log" "$check_log"
e2e_check "/check: the log names it, and deletes nothing" \
  grep -qF "shortcut \"$common_windows\": there; a dry run deletes nothing" "$check_log"
e2e_check "/check: the log says a real run would not wait for what the uninstaller opens for the user" \
  grep -qF "check: a real run would not wait for programs the uninstaller opens for the user" "$check_log"

e2e_launch_program /silent /wait=60 '/log=C:\e2e\tamsel.log'
e2e_wait_exit_within 120
e2e_check_eq "exit code 0" 0 "$E2E_EXIT"
e2e_check_not "the shortcut in today's per-machine Startup folder is gone" test -e "$common_shortcut"
e2e_check_not "the entry is gone" e2e_entry_exists "$E2E_NSIS_ENTRY"
e2e_print_file "tamsel's log" "$log_file"
e2e_check "the log says it was deleted" grep -qF "shortcut \"$common_windows\": deleted" "$log_file"
e2e_check "the log says there was none under the Windows directory" \
  grep -qE 'Start Menu\\Programs\\Startup\\Quarbelt Autostart\.lnk": not there as a plain file' "$log_file"
e2e_end
