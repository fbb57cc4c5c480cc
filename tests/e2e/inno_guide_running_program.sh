#!/usr/bin/env bash
# The Inno Setup example of docs/integration.md (quarbelt-3.0-inno.exe, see
# inno/make_setups.sh) over a previous version made with NSIS whose program
# runs and refuses to close (qbtray.exe of quarbelt-2.4-tray.exe with
# /refuse, see tray_program.cpp), run with /VERYSILENT /SUPPRESSMSGBOXES
# /NORESTART: tamsel asks it to close, waits its time (30 s without
# /close-wait), ends with 12 and starts nothing; the example stops the
# setup with the guide's message for 12 (Inno's exit code 7). Nothing of
# the new version is installed, the old one is all there and its program
# still runs.
source "$(dirname "$0")/lib.sh"
e2e_begin inno_guide_running_program


e2e_install_old -tray
e2e_start_tray /refuse
e2e_watch_windows_start
e2e_run_inno_setup quarbelt-3.0-inno.exe /VERYSILENT /SUPPRESSMSGBOXES /NORESTART
e2e_watch_windows_stop
e2e_print_file "Inno's log" "$E2E_INNO_LOG"
e2e_print_file "the example's tamsel log" "$(e2e_guide_log)"
e2e_check_eq "the new setup stops (Inno's exit code 7)" 7 "$E2E_SETUP_EXIT"
e2e_check_eq "tamsel ended with 12" 12 "$(e2e_guide_exit_code)"
message=$(e2e_guide_inno_message 12)
e2e_check "the guide has a message for 12" test -n "$message"
e2e_check "Inno's log says PrepareToInstall failed with the guide's message for 12" grep -qF -- "PrepareToInstall failed: $message" "$E2E_INNO_LOG"
e2e_check_eq "the program was asked to close and refused" refused "$(e2e_tray_asked)"
e2e_check_not "the program still runs" e2e_tray_ended
e2e_check_eq "the old version's files are all there" "" "$(e2e_old_files_missing)"
e2e_check "the old entry is there" e2e_entry_exists "$E2E_NSIS_ENTRY"
e2e_check "the shortcut is kept" e2e_shortcut_exists
e2e_check_eq "the old program is not replaced" "Quarbelt 2.4 (stands in for the program)" \
  "$(e2e_quarbelt_file quarbelt.exe)"
e2e_check_not "the new version is not registered" e2e_inno_new_installed
e2e_check_eq "no window appeared on the screen" "" "$(e2e_windows_seen_with_area)"
e2e_release_tray
e2e_end
