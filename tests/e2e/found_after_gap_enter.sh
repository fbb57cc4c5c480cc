#!/usr/bin/env bash
# The only entry is "ST5UNST #11", named just "Quarbelt": gaps in the
# numbering do not stop the search. Pressed with Enter. Without an autostart
# shortcut there is nothing to delete and the run still ends with 0.
source "$(dirname "$0")/lib.sh"
e2e_begin found_after_gap_enter

uninstaller='C:\Program Files\Quarbelt\uninstall.exe'
command='C:\Program Files\Quarbelt\uninstall.exe /S'
e2e_fake_uninstaller "$uninstaller"
e2e_uninstall_entry 11 'Quarbelt' "$command"
e2e_reg_apply

e2e_start_program
e2e_message_is "the first message shows" "$E2E_MSG_FIRST"
e2e_press enter
e2e_wait_exit

e2e_check_eq "the program ends at once with exit code 0" 0 "$E2E_EXIT"
# The stored command names its program unquoted, with spaces in the path.
# Windows hands such a command line on unchanged; Wine's CreateProcess
# rebuilds it with the program's path in quotes once it has found the file.
e2e_check_eq "entry #11's command ran, with its program path quoted by Wine" \
  '"C:\Program Files\Quarbelt\uninstall.exe" /S' "$(e2e_recorded_command_line "$uninstaller")"
e2e_check "still no autostart shortcut" e2e_shortcut_absent
e2e_end
