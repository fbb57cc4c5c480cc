#!/usr/bin/env bash
# /silent /wait=1 on a previous version made with NSIS, whose uninstaller's
# copy in %TEMP% pauses a few seconds before it removes anything: the time
# runs out first, tamsel ends with 7 while everything is still there, and
# its log lists what was still running, by process id and path. Nothing
# was ended: the copy goes on and removes the previous version afterwards.
source "$(dirname "$0")/lib.sh"
e2e_begin nsis_wait_runs_out
e2e_install_old

e2e_launch_program /silent /wait=1 '/log=C:\e2e\tamsel.log'
e2e_wait_exit_within 60
missing_at_exit=$(e2e_old_files_missing)
e2e_check_eq "the time ran out: exit code 7" 7 "$E2E_EXIT"
e2e_check_eq "the previous version's files were all there when tamsel ended" "" "$missing_at_exit"
# shellcheck disable=SC2317  # called through e2e_wait_until
old_version_gone() { [[ -z "$(e2e_old_files_left)" ]] && ! e2e_entry_exists "$E2E_NSIS_ENTRY"; }
e2e_check "nothing was ended: the copy removes the previous version afterwards" e2e_wait_until old_version_gone
log_file=$WINEPREFIX/drive_c/e2e/tamsel.log
e2e_print_file "tamsel's log" "$log_file"
# What still ran at the end depends on how far the uninstaller had got in
# that second: itself, its copy in %TEMP%, or both; never anything else. A
# process caught while it is being made or ending may not be openable: it
# is then listed by id with the error, as the log promises; at least one
# line names the old uninstaller or its copy by path.
still_running=$(e2e_log_texts "$log_file" | sed -n 's/^still running: //p')
e2e_check "the log lists what still ran" test -n "$still_running"
by_path='^process [0-9]+ "(C:\\Program Files\\Quarbelt\\uninstall\.exe|C:\\users\\[^\\]+\\Temp\\~nsu[^\\]*\.tmp\\[^\\]+\.exe)"$'
by_id='^process [0-9]+, its program not known \(error [0-9]+\)$'
others=$(grep -vE -e "$by_path" -e "$by_id" <<<"$still_running")
e2e_check_eq "each listed process is the old uninstaller or its copy in %TEMP%, by id and path (or by id and error)" "" "$others"
e2e_check "the old uninstaller or its copy is named by its path" grep -qE "$by_path" <<<"$still_running"
e2e_end
