#!/usr/bin/env bash
# Makes the Wine prefix that every end-to-end scenario starts from a copy of.
#
#   make_template.sh TEMPLATE
#
# A fresh prefix (wineboot -i) of the build's Wine: 64-bit under the host's
# wine64, or with E2E_ARCH=win32 32-bit under the emulated Wine of
# scripts/i386-wine. Wine's own fonts and those of the window's scripts in
# its Fonts folder,
# and the X11 driver told to leave window management alone (Managed=N), so
# a borderless window stays exactly as the program made it.
#
# Each template is a folder of its own, TEMPLATE.d.<time>.<pid>, built as
# TEMPLATE.building.<time>.<pid> and renamed when complete; TEMPLATE is a
# symbolic link to the newest, switched in one step. A scenario copies a
# template while holding a shared lock on <folder>.lock, so older templates
# are removed only when no scenario (of this run or another one going on
# in the same build folder) is copying them.
set -euo pipefail

target=${1:?usage: make_template.sh TEMPLATE}
arch=${E2E_ARCH:-win64}
stamp=$(date +%Y%m%d%H%M%S).$$
building=$target.building.$stamp
done_dir=$target.d.$stamp

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
source "$here/../../scripts/wine_env.sh"
wine_commands "$arch" "${E2E_WINE:-}" || exit 1
if [[ $arch == win32 ]]; then
  # The emulated Wine sees the folder the templates are made in.
  mkdir -p "$(dirname "$target")"
  TAMSEL_I386_BINDS=$(readlink -f "$(dirname "$target")")
  export TAMSEL_I386_BINDS
fi
# wineboot needs no display; without one it shows no dialog either.
unset DISPLAY

mkdir -p "$(dirname "$target")"
export WINEPREFIX=$building
mkdir -p "$building"
# A half-made template is of no use: on failure its server goes, and so does it.
trap 'status=$?; if ((status != 0)); then "${wineserver[@]}" -k </dev/null >/dev/null 2>&1; rm -rf "$building"; fi' EXIT

# The server is started apart, with its output away from the caller's pipes.
"${wineserver[@]}" -p </dev/null >/dev/null 2>&1
"${wine[@]}" wineboot -i </dev/null >"$building.log" 2>&1 || { cat "$building.log"; exit 1; }

mkdir -p "$building/drive_c/windows/Fonts"
cp /usr/share/wine/fonts/* "$building/drive_c/windows/Fonts/"
# The fonts a Windows of the window's other languages has for their
# scripts (scripts/setup installs them), in the prefix's own Fonts folder,
# so that both Wines see them: the emulated 32-bit one sees no host font.
script_fonts=(
  /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
  /usr/share/fonts/truetype/baekmuk/dotum.ttf
  /usr/share/fonts/truetype/freefont/FreeSerif.ttf /usr/share/fonts/truetype/wqy/wqy-microhei.ttc
)
for font in "${script_fonts[@]}"; do
  [[ -f $font ]] || { echo "no $font: run scripts/setup"; exit 1; }
  cp "$font" "$building/drive_c/windows/Fonts/"
done

"${wine[@]}" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f </dev/null >>"$building.log" 2>&1 ||
  { cat "$building.log"; exit 1; }

# Let the server write the hives and end, so the copies are complete.
"${wineserver[@]}" -k </dev/null >/dev/null 2>&1 || true
"${wineserver[@]}" -w </dev/null >/dev/null 2>&1 || true

grep -q '"Managed"="N"' "$building/user.reg" || { echo "Managed=N is not in user.reg"; exit 1; }
[[ -f "$building/system.reg" ]] || { echo "no system.reg"; exit 1; }

mv "$building" "$done_dir"
mv "$building.log" "$target.log"
[[ -L "$target" || ! -e "$target" ]] || rm -rf "$target"
ln -sfn "$(basename "$done_dir")" "$target.link"
mv -T "$target.link" "$target"

# Older templates go once no one copies them. Folders of builds that were
# killed half-way go after an hour.
for dir in "$target".d.*; do
  [[ -d "$dir" && "$dir" != "$done_dir" ]] || continue
  # shellcheck disable=SC2094  # the lock file is only locked, then removed
  (flock -n -x 9 && rm -rf "$dir" && rm -f "$dir.lock") 9>"$dir.lock" || true
done
for dir in "$target".building.*; do
  if [[ -d "$dir" && -n "$(find "$dir" -maxdepth 0 -mmin +60)" ]]; then rm -rf "$dir" "$dir.log"; fi
done
echo "Wine prefix template ready: $target -> $(basename "$done_dir")"
