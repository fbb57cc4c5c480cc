#!/usr/bin/env bash
# Two runs writing one log whose path has spaces. The first, /silent /wait:
# the relaunched copy ends without removing the entry (a cancelled or failed
# uninstall), so everything has ended but the entry is still there: 6. The
# second, /wait=2 in the window: the copy is held, the time runs out: 7,
# before the copy ends; the copy still finishes afterwards. The log keeps
# the first run's lines and adds the second's, every line stamped, with
# CRLF line ends; the first run made it, so it alone wrote the byte order
# mark at its start. Both run in Nepal's time zone, 5:45 ahead of UTC
# (Wine takes the zone from TZ): every stamp says so.
source "$(dirname "$0")/lib.sh"
e2e_begin wait_outcomes_logged
export TZ=Asia/Kathmandu

uninstaller='C:\Quarbelt\uninstall.exe'
log_switch='/log=C:\My Logs\tamsel run.log'
e2e_relaunching_uninstaller "$uninstaller"
e2e_uninstall_entry 4 'Quarbelt' "$uninstaller /S --state=$E2E_UNINSTALLER_STATE"
e2e_reg_apply
mkdir -p "$WINEPREFIX/drive_c/My Logs"
log_file="$WINEPREFIX/drive_c/My Logs/tamsel run.log"

# The copy may end at once.
e2e_release_uninstaller
e2e_run_silently "/silent /wait shows no window" /silent /wait "$log_switch"
e2e_check_eq "everything ended, the entry is still there: exit code 6" 6 "$E2E_EXIT"
e2e_check "the copy ran and finished" e2e_uninstaller_has copy.done
e2e_check "the entry is still there" e2e_entry_exists 4
first_run=$(cat "$log_file" 2>/dev/null)
e2e_check "the first run wrote its log" test -n "$first_run"

# Held this time.
rm -f "$(e2e_uninstaller_state release)" "$(e2e_uninstaller_state copy.running)" \
  "$(e2e_uninstaller_state copy.done)"
e2e_start_program_with /wait=2 "$log_switch"
e2e_press enter
e2e_check "the uninstaller's copy runs" e2e_wait_until e2e_uninstaller_has copy.running
e2e_wait_exit
e2e_check_eq "the time ran out: exit code 7" 7 "$E2E_EXIT"
e2e_check_not "the copy had not finished when the program ended" e2e_uninstaller_has copy.done
e2e_check "the copy still runs, nothing was killed" e2e_process_running "$E2E_UNINSTALLER_COPY"
e2e_release_uninstaller
e2e_check "the copy finishes afterwards" e2e_wait_until e2e_uninstaller_has copy.done

log=$(cat "$log_file")
e2e_log "# the log after both runs:"
while IFS= read -r line; do e2e_log "#   $line"; done <<<"$log"
e2e_check_eq "the first run's lines stay at the log's start" "$first_run" "${log:0:${#first_run}}"
e2e_check_eq "the log begins with UTF-8's byte order mark, once" "efbbbf 1" \
  "$(head -c 3 "$log_file" | od -An -tx1 | tr -d ' \n') $(grep -c $'\xEF\xBB\xBF' "$log_file")"
lines_file=$E2E_DIR/log_lines.txt
tail -c +4 "$log_file" >"$lines_file"
# shellcheck disable=SC2016  # $1 is the inner shell's
e2e_check "every line ends with CR LF" bash -c '! grep -qv $'"'"'\r$'"'"' "$1"' _ "$lines_file"
# shellcheck disable=SC2016  # $1 is the inner shell's
e2e_check "every line begins with a time stamp, its offset from UTC and the process id" \
  bash -c '! grep -qvE "^$2" "$1"' _ "$lines_file" "$E2E_LOG_STAMP"
e2e_check_eq "every stamp has the zone's offset" "$(wc -l <"$lines_file")" \
  "$(grep -cE '^[0-9-]{10} [0-9:.]{12} \+05:45 \[pid ' "$lines_file")"
# Wine hands the program its own path in quotes.
e2e_check_eq "two runs, each naming its command line" \
  "\"C:\\setup\\tamsel.exe\" /silent /wait \"$log_switch\"|\"C:\\setup\\tamsel.exe\" /wait=2 \"$log_switch\"" \
  "$(e2e_log_texts "$lines_file" | sed -n 's/^tamsel [0-9.]*, command line: //p' | paste -sd '|')"
# One process id through each run's lines, another for the second run.
pids=$(tr -d '\r' <"$lines_file" | sed -nE 's/^[^[]*\[pid ([0-9]+)\] .*/\1/p')
e2e_check_eq "each run's lines carry its process id, two runs two ids" "2 2" \
  "$(uniq <<<"$pids" | wc -l) $(sort -u <<<"$pids" | wc -l)"
e2e_check_eq "the runs' exit codes, in order" "6|7" \
  "$(e2e_log_texts "$log_file" | sed -n 's/^exit code \([0-9]*\)$/\1/p' | paste -sd '|')"
e2e_end
