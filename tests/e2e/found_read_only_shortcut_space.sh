#!/usr/bin/env bash
# The autostart shortcut is read-only, so deleting it fails: the failure is
# ignored, the shortcut stays, and the run ends with exit code 0 as usual
# after the uninstall command started. Pressed with Space.
source "$(dirname "$0")/lib.sh"
e2e_begin found_read_only_shortcut_space

uninstaller='C:\windows\st6unst.exe'
command='C:\windows\st6unst.exe -n "C:\Program Files\Quarbelt\ST6UNST.LOG"'
e2e_fake_uninstaller "$uninstaller"
e2e_uninstall_entry 1 'Quarbelt 2.4' "$command"
e2e_reg_apply
e2e_create_shortcut
e2e_shortcut_attrib +r

e2e_start_program
e2e_message_is "the first message shows" "$E2E_MSG_FIRST"
e2e_press space
e2e_wait_exit

e2e_check_eq "the program ends at once with exit code 0" 0 "$E2E_EXIT"
e2e_check_eq "entry #1's command line ran, exactly as stored" "$command" "$(e2e_recorded_command_line "$uninstaller")"
e2e_check "the read-only shortcut could not be deleted and stays" e2e_shortcut_exists
e2e_end
