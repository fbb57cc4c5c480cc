#!/usr/bin/env bash
# Builds the NSIS setups of the end-to-end scenarios with Debian's makensis,
# from the scripts next to this file; nothing built is kept in the
# repository.
#
#   make_setups.sh OUT_DIR win64|win32 TAMSEL_EXE GUIDE_MD TRAY_EXE HELPER_EXE
#
# In OUT_DIR, for the build's architecture (amd64 setups for win64, x86
# ones for win32):
#   quarbelt-2.4.exe           the previous version, "ST5UNST #7"
#   quarbelt-2.4-failing.exe   the same, whose uninstall fails
#   quarbelt-2.4-no-quiet.exe  the same, without a QuietUninstallString
#   quarbelt-2.4-rebootok.exe  the same, whose uninstall deletes with
#                              /REBOOTOK (a file in use: at the next restart)
#   quarbelt-2.4-tray.exe      the same as -rebootok, with TRAY_EXE
#                              (tests/e2e/tray_program.cpp) installed as
#                              its program qbtray.exe, and its data file
#   quarbelt-2.4-notepad.exe   the same as quarbelt-2.4.exe, whose uninstall
#                              ends by opening a note in Notepad
#   quarbelt-2.4-shell.exe     the same, ending by starting explorer.exe
#   quarbelt-2.4-helper.exe    the same, leaving HELPER_EXE
#                              (tests/e2e/lingering_helper.cpp) running in
#                              %TEMP% for a few seconds after it has ended
#   quarbelt-2.4-startup.exe   the same, its shortcut in the per-machine
#                              Startup folder of today's Windows
#   quarbelt-3.0.exe           the new version: the NSIS example of GUIDE_MD
#                              (docs/integration.md), taken out of the
#                              Markdown now, with TAMSEL_EXE inside
#   guide_example.nsh          that example as it was taken out
# Each file is made beside its place and renamed into it, so a scenario of
# another run never sees half a setup.
set -euo pipefail

out=${1:?usage: make_setups.sh OUT_DIR win64|win32 TAMSEL_EXE GUIDE_MD TRAY_EXE HELPER_EXE}
arch=${2:?}
tamsel=${3:?}
guide=${4:?}
tray=${5:?}
helper=${6:?}
here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")

case $arch in
  win64) nsis_arch=amd64 ;;
  win32) nsis_arch=x86 ;;
  *) echo "architecture $arch is not win64 or win32" >&2; exit 1 ;;
esac
command -v makensis >/dev/null || { echo "makensis is not installed (package nsis; scripts/setup installs it)" >&2; exit 1; }

mkdir -p "$out"
work=$(mktemp -d "$out/.making.XXXXXX")
trap 'rm -rf "$work"' EXIT

# The one fenced nsis block of the guide's "## NSIS" section, as it stands.
awk '
  /^## / { in_section = ($0 == "## NSIS") ; next }
  in_section && /^```nsis[[:space:]]*$/ { in_block = 1; blocks++; next }
  in_block && /^```[[:space:]]*$/ { in_block = 0; next }
  in_block { print }
  END { if (blocks != 1 || in_block) { printf "the NSIS section of the guide has %d fenced nsis blocks%s\n", blocks, (in_block ? ", one unclosed" : "") > "/dev/stderr"; exit 1 } }
' "$guide" >"$work/guide_example.nsh"

# The example takes "tamsel.exe" from the folder makensis runs in, and
# includes the exit codes' names that ship beside it.
cp "$tamsel" "$work/tamsel.exe"
cp "$(dirname "$tamsel")/tamsel_exit_codes.nsh" "$work/"

# makensis: warnings are errors; /NOCD keeps the folder it runs in as the
# one relative paths start from.
build() {
  local output=$1 script=$2
  shift 2
  (cd "$work" && makensis -V2 -WX -NOCD -DARCH="$nsis_arch" -DOUTFILE="$work/$output" "$@" "$here/$script") \
    >"$work/$output.log" 2>&1 || { cat "$work/$output.log" >&2; echo "makensis failed for $output" >&2; exit 1; }
}
build quarbelt-2.4.exe quarbelt_old.nsi -DENTRY=7
build quarbelt-2.4-failing.exe quarbelt_old.nsi -DENTRY=7 -DFAILING
build quarbelt-2.4-no-quiet.exe quarbelt_old.nsi -DENTRY=7 -DNO_QUIET
build quarbelt-2.4-rebootok.exe quarbelt_old.nsi -DENTRY=7 -DREBOOTOK
build quarbelt-2.4-tray.exe quarbelt_old.nsi -DENTRY=7 -DREBOOTOK -DTRAY="$tray"
build quarbelt-2.4-notepad.exe quarbelt_old.nsi -DENTRY=7 -DOPENS=notepad
build quarbelt-2.4-shell.exe quarbelt_old.nsi -DENTRY=7 -DOPENS=shell
build quarbelt-2.4-helper.exe quarbelt_old.nsi -DENTRY=7 -DHELPER="$helper"
build quarbelt-2.4-startup.exe quarbelt_old.nsi -DENTRY=7 -DCOMMON_STARTUP
build quarbelt-3.0.exe quarbelt_new.nsi -DGUIDE_EXAMPLE="$work/guide_example.nsh"

for file in quarbelt-2.4.exe quarbelt-2.4-failing.exe quarbelt-2.4-no-quiet.exe quarbelt-2.4-rebootok.exe \
  quarbelt-2.4-tray.exe quarbelt-2.4-notepad.exe quarbelt-2.4-shell.exe quarbelt-2.4-helper.exe \
  quarbelt-2.4-startup.exe quarbelt-3.0.exe guide_example.nsh; do
  mv -f "$work/$file" "$out/$file"
done
printf 'NSIS setups (%s) in %s:\n' "$nsis_arch" "$out"
(cd "$out" && ls -l quarbelt-*.exe guide_example.nsh)
