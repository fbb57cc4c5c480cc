#!/usr/bin/env bash
# The product's entry names an uninstaller that does not exist, and a later
# entry has a working one: the first match is final, its start fails, and
# the start-failure message shows; the working command never runs. No
# shortcut to remove. Both presses with the mouse: exit code 11, the entry
# is left over.
source "$(dirname "$0")/lib.sh"
e2e_begin start_failure_missing_program

working='C:\windows\st6unst.exe'
e2e_fake_uninstaller "$working"
e2e_uninstall_entry 3 'Quarbelt 2.0' 'C:\windows\gone\st6unst.exe -n "C:\Program Files\Quarbelt\ST6UNST.LOG"'
e2e_uninstall_entry 4 'Quarbelt 2.4' "$working"
e2e_reg_apply

e2e_start_program
e2e_message_is "the first message shows" "$E2E_MSG_FIRST"
e2e_press mouse
e2e_check "the start-failure message shows" e2e_wait_message "$E2E_MSG_START_FAILED"
e2e_message_is "the Message text is exactly the start-failure message" "$E2E_MSG_START_FAILED"
e2e_check "the program waits for the next press" e2e_program_running
e2e_check_not "the later entry's command did not run" e2e_was_started "$working"

e2e_press mouse
e2e_wait_exit
e2e_check_eq "the second press ends the program with exit code 11" 11 "$E2E_EXIT"
e2e_end
