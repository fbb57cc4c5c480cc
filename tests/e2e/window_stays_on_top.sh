#!/usr/bin/env bash
# The window stays above an ordinary window that opens after it: Notepad
# opens at the top left, large enough to overlap the centred window, and
# Windows' own order of the windows keeps the window above it, at its
# margin too. (Wine without a window manager stacks its X windows by the
# order they were mapped in, so on the X screen Notepad covers the window
# and takes clicks there; the Windows order is what the program sets.)
# Closing Notepad again, the window takes a mouse click. Nothing
# registered: exit code 2.
source "$(dirname "$0")/lib.sh"
e2e_begin window_stays_on_top

e2e_start_program
e2e_message_is "the first message shows" "$E2E_MSG_FIRST"
window=$(grep '^window ' "$E2E_DIR/inspect.txt")
IFS=, read -r wx wy ww wh <<<"$(e2e_field "$window" rect)"

(cd "$WINEPREFIX/drive_c" && exec "${E2E_WINE[@]}" notepad.exe) </dev/null >"$E2E_DIR/notepad.log" 2>&1 &
deadline=$((SECONDS + E2E_WINDOW_WAIT))
notepad=
while [[ -z "$notepad" ]] && ((SECONDS < deadline)); do
  notepad=$(xdotool search --onlyvisible --name 'Notepad$' 2>/dev/null | head -n 1)
  [[ -n "$notepad" ]] || sleep 0.2
done
[[ -n "$notepad" ]] || e2e_die "Notepad's window did not show"
eval "$(xdotool getwindowgeometry --shell "$notepad")"
# Notepad must really cover part of the window, or this proves nothing.
((X < wx + ww && X + WIDTH > wx && Y < wy + wh && Y + HEIGHT > wy)) ||
  e2e_die "Notepad (${WIDTH}x${HEIGHT}+$X+$Y) does not overlap the window (${ww}x${wh}+$wx+$wy)"
e2e_log "# Notepad at ${WIDTH}x${HEIGHT}+$X+$Y, the window at ${ww}x${wh}+$wx+$wy"

e2e_wine "$E2E_TOOLS/window_probe.exe" --zorder "$((wx + 1)),$((wy + 1))" >"$E2E_DIR/zorder.txt" ||
  e2e_die "window_probe.exe --zorder failed"
sed 's/^/# /' "$E2E_DIR/zorder.txt"
first=$(grep -m1 -E '^top .*text="(Quarbelt Uninstaller|Untitled - Notepad)"' "$E2E_DIR/zorder.txt")
e2e_check_eq "above Notepad in Windows' order of windows" '"Quarbelt Uninstaller"' "$(e2e_field "$first" text)"
e2e_check_eq "the topmost flag is what keeps it there" 1 "$(e2e_field "$first" topmost)"
e2e_check_eq "its margin point belongs to it, not to Notepad" '"Quarbelt Uninstaller"' \
  "$(e2e_field "$(grep '^point ' "$E2E_DIR/zorder.txt")" text)"

xdotool windowkill "$notepad" 2>/dev/null || true
deadline=$((SECONDS + E2E_REACT_WAIT))
while xdotool search --onlyvisible --name 'Notepad$' >/dev/null 2>&1 && ((SECONDS < deadline)); do sleep 0.2; done
e2e_press mouse
e2e_check "the click reaches the button: the not-found message shows" e2e_wait_message "$E2E_MSG_NOT_FOUND"
e2e_press mouse
e2e_wait_exit
e2e_check_eq "the second click ends the program with exit code 2" 2 "$E2E_EXIT"
e2e_end
