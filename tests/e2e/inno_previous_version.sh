#!/usr/bin/env bash
# A previous version made with Inno Setup (quarbelt-2.4-inno.exe, see
# inno/quarbelt_old.iss), registered as "ST5UNST #5" with its uninstaller
# unins000.exe as UninstallString and the same with /VERYSILENT
# /SUPPRESSMSGBOXES as QuietUninstallString. Inno's uninstaller copies
# itself to the temporary folder, starts the copy (the second phase, which
# does the work after a pause) and ends.
#  1. /silent /wait=120: the quiet command runs; tamsel outlasts the second
#     phase: when it ends with 0 the files and the entry are gone and no
#     process of the uninstaller runs; the second phase's own deletion at
#     the next restart lies in the temporary folder and counts for nothing.
#  2. /silent without /wait: tamsel ends with 0 while the uninstall is
#     still at work (everything still there, its second phase running),
#     which then finishes on its own.
source "$(dirname "$0")/lib.sh"
e2e_begin inno_previous_version

# Processes of the old version's uninstaller: unins000.exe and the copy in
# %TEMP% it starts.
uninstaller_pattern='unins000\.exe|_unins[^\\/]*\.tmp|_iu[^\\/]*\.tmp'
uninstaller_running() { e2e_process_running "$uninstaller_pattern"; }
# shellcheck disable=SC2317  # called through e2e_check
uninstaller_ended() { ! uninstaller_running; }

install_old() {
  e2e_run_inno_setup quarbelt-2.4-inno.exe /VERYSILENT /SUPPRESSMSGBOXES /NORESTART
  ((E2E_SETUP_EXIT == 0)) || e2e_die "the previous version's setup quarbelt-2.4-inno.exe ended with $E2E_SETUP_EXIT"
  local file missing=
  for file in quarbelt.exe readme.txt 'plugins\legacy.dat' unins000.exe; do
    [[ -e "$(e2e_unix_path "$E2E_QUARBELT_DIR\\$file")" ]] || missing+="$file "
  done
  [[ -z "$missing" ]] || e2e_die "the previous version's setup left out: $missing"
  e2e_shortcut_exists || e2e_die "the previous version's setup made no autostart shortcut"
  e2e_entry_exists "$E2E_INNO_ENTRY" || e2e_die "the previous version's setup registered no ST5UNST #$E2E_INNO_ENTRY"
  e2e_log "# Quarbelt 2.4 (Inno) installed with quarbelt-2.4-inno.exe /VERYSILENT"
}
old_files_left() {
  local file
  for file in quarbelt.exe readme.txt 'plugins\legacy.dat' unins000.exe unins000.dat; do
    [[ -e "$(e2e_unix_path "$E2E_QUARBELT_DIR\\$file")" ]] && printf '%s ' "$file"
  done
  return 0
}
# shellcheck disable=SC2317  # called through e2e_check
entry_gone() { ! e2e_entry_exists "$E2E_INNO_ENTRY"; }

# 1. /silent /wait: waited for, removed.
install_old
log=$WINEPREFIX/drive_c/e2e/wait.log
e2e_launch_program /silent /wait=120 '/log=C:\e2e\wait.log'
e2e_wait_exit_within 150
left=$(old_files_left)
running_at_exit=no
uninstaller_running && running_at_exit=yes
e2e_print_file "/wait: tamsel's log" "$log"
e2e_check_eq "/wait: exit code 0" 0 "$E2E_EXIT"
e2e_check_eq "/wait: no file of the previous version was left when tamsel ended" "" "$left"
e2e_check_eq "/wait: no process of the uninstaller ran when tamsel ended" no "$running_at_exit"
e2e_check "/wait: the entry is gone" entry_gone
e2e_check "/wait: the shortcut is removed" e2e_shortcut_absent
e2e_check "/wait: the quiet command was started" grep -qF 'starting the QuietUninstallString' "$log"
e2e_check "/wait: the wait covered the second phase too" grep -qF 'wait over: everything has ended' "$log"
e2e_check_not "/wait: nothing outside the temporary folder was left for the restart" \
  grep -qE ' at restart: (delete|replace) ' "$log"
e2e_check "/wait: the second phase's own deletion at the restart is logged as in the temporary folder" \
  grep -qE ' at restart \(temporary folder, no effect on the exit code\): delete ".*\\_unins\.tmp"' "$log"

# 2. Without /wait: tamsel ends while the uninstall is at work.
install_old
log=$WINEPREFIX/drive_c/e2e/nowait.log
e2e_launch_program /silent '/log=C:\e2e\nowait.log'
e2e_wait_exit_within 60
left=$(old_files_left)
running_at_exit=no
uninstaller_running && running_at_exit=yes
entry_at_exit=gone
e2e_entry_exists "$E2E_INNO_ENTRY" && entry_at_exit=there
e2e_print_file "no /wait: tamsel's log" "$log"
e2e_check_eq "no /wait: exit code 0" 0 "$E2E_EXIT"
e2e_check_eq "no /wait: the uninstaller still ran when tamsel ended" yes "$running_at_exit"
e2e_check_eq "no /wait: the entry was still there when tamsel ended" there "$entry_at_exit"
e2e_check "no /wait: the files were still there when tamsel ended" test -n "$left"
e2e_check "no /wait: the shortcut is removed" e2e_shortcut_absent
deadline=$((SECONDS + 120))
while uninstaller_running && ((SECONDS < deadline)); do sleep 0.2; done
e2e_check "no /wait: the uninstaller ended on its own" uninstaller_ended
e2e_check_eq "no /wait: afterwards the uninstall finished: no file left" "" "$(old_files_left)"
e2e_check "no /wait: afterwards the entry is gone" entry_gone
e2e_end
