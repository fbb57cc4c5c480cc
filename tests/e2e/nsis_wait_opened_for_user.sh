#!/usr/bin/env bash
# Previous versions made with NSIS whose uninstaller, once everything is
# removed, opens something for the user and ends: Notepad with its farewell
# note, or the Windows shell started again (explorer.exe). Both are started
# by the uninstaller, so they are in tamsel's job; neither is the uninstall.
# For each: /silent /wait=60 ends with 0 soon after the removal (not with 7
# after 60 s), the program opened still runs, and the log names it and why
# it was not waited for. Then the guide's NSIS setup of the new version,
# run with /S over the same previous version, installs the new version.
source "$(dirname "$0")/lib.sh"
e2e_begin nsis_wait_opened_for_user

log_file=$WINEPREFIX/drive_c/e2e/tamsel.log

# variant, the program opened (its file name), and its line in the log
variants=(
  "notepad notepad.exe"
  "shell explorer.exe"
)
for entry in "${variants[@]}"; do
  read -r variant program <<<"$entry"
  rm -f "$log_file"
  e2e_install_old "-$variant"
  started=$SECONDS
  e2e_launch_program /silent /wait=60 '/log=C:\e2e\tamsel.log'
  e2e_wait_exit_within 120
  left_at_exit=$(e2e_old_files_left)
  e2e_log "# $variant: tamsel ended after $((SECONDS - started)) s; the uninstall itself takes about 4 s"
  e2e_check_removed_at_exit "$left_at_exit" "$variant"
  e2e_check "$variant: $program, opened for the user, still runs" e2e_process_running "$program"
  e2e_print_file "$variant: tamsel's log" "$log_file"
  opened="opened for the user: ${program//./\\.} \\(id [0-9]+\\), a window, outside the previous version's folders"
  e2e_check "$variant: the log names $program and why it was not waited for" \
    grep -qxE "$opened" <<<"$(e2e_log_texts "$log_file")"
  e2e_check "$variant: the log says the uninstall has ended" \
    grep -qF "wait over: the uninstall has ended; only what it opened for the user still runs" "$log_file"
  e2e_check_eq "$variant: nothing was still running at the end" "" \
    "$(e2e_log_texts "$log_file" | sed -n 's/^still running: //p')"

  # The guide's setup, as a setup author ships it.
  e2e_install_old "-$variant"
  e2e_run_setup quarbelt-3.0.exe /S
  e2e_check_eq "$variant: the guide's setup ends with 0" 0 "$E2E_SETUP_EXIT"
  e2e_check_eq "$variant: its tamsel ended with 0" 0 "$(e2e_guide_exit_code)"
  e2e_check_not "$variant: the old entry is gone" e2e_entry_exists "$E2E_NSIS_ENTRY"
  e2e_check "$variant: the new version is registered" e2e_nsis_new_installed
  e2e_check_eq "$variant: the new program is installed" "Quarbelt 3.0 (stands in for the program)" \
    "$(e2e_quarbelt_file quarbelt.exe)"
  # The next variant's previous version goes where this new one is; its
  # entry goes, so that the next variant's is seen to be made anew.
  e2e_wine reg delete "$E2E_NSIS_NEW_KEY" /f >/dev/null 2>&1 || true
done
e2e_print_file "the guide example's tamsel log, both runs" "$(e2e_guide_log)"
e2e_end
