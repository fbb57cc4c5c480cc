#!/usr/bin/env bash
# The command is run as stored, without expanding environment variables:
# "%SystemRoot%\st6unst.exe" names no program, although
# C:\windows\st6unst.exe exists. The start fails, the start-failure message
# shows, the shortcut is removed; exit code 11: the program the command
# names is not there. Pressed with Space, then the mouse.
source "$(dirname "$0")/lib.sh"
e2e_begin start_failure_unexpanded_variable

uninstaller='C:\windows\st6unst.exe'
e2e_fake_uninstaller "$uninstaller"
e2e_uninstall_entry 6 'Quarbelt 2.4' '%SystemRoot%\st6unst.exe -n "C:\Program Files\Quarbelt\ST6UNST.LOG"'
e2e_reg_apply
e2e_create_shortcut

e2e_start_program
e2e_message_is "the first message shows" "$E2E_MSG_FIRST"
e2e_press space
e2e_check "the start-failure message shows" e2e_wait_message "$E2E_MSG_START_FAILED"
e2e_check "the program waits for the next press" e2e_program_running
e2e_check "the autostart shortcut is gone" e2e_shortcut_absent
e2e_check_not "the uninstaller behind the variable did not run" e2e_was_started "$uninstaller"

e2e_press mouse
e2e_wait_exit
e2e_check_eq "the second press ends the program with exit code 11" 11 "$E2E_EXIT"
e2e_end
