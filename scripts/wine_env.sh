# Sourced, not run: the Wine settings every script of this project runs Wine
# with. Usage: wine_env WINE_LOADER
#   64-bit prefixes, Wine's own messages off unless WINEDEBUG says otherwise,
#   no menu entries in $HOME, no Mono or Gecko installers.
wine_env() {
  export WINEARCH=win64
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINELOADER=$1
  export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
}
