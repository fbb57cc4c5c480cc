#!/usr/bin/env bash
# Builds the Inno Setup setups of the end-to-end scenarios with Inno Setup's
# own compiler, ISCC.exe (the npm package innosetup, which scripts/setup
# installs), run under the build's Wine, from the scripts next to this
# file; nothing built is kept in the repository. ISCC and the setups it
# makes are 32-bit programs: the win32 build's tests run them.
#
#   make_setups.sh OUT_DIR TAMSEL_EXE GUIDE_MD ISCC_DIR
#
# Needs E2E_ARCH, E2E_TEMPLATE and E2E_WORK as the scenarios have them (the
# compiler runs in a copy of the Wine prefix template, in a folder below
# E2E_WORK, which the emulated Wine sees). In OUT_DIR:
#   quarbelt-2.4-inno.exe   the previous version made with Inno Setup,
#                           registered as "ST5UNST #5"
#   quarbelt-3.0-inno.exe   the new version: the Inno Setup example of
#                           GUIDE_MD (docs/integration.md), taken out of the
#                           Markdown now, with TAMSEL_EXE inside
#   guide_example.iss       that example as it was taken out, and
#   tamsel_exit_codes.iss   the exit codes' names it includes (from beside
#                           TAMSEL_EXE)
# Each file is made beside its place and renamed into it, so a scenario of
# another run never sees half a setup. A compile that fails, or that says
# anything as a warning or a hint, fails the whole.
set -euo pipefail

out=${1:?usage: make_setups.sh OUT_DIR TAMSEL_EXE GUIDE_MD ISCC_DIR}
tamsel=${2:?}
guide=${3:?}
iscc_dir=${4:?}
here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
readonly old_entry=5

[[ -f "$iscc_dir/ISCC.exe" ]] ||
  { echo "no Inno Setup compiler at $iscc_dir/ISCC.exe: run scripts/setup (it installs the npm package innosetup)" >&2; exit 1; }
# shellcheck source=../lib.sh
source "$here/../lib.sh"
[[ -n "${E2E_WORK:-}" && -n "${E2E_TEMPLATE:-}" ]] || { echo "E2E_WORK and E2E_TEMPLATE must be set" >&2; exit 1; }

mkdir -p "$out" "$E2E_WORK/inno-making"
work=$(mktemp -d "$E2E_WORK/inno-making/XXXXXX")
export WINEPREFIX=$work/prefix
cleanup() {
  "${E2E_WINESERVER[@]}" -k </dev/null >/dev/null 2>&1 || true
  "${E2E_WINESERVER[@]}" -w </dev/null >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# The one fenced pascal block of the guide's "## Inno Setup" section, as
# it stands.
awk '
  /^## / { in_section = ($0 == "## Inno Setup") ; next }
  in_section && /^```pascal[[:space:]]*$/ { in_block = 1; blocks++; next }
  in_block && /^```[[:space:]]*$/ { in_block = 0; next }
  in_block { print }
  END { if (blocks != 1 || in_block) { printf "the Inno Setup section of the guide has %d fenced pascal blocks%s\n", blocks, (in_block ? ", one unclosed" : "") > "/dev/stderr"; exit 1 } }
' "$guide" >"$work/guide_example.iss"

# What the setups install, and the scripts: all of it where the emulated
# Wine sees it.
payload=$work/payload
mkdir -p "$payload"
cp "$here"/*.iss "$work/"
cp "$here/../nsis/payload/readme-2.4.txt" "$here/../nsis/payload/readme-3.0.txt" "$payload/"
printf 'Quarbelt 2.4 (stands in for the program)' >"$payload/quarbelt-2.4.txt"
printf 'Quarbelt 3.0 (stands in for the program)' >"$payload/quarbelt-3.0.txt"
printf '2.4' >"$payload/legacy.dat"
cp "$tamsel" "$payload/tamsel.exe"
# The exit codes' names, which ship beside tamsel.exe; the example
# includes them from its own folder.
cp "$(dirname "$tamsel")/tamsel_exit_codes.iss" "$work/"
cp -r "$iscc_dir" "$work/iscc"

e2e_copy_template "$WINEPREFIX" || { echo "no Wine prefix template at $E2E_TEMPLATE" >&2; exit 1; }

# windows_path PATH: the same file as Wine's drive Z: names it.
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

# compile OUTPUT SCRIPT DEFINES...: OUTPUT (a name in $work) from SCRIPT.
compile() {
  local output=$1 script=$2
  shift 2
  local -a defines=()
  local define
  for define in "$@"; do defines+=("/D$define"); done
  local status=0
  (cd "$work" && WINEDEBUG=-all "${E2E_WINE[@]}" "$work/iscc/ISCC.exe" "/O$(windows_path "$work")" "/F${output%.exe}" \
    "${defines[@]}" "$(windows_path "$work/$script")") </dev/null >"$work/$output.log" 2>&1 || status=$?
  if ((status != 0)) || [[ ! -f "$work/$output" ]]; then
    cat "$work/$output.log" >&2
    echo "ISCC failed for $output (exit code $status)" >&2
    exit 1
  fi
  # ISCC has no switch that makes its warnings errors: its output is read.
  if grep -qiE '^(warning|hint)|: (warning|hint)' "$work/$output.log"; then
    cat "$work/$output.log" >&2
    echo "ISCC warned while compiling $output" >&2
    exit 1
  fi
  grep -E '^Successful compile' "$work/$output.log"
}
compile quarbelt-2.4-inno.exe quarbelt_old.iss "ENTRY=$old_entry" "PAYLOAD=$(windows_path "$payload")"
compile quarbelt-3.0-inno.exe quarbelt_new.iss "GUIDE_EXAMPLE=$(windows_path "$work/guide_example.iss")" \
  "PAYLOAD=$(windows_path "$payload")"

for file in quarbelt-2.4-inno.exe quarbelt-3.0-inno.exe guide_example.iss tamsel_exit_codes.iss; do
  mv -f "$work/$file" "$out/$file"
done
printf 'Inno Setup setups in %s:\n' "$out"
(cd "$out" && ls -l quarbelt-*-inno.exe guide_example.iss tamsel_exit_codes.iss)
