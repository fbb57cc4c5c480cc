# shellcheck shell=bash
# Sourced, not run: the Wine commands and settings every script of this
# project runs Wine with. Usage: wine_commands ARCH [...], or wine_env
# WINE_LOADER [win64|win32] alone.
#   64-bit prefixes (32-bit ones with win32, for the emulated 32-bit Wine of
#   scripts/i386-wine), Wine's own messages off unless WINEDEBUG says
#   otherwise, no menu entries in $HOME, no Mono or Gecko installers.
wine_env() {
  export WINEARCH=${2:-win64}
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINELOADER=$1
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
}

wine_env_dir=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")

# wine_commands ARCH [WINE64_LOADER] [WINESERVER]: the commands that run a
# Windows program and a prefix's wineserver for ARCH, in the arrays wine and
# wineserver (win64: the host's wine64, or the loader and server given;
# win32: the emulated 32-bit Wine of scripts/i386-wine), and the settings
# of wine_env for them. Answers 1 for another ARCH.
# shellcheck disable=SC2034  # wine and wineserver are the caller's arrays
wine_commands() {
  case $1 in
    win64)
      wine=("${2:-/usr/lib/wine/wine64}")
      wineserver=("${3:-wineserver}")
      ;;
    win32)
      wine=("$wine_env_dir/i386-wine" wine)
      wineserver=("$wine_env_dir/i386-wine" wineserver)
      ;;
    *)
      printf 'Wine architecture %s is not win64 or win32\n' "$1" >&2
      return 1
      ;;
  esac
  wine_env "${wine[0]}" "$1"
}
