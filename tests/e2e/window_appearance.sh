#!/usr/bin/env bash
# What the window looks like before the first press: a borderless popup
# tool window, always on top, 335 x 166 pixels, centred on the screen, a
# 2-pixel blue margin around the frame, the title, the first message in its
# box and the Continue button with the focus; only that button acts. The
# screenshot of the window is kept as window.png in the e2e work folder.
source "$(dirname "$0")/lib.sh"
e2e_begin window_appearance

e2e_start_program
e2e_inspect || e2e_die "window_probe.exe found no window"

window=$(grep '^window ' "$E2E_DIR/inspect.txt")
e2e_check_eq "a popup window" 1 "$(e2e_field "$window" popup)"
e2e_check_eq "no title bar or border" 0 "$(e2e_field "$window" caption)"
e2e_check_eq "no sizing frame" 0 "$(e2e_field "$window" thickframe)"
e2e_check_eq "no system menu" 0 "$(e2e_field "$window" sysmenu)"
e2e_check_eq "always on top" 1 "$(e2e_field "$window" topmost)"
e2e_check_eq "a tool window, without a taskbar button" 1 "$(e2e_field "$window" toolwindow)"
e2e_check_eq "not forced into the taskbar" 0 "$(e2e_field "$window" appwindow)"
e2e_check_eq "visible" 1 "$(e2e_field "$window" visible)"
e2e_check_eq "the caption text" '"Quarbelt Uninstaller"' "$(e2e_field "$window" text)"
e2e_check_eq "the client area is the whole window, 335 x 166" 335,166 "$(e2e_field "$window" client)"

IFS=, read -r wx wy ww wh <<<"$(e2e_field "$window" rect)"
e2e_check_eq "335 x 166 pixels" 335x166 "${ww}x${wh}"
read -r screen_w screen_h <<<"$(xdotool getdisplaygeometry)"
e2e_check_eq "centred on the screen" "$(((screen_w - ww) / 2)),$(((screen_h - wh) / 2))" "$wx,$wy"

# child_rect QUOTED_TEXT: the child's rectangle relative to the window.
child_rect() {
  local line x y w h
  line=$(e2e_child_with_text "$1") || { printf 'no such child'; return; }
  IFS=, read -r x y w h <<<"$(e2e_field "$line" rect)"
  printf '%d,%d,%d,%d' $((x - wx)) $((y - wy)) "$w" "$h"
}

button=$(e2e_child_with_text '"&Continue"')
e2e_check_eq "the button is a Button" '"Button"' "$(e2e_field "$button" class)"
e2e_check_eq "the button has the focus" 1 "$(e2e_field "$button" focus)"
e2e_check_eq "the button stands at 130,130, 75 x 29" 130,130,75,29 "$(child_rect '"&Continue"')"
e2e_message_is "the Message box holds the first message" "$E2E_MSG_FIRST"
e2e_check_eq "the Message box stands at 18,55, 299 x 71" 18,55,299,71 "$(child_rect "$E2E_MSG_FIRST")"
e2e_check "the title shows" e2e_child_with_text '"Quarbelt Uninstaller"'
e2e_check_eq "the title stands at 122,27, 201 x 24" 122,27,201,24 "$(child_rect '"Quarbelt Uninstaller"')"

e2e_screenshot "$E2E_DIR/screen.png"
convert "$E2E_DIR/screen.png" -crop "${ww}x${wh}+${wx}+${wy}" +repage "$E2E_DIR/window.png"
cp "$E2E_DIR/window.png" "$E2E_WORK/window.png"
w=$ww h=$wh
# shellcheck disable=SC2054  # each element is one "x,y" point
margin=(0,0 1,1 $((w - 1)),0 $((w - 2)),1 0,$((h - 1)) 1,$((h - 2)) $((w - 1)),$((h - 1)) $((w - 2)),$((h - 2))
  $((w / 2)),0 $((w / 2)),1 0,$((h / 2)) 1,$((h / 2)) $((w - 1)),$((h / 2)) $((w - 2)),$((h / 2))
  $((w / 2)),$((h - 1)) $((w / 2)),$((h - 2)))
# shellcheck disable=SC2054  # each element is one "x,y" point
inside=(2,2 $((w - 3)),2 2,$((h - 3)) $((w - 3)),$((h - 3)) $((w / 2)),2 2,$((h / 2)) $((w - 3)),$((h / 2)))
mapfile -t margin_colours < <(e2e_pixels "$E2E_DIR/window.png" "${margin[@]}")
mapfile -t inside_colours < <(e2e_pixels "$E2E_DIR/window.png" "${inside[@]}")
for i in "${!margin[@]}"; do
  e2e_check_eq "margin pixel ${margin[$i]} is pure blue" 0,0,255 "${margin_colours[$i]:-none}"
done
for i in "${!inside[@]}"; do
  e2e_check_not "pixel ${inside[$i]}, just inside the margin, is not blue" test "${inside_colours[$i]:-0,0,255}" = 0,0,255
done

# Only the button acts. Escape, Tab and clicks on the message box and the
# title change nothing: had any of them pressed the button, the Enter
# after them would end the program instead of showing the not-found
# message (nothing is registered).
e2e_key Escape
e2e_key Tab
e2e_click_child "$E2E_MSG_FIRST"
e2e_click_child '"Quarbelt Uninstaller"'
e2e_inspect >/dev/null
e2e_check_eq "the button keeps the focus" 1 "$(e2e_field "$(e2e_child_with_text '"&Continue"')" focus)"
e2e_press enter
e2e_check "Enter is the first press that counts: the not-found message shows" e2e_wait_message "$E2E_MSG_NOT_FOUND"
e2e_press enter
e2e_wait_exit
e2e_check_eq "the second press ends the program with exit code 2" 2 "$E2E_EXIT"
e2e_end
