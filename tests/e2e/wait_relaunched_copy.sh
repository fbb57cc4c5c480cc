#!/usr/bin/env bash
# /wait with an uninstaller that copies itself to %TEMP%, starts the copy and
# ends at once, as many do: the program waits for the copy, not only for the
# process it started. While it waits the window shows the waiting message,
# answers messages, has its button disabled, is no longer topmost and
# refuses Alt+F4; the shortcut is already gone. The copy removes the entry
# when the test lets it; only then does the program end, with 0.
source "$(dirname "$0")/lib.sh"
e2e_begin wait_relaunched_copy

uninstaller='C:\Program Files\Quarbelt\uninstall.exe'
e2e_relaunching_uninstaller "$uninstaller"
e2e_uninstall_entry 3 'Quarbelt 2.4' "\"$uninstaller\" /S --state=$E2E_UNINSTALLER_STATE --remove-entry=3"
e2e_reg_apply
e2e_create_shortcut

e2e_start_program_with /wait
e2e_message_is "the first message shows" "$E2E_MSG_FIRST"
e2e_check_eq "the window is topmost before the click" 1 "$(e2e_window_field topmost)"
e2e_press enter

e2e_check "the uninstaller's copy runs" e2e_wait_until e2e_uninstaller_has copy.running
e2e_check "the started uninstaller itself has ended" \
  e2e_wait_until e2e_process_gone 'Quarbelt.uninstall\.exe'
e2e_check "the waiting message shows" e2e_wait_message "$E2E_MSG_WAITING"
e2e_check_eq "the window answers messages while it waits" 1 "$(e2e_window_field answers)"
e2e_check_eq "the window is no longer topmost" 0 "$(e2e_window_field topmost)"
button=$(e2e_child_with_text '"&Continue"')
e2e_check_eq "the button is disabled" 0 "$(e2e_field "$button" enabled)"
e2e_check "the shortcut was removed before the wait" e2e_shortcut_absent

e2e_key alt+F4
e2e_check "Alt+F4 is refused: the window is still there" e2e_inspect
e2e_check "the program still waits" e2e_program_running
e2e_check_not "the copy has not finished" e2e_uninstaller_has copy.done

e2e_release_uninstaller
e2e_wait_exit
copyDoneAtExit=no
e2e_uninstaller_has copy.done && copyDoneAtExit=yes
e2e_check_eq "the program ends with exit code 0 once the copy is done" 0 "$E2E_EXIT"
e2e_check_eq "the copy had finished when the program ended" yes "$copyDoneAtExit"
e2e_check_not "the entry is gone" e2e_entry_exists 3
e2e_end
