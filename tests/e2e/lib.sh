# shellcheck shell=bash disable=SC2034  # the E2E_ variables are for the scenarios that source it
# Shared harness of the end-to-end tests: tamsel.exe in a throwaway Wine
# prefix, on an X display, driven with real X input through xdotool.
# Sourced by every scenario script. The x86_64 build runs under the host's
# wine64, the i686 build under the 32-bit Wine of scripts/i386-wine (an
# emulated i386 userland); the scenarios are the same for both.
#
# Inputs, from the environment (set by tests/e2e/e2e.cmake):
#   E2E_ARCH         win64 (the default) or win32: which Wine runs
#   TAMSEL_EXE       tamsel.exe to run
#   E2E_TOOLS        folder with record_args.exe, window_probe.exe and
#                    deny_key_write.exe
#   E2E_TEMPLATE     the Wine prefix made by make_template.sh
#   E2E_WORK         where scenarios keep their prefixes and screenshots
#   E2E_NSIS_SETUPS  the NSIS setups of tests/e2e/nsis, built for the
#                    build's architecture (the NSIS scenarios only)
#   E2E_SHARED_DISPLAY=1  run on $DISPLAY instead of a private Xvfb; the
#                    scenarios then must not run in parallel (their windows
#                    would stand on top of each other)
#   E2E_KEEP=1       keep the scenario's prefix afterwards
#
# A scenario script calls e2e_begin, arranges registry and files, starts
# the program, drives it, checks, and ends with e2e_end. Checks never stop
# the script; e2e_end fails the test when one of them failed.

set -u

readonly E2E_ARCH=${E2E_ARCH:-win64}
# The commands that run a Windows program and the wineserver of a prefix,
# with Wine's settings.
source "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/../../scripts/wine_env.sh"
wine_commands "$E2E_ARCH" "${E2E_WINE:-}" "${E2E_WINESERVER:-}" || exit 1
E2E_WINE=("${wine[@]}")
E2E_WINESERVER=("${wineserver[@]}")
if [[ $E2E_ARCH == win32 ]]; then
  # The emulated Wine sees the host's folders that are bound into it: the
  # work folder holds the prefixes, the helpers and the program's copies.
  export TAMSEL_I386_BINDS=${E2E_WORK:-}
fi
readonly E2E_CAPTION="Quarbelt Uninstaller"
readonly E2E_UNINSTALL_KEY='SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall'
readonly E2E_SHORTCUT_DIR='drive_c/windows/Start Menu/Programs/Startup'
readonly E2E_SHORTCUT_NAME='Quarbelt Autostart.lnk'
# The program's messages, quoted and escaped as window_probe.exe prints
# window texts (\n is one line feed).
readonly E2E_MSG_FIRST='"\nSetup will attempt to uninstall previous version of Quarbelt...\n\nClick button to continue..."'
readonly E2E_MSG_NOT_FOUND='"\nCouldn'"'"'t find any previous installation of Quarbelt!\n\nClick button to continue setup..."'
readonly E2E_MSG_HKEY_ERROR='"\nError accessing HKEY_LOCAL_MACHINE\n\nClick button to continue setup..."'
readonly E2E_MSG_START_FAILED='"\nError starting uninstall string. You should cancel\nsetup, and uninstall previous version manually.\nClick button to continue setup..."'
# How long the program may take to show its window in a fresh prefix, and
# to react to a press; only there to end a hung run, never measured.
readonly E2E_WINDOW_WAIT=${E2E_WINDOW_WAIT:-90}
readonly E2E_REACT_WAIT=${E2E_REACT_WAIT:-30}
# Wine's messages of the program and of the desktop process go to
# program.log and desktop.log, which a failed scenario prints: its errors
# (err:) say why a window could not be made, for one. Everything else that
# runs under Wine stays quiet.
readonly E2E_PROGRAM_WINEDEBUG=${E2E_PROGRAM_WINEDEBUG:-err+all,fixme-all}

E2E_CHECKS=0
E2E_FAILED=0
E2E_STARTED=${EPOCHREALTIME/[.,]/}
E2E_NAME=
E2E_DIR=
E2E_XVFB_PID=
E2E_PROGRAM_PID=
E2E_EXIT=
E2E_WINDOW=
E2E_WATCHER_PID=

e2e_log() { printf '%s\n' "$*"; }

e2e_die() {
  printf 'ERROR: %s\n' "$*" >&2
  E2E_FAILED=$((E2E_FAILED + 1))
  e2e_end
}

# Seconds since the scenario began, for the log only.
e2e_elapsed() {
  local now=${EPOCHREALTIME/[.,]/}
  printf '%d.%01d' $(((now - E2E_STARTED) / 1000000)) $((((now - E2E_STARTED) / 100000) % 10))
}

e2e_pass() {
  E2E_CHECKS=$((E2E_CHECKS + 1))
  printf 'ok %d - %s (at %ss)\n' "$E2E_CHECKS" "$1" "$(e2e_elapsed)"
}

e2e_fail() {
  E2E_CHECKS=$((E2E_CHECKS + 1))
  E2E_FAILED=$((E2E_FAILED + 1))
  printf 'not ok %d - %s (at %ss)\n' "$E2E_CHECKS" "$1" "$(e2e_elapsed)"
  shift
  local line
  for line in "$@"; do printf '#   %s\n' "$line"; done
}

# e2e_check_eq DESCRIPTION EXPECTED ACTUAL
e2e_check_eq() {
  if [[ "$2" == "$3" ]]; then
    e2e_pass "$1"
  else
    e2e_fail "$1" "expected: [$2]" "actual:   [$3]"
  fi
}

# e2e_check DESCRIPTION COMMAND...: passes when the command succeeds.
e2e_check() {
  local description=$1
  shift
  if "$@" >/dev/null; then e2e_pass "$description"; else e2e_fail "$description" "failed: $*"; fi
}

# e2e_check_not DESCRIPTION COMMAND...: passes when the command fails.
e2e_check_not() {
  local description=$1
  shift
  if "$@" >/dev/null; then e2e_fail "$description" "succeeded: $*"; else e2e_pass "$description"; fi
}

# ---------------------------------------------------------------- set-up

# e2e_begin NAME: a fresh prefix copied from the template, a display, and a
# running wineserver for that prefix.
e2e_begin() {
  E2E_NAME=$1
  local var
  for var in TAMSEL_EXE E2E_TOOLS E2E_TEMPLATE E2E_WORK; do
    [[ -n "${!var:-}" ]] || { printf 'ERROR: %s is not set\n' "$var"; exit 1; }
  done
  [[ -f "$TAMSEL_EXE" ]] || { printf 'ERROR: no program at %s\n' "$TAMSEL_EXE"; exit 1; }
  # A folder of its own, so that runs side by side never share one. It is
  # removed when the scenario passes and kept (without its prefix) when not.
  mkdir -p "$E2E_WORK/scenarios"
  E2E_DIR=$(mktemp -d "$E2E_WORK/scenarios/$E2E_NAME.XXXXXX")
  trap e2e_cleanup EXIT
  trap 'exit 130' INT TERM

  e2e_copy_template "$E2E_DIR/prefix" || { printf 'ERROR: no Wine prefix template at %s\n' "$E2E_TEMPLATE"; exit 1; }
  export WINEPREFIX=$E2E_DIR/prefix

  e2e_open_display
  # The wineserver stays up for the whole scenario (key security set by a
  # helper lives only as long as it does): -p without a delay. (Debian's
  # wineserver wrapper puts -p0 first; the later -p wins.) Its output must
  # not hold the test's pipes open: CTest waits for every process that
  # holds them.
  "${E2E_WINESERVER[@]}" -p </dev/null >/dev/null 2>&1 || e2e_die "wineserver did not start"
  e2e_log "# scenario $E2E_NAME in $E2E_DIR (DISPLAY=$DISPLAY)"
  e2e_start_desktop

  mkdir -p "$WINEPREFIX/drive_c/setup" "$WINEPREFIX/drive_c/e2e"
  cp "$TAMSEL_EXE" "$WINEPREFIX/drive_c/setup/tamsel.exe"
}

# Starts the prefix's desktop process (explorer.exe /desktop) before
# anything else runs, and waits until it has its display driver; see
# desktop_ready.cpp. Left to the program, the desktop would be started by
# its first window call, with Wine waiting only 10 seconds for it: on a
# busy machine that is not always enough, and the program's CreateWindowEx
# then fails for want of a display driver (exit code 5). The helper stays
# in the background, keeping the desktop in use, until wineserver -k ends
# it with the prefix. The desktop process inherits desktop.log as its
# stderr, so its errors land there too.
e2e_start_desktop() {
  local log=$E2E_DIR/desktop.log report=
  (WINEDEBUG=$E2E_PROGRAM_WINEDEBUG exec "${E2E_WINE[@]}" "$E2E_TOOLS/desktop_ready.exe" "$E2E_WINDOW_WAIT") \
    </dev/null >"$log" 2>&1 &
  local helper=$! deadline=$((SECONDS + E2E_WINDOW_WAIT + 30))
  while ((SECONDS < deadline)); do
    report=$(grep -m1 '^desktop ' "$log")
    [[ -n "$report" ]] && break
    kill -0 "$helper" 2>/dev/null || break
    sleep 0.1
  done
  [[ -n "$report" ]] || report=$(grep -m1 '^desktop ' "$log")
  e2e_log "# ${report:-desktop_ready.exe said nothing}"
  # shellcheck disable=SC2015  # either failing is the same failure
  [[ "$report" == "desktop ready "*" driver="* ]] && kill -0 "$helper" 2>/dev/null ||
    e2e_die "the Wine desktop did not start with a display driver"
}

# A copy of the newest template: hard links for the bulk of it, real copies
# of the files that Wine rewrites in place (the registry hives, the ini
# files). The copy is made under a shared lock on the template, which
# make_template.sh respects before it removes an old one; should the
# template go between finding and locking it, the next newest is taken.
e2e_copy_template() {
  local target=$1 template tries
  for tries in 1 2 3; do
    template=$(readlink -f "$E2E_TEMPLATE")
    if (
      flock -s 9
      [[ -f "$template/system.reg" ]] || exit 1
      cp -al "$template" "$target"
      find "$target" -type f \( -name '*.reg' -o -name '*.ini' -o -name '*.log' -o -name '.update-timestamp' \
        -o -path "$target/wineserver" \) -print0 |
        while IFS= read -r -d '' file; do
          rm -f "$file"
          cp -p "$template/${file#"$target"/}" "$file"
        done
    ) 9>"$template.lock"; then
      return 0
    fi
    rm -rf "$target"
  done
  return 1
}

e2e_open_display() {
  if [[ "${E2E_SHARED_DISPLAY:-0}" == 1 && -n "${DISPLAY:-}" ]]; then
    return
  fi
  local display_file=$E2E_DIR/xvfb.display
  : >"$display_file"
  # With -displayfd the server takes the lowest display number whose
  # sockets it can bind (the abstract socket @/tmp/.X11-unix/XN first, which
  # cannot be taken while another server holds it), and reports it only once
  # it is listening and initialised; so a number that a scenario ending
  # meanwhile gives up is safe to reuse, and the display answers at once.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" </dev/null >"$E2E_DIR/xvfb.log" 2>&1 &
  E2E_XVFB_PID=$!
  local waited=0
  until [[ -s "$display_file" ]]; do
    kill -0 "$E2E_XVFB_PID" 2>/dev/null || e2e_die "Xvfb did not start"
    ((waited++ < 1200)) || e2e_die "Xvfb did not report its display within 60s"
    sleep 0.05
  done
  DISPLAY=":$(tr -d '[:space:]' <"$display_file")"
  export DISPLAY
  _e2e_display_answers || e2e_die "Xvfb reported display $DISPLAY, but it does not answer"
}

_e2e_display_answers() { timeout 20 xdpyinfo >/dev/null 2>&1; }

# What a failed scenario's log needs for telling a fault of the harness or of
# Wine from one of the program: the display and whether it answers, the
# Wine processes of the prefix, and what Wine said (its err: lines).
_e2e_report() {
  [[ -n "$E2E_DIR" && -d "$E2E_DIR" ]] || return 0
  local xvfb=shared answer=unset pid file
  if [[ -n "$E2E_XVFB_PID" ]]; then
    if kill -0 "$E2E_XVFB_PID" 2>/dev/null; then xvfb="Xvfb $E2E_XVFB_PID running"; else xvfb="Xvfb $E2E_XVFB_PID ended"; fi
  fi
  if [[ -n "${DISPLAY:-}" ]]; then
    if _e2e_display_answers; then answer="answers (xdpyinfo)"; else answer="does not answer (xdpyinfo)"; fi
  fi
  printf '# diagnostics: DISPLAY=%s, %s, %s; load average %s\n' "${DISPLAY:-}" "$xvfb" "$answer" \
    "$(cut -d' ' -f1-3 /proc/loadavg)"
  if [[ -n "${WINEPREFIX:-}" ]]; then
    printf '# Wine processes of the prefix:\n'
    for pid in $(pgrep -f -- '\.exe|wineserver' 2>/dev/null); do
      tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
      printf '#   %s %s\n' "$pid" "$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")"
    done
  fi
  for file in xvfb.log desktop.log program.log xdotool.log; do
    [[ -s "$E2E_DIR/$file" ]] || continue
    printf '# %s:\n' "$file"
    tail -n 40 "$E2E_DIR/$file" | sed 's/^/#   /'
  done
}

e2e_cleanup() {
  local status=$?
  trap - EXIT
  if [[ -n "$E2E_DIR" && -d "$E2E_DIR/prefix" ]]; then
    WINEPREFIX=$E2E_DIR/prefix "${E2E_WINESERVER[@]}" -k </dev/null >/dev/null 2>&1 || true
    WINEPREFIX=$E2E_DIR/prefix "${E2E_WINESERVER[@]}" -w </dev/null >/dev/null 2>&1 || true
  fi
  if [[ -n "$E2E_PROGRAM_PID" ]] && kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; then
    kill "$E2E_PROGRAM_PID" 2>/dev/null || true
  fi
  e2e_watch_windows_stop
  if [[ -n "$E2E_XVFB_PID" ]]; then
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
  fi
  if [[ -n "$E2E_DIR" && "${E2E_KEEP:-0}" != 1 ]]; then
    if ((status == 0)); then
      rm -rf "$E2E_DIR"
    else
      rm -rf "$E2E_DIR/prefix"
      printf '# kept for a look: %s\n' "$E2E_DIR"
    fi
  fi
  exit "$status"
}

# e2e_end: the test's verdict.
e2e_end() {
  printf '# %s: %d checks, %d failed\n' "$E2E_NAME" "$E2E_CHECKS" "$E2E_FAILED"
  if ((E2E_FAILED > 0 || E2E_CHECKS == 0)); then
    _e2e_report
    exit 1
  fi
  exit 0
}

# ------------------------------------------------------------- wine calls

# e2e_wine PROGRAM ARGS...: runs a Windows program in the scenario's prefix
# in the foreground and returns its exit code.
e2e_wine() {
  "${E2E_WINE[@]}" "$@" </dev/null
}

# Registry set-up goes through one .reg file, imported with reg.exe in one go.
E2E_REG_LINES=()

_e2e_reg_quote() {
  local text=$1
  text=${text//\\/\\\\}
  text=${text//\"/\\\"}
  printf '"%s"' "$text"
}

# e2e_reg_key PATH (below HKEY_LOCAL_MACHINE)
e2e_reg_key() { E2E_REG_LINES+=("" "[HKEY_LOCAL_MACHINE\\$1]"); }
# e2e_reg_sz NAME TEXT (ASCII)
e2e_reg_sz() { E2E_REG_LINES+=("$(_e2e_reg_quote "$1")=$(_e2e_reg_quote "$2")"); }
# e2e_reg_dword NAME NUMBER
e2e_reg_dword() { E2E_REG_LINES+=("$(_e2e_reg_quote "$1")=dword:$(printf '%08x' "$2")"); }
# e2e_reg_expand_sz NAME TEXT (ASCII): stored as REG_EXPAND_SZ.
e2e_reg_expand_sz() {
  local bytes
  bytes=$(printf '%s\0' "$2" | od -An -tx1 -v | tr -s ' \n' ',,' | sed 's/^,//; s/,$//')
  E2E_REG_LINES+=("$(_e2e_reg_quote "$1")=hex(2):$bytes")
}

# e2e_uninstall_entry N DISPLAY_NAME UNINSTALL_STRING: entry "ST5UNST #N".
e2e_uninstall_entry() {
  e2e_reg_key "$E2E_UNINSTALL_KEY\\ST5UNST #$1"
  e2e_reg_sz DisplayName "$2"
  e2e_reg_sz UninstallString "$3"
}

# Imports what the e2e_reg_* calls collected.
e2e_reg_apply() {
  ((${#E2E_REG_LINES[@]} > 0)) || return 0
  local file=$WINEPREFIX/drive_c/e2e/setup.reg
  {
    printf 'REGEDIT4\r\n'
    printf '%s\r\n' "${E2E_REG_LINES[@]}"
    printf '\r\n'
  } >"$file"
  e2e_wine reg import 'C:\e2e\setup.reg' >"$E2E_DIR/reg-import.log" 2>&1 ||
    { cat "$E2E_DIR/reg-import.log"; e2e_die "reg import failed"; }
  E2E_REG_LINES=()
}

e2e_delete_uninstall_key() {
  e2e_wine reg delete "HKLM\\$E2E_UNINSTALL_KEY" /f >"$E2E_DIR/reg-delete.log" 2>&1 ||
    { cat "$E2E_DIR/reg-delete.log"; e2e_die "reg delete failed"; }
  if e2e_wine reg query "HKLM\\$E2E_UNINSTALL_KEY" >/dev/null 2>&1; then
    e2e_die "the Uninstall key is still there"
  fi
}

# e2e_deny_uninstall_write: Everyone loses the write rights on the Uninstall
# key for as long as this scenario's wineserver runs.
e2e_deny_uninstall_write() {
  local output status=0
  output=$(e2e_wine "$E2E_TOOLS/deny_key_write.exe" "$E2E_UNINSTALL_KEY" 2>&1) || status=$?
  e2e_log "# deny_key_write: $output"
  case $status in
    0) ;;
    3) e2e_die "Wine did not enforce the key's DACL" ;;
    *) e2e_die "deny_key_write failed ($status)" ;;
  esac
}

# e2e_fake_uninstaller WINDOWS_PATH: puts the recording stand-in there.
e2e_fake_uninstaller() {
  local unix_path
  unix_path=$(e2e_unix_path "$1")
  mkdir -p "$(dirname "$unix_path")"
  cp "$E2E_TOOLS/record_args.exe" "$unix_path"
}

# e2e_unix_path 'C:\...': the file's place in the scenario's prefix.
e2e_unix_path() {
  local path=$1
  [[ "${path:0:3}" == "C:\\" || "${path:0:3}" == "c:\\" ]] || e2e_die "not a C: path: $path"
  path=${path:3}
  printf '%s/drive_c/%s' "$WINEPREFIX" "${path//\\//}"
}

# The command line that the fake uninstaller at WINDOWS_PATH was started
# with, after waiting for it to write it; empty when it never ran.
e2e_recorded_command_line() {
  local file
  file=$(e2e_unix_path "$1").cmdline
  local deadline=$((SECONDS + E2E_REACT_WAIT))
  while [[ ! -f "$file" ]] && ((SECONDS < deadline)); do sleep 0.1; done
  [[ -f "$file" ]] && cat "$file"
}

# How the fake uninstaller at WINDOWS_PATH was asked to show its window,
# "flags=0x1 show=1" for SW_SHOWNORMAL; read after its command line.
e2e_recorded_show() {
  local file
  file=$(e2e_unix_path "$1").show
  [[ -f "$file" ]] && cat "$file"
}

# Did the fake uninstaller at WINDOWS_PATH run, or is it running? Its
# process exists from the moment the start returns, before it writes its
# record, so a process of this prefix with that program counts too.
e2e_was_started() {
  [[ -f "$(e2e_unix_path "$1").cmdline" ]] && return 0
  local pid
  for pid in $(pgrep -f -- "${1##*\\}" 2>/dev/null); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}

e2e_shortcut_path() { printf '%s/%s/%s' "$WINEPREFIX" "$E2E_SHORTCUT_DIR" "$E2E_SHORTCUT_NAME"; }

e2e_create_shortcut() {
  mkdir -p "$WINEPREFIX/$E2E_SHORTCUT_DIR"
  printf 'L\0\0\0stand-in for the autostart shortcut of Quarbelt\n' >"$(e2e_shortcut_path)"
}

# e2e_shortcut_attrib +h|+r...: sets the shortcut's file attributes with
# Wine's attrib (hidden is kept in an extended attribute of the file,
# read-only in its permission bits) and checks that they took.
e2e_shortcut_attrib() {
  local windows_path="C:\\windows\\Start Menu\\Programs\\Startup\\$E2E_SHORTCUT_NAME"
  local script=$WINEPREFIX/drive_c/e2e/attrib.cmd flag letter output letters
  {
    printf '@echo off\r\n'
    printf 'attrib %s "%s"\r\n' "$*" "$windows_path"
    printf 'attrib "%s"\r\n' "$windows_path"
  } >"$script"
  output=$(e2e_wine cmd /c 'C:\e2e\attrib.cmd' 2>&1 | tr -d '\r')
  letters=${output%%C:*}
  for flag in "$@"; do
    letter=${flag#+}
    [[ "$letters" == *"${letter^^}"* ]] || e2e_die "attrib $flag did not take: $output"
  done
}

e2e_shortcut_exists() { [[ -f "$(e2e_shortcut_path)" ]]; }
e2e_shortcut_absent() { [[ ! -e "$(e2e_shortcut_path)" ]]; }

# ------------------------------------------------------------ the program

# Starts tamsel.exe in the background and waits for its window.
e2e_start_program() {
  (cd "$WINEPREFIX/drive_c/setup" && WINEDEBUG=$E2E_PROGRAM_WINEDEBUG exec "${E2E_WINE[@]}" 'C:\setup\tamsel.exe') \
    </dev/null >"$E2E_DIR/program.log" 2>&1 &
  E2E_PROGRAM_PID=$!
  E2E_EXIT=
  e2e_wait_window
}

e2e_wait_window() {
  local deadline=$((SECONDS + E2E_WINDOW_WAIT))
  E2E_WINDOW=
  while ((SECONDS < deadline)); do
    E2E_WINDOW=$(xdotool search --onlyvisible --name "^${E2E_CAPTION}\$" 2>/dev/null | head -n 1)
    [[ -n "$E2E_WINDOW" ]] && return 0
    if ! kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; then
      local status=0
      wait "$E2E_PROGRAM_PID" || status=$?
      E2E_PROGRAM_PID=
      e2e_die "tamsel.exe ended ($status) before its window showed (its Wine messages: program.log below)"
    fi
    sleep 0.1
  done
  e2e_die "no window \"$E2E_CAPTION\" within ${E2E_WINDOW_WAIT}s"
}

e2e_program_running() { [[ -n "$E2E_PROGRAM_PID" ]] && kill -0 "$E2E_PROGRAM_PID" 2>/dev/null; }

# e2e_wait_exit: waits for tamsel.exe to end and puts its exit code (as the
# wine loader hands it on) in E2E_EXIT; "running" when it did not end.
e2e_wait_exit() {
  local deadline=$((SECONDS + E2E_REACT_WAIT))
  while e2e_program_running && ((SECONDS < deadline)); do sleep 0.1; done
  if e2e_program_running; then
    E2E_EXIT=running
    return
  fi
  local status=0
  wait "$E2E_PROGRAM_PID" || status=$?
  E2E_EXIT=$status
  E2E_PROGRAM_PID=
}

# e2e_inspect [CAPTION]: the inspector's report of the window (the
# program's, or the one with that caption), in $E2E_DIR/inspect.txt and on
# stdout. Fails when it finds no window.
e2e_inspect() {
  e2e_wine "$E2E_TOOLS/window_probe.exe" "${1:-$E2E_CAPTION}" >"$E2E_DIR/inspect.txt" 2>"$E2E_DIR/inspect.err" || return 1
  cat "$E2E_DIR/inspect.txt"
}

# Says on stderr, which the checks leave alone, why a window check failed.
_e2e_explain() {
  {
    printf '#   %s\n' "$1"
    if e2e_program_running; then
      printf '#   tamsel.exe is still running\n'
    else
      printf '#   tamsel.exe is no longer running\n'
    fi
    sed 's/^/#   inspect: /' "$E2E_DIR/inspect.txt" "$E2E_DIR/inspect.err" 2>/dev/null
  } >&2
}

# e2e_field LINE NAME: the value of NAME=... in a line of the inspector.
# Quoted values come back with their quotes and escapes, as printed.
e2e_field() {
  local line=$1 name=$2
  if [[ "$line" =~ (^|[[:space:]])$name=(\"([^\"\\]|\\.)*\") ]]; then
    printf '%s' "${BASH_REMATCH[2]}"
  elif [[ "$line" =~ (^|[[:space:]])$name=([^[:space:]]*) ]]; then
    printf '%s' "${BASH_REMATCH[2]}"
  fi
}

# e2e_child_with_text QUOTED_TEXT: the inspector's line of the child whose
# text is exactly that (quoted and escaped as the inspector prints it).
e2e_child_with_text() {
  local line
  while IFS= read -r line; do
    [[ "$line" == child* ]] || continue
    if [[ "$(e2e_field "$line" text)" == "$1" ]]; then
      printf '%s' "$line"
      return 0
    fi
  done <"$E2E_DIR/inspect.txt"
  return 1
}

# e2e_message_is DESCRIPTION QUOTED_TEXT: the window shows that message, in
# a Static child whose text is exactly that.
e2e_message_is() {
  local line
  if ! e2e_inspect >/dev/null; then
    e2e_fail "$1" "window_probe.exe found no window"
    _e2e_explain "no window to read the message from"
  elif line=$(e2e_child_with_text "$2") && [[ "$(e2e_field "$line" class)" == '"Static"' ]]; then
    e2e_pass "$1"
  else
    e2e_fail "$1" "no Static child with text $2"
    _e2e_explain "children as found:"
  fi
}

# e2e_press HOW: presses the button. mouse: the pointer moves to the
# button's centre and clicks; enter, space, alt+c: the key goes to the
# window, where the button has the focus.
e2e_press() {
  case $1 in
    mouse)
      e2e_inspect >/dev/null || { _e2e_explain "no window to click"; e2e_die "no window to click"; }
      local line rect x y w h
      line=$(e2e_child_with_text '"&Continue"') || e2e_die "no child with text \"&Continue\""
      rect=$(e2e_field "$line" rect)
      IFS=, read -r x y w h <<<"$rect"
      _e2e_pointer_to $((x + w / 2)) $((y + h / 2))
      xdotool click 1
      ;;
    enter) e2e_key Return ;;
    space) e2e_key space ;;
    alt+c) e2e_key alt+c ;;
    *) e2e_die "unknown way to press: $1" ;;
  esac
}

# e2e_click_child QUOTED_TEXT [CAPTION]: a mouse click on the centre of the
# child with that text, of the program's window or the one with that
# caption.
e2e_click_child() {
  e2e_inspect "${2:-$E2E_CAPTION}" >/dev/null || { _e2e_explain "no window to click"; e2e_die "no window to click"; }
  local line x y w h
  line=$(e2e_child_with_text "$1") || e2e_die "no child with text $1"
  IFS=, read -r x y w h <<<"$(e2e_field "$line" rect)"
  _e2e_pointer_to $((x + w / 2)) $((y + h / 2))
  xdotool click 1
}

# Moves the pointer and waits until it is there. (mousemove --sync waits for
# a motion, and there is none when the pointer already stands there.)
_e2e_pointer_to() {
  local X='' Y='' SCREEN='' WINDOW=''
  eval "$(xdotool getmouselocation --shell)"
  [[ "$X,$Y" == "$1,$2" ]] || xdotool mousemove --sync "$1" "$2"
}

# e2e_key KEY: sends the key (xdotool's name) to the window with
# XSendEvent. When the key ends the program at key-down, the window is gone
# before the key-up is sent and xdotool reports BadWindow; that is kept out
# of the test's output.
e2e_key() {
  xdotool key --window "$E2E_WINDOW" "$1" 2>>"$E2E_DIR/xdotool.log" || true
}

# e2e_wait_message QUOTED_TEXT: waits until a child shows that text (the
# click's work is done on the program's thread after the press arrives).
e2e_wait_message() {
  local deadline=$((SECONDS + E2E_REACT_WAIT))
  while ((SECONDS < deadline)); do
    if ! e2e_program_running; then
      _e2e_explain "the program ended while a message was awaited"
      return 1
    fi
    if e2e_inspect >/dev/null && e2e_child_with_text "$1" >/dev/null; then
      return 0
    fi
    sleep 0.2
  done
  _e2e_explain "no child with text $1 within ${E2E_REACT_WAIT}s"
  return 1
}

# e2e_screenshot FILE: the whole screen.
e2e_screenshot() {
  import -window root "$1" 2>/dev/null || e2e_die "screenshot failed"
}

# e2e_pixels FILE X,Y...: "r,g,b" of each pixel, one per line.
e2e_pixels() {
  local file=$1 point format=
  shift
  for point in "$@"; do
    format+="%[fx:int(255*p{${point}}.r+0.5)],%[fx:int(255*p{${point}}.g+0.5)],%[fx:int(255*p{${point}}.b+0.5)]\n"
  done
  convert "$file" -format "$format" info:
}

# ------------------------------------------------- switches, /wait and /log

# The message the window shows while /wait waits, as the inspector prints it.
readonly E2E_MSG_WAITING='"\nWaiting for the previous version'"'"'s uninstaller to finish...\n\nSetup continues when it is done."'
# Where the relaunching stand-in keeps its state (see
# relaunching_uninstaller.cpp), as Windows and as this machine name it.
readonly E2E_UNINSTALLER_STATE='C:\e2e\uninstaller'
# The name of the copy the stand-in starts from the temporary folder.
readonly E2E_UNINSTALLER_COPY=quarbelt-uninstall-copy.exe

# e2e_launch_program ARGUMENTS...: starts tamsel.exe with these arguments in
# the background and returns at once; nothing is waited for (with /silent
# there is no window to wait for). Wine's messages are added to
# program.log, so that a scenario may run the program more than once.
e2e_launch_program() {
  (cd "$WINEPREFIX/drive_c/setup" && WINEDEBUG=$E2E_PROGRAM_WINEDEBUG exec "${E2E_WINE[@]}" 'C:\setup\tamsel.exe' "$@") \
    </dev/null >>"$E2E_DIR/program.log" 2>&1 &
  E2E_PROGRAM_PID=$!
  E2E_EXIT=
}

# e2e_start_program_with ARGUMENTS...: as e2e_start_program, with
# arguments: starts tamsel.exe and waits for its window (or, where the
# program shows a message box instead, for the box: it has the same
# caption).
e2e_start_program_with() {
  e2e_launch_program "$@"
  e2e_wait_window
}

# e2e_run_silently DESCRIPTION ARGUMENTS...: starts tamsel.exe with these
# arguments and, for as long as it runs, looks again and again for any
# window of it: none may exist, shown or hidden (window_probe.exe finds
# hidden windows by their caption too) and none may be on the X screen.
# Waits for the end; the exit code is in E2E_EXIT afterwards.
e2e_run_silently() {
  local description=$1 seen='' looks=0
  shift
  e2e_launch_program "$@"
  local deadline=$((SECONDS + E2E_REACT_WAIT))
  while e2e_program_running && ((SECONDS < deadline)); do
    looks=$((looks + 1))
    if [[ -n "$(xdotool search --name "^${E2E_CAPTION}\$" 2>/dev/null)" ]]; then
      seen="an X window named \"$E2E_CAPTION\""
    elif e2e_wine "$E2E_TOOLS/window_probe.exe" >"$E2E_DIR/inspect.txt" 2>/dev/null; then
      seen="a window: $(head -n 1 "$E2E_DIR/inspect.txt")"
    fi
    [[ -n "$seen" ]] && break
    sleep 0.1
  done
  if [[ -n "$seen" ]]; then
    e2e_fail "$description" "found $seen"
  else
    e2e_pass "$description ($looks looks)"
  fi
  e2e_wait_exit
}

# e2e_relaunching_uninstaller WINDOWS_PATH: puts the stand-in that copies
# itself to %TEMP%, starts the copy and ends, at WINDOWS_PATH. Its entry's
# UninstallString passes it --state="$E2E_UNINSTALLER_STATE" and, for the
# copy to delete the entry, --remove-entry=N.
e2e_relaunching_uninstaller() {
  local unix_path
  unix_path=$(e2e_unix_path "$1")
  mkdir -p "$(dirname "$unix_path")" "$(e2e_unix_path "$E2E_UNINSTALLER_STATE")"
  cp "$E2E_TOOLS/relaunching_uninstaller.exe" "$unix_path"
}

# e2e_uninstaller_state NAME: the stand-in's state file NAME on this
# machine (original.cmdline, copy.running, copy.done, release).
e2e_uninstaller_state() { printf '%s/%s' "$(e2e_unix_path "$E2E_UNINSTALLER_STATE")" "$1"; }

e2e_uninstaller_has() { [[ -f "$(e2e_uninstaller_state "$1")" ]]; }

# e2e_wait_uninstaller NAME: waits until the stand-in has written NAME.
e2e_wait_uninstaller() {
  local deadline=$((SECONDS + E2E_REACT_WAIT))
  while ! e2e_uninstaller_has "$1" && ((SECONDS < deadline)); do sleep 0.1; done
  e2e_uninstaller_has "$1"
}

# Lets the stand-in's copy go on with its uninstall and end.
e2e_release_uninstaller() { : >"$(e2e_uninstaller_state release)"; }

# e2e_process_running NAME: whether a process of this scenario's prefix
# runs the program NAME (its file name).
e2e_process_running() {
  local pid
  for pid in $(pgrep -f -- "$1" 2>/dev/null); do
    tr '\0' '\n' 2>/dev/null <"/proc/$pid/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}

# e2e_entry_exists N: whether "ST5UNST #N" is in the machine's Uninstall key.
e2e_entry_exists() { e2e_wine reg query "HKLM\\$E2E_UNINSTALL_KEY\\ST5UNST #$1" >/dev/null 2>&1; }

# e2e_window_field NAME: NAME=... of the window line of the inspector's
# last report.
e2e_window_field() { e2e_field "$(grep -m1 '^window ' "$E2E_DIR/inspect.txt")" "$1"; }

# e2e_wait_until COMMAND...: waits until the command succeeds, at most
# E2E_REACT_WAIT seconds; answers whether it did.
e2e_wait_until() {
  local deadline=$((SECONDS + E2E_REACT_WAIT))
  until "$@" >/dev/null 2>&1; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# e2e_child_with_text_containing TEXT: the inspector's line of the first
# child whose (escaped) text contains TEXT.
e2e_child_with_text_containing() {
  local line
  while IFS= read -r line; do
    [[ "$line" == child* && "$(e2e_field "$line" text)" == *"$1"* ]] && { printf '%s' "$line"; return 0; }
  done <"$E2E_DIR/inspect.txt"
  return 1
}

e2e_process_gone() { ! e2e_process_running "$1"; }

# e2e_box_shown: whether the inspector finds a message box (a dialog of
# class #32770) with the program's caption; its report stays in inspect.txt.
e2e_box_shown() {
  e2e_inspect >/dev/null && [[ "$(e2e_window_field class)" == '"#32770"' ]]
}

# e2e_wait_exit_within SECONDS: as e2e_wait_exit, for a program that may
# rightly run that long (a /wait with a limit).
e2e_wait_exit_within() {
  local deadline=$((SECONDS + $1))
  while e2e_program_running && ((SECONDS < deadline)); do sleep 0.1; done
  e2e_wait_exit
}

# e2e_print_file TITLE FILE: the file's lines in the test's output (a log
# of the program, for a look at a run), CRs removed.
e2e_print_file() {
  local line
  e2e_log "# $1:"
  while IFS= read -r line; do e2e_log "#   ${line%$'\r'}"; done <"$2"
}

# ------------------------------------------------------ windows on screen

# e2e_watch_windows_start: from now on, notes every window that is mapped
# on the X screen (a window a person would see), once each, in
# $E2E_DIR/windows.seen: its X id, name, class and geometry, separated by
# tabs; until e2e_watch_windows_stop.
e2e_watch_windows_start() {
  local seen=$E2E_DIR/windows.seen
  : >"$seen"
  # xdotool's search also answers the root window at times: it is no
  # window that appears.
  local root
  root=$(xwininfo -root 2>/dev/null | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
  (
    while :; do
      for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
        ((id == root)) && continue
        grep -q "^$id"$'\t' "$seen" && continue
        printf '%s\t%s\t%s %s\n' "$id" "$(xdotool getwindowname "$id" 2>/dev/null)" \
          "$(xprop -id "$id" WM_CLASS 2>/dev/null)" "$(xwininfo -id "$id" 2>/dev/null | grep -o -- '-geometry .*')" \
          >>"$seen"
      done
      sleep 0.1
    done
  ) </dev/null >/dev/null 2>&1 &
  E2E_WATCHER_PID=$!
}

e2e_watch_windows_stop() {
  [[ -n "$E2E_WATCHER_PID" ]] || return 0
  kill "$E2E_WATCHER_PID" 2>/dev/null || true
  wait "$E2E_WATCHER_PID" 2>/dev/null || true
  E2E_WATCHER_PID=
}

# e2e_windows_seen: the windows the watcher saw, each as its name in quotes
# with its class and geometry, on one line; empty when it saw none.
e2e_windows_seen() {
  awk -F'\t' '{ printf "%s\"%s\" (%s)", (NR > 1 ? "; " : ""), $2, $3 }' "$E2E_DIR/windows.seen" 2>/dev/null
}

# e2e_windows_seen_with_area: the same, less the windows of one pixel: Wine
# maps a window of no size as a 1x1 X window (the hidden main window of an
# Inno setup's wizard process, which a /VERYSILENT run shows at no size),
# and nobody sees it.
e2e_windows_seen_with_area() {
  awk -F'\t' '$3 !~ /-geometry 1x1[+-]/ { printf "%s\"%s\" (%s)", (n++ ? "; " : ""), $2, $3 }' "$E2E_DIR/windows.seen" 2>/dev/null
}

# e2e_window_seen REGEX: whether the watcher saw a window whose name matches.
e2e_window_seen() { cut -f2 "$E2E_DIR/windows.seen" 2>/dev/null | grep -qE -- "$1"; }

# e2e_x_window REGEX: the id of a mapped X window whose name matches.
e2e_x_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 | grep .; }

# ------------------------------------------------------------ NSIS setups

# The setups that make_setups.sh builds from tests/e2e/nsis: the previous
# version (quarbelt-2.4*.exe, registered as "ST5UNST #7") and the new one
# (quarbelt-3.0.exe, the guide's example). Both install here; the new
# version registers as "Uninstall\Quarbelt".
readonly E2E_NSIS_ENTRY=7
# A scenario may install it elsewhere: it sets E2E_QUARBELT_DIR before it
# sources this file, and e2e_install_old passes the folder on (/D=).
E2E_QUARBELT_DIR_GIVEN=${E2E_QUARBELT_DIR:+1}
readonly E2E_QUARBELT_DIR=${E2E_QUARBELT_DIR:-'C:\Program Files\Quarbelt'}
readonly E2E_QUARBELT_UNINSTALLER="$E2E_QUARBELT_DIR\\uninstall.exe"
# The previous version's files, below E2E_QUARBELT_DIR.
readonly E2E_OLD_FILES=(quarbelt.exe readme.txt 'plugins\legacy.dat' uninstall.exe)
# Its uninstaller's window: "Quarbelt 2.4 Uninstall: Confirmation" and so on.
readonly E2E_OLD_UNINSTALLER_CAPTION='Quarbelt 2.4 Uninstall'
E2E_SETUP_EXIT=

# e2e_run_setup NAME ARGUMENTS...: runs the setup NAME of E2E_NSIS_SETUPS
# from C:\setup with these arguments and waits for it; its exit code is in
# E2E_SETUP_EXIT afterwards. e2e_run_setup NAME cmd-line TEXT: the same with
# TEXT as the rest of the command line, exactly as written.
e2e_run_setup() {
  local name=$1
  shift
  [[ -f "${E2E_NSIS_SETUPS:-}/$name" ]] || e2e_die "no NSIS setup $name in ${E2E_NSIS_SETUPS:-(E2E_NSIS_SETUPS is not set)}"
  cp "$E2E_NSIS_SETUPS/$name" "$WINEPREFIX/drive_c/setup/$name"
  E2E_SETUP_EXIT=0
  if [[ ${1:-} == cmd-line ]]; then
    (cd "$WINEPREFIX/drive_c/setup" && e2e_wine cmd /c "C:\\setup\\$name $2") >>"$E2E_DIR/setup.log" 2>&1 ||
      E2E_SETUP_EXIT=$?
    return
  fi
  (cd "$WINEPREFIX/drive_c/setup" && e2e_wine "C:\\setup\\$name" "$@") >>"$E2E_DIR/setup.log" 2>&1 ||
    E2E_SETUP_EXIT=$?
}

# e2e_install_old [VARIANT]: installs the previous version with its setup
# quarbelt-2.4VARIANT.exe (-failing, -no-quiet), silently, and makes sure
# that it is all there: its files, its shortcut and its entry.
# e2e_check_removed_at_exit LEFT_AT_EXIT [LABEL]: the previous version was
# removed while tamsel waited: exit code 0, none of its files left when
# tamsel ended (LEFT_AT_EXIT, e2e_old_files_left read at that moment), its
# entry gone, the shortcut removed. LABEL starts each check's description.
e2e_check_removed_at_exit() {
  local left=$1 label=${2:+$2: }
  e2e_check_eq "${label}exit code 0" 0 "$E2E_EXIT"
  e2e_check_eq "${label}no file of the previous version was left when tamsel ended" "" "$left"
  e2e_check_not "${label}the entry is gone" e2e_entry_exists "$E2E_NSIS_ENTRY"
  e2e_check "${label}the shortcut is removed" e2e_shortcut_absent
}

# shellcheck disable=SC2120  # the variant is optional: none is the plain one
e2e_install_old() {
  if [[ -n "$E2E_QUARBELT_DIR_GIVEN" ]]; then
    # NSIS takes /D= only last and unquoted, spaces and all: the command
    # line goes through cmd.exe, which passes it as it is (Wine would put
    # quotes around an argument with spaces).
    e2e_run_setup "quarbelt-2.4${1:-}.exe" cmd-line "/S /D=$E2E_QUARBELT_DIR"
  else
    e2e_run_setup "quarbelt-2.4${1:-}.exe" /S
  fi
  ((E2E_SETUP_EXIT == 0)) || e2e_die "the previous version's setup quarbelt-2.4${1:-}.exe ended with $E2E_SETUP_EXIT"
  [[ -z "$(e2e_old_files_missing)" ]] || e2e_die "the previous version's setup left out: $(e2e_old_files_missing)"
  e2e_shortcut_exists || e2e_die "the previous version's setup made no autostart shortcut"
  e2e_entry_exists "$E2E_NSIS_ENTRY" || e2e_die "the previous version's setup registered no ST5UNST #$E2E_NSIS_ENTRY"
  e2e_log "# Quarbelt 2.4 installed with quarbelt-2.4${1:-}.exe /S"
}

_e2e_old_files() {
  local file want=$1
  for file in "${E2E_OLD_FILES[@]}"; do
    if [[ -e "$(e2e_unix_path "$E2E_QUARBELT_DIR\\$file")" ]]; then
      [[ $want == left ]] && printf '%s ' "$file"
    else
      [[ $want == missing ]] && printf '%s ' "$file"
    fi
  done
}

# The previous version's files that are still there, or missing, as one
# line; empty when none.
e2e_old_files_left() { _e2e_old_files left; }
e2e_old_files_missing() { _e2e_old_files missing; }

# e2e_quarbelt_file NAME: the text of the installed file NAME (below
# E2E_QUARBELT_DIR), empty when there is none.
e2e_quarbelt_file() { cat "$(e2e_unix_path "$E2E_QUARBELT_DIR\\$1")" 2>/dev/null; }

# The log the guide's examples give tamsel, in the Temp folder of the user
# the setup ran as; e2e_guide_exit_code: the exit code its last line names.
e2e_guide_log() { find "$WINEPREFIX/drive_c/users" -path '*/Temp/quarbelt-tamsel.log' 2>/dev/null | head -n 1; }
e2e_guide_exit_code() { e2e_log_texts "$(e2e_guide_log)" | tail -n 1 | sed -n 's/^exit code \([0-9][0-9]*\)$/\1/p'; }

# The new version's entry, as the guide's NSIS example registers it;
# e2e_nsis_new_installed: the example's setup registered it.
readonly E2E_NSIS_NEW_KEY="HKLM\\$E2E_UNINSTALL_KEY\\Quarbelt"
e2e_nsis_new_installed() {
  e2e_wine reg query "$E2E_NSIS_NEW_KEY" /v DisplayName 2>/dev/null | tr -d '\r' | grep -q 'Quarbelt 3\.0$'
}

# e2e_check_new_version_installed LABEL: the new version's setup replaced
# the previous version: its plugins folder, entry and shortcut gone, the new
# program and readme installed. LABEL starts each check's description.
e2e_check_new_version_installed() {
  local label=$1
  e2e_check_not "$label: the old version's plugins folder is gone" \
    test -e "$(e2e_unix_path "$E2E_QUARBELT_DIR\\plugins")"
  e2e_check_not "$label: the old entry is gone" e2e_entry_exists "$E2E_NSIS_ENTRY"
  e2e_check "$label: the shortcut is removed" e2e_shortcut_absent
  e2e_check_eq "$label: the new program is installed" "Quarbelt 3.0 (stands in for the program)" \
    "$(e2e_quarbelt_file quarbelt.exe)"
  e2e_check "$label: the new readme is installed" grep -q '^Quarbelt 3\.0' \
    "$(e2e_unix_path "$E2E_QUARBELT_DIR\\readme.txt")"
}

# e2e_uninstaller_copies: the copies in %TEMP% that NSIS uninstallers
# started (each in a folder ~nsuN.tmp of the user's Temp folder).
e2e_uninstaller_copies() {
  find "$WINEPREFIX/drive_c/users" -path '*/Temp/~nsu*.tmp/*' -iname '*.exe' 2>/dev/null
}

# e2e_wait_x_window REGEX: waits (as long as for the program's window) until
# a window whose name matches is mapped; answers whether one was.
e2e_wait_x_window() {
  local deadline=$((SECONDS + E2E_WINDOW_WAIT))
  until e2e_x_window "$1" >/dev/null; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# ------------------------------------------------ work left for the restart

# Where Windows keeps the file operations that wait for the next restart:
# the value PendingFileRenameOperations (REG_MULTI_SZ) of this key, pairs
# of a source ("\??\C:\...") and a target (empty for a delete, "!\??\..."
# to replace an existing file).
readonly E2E_SESSION_MANAGER_KEY='SYSTEM\CurrentControlSet\Control\Session Manager'
# Where hold_file.exe reports and waits (see hold_file.cpp).
readonly E2E_HOLD_STATE='C:\e2e\hold'

# e2e_reg_multi_sz NAME STRING...: stored as REG_MULTI_SZ (ASCII strings;
# an empty one is kept, as the empty target of a pending delete is).
e2e_reg_multi_sz() {
  local name=$1 bytes
  shift
  bytes=$({ printf '%s\0' "$@"; printf '\0'; } | od -An -tx1 -v | tr -s ' \n' ',,' | sed 's/^,//; s/,$//')
  E2E_REG_LINES+=("$(_e2e_reg_quote "$name")=hex(7):$bytes")
}

# e2e_pending_operations: the pairs of PendingFileRenameOperations as they
# are now, one a line, "SOURCE|TARGET" as stored (TARGET empty for a
# delete); nothing when the value is missing. reg.exe prints the strings
# joined by the two characters \0.
e2e_pending_operations() {
  local joined
  joined=$(e2e_wine reg query "HKLM\\$E2E_SESSION_MANAGER_KEY" /v PendingFileRenameOperations 2>/dev/null |
    tr -d '\r' | sed -n 's/^ *PendingFileRenameOperations *REG_MULTI_SZ *//p')
  [[ -n "$joined" ]] || return 0
  # Through the environment: awk -v would take the backslashes as escapes.
  E2E_JOINED=$joined awk 'BEGIN {
    count = split(ENVIRON["E2E_JOINED"], strings, /\\0/)
    for (i = 1; i < count; i += 2) printf "%s|%s\n", strings[i], strings[i + 1]
  }'
}

# e2e_restart_log_lines: the lines tamsel's log should have for these pairs
# (stdin, as e2e_pending_operations prints them), one each: the \??\
# prefix and the target's ! dropped, a pair in the user's Temp folder
# marked as such.
e2e_restart_log_lines() {
  awk -F'|' '
    function plain(path) { sub(/^!/, "", path); sub(/^\\\?\?\\/, "", path); return path }
    function in_temp(path) { return tolower(path) ~ /^c:\\users\\[^\\]+\\temp\\/ }
    {
      source = plain($1); target = plain($2)
      temporary = in_temp(source) && (target == "" || in_temp(target))
      head = temporary ? "at restart (temporary folder, no effect on the exit code): " : "at restart: "
      if (target == "") printf "%sdelete \"%s\"\n", head, source
      else printf "%sreplace \"%s\" with \"%s\"\n", head, target, source
    }'
}

# e2e_log_restart_lines LOG_FILE: the log's lines on the work left for the
# restart ("at restart..."), without their time stamps.
e2e_log_restart_lines() { e2e_log_texts "$1" | grep '^at restart' || true; }

# Each line of tamsel's log begins with this stamp: the local time, its
# offset from UTC and the process's id, then one space.
readonly E2E_LOG_STAMP='[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} [+-][0-9]{2}:[0-9]{2} \[pid [0-9]+\] '

# e2e_log_texts LOG_FILE: the log's lines without the byte order mark,
# their stamps and their CRs; a line without a stamp stays as it is.
e2e_log_texts() { sed 's/^\xEF\xBB\xBF//' "$1" | tr -d '\r' | sed -E "s/^$E2E_LOG_STAMP//"; }

# e2e_remove_logged: runs tamsel /silent /wait=120 with its log in
# C:\e2e\tamsel.log (E2E_LOG_FILE on this machine) and waits for its end.
# Afterwards E2E_EXIT is its exit code, E2E_LEFT_AT_EXIT the previous
# version's files that were left at that moment (e2e_old_files_left), and
# $E2E_DIR/pending.txt the pending operations then (e2e_pending_operations);
# the log and those operations are printed.
E2E_LOG_FILE=
E2E_LEFT_AT_EXIT=
e2e_remove_logged() {
  e2e_launch_program /silent /wait=120 '/log=C:\e2e\tamsel.log'
  e2e_wait_exit_within 150
  # At once: the files as tamsel left them.
  E2E_LEFT_AT_EXIT=$(e2e_old_files_left)
  E2E_LOG_FILE=$WINEPREFIX/drive_c/e2e/tamsel.log
  e2e_pending_operations >"$E2E_DIR/pending.txt"
  e2e_print_file "tamsel's log" "$E2E_LOG_FILE"
  e2e_print_file "PendingFileRenameOperations when tamsel ended (source|target)" "$E2E_DIR/pending.txt"
}

# e2e_hold_file WINDOWS_PATH: from now on a process of the prefix keeps the
# file open without FILE_SHARE_DELETE (hold_file.exe), so that deleting it
# fails as for a program in use; until e2e_let_go.
e2e_hold_file() {
  local state
  state=$(e2e_unix_path "$E2E_HOLD_STATE")
  mkdir -p "$state"
  rm -f "$state"/*
  cp "$E2E_TOOLS/hold_file.exe" "$WINEPREFIX/drive_c/e2e/hold_file.exe"
  ("${E2E_WINE[@]}" 'C:\e2e\hold_file.exe' "$1" "$E2E_HOLD_STATE") </dev/null >>"$E2E_DIR/hold.log" 2>&1 &
  e2e_wait_until test -s "$state/held" || e2e_die "hold_file.exe did not report"
  [[ "$(cat "$state/held")" == held ]] || e2e_die "hold_file.exe could not open $1: $(cat "$state/held")"
  e2e_log "# $1 is held open by hold_file.exe"
}

# e2e_let_go: the holding process closes the file and ends.
e2e_let_go() {
  local state
  state=$(e2e_unix_path "$E2E_HOLD_STATE")
  : >"$state/release"
  e2e_wait_until test -s "$state/released" || e2e_die "hold_file.exe did not let go"
  e2e_wait_until e2e_process_gone hold_file.exe || e2e_die "hold_file.exe did not end"
}

# e2e_list_quarbelt TITLE: the files below E2E_QUARBELT_DIR with their
# text (each is one short line), in the test's output.
e2e_list_quarbelt() {
  local dir file name
  dir=$(e2e_unix_path "$E2E_QUARBELT_DIR")
  e2e_log "# $1: $E2E_QUARBELT_DIR"
  if [[ ! -d "$dir" ]]; then
    e2e_log "#   (no folder)"
    return
  fi
  while IFS= read -r file; do
    name=${file//\//\\}
    if [[ -d "$dir/$file" ]]; then
      e2e_log "#   $name\\"
    elif [[ $file == *.exe && $(head -c 2 "$dir/$file") == MZ ]]; then
      e2e_log "#   $name ($(stat -c %s "$dir/$file") bytes, a program)"
    else
      e2e_log "#   $name: $(head -n 1 "$dir/$file" | tr -d '\r')"
    fi
  done < <(cd "$dir" && find . -mindepth 1 | sed 's|^\./||' | sort)
}

# ------------------------------------------------- the machine before and after

# e2e_restart_wine: stops the prefix's Wine server, which writes the
# registry out into the prefix's files (system.reg, user.reg,
# userdef.reg), and starts it again with the desktop process.
e2e_restart_wine() {
  "${E2E_WINESERVER[@]}" -k </dev/null >/dev/null 2>&1 || true
  "${E2E_WINESERVER[@]}" -w </dev/null >/dev/null 2>&1 || true
  "${E2E_WINESERVER[@]}" -p </dev/null >/dev/null 2>&1 || e2e_die "wineserver did not start again"
  e2e_start_desktop
}

# e2e_machine_snapshot FOLDER: what a run must not change, written into
# FOLDER after the registry was written out (e2e_restart_wine): the
# prefix's registry files as they are, the same as one line per value
# ("FILE [KEY] NAME=DATA", without the keys' time stamps) in
# registry.txt, and one line per file of the previous version's folder and
# of the shortcut, with its SHA-256, in files.txt.
e2e_machine_snapshot() {
  local folder=$1 file program_dir
  program_dir=$(e2e_unix_path "$E2E_QUARBELT_DIR")
  e2e_restart_wine
  mkdir -p "$folder"
  for file in system.reg user.reg userdef.reg; do
    cp "$WINEPREFIX/$file" "$folder/$file"
    _e2e_registry_values "$folder/$file" "$file"
  done >"$folder/registry.txt"
  (
    cd "$WINEPREFIX/drive_c" || exit 1
    find "${program_dir#"$WINEPREFIX/drive_c/"}" "${E2E_SHORTCUT_DIR#drive_c/}" -print0 2>/dev/null | sort -z |
      while IFS= read -r -d '' file; do
        if [[ -f "$file" ]]; then printf '%s %s\n' "$(sha256sum <"$file" | cut -d' ' -f1)" "$file"; else printf 'folder %s\n' "$file"; fi
      done
  ) >"$folder/files.txt"
}

# _e2e_registry_values FILE LABEL: each value of a registry file on a line
# of its own, after LABEL and its key; a value continued over several lines
# is joined. Keys without values are a line of their own.
_e2e_registry_values() {
  awk -v label="$2" '
    /^\[/ { key = $0; sub(/\] [0-9]+$/, "]", key); print label " " key; next }
    /^#/ || /^;/ || /^$/ || /^WINE REGISTRY/ { next }
    {
      line = $0
      while (line ~ /\\$/ && (getline more) > 0) { sub(/\\$/, "", line); sub(/^ +/, "", more); line = line more }
      print label " " key " " line
    }' "$1"
}

# _e2e_value_names: the lines' "FILE [KEY] NAME" parts, without the data.
_e2e_value_names() { sed -E 's/^(.*\] ("([^"\\]|\\.)*"|@))=.*$/\1/'; }

# e2e_machine_changes BEFORE AFTER [CONTROL_BEFORE CONTROL_AFTER]: the
# differences between two snapshots, empty when there are none. With a
# control pair (two snapshots with nothing run between them), the values
# that Wine itself rewrites when it starts are left out: every value that
# changed between the two controls, and always the display adapters'
# DriverDateData, the time Wine's display driver last listed them (which
# a control pair does not always catch: it is not rewritten at every
# start).
e2e_machine_changes() {
  local noise=/dev/null
  if (($# == 4)); then
    noise=$(mktemp)
    diff "$3/registry.txt" "$4/registry.txt" | sed -n 's/^[<>] //p' | _e2e_value_names | sort -u >"$noise"
  fi
  diff "$1/files.txt" "$2/files.txt"
  diff "$1/registry.txt" "$2/registry.txt" | grep '^[<>] ' | grep -v '\] "DriverDateData"=' | while IFS= read -r line; do
    grep -qxF -- "$(_e2e_value_names <<<"${line:2}")" "$noise" || printf '%s\n' "$line"
  done
  [[ $noise == /dev/null ]] || rm -f "$noise"
}

# e2e_run_watching_processes DESCRIPTION PATTERN ARGUMENTS...: as
# e2e_run_silently, and for as long as tamsel runs, looks for a process of
# this prefix whose command line matches PATTERN: none may appear.
e2e_run_watching_processes() {
  local description=$1 pattern=$2 seen='' looks=0
  shift 2
  e2e_launch_program "$@"
  local deadline=$((SECONDS + E2E_REACT_WAIT))
  while e2e_program_running && ((SECONDS < deadline)); do
    looks=$((looks + 1))
    e2e_process_running "$pattern" && seen=yes
    sleep 0.05
  done
  e2e_wait_exit
  # A process started at the end would still be there now.
  e2e_process_running "$pattern" && seen=yes
  if [[ -n "$seen" ]]; then
    e2e_fail "$description" "a process matching $pattern ran"
  else
    e2e_pass "$description ($looks looks)"
  fi
}

# ------------------------------------------------------ Inno Setup setups

# The setups that inno/make_setups.sh builds with Inno Setup's ISCC.exe
# (32-bit programs: the win32 build's scenarios only), in E2E_INNO_SETUPS:
# the previous version made with Inno Setup (quarbelt-2.4-inno.exe,
# registered as "ST5UNST #5") and the new one from the guide's Inno Setup
# example (quarbelt-3.0-inno.exe, registered as "Uninstall\Quarbelt_is1").
# Both install in E2E_QUARBELT_DIR, as the NSIS ones do.
readonly E2E_INNO_ENTRY=5
readonly E2E_INNO_NEW_KEY="HKLM\\$E2E_UNINSTALL_KEY\\Quarbelt_is1"
E2E_INNO_RUNS=0
E2E_INNO_LOG=
E2E_SETUP_PID=

# _e2e_inno_prepare NAME: copies the setup NAME into C:\setup, and names a
# new log for Inno's own record of the run: E2E_INNO_LOG on this machine,
# _E2E_INNO_WINDOWS_LOG as Windows names it (for /LOG=).
_E2E_INNO_WINDOWS_LOG=
_e2e_inno_prepare() {
  [[ -f "${E2E_INNO_SETUPS:-}/$1" ]] || e2e_die "no Inno setup $1 in ${E2E_INNO_SETUPS:-(E2E_INNO_SETUPS is not set)}"
  cp "$E2E_INNO_SETUPS/$1" "$WINEPREFIX/drive_c/setup/$1"
  E2E_INNO_RUNS=$((E2E_INNO_RUNS + 1))
  E2E_INNO_LOG=$WINEPREFIX/drive_c/e2e/inno-$E2E_INNO_RUNS.log
  _E2E_INNO_WINDOWS_LOG="C:\\e2e\\inno-$E2E_INNO_RUNS.log"
}

# e2e_run_inno_setup NAME ARGUMENTS...: runs the setup NAME of
# E2E_INNO_SETUPS from C:\setup with these arguments and its own log, and
# waits for it; its exit code is in E2E_SETUP_EXIT afterwards, its log in
# E2E_INNO_LOG.
e2e_run_inno_setup() {
  local name=$1
  shift
  _e2e_inno_prepare "$name"
  E2E_SETUP_EXIT=0
  (cd "$WINEPREFIX/drive_c/setup" && e2e_wine "C:\\setup\\$name" "$@" "/LOG=$_E2E_INNO_WINDOWS_LOG") \
    >>"$E2E_DIR/setup.log" 2>&1 || E2E_SETUP_EXIT=$?
}

# e2e_launch_inno_setup NAME ARGUMENTS...: the same in the background, for
# a scenario that drives its wizard; E2E_SETUP_PID is its process.
e2e_launch_inno_setup() {
  local name=$1
  shift
  _e2e_inno_prepare "$name"
  E2E_SETUP_EXIT=
  (cd "$WINEPREFIX/drive_c/setup" && exec "${E2E_WINE[@]}" "C:\\setup\\$name" "$@" "/LOG=$_E2E_INNO_WINDOWS_LOG") \
    </dev/null >>"$E2E_DIR/setup.log" 2>&1 &
  E2E_SETUP_PID=$!
}

# e2e_wait_setup_exit SECONDS: waits for the setup of e2e_launch_inno_setup
# to end; its exit code, or "running", is in E2E_SETUP_EXIT afterwards.
e2e_wait_setup_exit() {
  local deadline=$((SECONDS + $1)) status=0
  while kill -0 "$E2E_SETUP_PID" 2>/dev/null && ((SECONDS < deadline)); do sleep 0.1; done
  if kill -0 "$E2E_SETUP_PID" 2>/dev/null; then
    E2E_SETUP_EXIT=running
    return
  fi
  wait "$E2E_SETUP_PID" || status=$?
  E2E_SETUP_EXIT=$status
  E2E_SETUP_PID=
}

# e2e_inno_new_installed: the new version's setup registered it.
e2e_inno_new_installed() {
  e2e_wine reg query "$E2E_INNO_NEW_KEY" /v DisplayName 2>/dev/null | tr -d '\r' | grep -q 'Quarbelt 3\.0$'
}

# e2e_guide_inno_message CODE: the message the guide's Inno Setup example
# stops the setup with for tamsel's exit code CODE, as the example was
# compiled: its first Result := '...' (or Result := NAME, NAME a constant
# = '...') after the case label CODE and before the next label, with
# Pascal's doubled quotes undone; nothing for a code that goes on. A label
# names the codes as the example does, {#TAMSEL_EXIT_...} of the include
# file beside it, or as numbers.
e2e_guide_inno_message() {
  awk -v code="$1" '
    function unquoted(text) { gsub(/\x27\x27/, "\x27", text); return text }
    FNR == NR { if ($1 == "#define" && $2 ~ /^TAMSEL_EXIT_/) number["{#" $2 "}"] = $3; next }
    {
      line = $0
      for (name in number) { while ((at = index(line, name)) > 0) line = substr(line, 1, at - 1) number[name] substr(line, at + length(name)) }
    }
    match(line, /^[[:space:]]*[A-Za-z_][A-Za-z0-9_]* = \x27.*\x27;/) {
      name = line; sub(/^[[:space:]]*/, "", name); sub(/ = .*/, "", name)
      text = line; sub(/^[^\x27]*\x27/, "", text); sub(/\x27;[[:space:]]*$/, "", text)
      constant[name] = unquoted(text)
    }
    { label = (line ~ /^[[:space:]]*[0-9]+(, [0-9]+)*:/) }
    found && label { exit }
    !found && label && line ~ "^[[:space:]]*([0-9]+, )*" code "(, [0-9]+)*:" { found = 1 }
    found && match(line, /Result := \x27.*\x27;/) { print unquoted(substr(line, RSTART + 11, RLENGTH - 13)); exit }
    found && match(line, /Result := [A-Za-z_][A-Za-z0-9_]*;/) { print constant[substr(line, RSTART + 10, RLENGTH - 11)]; exit }
  ' "$E2E_INNO_SETUPS/tamsel_exit_codes.iss" "$E2E_INNO_SETUPS/guide_example.iss"
}

# ------------------------------------------- the previous version's program

# quarbelt-2.4-tray.exe installs tray_program.exe as its program qbtray.exe;
# it reports and waits in E2E_TRAY_STATE (see tray_program.cpp).
readonly E2E_TRAY_STATE='C:\e2e\tray'
readonly E2E_TRAY="$E2E_QUARBELT_DIR\\qbtray.exe"

# e2e_start_tray [/refuse | /no-window]: starts qbtray.exe from the install
# folder and waits until it holds its file.
e2e_start_tray() {
  local state
  state=$(e2e_unix_path "$E2E_TRAY_STATE")
  rm -rf "$state"
  mkdir -p "$state"
  ("${E2E_WINE[@]}" "$E2E_TRAY" "$E2E_TRAY_STATE" "$@") </dev/null >>"$E2E_DIR/tray.log" 2>&1 &
  e2e_wait_until test -s "$state/running" || e2e_die "qbtray.exe did not report"
  [[ "$(cat "$state/running")" == running* ]] || e2e_die "qbtray.exe: $(cat "$state/running")"
  e2e_log "# $E2E_TRAY runs ($*)"
}

# e2e_tray_asked: what qbtray.exe answered when asked to close (agreed,
# refused), empty when it was not asked.
e2e_tray_asked() { cat "$(e2e_unix_path "$E2E_TRAY_STATE")/asked" 2>/dev/null; }
e2e_tray_ended() { [[ -f "$(e2e_unix_path "$E2E_TRAY_STATE")/ended" ]]; }

# e2e_release_tray: qbtray.exe lets go of its file and ends.
e2e_release_tray() {
  : >"$(e2e_unix_path "$E2E_TRAY_STATE")/release"
  e2e_wait_until e2e_tray_ended || e2e_die "qbtray.exe did not end when let go"
}

# ------------------------------------------------- an Inno setup's wizard

# The new version's wizard, as Inno Setup captions it.
readonly E2E_INNO_WIZARD='Setup - Quarbelt version 3.0'

# _e2e_wizard_child QUOTED_TEXT: the inspector's line of the wizard's
# visible child whose text is exactly that, from a fresh look.
_e2e_wizard_child() {
  e2e_inspect "$E2E_INNO_WIZARD" >/dev/null || return 1
  local line
  while IFS= read -r line; do
    [[ "$line" == child* && "$(e2e_field "$line" visible)" == 1 && "$(e2e_field "$line" text)" == "$1" ]] || continue
    printf '%s' "$line"
    return 0
  done <"$E2E_DIR/inspect.txt"
  return 1
}

# e2e_wizard_shows QUOTED_TEXT: the wizard shows a child with that text.
e2e_wizard_shows() { _e2e_wizard_child "$1" >/dev/null; }

# e2e_wizard_click QUOTED_TEXT: a mouse click on the centre of the
# wizard's visible child with that text (a button, a radio button).
e2e_wizard_click() {
  local line x y w h
  line=$(_e2e_wizard_child "$1") || e2e_die "the wizard shows no $1"
  IFS=, read -r x y w h <<<"$(e2e_field "$line" rect)"
  _e2e_pointer_to $((x + w / 2)) $((y + h / 2))
  xdotool click 1
}
