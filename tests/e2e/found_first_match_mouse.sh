#!/usr/bin/env bash
# Several uninstall entries, some that only look like the product's: the
# lowest-numbered entry whose DisplayName begins with "Quarbelt" is the one
# whose command runs. Pressed with a mouse click; the program ends at once
# with exit code 0 and the autostart shortcut is gone.
source "$(dirname "$0")/lib.sh"
e2e_begin found_first_match_mouse

uninstaller5='C:\windows\st6unst.exe'
command5='C:\windows\st6unst.exe -n "C:\Program Files\Quarbelt\ST6UNST.LOG"'
uninstaller8='C:\windows\st6unst-3.exe'
command8='C:\windows\st6unst-3.exe -n "C:\Program Files\Quarbelt 3\ST6UNST.LOG"'
other='C:\windows\other-uninstall.exe'
e2e_fake_uninstaller "$uninstaller5"
e2e_fake_uninstaller "$uninstaller8"
e2e_fake_uninstaller "$other"

e2e_uninstall_entry 1 'quarbelt 1.0' "$other /lowercase"
e2e_reg_key "$E2E_UNINSTALL_KEY\\ST5UNST #2"
e2e_reg_dword DisplayName 5
e2e_reg_sz UninstallString "$other /number"
e2e_uninstall_entry 3 'Other Product 7.1' "$other /other"
e2e_reg_key "$E2E_UNINSTALL_KEY\\ST5UNST #4"
e2e_reg_expand_sz DisplayName 'Quarbelt (expandable name)'
e2e_reg_sz UninstallString "$other /expand"
e2e_uninstall_entry 5 'Quarbelt 2.4' "$command5"
e2e_uninstall_entry 8 'Quarbelt 3.0' "$command8"
e2e_reg_apply
e2e_create_shortcut

e2e_start_program
e2e_message_is "the first message shows" "$E2E_MSG_FIRST"
e2e_press mouse
e2e_wait_exit

e2e_check_eq "the program ends at once with exit code 0" 0 "$E2E_EXIT"
e2e_check_eq "entry #5's command line ran, exactly as stored" "$command5" "$(e2e_recorded_command_line "$uninstaller5")"
e2e_check_eq "it was started shown normally (SW_SHOWNORMAL)" "flags=0x1 show=1" "$(e2e_recorded_show "$uninstaller5")"
e2e_check_not "entry #8's command did not run" e2e_was_started "$uninstaller8"
e2e_check_not "no non-matching entry's command ran" e2e_was_started "$other"
e2e_check "the autostart shortcut is gone" e2e_shortcut_absent
e2e_end
