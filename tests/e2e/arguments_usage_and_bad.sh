#!/usr/bin/env bash
# Arguments that end the program before it does anything, with a matching
# entry and a shortcut in place to show that nothing is touched:
#   /frobnicate         a message box (no window) naming it; OK: 8
#   /silent /wait=abc   no box, no window: 8
#   /?                  a message box with the switches and exit codes;
#                       Enter: 0
#   /help /silent       no box: 0
# Both boxes fit the screen, 1024x768: the usage's length is bound by it.
source "$(dirname "$0")/lib.sh"
e2e_begin arguments_usage_and_bad

# box_fits_screen: whether the box the inspector found last lies within
# the screen's 768 pixels' height, its OK button with it.
# shellcheck disable=SC2317  # called through e2e_check
box_fits_screen() {
  local x y w h
  IFS=, read -r x y w h <<<"$(e2e_window_field rect)"
  e2e_log "# the box: ${w}x${h} at ${x},${y}"
  ((y >= 0 && y + h <= 768))
}

uninstaller='C:\Program Files\Quarbelt\uninstall.exe'
e2e_fake_uninstaller "$uninstaller"
e2e_uninstall_entry 1 'Quarbelt 2.4' "\"$uninstaller\" /S"
e2e_reg_apply
e2e_create_shortcut

# A message box has the window's caption; the inspector finds it by that.
e2e_start_program_with /frobnicate
e2e_check "a bad switch: a message box, not the window" e2e_wait_until e2e_box_shown
e2e_check "the box names the argument" e2e_child_with_text_containing '/frobnicate'
e2e_check "the box lists the switches" e2e_child_with_text_containing '/wait'
e2e_check "the box fits a screen 768 pixels high" box_fits_screen
# Clicked, not Enter: see "What Wine does differently" in README.md.
e2e_click_child '"OK"'
e2e_wait_exit
e2e_check_eq "a bad switch: exit code 8 once the box is closed" 8 "$E2E_EXIT"

e2e_run_silently "a bad value with /silent: no box, no window" /silent /wait=abc
e2e_check_eq "a bad value with /silent: exit code 8" 8 "$E2E_EXIT"

e2e_start_program_with '/?'
e2e_check "/?: a message box, not the window" e2e_wait_until e2e_box_shown
e2e_check "/?: the box lists the switches" e2e_child_with_text_containing '/silent'
e2e_check "/?: the box lists the exit codes" e2e_child_with_text_containing 'Exit codes'
e2e_check "/?: the box fits a screen 768 pixels high" box_fits_screen
e2e_key Return
e2e_wait_exit
e2e_check_eq "/?: exit code 0 once the box is closed" 0 "$E2E_EXIT"

e2e_run_silently "/help /silent: no box, no window" /help /silent
e2e_check_eq "/help /silent: exit code 0" 0 "$E2E_EXIT"

e2e_check_not "no uninstall command ran in any of the runs" e2e_was_started "$uninstaller"
e2e_check "the shortcut is still there" e2e_shortcut_exists
e2e_check "the entry is still there" e2e_entry_exists 1
e2e_end
