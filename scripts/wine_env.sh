# Sourced, not run: the Wine settings every script of this project runs Wine
# with. Usage: wine_env WINE_LOADER [win64|win32]
#   64-bit prefixes (32-bit ones with win32, for the emulated 32-bit Wine of
#   scripts/i386-wine), Wine's own messages off unless WINEDEBUG says
#   otherwise, no menu entries in $HOME, no Mono or Gecko installers.
wine_env() {
  export WINEARCH=${2:-win64}
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINELOADER=$1
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
}
