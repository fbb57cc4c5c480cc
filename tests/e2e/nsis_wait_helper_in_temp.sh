#!/usr/bin/env bash
# A previous version made with NSIS whose uninstaller, once everything is
# removed, leaves a helper without a window running from the temporary
# folder for 8 more seconds, then ends. That helper is still the uninstall:
# /silent /wait=60 waits for it, and ends with 0 only once it is done (its
# "done" file is there when tamsel ends); nothing is named as opened for
# the user.
source "$(dirname "$0")/lib.sh"
e2e_begin nsis_wait_helper_in_temp
e2e_install_old -helper

# The helper's report, in the Temp folder of the user the uninstaller ran as.
helper_done() { find "$WINEPREFIX/drive_c/users" -path '*/Temp/quarbelt-cleanup.done' 2>/dev/null | grep -q .; }
log_file=$WINEPREFIX/drive_c/e2e/tamsel.log
started=$SECONDS
e2e_launch_program /silent /wait=60 '/log=C:\e2e\tamsel.log'
e2e_wait_exit_within 120
done_at_exit=no
helper_done && done_at_exit=yes
left_at_exit=$(e2e_old_files_left)
e2e_log "# tamsel ended after $((SECONDS - started)) s; the uninstall takes about 4 s, its helper 8 s more"
e2e_check_removed_at_exit "$left_at_exit"
e2e_check_eq "the helper in the temporary folder was waited for: done when tamsel ended" yes "$done_at_exit"
e2e_check_not "the helper no longer runs" e2e_process_running quarbelt-cleanup.exe
e2e_print_file "tamsel's log" "$log_file"
e2e_check "the wait ended with everything" grep -qF "wait over: everything has ended" "$log_file"
e2e_check_not "nothing was opened for the user" grep -qF "opened for the user: " "$log_file"
e2e_end
