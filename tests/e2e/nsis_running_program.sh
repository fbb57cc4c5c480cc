#!/usr/bin/env bash
# The previous version made with NSIS while its program runs from its
# install folder (qbtray.exe of quarbelt-2.4-tray.exe: it holds its data
# file open and has a hidden top-level window, as a tray program has; see
# tray_program.cpp). Its uninstall deletes with /REBOOTOK, so a file still
# in use would be left for the next restart. Four runs, grouped:
#  1. /silent /wait: the program is asked to close and does; the
#     uninstaller then removes every file: 0, nothing left for the restart.
#  2. The variant that refuses: 12 after about the time limit (/close-wait=3),
#     nothing started or changed, the program still running. Then /check
#     on that machine: 0, the program named in its log, nothing asked.
#  3. In the window: the first click names the program and starts nothing;
#     the second asks it to close, and the previous version is removed.
#  4. The variant without a window: never asked; it still holds its file, so
#     the uninstaller leaves that for the restart: 10.
source "$(dirname "$0")/lib.sh"
e2e_begin nsis_running_program
tray_state=$(e2e_unix_path "$E2E_TRAY_STATE")
tray_files_left() {
  local file
  for file in qbtray.exe qbtray.dat; do
    [[ -e "$(e2e_unix_path "$E2E_QUARBELT_DIR\\$file")" ]] && printf '%s ' "$file"
  done
  return 0
}
not_temporary() { grep -v '|$' <"$1" | grep -vi 'temp' || true; }

# 1. Asked, closes, removed.
e2e_install_old -tray
e2e_start_tray
e2e_remove_logged
e2e_check_removed_at_exit "$E2E_LEFT_AT_EXIT$(tray_files_left)" "closes"
e2e_check_eq "closes: the program was asked and agreed" agreed "$(e2e_tray_asked)"
e2e_check "closes: the program has ended" e2e_tray_ended
e2e_check_eq "closes: nothing left for the restart outside %TEMP%" "" "$(not_temporary "$E2E_DIR/pending.txt")"
e2e_check "closes: the log says it was asked and closed" \
  grep -qE "asked process [0-9]+ \"$(printf '%s' "$E2E_TRAY" | sed 's/\\/\\\\/g')\" to close: it agreed" "$E2E_LOG_FILE"
e2e_check "closes: the log says it closed" grep -qF "closed: process" "$E2E_LOG_FILE"

# 2. Refuses: 12, untouched; then /check.
e2e_install_old -tray
e2e_start_tray /refuse
# NSIS leaves the copy of each uninstaller that ran in %TEMP% until the
# next restart: those of the runs before are already there.
copies_before=$(e2e_uninstaller_copies)
refuse_log=$WINEPREFIX/drive_c/e2e/refuse.log
started=$SECONDS
e2e_launch_program /silent /wait=120 /close-wait=3 '/log=C:\e2e\refuse.log'
e2e_wait_exit_within 90
took=$((SECONDS - started))
e2e_print_file "refuses: tamsel's log" "$refuse_log"
e2e_check_eq "refuses: exit code 12" 12 "$E2E_EXIT"
e2e_log "# refuses: tamsel ran ${took}s with /close-wait=3"
e2e_check "refuses: it waited the time limit" test "$took" -ge 3
e2e_check_eq "refuses: the program was asked and said no" refused "$(e2e_tray_asked)"
e2e_check_not "refuses: the program still runs" e2e_tray_ended
e2e_check_eq "refuses: every file of the previous version is there" "" "$(e2e_old_files_missing)"
e2e_check_eq "refuses: and the program's own" "qbtray.exe qbtray.dat " "$(tray_files_left)"
e2e_check "refuses: the entry is still there" e2e_entry_exists "$E2E_NSIS_ENTRY"
e2e_check "refuses: the shortcut is kept" e2e_shortcut_exists
e2e_check_eq "refuses: no copy of the uninstaller ran" "$copies_before" "$(e2e_uninstaller_copies)"
e2e_check "refuses: the log names what still runs" grep -qF "still running: process" "$refuse_log"

rm -f "$tray_state/asked"
check_log=$WINEPREFIX/drive_c/e2e/check.log
e2e_launch_program /check '/log=C:\e2e\check.log'
e2e_wait_exit_within 60
e2e_print_file "/check: its log" "$check_log"
e2e_check_eq "/check: exit code 0" 0 "$E2E_EXIT"
e2e_check "/check: the log names the program and what a real run would do" \
  grep -qF "qbtray.exe\", with a window: a real run would ask it to close" "$check_log"
e2e_check_not "/check: the program was not asked" test -e "$tray_state/asked"
e2e_check_not "/check: the program still runs" e2e_tray_ended
e2e_check "/check: the entry is still there" e2e_entry_exists "$E2E_NSIS_ENTRY"
e2e_release_tray

# 3. In the window, two clicks. The entry of run 2 is still installed.
e2e_start_tray
e2e_start_program_with /wait=120 /uninstall-args=/S
e2e_press enter
e2e_wait_message '"\nThe previous version of Quarbelt is still running:\nqbtray.exe\nSave your work there: setup will close it.\nClick button to continue setup..."' ||
  e2e_fail "window: the first click names the program" "no such message"
e2e_check_not "window: the first click asked nothing" test -e "$tray_state/asked"
e2e_check_eq "window: the first click started no uninstaller" "$copies_before" "$(e2e_uninstaller_copies)"
e2e_press enter
e2e_wait_exit_within 150
left_at_exit=$(e2e_old_files_left)$(tray_files_left)
e2e_check_removed_at_exit "$left_at_exit" "window"
e2e_check_eq "window: the second click asked the program, which agreed" agreed "$(e2e_tray_asked)"
e2e_check "window: the program has ended" e2e_tray_ended

# 4. Without a window: never asked, its file left for the restart.
e2e_install_old -tray
e2e_start_tray /no-window
e2e_remove_logged
e2e_check_eq "no window: exit code 10" 10 "$E2E_EXIT"
e2e_check_not "no window: never asked" test -e "$tray_state/asked"
e2e_check "no window: the log says it was never asked" \
  grep -qF "qbtray.dat" <<<"$(cat "$E2E_DIR/pending.txt")"
e2e_check "no window: the log names it as running without a window" \
  grep -qF "qbtray.exe\", without a window: never asked to close" "$E2E_LOG_FILE"
e2e_release_tray
e2e_end
