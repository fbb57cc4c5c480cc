; tamsel's exit codes as named constants, for Inno Setup scripts; it ships
; beside tamsel.exe and holds what tamsel's own table of its exit codes says.
;   #include "tamsel_exit_codes.iss"
;   if Code = {#TAMSEL_EXIT_NOT_FOUND} then ...
#ifndef TAMSEL_EXIT_CODES_ISS
#define TAMSEL_EXIT_CODES_ISS

; 0: the uninstaller was started (with /wait: it ended and the previous version is gone). Setup: go on.
#define TAMSEL_EXIT_UNINSTALL_STARTED 0

; 1: the list of installed programs could not be read. Setup: stop.
#define TAMSEL_EXIT_REGISTRY_FAILURE 1

; 2: no previous version was found. Setup: go on.
#define TAMSEL_EXIT_NOT_FOUND 2

; 3: the uninstaller could not be started. Setup: stop.
#define TAMSEL_EXIT_START_FAILURE 3

; 4: the window was closed otherwise. Setup: stop.
#define TAMSEL_EXIT_CLOSED_OTHERWISE 4

; 5: the window could not be made. Setup: stop.
#define TAMSEL_EXIT_WINDOW_FAILURE 5

; 6: with /wait: everything ended, but the previous version is still installed. Setup: stop.
#define TAMSEL_EXIT_STILL_REGISTERED 6

; 7: with /wait: the time ran out while the uninstaller still ran. Setup: stop.
#define TAMSEL_EXIT_WAIT_TIMED_OUT 7

; 8: an argument not understood; nothing done. Setup: stop.
#define TAMSEL_EXIT_BAD_ARGUMENTS 8

; 9: the program failed: out of memory, runtime error. Setup: stop.
#define TAMSEL_EXIT_RUNTIME_FAILURE 9

; 10: with /wait: gone, but some files go only when Windows restarts: restart first. Setup: restart.
#define TAMSEL_EXIT_RESTART_PENDING 10

; 11: the uninstaller's program does not exist: the entry is left over. Setup: stop.
#define TAMSEL_EXIT_PROGRAM_MISSING 11

; 12: programs of the previous version still run. Setup: stop.
#define TAMSEL_EXIT_PROGRAMS_STILL_RUNNING 12

#endif
