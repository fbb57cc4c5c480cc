#!/usr/bin/env bash
# The Uninstall key exists and holds the product's entry, but nobody may
# write to it: opening it with rights 0x3F fails, so the program reports a
# registry failure, removes the shortcut and starts nothing. First press with
# Alt+C, second with the mouse: exit code 1.
source "$(dirname "$0")/lib.sh"
e2e_begin uninstall_key_write_denied

uninstaller='C:\windows\st6unst.exe'
e2e_fake_uninstaller "$uninstaller"
e2e_uninstall_entry 1 'Quarbelt 2.4' "$uninstaller -n \"C:\\Program Files\\Quarbelt\\ST6UNST.LOG\""
e2e_reg_apply
e2e_deny_uninstall_write
e2e_create_shortcut

e2e_start_program
e2e_message_is "the first message shows" "$E2E_MSG_FIRST"
e2e_press alt+c
e2e_check "the registry-failure message shows" e2e_wait_message "$E2E_MSG_HKEY_ERROR"
e2e_message_is "the Message text is exactly the registry-failure message" "$E2E_MSG_HKEY_ERROR"
e2e_check "the program waits for the next press" e2e_program_running
e2e_check "the autostart shortcut is gone" e2e_shortcut_absent
e2e_check_not "the uninstall command did not run" e2e_was_started "$uninstaller"

e2e_press mouse
e2e_wait_exit
e2e_check_eq "the second press ends the program with exit code 1" 1 "$E2E_EXIT"
e2e_end
