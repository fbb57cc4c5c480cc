#!/usr/bin/env bash
# A hidden file is not the plain file the program looks for: a hidden
# autostart shortcut is left alone. Entry found, command started, exit code
# 0. Pressed with Alt+C.
source "$(dirname "$0")/lib.sh"
e2e_begin found_hidden_shortcut_alt_c

uninstaller='C:\windows\st6unst.exe'
command='C:\windows\st6unst.exe -n "C:\Program Files\Quarbelt\ST6UNST.LOG"'
e2e_fake_uninstaller "$uninstaller"
e2e_uninstall_entry 1 'Quarbelt 2.4' "$command"
e2e_reg_apply
e2e_create_shortcut
e2e_shortcut_attrib +h

e2e_start_program
e2e_message_is "the first message shows" "$E2E_MSG_FIRST"
e2e_press alt+c
e2e_wait_exit

e2e_check_eq "the program ends at once with exit code 0" 0 "$E2E_EXIT"
e2e_check_eq "entry #1's command line ran, exactly as stored" "$command" "$(e2e_recorded_command_line "$uninstaller")"
e2e_check "the hidden shortcut stays" e2e_shortcut_exists
e2e_end
