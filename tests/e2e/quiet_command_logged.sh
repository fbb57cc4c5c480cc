#!/usr/bin/env bash
# The quiet command, /uninstall-args, and logs that explain themselves.
# First run, /silent /wait=2: the entry's QuietUninstallString (the stand-in
# that relaunches itself, held) is started, not its interactive
# UninstallString; the time runs out: 7, and the log lists the copy in the
# temporary folder that still runs, by process id and full path. Second
# run, in the window: the interactive command with /uninstall-args
# appended, which tells the stand-in to remove the entry; it is released at
# once, so the wait ends with 0. Third run: the window is closed with
# Alt+F4 before the click: 4, and the log ends with that too.
source "$(dirname "$0")/lib.sh"
e2e_begin quiet_command_logged

uninstaller='C:\Quarbelt\uninstall.exe'
interactive='C:\Quarbelt\ask.exe'
log_file="$WINEPREFIX/drive_c/e2e/quiet.log"
e2e_relaunching_uninstaller "$uninstaller"
e2e_fake_uninstaller "$interactive"
e2e_uninstall_entry 5 'Quarbelt 2.4' "$interactive"
e2e_reg_sz QuietUninstallString "$uninstaller /S --state=$E2E_UNINSTALLER_STATE"
e2e_reg_apply

e2e_run_silently "/silent /wait=2 shows no window" /silent /wait=2 '/log=C:\e2e\quiet.log'
e2e_check_eq "the copy still runs when the time is up: exit code 7" 7 "$E2E_EXIT"
e2e_check "the quiet command ran" e2e_uninstaller_has original.cmdline
e2e_check_not "the interactive command did not run" e2e_was_started "$interactive"
e2e_log "# the log of the run that ended with 7:"
while IFS= read -r line; do e2e_log "#   ${line%$'\r'}"; done <"$log_file"
e2e_check "the log names the quiet command as the one started" \
  grep -q " starting the QuietUninstallString"$'\r'"\$" "$log_file"
e2e_check "the log lists the copy that still runs, by id and path" \
  grep -qiE " still running: process [0-9]+ \"C:\\\\.*\\\\$E2E_UNINSTALLER_COPY\""$'\r'"\$" "$log_file"
# shellcheck disable=SC2016  # $1 is the inner shell's
e2e_check "the log ends with the exit code" bash -c 'tail -n 1 "$1" | grep -q " exit code 7"$'"'"'\r'"'"'$' _ "$log_file"
e2e_release_uninstaller
e2e_check "the held copy finishes once released" e2e_wait_until e2e_uninstaller_has copy.done

# The window: the interactive command, with the setup author's arguments.
rm -f "$(e2e_uninstaller_state release)" "$(e2e_uninstaller_state copy.running)" \
  "$(e2e_uninstaller_state copy.done)" "$(e2e_uninstaller_state original.cmdline)"
e2e_uninstall_entry 5 'Quarbelt 2.4' "$uninstaller --state=$E2E_UNINSTALLER_STATE"
e2e_reg_apply
e2e_release_uninstaller
e2e_start_program_with /wait '/uninstall-args=/S --remove-entry=5' '/log=C:\e2e\args.log'
e2e_press enter
e2e_wait_exit
e2e_check_eq "the appended arguments removed the entry: exit code 0" 0 "$E2E_EXIT"
e2e_check_not "the entry is gone" e2e_entry_exists 5
e2e_check "the log names the command with /uninstall-args" \
  grep -q " starting the UninstallString with /uninstall-args"$'\r'"\$" "$WINEPREFIX/drive_c/e2e/args.log"

# Closed some other way before the click.
e2e_start_program_with '/log=C:\e2e\closed.log'
e2e_key alt+F4
e2e_wait_exit
e2e_check_eq "closed otherwise: exit code 4" 4 "$E2E_EXIT"
e2e_check_eq "the log ends with exit code 4" "exit code 4" \
  "$(e2e_log_texts "$WINEPREFIX/drive_c/e2e/closed.log" | tail -n 1)"
e2e_end
