#!/usr/bin/env bash
# No entry of the product among "ST5UNST #1".."#100": names that differ in
# case or begin with a space do not match, entry #101 is never looked at.
# First press (Space): the not-found message, the shortcut stays, the
# program waits. Second press (Alt+C): it ends with exit code 2.
source "$(dirname "$0")/lib.sh"
e2e_begin not_found_space_alt_c

other='C:\windows\other-uninstall.exe'
e2e_fake_uninstaller "$other"
e2e_uninstall_entry 1 'Other Product' "$other /1"
e2e_uninstall_entry 7 'QUARBELT 2.0' "$other /7"
e2e_uninstall_entry 50 ' Quarbelt 2.1' "$other /50"
e2e_uninstall_entry 60 'Quarbel' "$other /60"
e2e_uninstall_entry 101 'Quarbelt 2.4' "$other /101"
e2e_reg_key "$E2E_UNINSTALL_KEY\\Quarbelt"
e2e_reg_sz DisplayName 'Quarbelt 2.4'
e2e_reg_sz UninstallString "$other /named"
e2e_reg_apply
e2e_create_shortcut

e2e_start_program
e2e_message_is "the first message shows" "$E2E_MSG_FIRST"
e2e_press space
e2e_check "the not-found message shows" e2e_wait_message "$E2E_MSG_NOT_FOUND"
e2e_message_is "the Message text is exactly the not-found message" "$E2E_MSG_NOT_FOUND"
e2e_check "the button still reads &Continue" e2e_child_with_text '"&Continue"'
e2e_check "the program waits for the next press" e2e_program_running
e2e_check "the autostart shortcut stays" e2e_shortcut_exists
e2e_check_not "no uninstall command ran" e2e_was_started "$other"

e2e_press alt+c
e2e_wait_exit
e2e_check_eq "the second press ends the program with exit code 2" 2 "$E2E_EXIT"
e2e_check "the autostart shortcut is still there" e2e_shortcut_exists
e2e_end
