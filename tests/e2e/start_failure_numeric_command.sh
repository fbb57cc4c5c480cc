#!/usr/bin/env bash
# The product's UninstallString is stored as a number (REG_DWORD 5): its
# digits "5" are run as the command, which names a program "5.exe" that is
# nowhere. The start-failure message shows and the shortcut is removed; the
# second press ends with exit code 11. Pressed with Alt+C, then Enter.
source "$(dirname "$0")/lib.sh"
e2e_begin start_failure_numeric_command

e2e_reg_key "$E2E_UNINSTALL_KEY\\ST5UNST #1"
e2e_reg_sz DisplayName 'Quarbelt 2.4'
e2e_reg_dword UninstallString 5
e2e_reg_apply
e2e_create_shortcut

e2e_start_program
e2e_message_is "the first message shows" "$E2E_MSG_FIRST"
e2e_press alt+c
e2e_check "the start-failure message shows" e2e_wait_message "$E2E_MSG_START_FAILED"
e2e_message_is "the Message text is exactly the start-failure message" "$E2E_MSG_START_FAILED"
e2e_check "the program waits for the next press" e2e_program_running
e2e_check "the autostart shortcut is gone" e2e_shortcut_absent

e2e_press enter
e2e_wait_exit
e2e_check_eq "the second press ends the program with exit code 11" 11 "$E2E_EXIT"
e2e_end
