#!/usr/bin/env bash
# Runs one Windows test program under Wine and answers with its exit code.
#
#   run_in_wine.sh PREFIX PROGRAM [ARGUMENTS...]
#
# An x86_64 program runs under the host's wine64; with TAMSEL_WINE_ARCH=win32
# an i686 one runs under the emulated 32-bit Wine of scripts/i386-wine, in a
# 32-bit prefix (the folders of PREFIX and PROGRAM are bound into it).
#
# PREFIX is a Wine prefix of the caller's own; it is made (wineboot -i) on
# first use and kept for later runs. Runs in the same prefix take turns.
# The Wine server is started apart with its output away from the caller's
# pipes (CTest would otherwise wait for the server to end), and ended after
# the program.
set -u

prefix=${1:?usage: run_in_wine.sh PREFIX PROGRAM [ARGUMENTS...]}
program=${2:?usage: run_in_wine.sh PREFIX PROGRAM [ARGUMENTS...]}
shift 2

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
arch=${TAMSEL_WINE_ARCH:-win64}
source "$here/../../scripts/wine_env.sh"
wine_commands "$arch" "${TAMSEL_WINE:-}" || exit 1
if [[ $arch == win32 ]]; then
  # The emulated Wine sees the prefix's folder and the program's.
  mkdir -p "$(dirname "$prefix")"
  TAMSEL_I386_BINDS="$(readlink -f "$(dirname "$prefix")"):$(dirname "$(readlink -f "$program")")"
  export TAMSEL_I386_BINDS
fi
# Nothing here needs a display; without one Wine shows no dialog either.
unset DISPLAY

mkdir -p "$(dirname "$prefix")"
exec 9>"$prefix.lock"
flock 9

stop_server() {
  "${wineserver[@]}" -k </dev/null >/dev/null 2>&1 9>&- || true
  "${wineserver[@]}" -w </dev/null >/dev/null 2>&1 9>&- || true
}

if [[ ! -f "$prefix/system.reg" ]]; then
  building=$prefix.building
  rm -rf "$building"
  mkdir -p "$building"
  export WINEPREFIX=$building
  "${wineserver[@]}" -p0 </dev/null >/dev/null 2>&1 9>&-
  if ! "${wine[@]}" wineboot -i </dev/null >"$building.log" 2>&1 9>&-; then
    cat "$building.log"
    stop_server
    exit 1
  fi
  # Let the server write the hives and end before the prefix is moved.
  stop_server
  rm -rf "$prefix"
  mv "$building" "$prefix"
  mv "$building.log" "$prefix.log"
fi

export WINEPREFIX=$prefix
"${wineserver[@]}" -p0 </dev/null >/dev/null 2>&1 9>&-
"${wine[@]}" "$program" "$@" </dev/null 9>&-
status=$?
stop_server
exit "$status"
