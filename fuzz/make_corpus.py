#!/usr/bin/env python3
"""Writes the seed inputs of the whole-program fuzzer into fuzz/corpus/, and
hand-made reproducers into fuzz/regressions/.

Each seed is one machine in the input layout that fuzz/arrangement.h
describes; the names say what the program should do on it. Run it again
after changing the layout.
"""
import pathlib

# Uninstall key states.
PRESENT, MISSING, WRITE_DENIED, PRESENT_LOWER_CASE = range(4)
# Windows directory modes.
DEFAULT_DIR, FAILING_DIR, CUSTOM_DIR = 0, 1, 2
# Shortcut states (low three bits).
NO_SHORTCUT, ARCHIVE, NORMAL, READ_ONLY, HIDDEN, SYSTEM, DIRECTORY = range(7)
# Files that must survive (bits).
ROOT_PATH, CUT_OFF, ALL_USERS, NEIGHBOURS, IN_WINDOWS, DEFAULT_WINDOWS, PROGRAMS_FOLDER = (1 << i for i in range(7))
# Entry flags.
NAME_LEADING_ZERO, NAME_NO_SPACE = 2, 3
DENIED, HAS_NAME, HAS_COMMAND, PROGRAM, PROGRAM_IS_DIRECTORY, ODD_VALUE_NAMES = 0x04, 0x08, 0x10, 0x20, 0x40, 0x80
# Value type choices (index into 1, 1, 1, 4, 2, 3, 0, 7).
SZ, DWORD, EXPAND_SZ, BINARY, NONE = 0, 3, 4, 5, 6
# DisplayName heads.
QUARBELT, QUARBELT_SPACE, QUARBELT_24, LOWER, LEADING_SPACE, QUARBEL, UPPER, NUL_INSIDE, EMPTY, OTHER = range(10)
# UninstallString heads.
PROGRAM_ONLY, PROGRAM_QUOTED, PROGRAM_WITH_ARGUMENT, EMPTY_COMMAND, MISSING_PROGRAM = range(5)
# Arguments (indices into kArguments in fuzz/arrangement.h).
(SILENT, SILENT_ODD_CASE, WAIT, WAIT_2, WAIT_600, LOG, HELP, QUESTION_MARK, WAIT_0, WAIT_ABC, LOG_EMPTY, SILENT_X,
 WORD, UNKNOWN, WAIT_86401, EMPTY_ARGUMENT, WAIT_COLON_2, LOG_MISSING_FOLDER, WAIT_0600, LOG_COLON,
 UNINSTALL_ARGS_S, UNINSTALL_ARGS_EMPTY, UNINSTALL_ARGS_TWO_WORDS, CHECK, CHECK_UPPER, CHECK_X) = range(26)
# Run times (indices into kRunTimes) of the uninstall command's processes.
RUNS_0, RUNS_1999, RUNS_2000, RUNS_2001, RUNS_5000, RUNS_600000, RUNS_600001, RUNS_900000 = range(8)
STARTED_REMOVES, COPY_REMOVES = 0x40, 0x80
# Failures.
JOB_REFUSED, WAIT_FAILS, LOG_WRITES_FAIL = 1, 2, 4
# Value ends and growth.
END_NUL, END_NONE = 0, 1
GROWS, GROW_APPEND = 0x20, 0x00
DWORD_SIZE_4 = 0

def value(type_choice, head, tail=b"", shape=END_NUL, extra=b""):
    data = bytes([type_choice, head, len(tail)]) + tail + bytes([shape])
    if shape & GROWS:
        data += bytes([len(extra)]) + extra
    return data

def entry(number, flags, case_mask=0, name=None, command=None):
    data = bytes([number, flags, case_mask])
    if flags & HAS_NAME:
        data += name
    if flags & HAS_COMMAND:
        data += command
    return data

def tree(runs=RUNS_0, copy_runs=None, removes=0):
    """The uninstall command's process tree byte: the started process's run
    time, a copy's (None: no copy), and who removes the entry."""
    return runs | ((0 if copy_runs is None else copy_runs + 1) << 3) | removes

# Forms of the two values of the work left for the restart (RestartValueForm).
(MISSING_VALUE, LIST, LIST_EXTRA_NUL, GROWS_ONCE, TEXT_VALUE, UNCLOSED, ODD_COUNT, KEEPS_GROWING,
 FAILS_TO_READ) = range(9)
# Sources and targets of pairs (indices into kRestartSources, kRestartTargets).
DLL, FOLDER, TEMP_COPY, TEMP_OTHER_CASE, TEMP_PLAIN, TEMPORARY_LOOKALIKE, TEMP_ITSELF, OTHER_DRIVE = range(8)
DELETE, REPLACE_DLL, TEMP_TARGET, REPLACE_TEMP, MOVE_OTHER, DELETE_TOO, REPLACE_TEMP_ITSELF, NEW_DLL = range(8)


def pair(source, target=DELETE, second=False):
    return source | (target << 3) | (0x40 if second else 0)


def restart(key=True, forms=(LIST, LIST), temp_fails=False, before=(), left=()):
    """The work left for the restart: the key, the values' forms, the pairs
    there before the run and those the uninstaller leaves."""
    flags = (1 if key else 0) | (0x80 if temp_fails else 0)
    return bytes([flags, forms[0] | (forms[1] << 4), len(before)] + list(before) + [len(left)] + list(left))


# Where a program the uninstall opens lies (OpenedPlace), its window's
# delays (kWindowDelays) and run times (kOpenedRunTimes).
OUTSIDE, IN_TEMP, IN_OLD_FOLDER, WINDOWS_INSTALLER = range(4)
SHOWN_AT_ONCE, SHOWN_999, SHOWN_1000, SHOWN_2500 = range(4)
OPEN_0, OPEN_1500, OPEN_600000, OPEN_900000 = range(4)


def opened(place=OUTSIDE, window=SHOWN_AT_ONCE, runs=OPEN_900000):
    """The byte of a program the uninstall opens as its last process ends;
    window None: it shows none."""
    return 1 | (place << 1) | (0 if window is None else 0x08 | (window << 4)) | (runs << 6)


def machine(key=PRESENT, directory=DEFAULT_DIR, shortcut=ARCHIVE, bystanders=0, entries=(), win_exec=0,
            dir_length=0, pattern=b"", arguments=None, process_tree=0, failures=0, exit_code=0, quiet=(),
            pending=None, opens=None):
    """quiet: (index into entries, value) pairs, each a QuietUninstallString.
    pending: restart(...), the work left for the restart. opens: opened(...),
    a program the uninstall opens for the user (or one that only looks so)."""
    if opens is not None and pending is None:
        pending = restart(key=False)
    data = bytes([key, directory])
    if directory == CUSTOM_DIR:
        data += bytes([dir_length & 0xFF, dir_length >> 8, len(pattern)]) + pattern
    data += bytes([shortcut, bystanders, len(entries)])
    for e in entries:
        data += e
    data += bytes([win_exec])
    # Without arguments the input ends here, as before the command line
    # was part of it.
    if arguments is None:
        return data
    data += bytes([len(arguments)] + list(arguments) + [process_tree, failures | (exit_code << 3)])
    if quiet or pending is not None:
        data += bytes([len(quiet)])
        for index, quiet_value in quiet:
            data += bytes([index]) + quiet_value
    if pending is not None:
        data += pending
    if opens is not None:
        data += bytes([opens])
    return data

def found(number, head=QUARBELT_24, command_head=PROGRAM_WITH_ARGUMENT, program=True, **more):
    flags = HAS_NAME | HAS_COMMAND | (PROGRAM if program else 0)
    return entry(number, flags, name=value(SZ, head), command=value(SZ, command_head), **more)

def named(number, head, flags=0, case_mask=0):
    return entry(number, HAS_NAME | flags, case_mask, name=value(SZ, head))

SEEDS = {
    "found_first_entry": machine(bystanders=NEIGHBOURS | ALL_USERS, entries=[found(1)]),
    "found_after_gaps_and_near_misses": machine(
        key=PRESENT_LOWER_CASE, bystanders=ROOT_PATH | IN_WINDOWS,
        entries=[found(0), found(101), named(3, LOWER), named(4, LEADING_SPACE), named(5, QUARBEL),
                 named(6, UPPER), named(7, NUL_INSIDE), entry(8, NAME_LEADING_ZERO | HAS_NAME, name=value(SZ, QUARBELT)),
                 entry(9, HAS_NAME, name=value(EXPAND_SZ, QUARBELT)), found(12, head=QUARBELT, case_mask=0xA5),
                 found(20)]),
    "not_found_shortcut_stays": machine(
        shortcut=NORMAL, bystanders=NEIGHBOURS,
        entries=[named(1, OTHER), named(2, LOWER), entry(3, NAME_NO_SPACE | HAS_NAME, name=value(SZ, QUARBELT)),
                 entry(4, HAS_NAME, name=value(DWORD, QUARBELT)), found(101)]),
    "registry_failure_key_missing": machine(key=MISSING, bystanders=NEIGHBOURS | DEFAULT_WINDOWS),
    "registry_failure_write_denied_read_only_shortcut": machine(key=WRITE_DENIED, shortcut=READ_ONLY,
                                                                entries=[found(1)]),
    "registry_failure_hidden_shortcut": machine(key=MISSING, shortcut=HIDDEN),
    "start_failure_empty_command": machine(entries=[found(1, command_head=EMPTY_COMMAND)]),
    "start_failure_missing_program": machine(shortcut=SYSTEM, entries=[found(2, program=False)]),
    "start_failure_program_is_directory": machine(
        entries=[entry(1, HAS_NAME | HAS_COMMAND | PROGRAM | PROGRAM_IS_DIRECTORY, name=value(SZ, QUARBELT),
                       command=value(SZ, PROGRAM_ONLY))]),
    "start_failure_number_as_command": machine(
        entries=[entry(1, HAS_NAME | HAS_COMMAND, name=value(SZ, QUARBELT), command=value(DWORD, 0, b"\x05\0\0\0"))]),
    "start_failure_negative_number_as_command": machine(
        entries=[entry(1, HAS_NAME | HAS_COMMAND, name=value(SZ, QUARBELT),
                       command=value(DWORD, 0, b"\xfe\xff\xff\xff"))]),
    "found_quoted_command_odd_case": machine(
        shortcut=DIRECTORY,
        entries=[entry(1, HAS_NAME | HAS_COMMAND | PROGRAM | ODD_VALUE_NAMES, 0x3C, name=value(SZ, QUARBELT_SPACE),
                       command=value(SZ, PROGRAM_QUOTED, b"", END_NONE))]),
    "display_name_grows_then_next_found": machine(
        entries=[entry(1, HAS_NAME | HAS_COMMAND | PROGRAM, name=value(SZ, QUARBELT_24, b"", END_NUL | GROWS, b"++"),
                       command=value(SZ, PROGRAM_ONLY)),
                 entry(2, HAS_NAME | DENIED, name=value(SZ, QUARBELT)),
                 found(3)]),
    "long_windows_directory": machine(key=MISSING, directory=CUSTOM_DIR, dir_length=150, pattern=b"Windows\\",
                                      bystanders=CUT_OFF | ROOT_PATH | DEFAULT_WINDOWS),
    "windows_directory_99": machine(directory=CUSTOM_DIR, dir_length=99, pattern=b"w", bystanders=CUT_OFF,
                                    entries=[found(1)]),
    "hundred_and_ten_entries_none_matches": machine(
        shortcut=NORMAL, bystanders=NEIGHBOURS | IN_WINDOWS,
        entries=[named(n, (LOWER, LEADING_SPACE, QUARBEL, UPPER, OTHER, NUL_INSIDE)[n % 6],
                       flags=(DENIED if n % 7 == 0 else 0) | (ODD_VALUE_NAMES if n % 5 == 0 else 0), case_mask=n)
                 for n in range(1, 101)] + [found(n) for n in range(101, 111)]),
    "last_of_a_hundred": machine(entries=[named(n, OTHER) for n in range(1, 100)] + [found(100)]),
    # The command line.
    "silent_found_started": machine(entries=[found(1)], arguments=[SILENT]),
    "silent_registry_failure": machine(key=MISSING, arguments=[SILENT_ODD_CASE]),
    "silent_not_found": machine(entries=[named(1, OTHER)], arguments=[SILENT]),
    "silent_start_failure": machine(entries=[found(2, program=False)], arguments=[SILENT]),
    "wait_copy_removes_entry": machine(entries=[found(1)], arguments=[WAIT],
                                       process_tree=tree(RUNS_0, RUNS_5000, COPY_REMOVES)),
    "wait_cancelled_still_registered": machine(entries=[found(3)], arguments=[WAIT_600],
                                               process_tree=tree(RUNS_1999), exit_code=1),
    "wait_copy_outlasts_limit": machine(entries=[found(1)], arguments=[WAIT_2],
                                        process_tree=tree(RUNS_0, RUNS_5000, COPY_REMOVES)),
    "wait_at_the_limit": machine(entries=[found(1)], arguments=[WAIT_COLON_2, WAIT_2],
                                 process_tree=tree(RUNS_2000, RUNS_2000, COPY_REMOVES)),
    "wait_no_job_silent": machine(entries=[found(1)], arguments=[WAIT, SILENT],
                                  process_tree=tree(RUNS_1999, RUNS_5000, COPY_REMOVES), failures=JOB_REFUSED),
    "wait_fails": machine(entries=[found(1)], arguments=[WAIT], process_tree=tree(RUNS_0, None, STARTED_REMOVES),
                          failures=WAIT_FAILS),
    "wait_start_failure": machine(entries=[found(1, program=False)], arguments=[WAIT, LOG]),
    "log_found_started": machine(entries=[found(2)], arguments=[LOG]),
    "log_not_found_silent": machine(entries=[named(1, OTHER)], arguments=[LOG_COLON, SILENT, LOG]),
    "log_cannot_be_opened": machine(entries=[found(1)], arguments=[LOG_MISSING_FOLDER, SILENT]),
    "log_writes_fail": machine(entries=[found(1)], arguments=[LOG, WAIT_0600], process_tree=tree(RUNS_600001),
                               failures=LOG_WRITES_FAIL),
    "bad_argument_word": machine(entries=[found(1)], arguments=[WORD]),
    "bad_argument_silent_with_value": machine(entries=[found(1)], arguments=[SILENT_X, LOG]),
    "bad_argument_two_waits": machine(entries=[found(1)], arguments=[WAIT_2, WAIT_0600]),
    "bad_argument_two_logs": machine(entries=[found(1)], arguments=[LOG, LOG_MISSING_FOLDER, SILENT]),
    "help": machine(entries=[found(1)], arguments=[QUESTION_MARK, LOG]),
    "help_silent": machine(entries=[found(1)], arguments=[HELP, SILENT]),
    # The quiet command and /uninstall-args.
    "quiet_command_silent": machine(entries=[found(1)], arguments=[SILENT, LOG],
                                    quiet=[(0, value(SZ, PROGRAM_WITH_ARGUMENT, b" /S"))]),
    "quiet_command_ignored_in_the_window": machine(entries=[found(1)], arguments=[LOG],
                                                   quiet=[(0, value(SZ, PROGRAM_ONLY, b" /S"))]),
    "quiet_command_empty_silent_wait": machine(entries=[found(2)], arguments=[SILENT, WAIT_2, LOG],
                                               process_tree=tree(RUNS_0, RUNS_5000, COPY_REMOVES),
                                               quiet=[(0, value(SZ, EMPTY_COMMAND))]),
    "quiet_command_missing_program_silent": machine(entries=[found(1)], arguments=[SILENT],
                                                    quiet=[(0, value(SZ, MISSING_PROGRAM))]),
    "quiet_command_number_silent": machine(entries=[found(1)], arguments=[SILENT, LOG],
                                           quiet=[(0, value(DWORD, 0, b"\x07\0\0\0"))]),
    "uninstall_args_after_quiet_command": machine(entries=[found(1)], arguments=[UNINSTALL_ARGS_TWO_WORDS, SILENT, WAIT],
                                                  process_tree=tree(RUNS_1999, None, STARTED_REMOVES),
                                                  quiet=[(0, value(SZ, PROGRAM_QUOTED))]),
    "uninstall_args_window": machine(entries=[found(1)], arguments=[UNINSTALL_ARGS_S, LOG]),
    "uninstall_args_twice": machine(entries=[found(1)], arguments=[UNINSTALL_ARGS_S, UNINSTALL_ARGS_S]),
    "uninstall_args_empty": machine(entries=[found(1)], arguments=[UNINSTALL_ARGS_EMPTY, SILENT]),
    "wait_runs_out_lists_processes": machine(entries=[found(1)], arguments=[WAIT_2, LOG, SILENT],
                                            process_tree=tree(RUNS_600000, RUNS_5000, COPY_REMOVES)),
    # The work left for the restart.
    "restart_file_left_ends_with_10": machine(
        entries=[found(1)], arguments=[WAIT, LOG, SILENT], process_tree=tree(RUNS_1999, None, STARTED_REMOVES),
        pending=restart(before=[pair(OTHER_DRIVE, MOVE_OTHER)], left=[pair(DLL), pair(FOLDER), pair(TEMP_COPY)])),
    "restart_window_shows_10": machine(
        entries=[found(1)], arguments=[WAIT, LOG], process_tree=tree(RUNS_0, RUNS_5000, COPY_REMOVES),
        pending=restart(key=False, left=[pair(OTHER_DRIVE, REPLACE_DLL, second=True)])),
    "restart_temporary_folder_only": machine(
        entries=[found(1)], arguments=[WAIT, LOG], process_tree=tree(RUNS_1999, None, STARTED_REMOVES),
        pending=restart(forms=(GROWS_ONCE, LIST_EXTRA_NUL),
                        left=[pair(TEMP_COPY), pair(TEMP_OTHER_CASE, REPLACE_TEMP), pair(TEMP_PLAIN, TEMP_TARGET)])),
    "restart_same_pair_again_and_lookalikes": machine(
        entries=[found(1)], arguments=[WAIT_600, LOG, SILENT], process_tree=tree(RUNS_1999, None, STARTED_REMOVES),
        pending=restart(temp_fails=False, before=[pair(DLL), pair(TEMP_ITSELF, second=True)],
                        left=[pair(DLL, second=True), pair(TEMPORARY_LOOKALIKE), pair(TEMP_COPY, REPLACE_TEMP_ITSELF)])),
    "restart_temporary_folder_unknown": machine(
        entries=[found(1)], arguments=[WAIT, LOG, SILENT], process_tree=tree(RUNS_1999, None, STARTED_REMOVES),
        pending=restart(forms=(MISSING_VALUE, LIST), temp_fails=True, left=[pair(TEMP_COPY)])),
    "restart_not_checked_text_and_growing": machine(
        entries=[found(1)], arguments=[WAIT, LOG, SILENT], process_tree=tree(RUNS_1999, None, STARTED_REMOVES),
        pending=restart(forms=(TEXT_VALUE, KEEPS_GROWING), left=[pair(DLL)])),
    "restart_not_checked_unclosed_odd_failing": machine(
        entries=[found(1)], arguments=[WAIT, LOG], process_tree=tree(RUNS_1999, None, STARTED_REMOVES),
        pending=restart(forms=(ODD_COUNT, FAILS_TO_READ), left=[pair(DLL)])),
    "restart_unclosed_then_runs_out": machine(
        entries=[found(1)], arguments=[WAIT_2, LOG, SILENT], process_tree=tree(RUNS_5000, None, STARTED_REMOVES),
        pending=restart(forms=(UNCLOSED, LIST), left=[pair(DLL, second=True)])),
    "restart_values_without_wait": machine(
        entries=[found(1)], arguments=[LOG, SILENT], pending=restart(before=[pair(DLL)], left=[pair(FOLDER)])),
    # /check, the dry run, and the left-over entry (exit code 11).
    "check_found": machine(bystanders=NEIGHBOURS, entries=[found(1)], arguments=[CHECK, LOG]),
    "check_silent_wait_quiet_command": machine(entries=[found(1)], arguments=[CHECK_UPPER, SILENT, WAIT_600, LOG],
                                               process_tree=tree(RUNS_0, None, STARTED_REMOVES),
                                               quiet=[(0, value(SZ, PROGRAM_WITH_ARGUMENT, b" /S"))]),
    "check_missing_program": machine(entries=[found(2, program=False)], arguments=[CHECK, LOG]),
    "check_missing_quiet_program": machine(entries=[found(1)], arguments=[SILENT, CHECK],
                                           quiet=[(0, value(SZ, MISSING_PROGRAM))]),
    "check_program_is_directory": machine(
        entries=[entry(1, HAS_NAME | HAS_COMMAND | PROGRAM | PROGRAM_IS_DIRECTORY, name=value(SZ, QUARBELT),
                       command=value(SZ, PROGRAM_QUOTED))], arguments=[CHECK, WAIT, LOG]),
    "check_empty_command_with_args": machine(entries=[found(1, command_head=EMPTY_COMMAND)],
                                             arguments=[CHECK, UNINSTALL_ARGS_S, LOG]),
    "check_registry_failure_shortcut_stays": machine(key=MISSING, arguments=[CHECK, LOG]),
    "check_not_found": machine(entries=[named(1, OTHER)], arguments=[CHECK]),
    "check_number_as_command": machine(
        entries=[entry(1, HAS_NAME | HAS_COMMAND, name=value(SZ, QUARBELT), command=value(DWORD, 0, b"\x05\0\0\0"))],
        arguments=[CHECK, LOG]),
    "check_bad_value": machine(entries=[found(1)], arguments=[CHECK_X, LOG]),
    "check_help": machine(entries=[found(1)], arguments=[CHECK, HELP]),
    "left_over_silent_wait": machine(entries=[found(2, program=False)], arguments=[SILENT, WAIT, LOG]),
    "left_over_window_log": machine(entries=[found(3, program=False)], arguments=[LOG]),
    "left_over_path_not_found_answer": machine(entries=[found(1)], win_exec=0xF2, arguments=[LOG]),
    "not_a_program_answer": machine(entries=[found(1)], win_exec=0xF3, arguments=[SILENT, LOG]),
    # What the uninstall opens as it ends: not waited for when it is opened
    # for the user, waited for otherwise.
    "opened_notepad_not_waited_for": machine(entries=[found(1)], arguments=[WAIT_600, LOG, SILENT],
                                             process_tree=tree(RUNS_0, RUNS_5000, COPY_REMOVES), opens=opened()),
    "opened_window_after_a_look": machine(entries=[found(1)], arguments=[WAIT, LOG],
                                          process_tree=tree(RUNS_1999, None, STARTED_REMOVES),
                                          opens=opened(window=SHOWN_2500)),
    "opened_window_near_the_limit": machine(entries=[found(1)], arguments=[WAIT_2, LOG, SILENT],
                                            process_tree=tree(RUNS_0, None, STARTED_REMOVES),
                                            opens=opened(window=SHOWN_1000)),
    "opened_without_window_waited_for": machine(entries=[found(1)], arguments=[WAIT_600, LOG, SILENT],
                                                process_tree=tree(RUNS_0, RUNS_5000, COPY_REMOVES),
                                                opens=opened(window=None, runs=OPEN_1500)),
    "opened_in_temp_waited_for": machine(entries=[found(1)], arguments=[WAIT_600, LOG, SILENT],
                                         process_tree=tree(RUNS_0, RUNS_5000, COPY_REMOVES),
                                         opens=opened(IN_TEMP, runs=OPEN_600000)),
    "opened_in_temp_unknown": machine(entries=[found(1)], arguments=[WAIT_600, LOG, SILENT],
                                      process_tree=tree(RUNS_0, RUNS_5000, COPY_REMOVES),
                                      pending=restart(key=False, temp_fails=True), opens=opened(IN_TEMP)),
    "opened_in_old_folder_waited_for": machine(entries=[found(1)], arguments=[WAIT, LOG],
                                               process_tree=tree(RUNS_0, RUNS_5000, COPY_REMOVES),
                                               opens=opened(IN_OLD_FOLDER, runs=OPEN_1500)),
    "opened_installer_waited_for": machine(entries=[found(1)], arguments=[WAIT_600, LOG, SILENT],
                                           process_tree=tree(RUNS_0, RUNS_5000, COPY_REMOVES),
                                           opens=opened(WINDOWS_INSTALLER, runs=OPEN_1500)),
    "opened_entry_stays": machine(entries=[found(1)], arguments=[WAIT_600, LOG, SILENT],
                                  process_tree=tree(RUNS_0, RUNS_5000), opens=opened(runs=OPEN_1500)),
    "opened_without_job": machine(entries=[found(1)], arguments=[WAIT, LOG, SILENT], failures=JOB_REFUSED,
                                  process_tree=tree(RUNS_1999, None, STARTED_REMOVES), opens=opened()),
}

# Inputs on which the program once broke, or breaks, a rule; replayed by
# scripts/fuzz before every run.
REGRESSIONS = {
    # GetWindowsDirectoryW fails: WindowsDir is a lone backslash and the shortcut is
    # looked for from the root of the current drive.
    "windows_directory_fails": machine(key=MISSING, directory=FAILING_DIR),
    # The start's answer forced to 193 (not a program; when starts went
    # through WinExec, this input forced 32, which is no start either).
    "start_answer_32": machine(entries=[found(1)], win_exec=0xF5),
    # /check reads a quiet command that another program makes grow while it
    # is read: the growth is the machine's, not a write of the dry run.
    "check_reads_a_growing_value": machine(entries=[found(1)], arguments=[CHECK_UPPER, SILENT, WAIT_600, LOG],
                                           quiet=[(0, value(SZ, PROGRAM_ONLY, b"", END_NUL | GROWS, b"x"))]),
    # /check with the start's answer forced: the dry run starts nothing, so
    # what it answers follows from the machine alone.
    "check_with_a_forced_start_answer": machine(entries=[found(2)], win_exec=0xFE, arguments=[CHECK, LOG]),
}

def write(folder, inputs):
    folder.mkdir(exist_ok=True)
    for name, data in inputs.items():
        (folder / name).write_bytes(data)
    print(f"make_corpus: wrote {len(inputs)} inputs to {folder}")

def main():
    here = pathlib.Path(__file__).resolve().parent
    write(here / "corpus", SEEDS)
    write(here / "regressions", REGRESSIONS)

if __name__ == "__main__":
    main()
