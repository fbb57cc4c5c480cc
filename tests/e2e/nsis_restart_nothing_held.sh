#!/usr/bin/env bash
# The previous version whose uninstall deletes with /REBOOTOK, removed with
# /silent /wait while none of its files is in use: everything is deleted
# at once, nothing outside %TEMP% waits for the restart, and tamsel ends
# with 0. Its log lists only what NSIS leaves in every run, its
# uninstaller's copy in %TEMP%, as having no effect (or says that nothing
# new waits, where there is none of that either).
source "$(dirname "$0")/lib.sh"
e2e_begin nsis_restart_nothing_held
e2e_install_old -rebootok

e2e_remove_logged

e2e_check_removed_at_exit "$E2E_LEFT_AT_EXIT"
expected=$(e2e_restart_log_lines <"$E2E_DIR/pending.txt")
e2e_check_eq "nothing outside %TEMP% waits for the restart" "" "$(grep -v '^at restart (' <<<"$expected")"
[[ -n "$expected" ]] || expected="at restart: nothing new"
e2e_check_eq "the log lists exactly the new pending operations, as having no effect" \
  "$(sort <<<"$expected")" "$(e2e_log_restart_lines "$E2E_LOG_FILE" | sort)"
e2e_end
