# shellcheck shell=bash
# Sourced, not run. apt_mirror prints the Debian mirror this machine's apt
# is configured with for bookworm: the first URI of the deb822 entry in
# /etc/apt/sources.list.d/*.sources whose Suites name bookworm, or else the
# first "deb" line of /etc/apt/sources.list (and its .list siblings) for
# bookworm. Answers 1, printing nothing, when neither has one. The project
# names no mirror of its own: a machine behind a company mirror, a proxy or
# an offline copy uses what its apt already uses.
#
# APT_MIRROR_ROOT (default /) is the root whose configuration is read.
apt_mirror() {
  local root=${APT_MIRROR_ROOT:-/}
  local etc=${root%/}/etc/apt
  local found
  found=$(
    shopt -s nullglob
    local files=("$etc"/sources.list.d/*.sources)
    if ((${#files[@]})); then
      # One stanza per paragraph; "Types" must include deb, "Suites" must
      # include the word bookworm; "Enabled: no" stanzas are skipped.
      awk '
        function flush() {
          if (!done && uris != "" && deb && suite && enabled) { print uris; done = 1; exit }
          uris = ""; deb = 0; suite = 0; enabled = 1
        }
        BEGIN { enabled = 1 }
        /^[[:space:]]*$/ { flush(); next }
        /^[[:space:]]*#/ { next }
        tolower($1) == "types:"   { for (i = 2; i <= NF; i++) if ($i == "deb") deb = 1 }
        tolower($1) == "uris:"    { uris = $2 }
        tolower($1) == "suites:"  { for (i = 2; i <= NF; i++) if ($i == "bookworm") suite = 1 }
        tolower($1) == "enabled:" { if (tolower($2) == "no") enabled = 0 }
        END { flush() }
      ' "${files[@]}"
    fi
  )
  if [[ -z "$found" ]]; then
    found=$(
      shopt -s nullglob
      local lists=()
      [[ -f "$etc/sources.list" ]] && lists+=("$etc/sources.list")
      lists+=("$etc"/sources.list.d/*.list)
      ((${#lists[@]})) || exit 0
      # deb [options] URI SUITE COMPONENTS...
      awk '
        $1 == "deb" {
          i = 2
          if ($i ~ /^\[/) { while (i <= NF && $i !~ /\]$/) i++; i++ }
          if ($(i + 1) == "bookworm") { print $i; exit }
        }
      ' "${lists[@]}"
    )
  fi
  [[ -n "$found" ]] || return 1
  printf '%s\n' "${found%/}"
}
