#!/usr/bin/env bash
# An UninstallString of type REG_EXPAND_SZ is not read at all, even when it
# names a working uninstaller: the command is empty, the start fails, the
# start-failure message shows, the shortcut is removed; exit code 3.
# Pressed with Enter, then Alt+C.
source "$(dirname "$0")/lib.sh"
e2e_begin start_failure_expandable_command

uninstaller='C:\windows\st6unst.exe'
e2e_fake_uninstaller "$uninstaller"
e2e_reg_key "$E2E_UNINSTALL_KEY\\ST5UNST #1"
e2e_reg_sz DisplayName 'Quarbelt 2.4'
e2e_reg_expand_sz UninstallString 'C:\windows\st6unst.exe -n "C:\Program Files\Quarbelt\ST6UNST.LOG"'
e2e_reg_apply
e2e_create_shortcut

e2e_start_program
e2e_message_is "the first message shows" "$E2E_MSG_FIRST"
e2e_press enter
e2e_check "the start-failure message shows" e2e_wait_message "$E2E_MSG_START_FAILED"
e2e_check "the program waits for the next press" e2e_program_running
e2e_check "the autostart shortcut is gone" e2e_shortcut_absent
e2e_check_not "the uninstaller did not run" e2e_was_started "$uninstaller"

e2e_press alt+c
e2e_wait_exit
e2e_check_eq "the second press ends the program with exit code 3" 3 "$E2E_EXIT"
e2e_end
