#!/usr/bin/env bash
# The NSIS example of docs/integration.md, compiled into the new version's
# setup (quarbelt-3.0.exe, see nsis/make_setups.sh), run with /S while the
# previous version is installed. First with the old version whose uninstall
# fails: the example stops the setup in .onInit (NSIS's exit code 2),
# nothing of the new version is installed, the old one is all there, and
# tamsel's log ends with 6. Then, the working old version installed over
# it: the setup ends with 0, nothing of the old version is left, the new
# one is installed. No window appears on the screen either time.
source "$(dirname "$0")/lib.sh"
e2e_begin nsis_guide_example


e2e_install_old -failing
e2e_watch_windows_start
e2e_run_setup quarbelt-3.0.exe /S
e2e_watch_windows_stop
e2e_check_eq "old uninstall fails: the new setup stops (NSIS's exit code 2)" 2 "$E2E_SETUP_EXIT"
e2e_check "old uninstall fails: tamsel wrote the example's log" test -n "$(e2e_guide_log)"
e2e_check_eq "old uninstall fails: tamsel ended with 6" 6 "$(e2e_guide_exit_code)"
e2e_check_eq "old uninstall fails: the old version's files are all there" "" "$(e2e_old_files_missing)"
e2e_check "old uninstall fails: the old entry is there" e2e_entry_exists "$E2E_NSIS_ENTRY"
e2e_check_eq "old uninstall fails: the old program is not replaced" "Quarbelt 2.4 (stands in for the program)" \
  "$(e2e_quarbelt_file quarbelt.exe)"
e2e_check_not "old uninstall fails: the new version is not registered" e2e_nsis_new_installed
e2e_check_eq "old uninstall fails: no window appeared on the screen" "" "$(e2e_windows_seen)"

e2e_install_old
e2e_watch_windows_start
e2e_run_setup quarbelt-3.0.exe /S
e2e_watch_windows_stop
e2e_check_eq "old uninstall works: the new setup ends with 0" 0 "$E2E_SETUP_EXIT"
e2e_check_eq "old uninstall works: tamsel ended with 0" 0 "$(e2e_guide_exit_code)"
e2e_check_new_version_installed "old uninstall works"
e2e_check "old uninstall works: the new uninstaller is installed" test -f "$(e2e_unix_path "$E2E_QUARBELT_UNINSTALLER")"
e2e_check "old uninstall works: the new version is registered" e2e_nsis_new_installed
e2e_check_eq "old uninstall works: no window appeared on the screen" "" "$(e2e_windows_seen)"
e2e_print_file "the example's tamsel log, both runs" "$(e2e_guide_log)"
e2e_end
