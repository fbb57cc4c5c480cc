#!/usr/bin/env bash
# Work for the restart that was waiting before tamsel started (written into
# PendingFileRenameOperations by the test: a delete in the previous
# version's own folder and a replacement in the system folder) is none of
# its uninstaller's doing: the previous version removed with /silent /wait,
# nothing in use, ends with 0, the log does not name those operations, and
# they are still waiting afterwards, first in the value as before.
source "$(dirname "$0")/lib.sh"
e2e_begin nsis_restart_earlier_operation
e2e_install_old -rebootok
earlier_delete="$E2E_QUARBELT_DIR\\readme.txt"
earlier_source='C:\windows\system32\quarbelt-helper.dll.new'
earlier_target='C:\windows\system32\quarbelt-helper.dll'
e2e_reg_key "$E2E_SESSION_MANAGER_KEY"
e2e_reg_multi_sz PendingFileRenameOperations "\\??\\$earlier_delete" "" \
  "\\??\\$earlier_source" "!\\??\\$earlier_target"
e2e_reg_apply
before=$(e2e_pending_operations)
e2e_check_eq "the earlier operations wait" \
  "\\??\\$earlier_delete||\\??\\$earlier_source|!\\??\\$earlier_target" "$(paste -sd '|' <<<"$before")"

e2e_remove_logged

e2e_check_removed_at_exit "$E2E_LEFT_AT_EXIT"
e2e_check_eq "the earlier operations still wait, first in the value" "$before" \
  "$(head -n "$(wc -l <<<"$before")" "$E2E_DIR/pending.txt")"
e2e_check_not "the log does not name the earlier operations" \
  grep -qiE 'readme\.txt|quarbelt-helper' "$E2E_LOG_FILE"
new=$(tail -n +"$(($(wc -l <<<"$before") + 1))" "$E2E_DIR/pending.txt" | e2e_restart_log_lines)
e2e_check_eq "nothing new outside %TEMP% waits for the restart" "" "$(grep -v '^at restart (' <<<"$new")"
[[ -n "$new" ]] || new="at restart: nothing new"
e2e_check_eq "the log lists exactly the new pending operations" \
  "$(sort <<<"$new")" "$(e2e_log_restart_lines "$E2E_LOG_FILE" | sort)"
e2e_end
