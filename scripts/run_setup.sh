# shellcheck shell=bash
# Sourced, not run. run_setup NAME: runs scripts/setup, keeping its output
# back while it succeeds. When it fails, everything it printed is shown
# (its own lines, then its errors and apt's) and the caller ends with exit
# code 1 and one last line on standard error: "NAME: set-up failed: " and
# setup's reason, or, when setup gave none, its exit code.
run_setup() {
  local name=$1 out err status=0 reason
  if ! out=$(mktemp) || ! err=$(mktemp); then
    printf '%s: set-up failed: no temporary file could be made (mktemp)\n' "$name" >&2
    exit 1
  fi
  bash "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/setup" </dev/null >"$out" 2>"$err" || status=$?
  if ((status == 0)); then
    rm -f "$out" "$err"
    return 0
  fi
  cat "$out" "$err" >&2
  reason=$(grep -v '^[[:space:]]*$' "$err" | tail -n 1)
  rm -f "$out" "$err"
  if [[ "$reason" == "setup: "* ]]; then
    reason=${reason#setup: }
  else
    reason="scripts/setup ended with exit code $status without saying why (its output is above)"
  fi
  printf '%s: set-up failed: %s\n' "$name" "$reason" >&2
  exit 1
}
