#!/usr/bin/env bash
# No Uninstall key at all: the registry-failure message, the autostart
# shortcut removed all the same; the next press ends with exit code 1.
# First press with the mouse, second with Enter.
source "$(dirname "$0")/lib.sh"
e2e_begin uninstall_key_missing

e2e_delete_uninstall_key
e2e_create_shortcut

e2e_start_program
e2e_message_is "the first message shows" "$E2E_MSG_FIRST"
e2e_press mouse
e2e_check "the registry-failure message shows" e2e_wait_message "$E2E_MSG_HKEY_ERROR"
e2e_message_is "the Message text is exactly the registry-failure message" "$E2E_MSG_HKEY_ERROR"
e2e_check "the program waits for the next press" e2e_program_running
e2e_check "the autostart shortcut is gone" e2e_shortcut_absent

e2e_press enter
e2e_wait_exit
e2e_check_eq "the second press ends the program with exit code 1" 1 "$E2E_EXIT"
e2e_end
