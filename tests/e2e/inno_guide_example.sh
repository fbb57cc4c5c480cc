#!/usr/bin/env bash
# The Inno Setup example of docs/integration.md, compiled by Inno Setup's
# own compiler into the new version's setup (quarbelt-3.0-inno.exe, see
# inno/make_setups.sh), run with /VERYSILENT /SUPPRESSMSGBOXES /NORESTART
# while the previous version made with NSIS is installed. First with the
# old version whose uninstall fails: the example stops the setup in
# PrepareToInstall (Inno's exit code 7) with the guide's message for 6 in
# Inno's log, and nothing of the new version is installed. Then, the
# working old version installed over it: the setup ends with 0, nothing of
# the old version is left, the new one is installed. No window appears on
# the screen either time.
source "$(dirname "$0")/lib.sh"
e2e_begin inno_guide_example

readonly unattended=(/VERYSILENT /SUPPRESSMSGBOXES /NORESTART)

e2e_install_old -failing
e2e_watch_windows_start
e2e_run_inno_setup quarbelt-3.0-inno.exe "${unattended[@]}"
e2e_watch_windows_stop
e2e_print_file "old uninstall fails: Inno's log" "$E2E_INNO_LOG"
e2e_check_eq "old uninstall fails: the new setup stops (Inno's exit code 7)" 7 "$E2E_SETUP_EXIT"
e2e_check "old uninstall fails: tamsel wrote the example's log" test -n "$(e2e_guide_log)"
e2e_check_eq "old uninstall fails: tamsel ended with 6" 6 "$(e2e_guide_exit_code)"
message=$(e2e_guide_inno_message 6)
e2e_check "old uninstall fails: the guide has a message for 6" test -n "$message"
e2e_check "old uninstall fails: Inno's log says PrepareToInstall failed with the guide's message for 6" grep -qF -- "PrepareToInstall failed: $message" "$E2E_INNO_LOG"
e2e_check_eq "old uninstall fails: the old version's files are all there" "" "$(e2e_old_files_missing)"
e2e_check "old uninstall fails: the old entry is there" e2e_entry_exists "$E2E_NSIS_ENTRY"
e2e_check_eq "old uninstall fails: the old program is not replaced" "Quarbelt 2.4 (stands in for the program)" \
  "$(e2e_quarbelt_file quarbelt.exe)"
e2e_check_not "old uninstall fails: the new version is not registered" e2e_inno_new_installed
e2e_check_eq "old uninstall fails: no window appeared on the screen" "" "$(e2e_windows_seen_with_area)"

e2e_install_old
e2e_watch_windows_start
e2e_run_inno_setup quarbelt-3.0-inno.exe "${unattended[@]}"
e2e_watch_windows_stop
e2e_print_file "old uninstall works: Inno's log" "$E2E_INNO_LOG"
e2e_check_eq "old uninstall works: the new setup ends with 0" 0 "$E2E_SETUP_EXIT"
e2e_check_eq "old uninstall works: tamsel ended with 0" 0 "$(e2e_guide_exit_code)"
e2e_check_eq "old uninstall works: nothing of the old version is left but what the new one installed" \
  "quarbelt.exe readme.txt " "$(e2e_old_files_left)"
e2e_check_new_version_installed "old uninstall works"
e2e_check "old uninstall works: Inno's uninstaller of the new version is installed" \
  test -f "$(e2e_unix_path "$E2E_QUARBELT_DIR\\unins000.exe")"
e2e_check "old uninstall works: the new version is registered" e2e_inno_new_installed
e2e_check_eq "old uninstall works: no window appeared on the screen" "" "$(e2e_windows_seen_with_area)"
e2e_print_file "the example's tamsel log, both runs" "$(e2e_guide_log)"
e2e_end
