#!/usr/bin/env bash
# Makes the Wine prefix that every end-to-end scenario starts from a copy of.
#
#   make_template.sh TEMPLATE_DIR
#
# A fresh 64-bit prefix (wineboot -i), Wine's own fonts in its Fonts folder,
# and the X11 driver told to leave window management alone (Managed=N), so
# a borderless window stays exactly as the program made it. The prefix is
# built next to TEMPLATE_DIR and moved into place only when complete.
set -euo pipefail

target=${1:?usage: make_template.sh TEMPLATE_DIR}
wine=${E2E_WINE:-/usr/lib/wine/wine64}
# Each template is a folder of its own, and TEMPLATE_DIR a symbolic link to
# the newest, switched in one step: a scenario of another run that is just
# copying the previous template keeps a whole one.
building=$target.d.$(date +%Y%m%d%H%M%S).$$

export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINELOADER=$wine
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
# wineboot needs no display; without one it shows no dialog either.
unset DISPLAY

mkdir -p "$(dirname "$target")"
export WINEPREFIX=$building
mkdir -p "$building"
# A half-made template is of no use: on failure its server goes, and so does it.
trap 'status=$?; if ((status != 0)); then wineserver -k </dev/null >/dev/null 2>&1; rm -rf "$building"; fi' EXIT

# The server is started apart, with its output away from the caller's pipes.
wineserver -p </dev/null >/dev/null 2>&1
"$wine" wineboot -i </dev/null >"$building.log" 2>&1 || { cat "$building.log"; exit 1; }

mkdir -p "$building/drive_c/windows/Fonts"
cp /usr/share/wine/fonts/* "$building/drive_c/windows/Fonts/"

"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >>"$building.log" 2>&1 ||
  { cat "$building.log"; exit 1; }

# Let the server write the hives and end, so the copies are complete.
wineserver -k </dev/null >/dev/null 2>&1 || true
wineserver -w </dev/null >/dev/null 2>&1 || true

grep -q '"Managed"="N"' "$building/user.reg" || { echo "Managed=N is not in user.reg"; exit 1; }
[[ -f "$building/system.reg" ]] || { echo "no system.reg"; exit 1; }
previous=$(readlink "$target" 2>/dev/null || true)
[[ -L "$target" || ! -e "$target" ]] || rm -rf "$target"
ln -sfn "$(basename "$building")" "$target.link"
mv -T "$target.link" "$target"
mv "$building.log" "$target.log"
# Templates older than the one just replaced are in no one's use; one that
# is less than ten minutes old may be another run's, still being built.
for dir in "$target".d.*; do
  [[ -d "$dir" ]] || continue
  name=$(basename "$dir")
  [[ "$name" == "$(basename "$building")" || "$name" == "$previous" ]] && continue
  [[ -n "$(find "$dir" -maxdepth 0 -mmin +10)" ]] && rm -rf "$dir"
done
echo "Wine prefix template ready: $target -> $(basename "$building")"
