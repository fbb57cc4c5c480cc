#!/usr/bin/env bash
# The Inno Setup example of docs/integration.md (quarbelt-3.0-inno.exe, see
# inno/make_setups.sh) over a previous version made with NSIS whose
# uninstall deletes with /REBOOTOK while one of its files is in use (held
# by hold_file.exe): the uninstall leaves that file and its folders for the
# next restart and tamsel ends with 10. The file held is one the new
# version does not install (plugins\legacy.dat): Inno Setup itself refuses
# to install a file that waits for a pending delete or rename ("Found
# pending rename or delete that matches one of our files"), but knows
# nothing of the rest.
#  1. /VERYSILENT /SUPPRESSMSGBOXES /NORESTART: the example stops the setup
#     with the guide's message for 10 and NeedsRestart: Inno's exit code 8;
#     /NORESTART keeps Inno from restarting Windows (the pending operations
#     still wait); nothing of the new version is installed. Without
#     /NORESTART the same setup restarts Windows by itself.
#  2. Once more in the wizard, the machine restarted in between and the old
#     version installed again: Install; tamsel's window (the old
#     uninstaller's confirmation page answered) ends with 10; the Preparing
#     to Install page shows the message and offers the restart. Back, then
#     Install again: the example remembers the 10, starts no tamsel and
#     stops on the same page; no restart, Finish: 8, nothing of the new
#     version installed over the work still waiting for the restart. The
#     example passed the setup's language to tamsel.
source "$(dirname "$0")/lib.sh"
e2e_begin inno_guide_restart

# tamsel_runs: how many times tamsel started, by the lines its log begins a
# run with.
tamsel_runs() { grep -c ', command line: ' "$(e2e_guide_log)" 2>/dev/null || true; }
held="$E2E_QUARBELT_DIR\\plugins\\legacy.dat"
message=$(e2e_guide_inno_message 10)
[[ -n "$message" ]] || e2e_die "the guide's Inno Setup example has no message for 10"
# new_files_installed: what of the new version's files is installed.
new_files_installed() {
  grep -qx 'Quarbelt 3\.0 (stands in for the program)' <<<"$(e2e_quarbelt_file quarbelt.exe)" && printf 'quarbelt.exe '
  grep -q '^Quarbelt 3\.0' <<<"$(e2e_quarbelt_file readme.txt)" && printf 'readme.txt '
  return 0
}

# install_held: the old version installed, its file held.
install_held() {
  e2e_install_old -rebootok
  e2e_hold_file "$held"
}
# restart_machine: the file let go, Windows restarted (wineboot --restart
# carries out the pending operations).
restart_machine() {
  e2e_let_go
  e2e_wine wineboot --restart >>"$E2E_DIR/wineboot.log" 2>&1 || e2e_fail "wineboot --restart ended with $?"
}
# shellcheck disable=SC2317  # called through e2e_check
restarting_logged() { grep -qF 'Restarting Windows.' "$E2E_INNO_LOG"; }

# 1. Unattended, /NORESTART.
install_held
e2e_run_inno_setup quarbelt-3.0-inno.exe /VERYSILENT /SUPPRESSMSGBOXES /NORESTART
e2e_print_file "unattended: Inno's log" "$E2E_INNO_LOG"
e2e_check_eq "unattended: Inno's exit code 8 (cannot go on, needs a restart)" 8 "$E2E_SETUP_EXIT"
e2e_check_eq "unattended: tamsel ended with 10" 10 "$(e2e_guide_exit_code)"
e2e_check "unattended: Inno's log says PrepareToInstall failed with the guide's message for 10" \
  grep -qF -- "PrepareToInstall failed: $message" "$E2E_INNO_LOG"
e2e_check "unattended: Inno's log says a restart is needed" grep -qF 'Need to restart Windows? Yes' "$E2E_INNO_LOG"
e2e_check_not "unattended: /NORESTART: Inno did not restart Windows" restarting_logged
e2e_check "unattended: /NORESTART: the work for the restart still waits" test -n "$(e2e_pending_operations)"
e2e_check_not "unattended: the new version is not registered" e2e_inno_new_installed
e2e_check_eq "unattended: the held file is still there" 2.4 "$(e2e_quarbelt_file 'plugins\legacy.dat')"
e2e_check_eq "unattended: none of the new version's files is installed" "" "$(new_files_installed)"
restart_machine

# The same without /NORESTART: the setup restarts Windows by itself (under
# Wine, which carries out the pending operations then).
install_held
e2e_run_inno_setup quarbelt-3.0-inno.exe /VERYSILENT /SUPPRESSMSGBOXES
e2e_check_eq "unattended without /NORESTART: Inno's exit code 8" 8 "$E2E_SETUP_EXIT"
e2e_check "unattended without /NORESTART: Inno restarted Windows by itself" restarting_logged
e2e_check_eq "unattended without /NORESTART: the pending operations were carried out" "" "$(e2e_pending_operations)"
restart_machine

# 2. In the wizard.
install_held
runs_before=$(tamsel_runs)
e2e_launch_inno_setup quarbelt-3.0-inno.exe /LANG=english
e2e_wait_x_window "^$E2E_INNO_WIZARD\$" || e2e_die "no wizard \"$E2E_INNO_WIZARD\""
e2e_wait_until e2e_wizard_shows '"&Install"' || e2e_die "the wizard shows no Install button"
e2e_wizard_click '"&Install"'
# tamsel's window: the program of this scenario, for e2e_wait_window.
E2E_PROGRAM_PID=$E2E_SETUP_PID
e2e_wait_window
e2e_press enter
confirmation="$E2E_OLD_UNINSTALLER_CAPTION: Confirmation"
e2e_wait_x_window "^$confirmation\$" || e2e_die "the old uninstaller asked nothing"
e2e_click_child '"&Uninstall"' "$confirmation"
e2e_wait_message '"\nThe previous version was removed, but some of its\nfiles are removed only when Windows restarts.\nRestart Windows before installing the new version.\nClick button to continue setup..."' ||
  e2e_fail "wizard: tamsel's window says the previous version needs a restart" "no such message"
e2e_press enter
E2E_PROGRAM_PID=
readonly restart_page_message="\"$message"
restart_page() {
  e2e_wizard_shows '"&Finish"' && e2e_wizard_shows '"&Back"' &&
    grep -qF -- "text=$restart_page_message" "$E2E_DIR/inspect.txt"
}
e2e_check "wizard: the Preparing to Install page shows the message and offers the restart" e2e_wait_until restart_page
e2e_check_eq "wizard: tamsel ended with 10" 10 "$(e2e_guide_exit_code)"
e2e_check "wizard: the example passed the setup's language to tamsel" \
  grep -qF '/lang=english' <<<"$(grep ', command line: ' "$(e2e_guide_log)" | tail -n 1)"

e2e_wizard_click '"&Back"'
e2e_wait_until e2e_wizard_shows '"&Install"' || e2e_die "Back did not lead to the Install button"
e2e_wizard_click '"&Install"'
# Either the remembered 10 stops the setup on the same page at once, or
# tamsel's window comes again (a second run, which finds nothing left).
second=
deadline=$((SECONDS + E2E_WINDOW_WAIT))
while [[ -z "$second" ]] && ((SECONDS < deadline)); do
  if e2e_x_window "^$E2E_CAPTION\$" >/dev/null; then
    second=tamsel
  elif restart_page; then
    second=restart-page
  elif ! kill -0 "$E2E_SETUP_PID" 2>/dev/null; then
    second=ended
  fi
  sleep 0.2
done
e2e_check_eq "wizard: Back, then Install: the same page at once, without starting tamsel again" restart-page "$second"
if [[ $second == tamsel ]]; then
  # Let the second run end as a user would, and see what the setup does.
  e2e_wait_until e2e_x_window "^$E2E_CAPTION\$"
  E2E_WINDOW=$(e2e_x_window "^$E2E_CAPTION\$")
  e2e_key Return
  sleep 5
  E2E_WINDOW=$(e2e_x_window "^$E2E_CAPTION\$") && e2e_key Return
  e2e_wait_setup_exit 120
  [[ $E2E_SETUP_EXIT == running ]] && e2e_wizard_shows '"&Finish"' && e2e_wizard_click '"&Finish"'
else
  e2e_wizard_click '"&No, I will restart the computer later"'
  e2e_wizard_click '"&Finish"'
fi
e2e_wait_setup_exit 120
e2e_print_file "wizard: Inno's log" "$E2E_INNO_LOG"
e2e_check_eq "wizard: no restart chosen, Finish: Inno's exit code 8" 8 "$E2E_SETUP_EXIT"
e2e_check_eq "wizard: tamsel ran once" 1 "$(($(tamsel_runs) - runs_before))"
e2e_check_not "wizard: Inno did not restart Windows" restarting_logged
e2e_check "wizard: the work for the restart still waits" test -n "$(e2e_pending_operations)"
e2e_check_not "wizard: the new version is not registered" e2e_inno_new_installed
e2e_check_eq "wizard: the held file is still there" 2.4 "$(e2e_quarbelt_file 'plugins\legacy.dat')"
e2e_check_eq "wizard: none of the new version's files is installed" "" "$(new_files_installed)"
e2e_print_file "the example's tamsel log, all runs" "$(e2e_guide_log)"
e2e_let_go
e2e_end
