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
building=$target.building

export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINELOADER=$wine
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
# wineboot needs no display; without one it shows no dialog either.
unset DISPLAY

for dir in "$building" "$target"; do
  if [[ -d "$dir" ]]; then
    WINEPREFIX=$dir wineserver -k </dev/null >/dev/null 2>&1 || true
    rm -rf "$dir"
  fi
done
mkdir -p "$(dirname "$target")"
export WINEPREFIX=$building
mkdir -p "$building"

# The server is started apart, with its output away from the caller's pipes.
wineserver -p0 </dev/null >/dev/null 2>&1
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
mv "$building" "$target"
mv "$building.log" "$target.log"
echo "Wine prefix template ready: $target"
