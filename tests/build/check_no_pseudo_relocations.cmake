# Fails when the linker listed pseudo-relocations for a 32-bit program
# linked with src/window/no_pseudo_relocations.cpp, whose pass over that
# list does nothing. ld lists one for each place where code refers to data
# imported from a DLL without __declspec(dllimport); the run-time's own pass
# would patch those places before main, and without it they would hold
# wrong addresses. The link map gives the list's size (ld's symbol
# __rt_psrelocs_size), so this holds for the stripped program too.
#
# Run right after each link, with EXE, which it then deletes so that the
# build fails and the next one links again; and as a test, without EXE.
#   cmake -DMAP=tamsel.map [-DEXE=tamsel.exe] -P check_no_pseudo_relocations.cmake
cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED MAP OR "${MAP}" STREQUAL "")
  message(FATAL_ERROR "MAP is not set")
endif()
if(NOT EXISTS "${MAP}")
  message(FATAL_ERROR "${MAP} does not exist")
endif()

function(fail text)
  if(EXE)
    file(REMOVE "${EXE}")
    set(text "${text}\n${EXE} is deleted")
  endif()
  message(FATAL_ERROR "${text}")
endfunction()

# The symbol's line: its value, then the assignment, e.g.
#   0x00000000   __rt_psrelocs_size = (__rt_psrelocs_end - __rt_psrelocs_start)
file(STRINGS "${MAP}" size_lines REGEX "^[ \t]+0x[0-9a-fA-F]+[ \t]+__rt_psrelocs_size = ")
list(LENGTH size_lines count)
if(NOT count EQUAL 1)
  fail("${MAP} gives the pseudo-relocation list's size ${count} times, not once: not a 32-bit link map of ld's layout")
endif()
string(REGEX MATCH "0x[0-9a-fA-F]+" size "${size_lines}")
if(NOT size MATCHES "^0x0+$")
  fail("${MAP}: the linker lists pseudo-relocations (${size} bytes), which \
src/window/no_pseudo_relocations.cpp does not apply: declare the imported data \
__declspec(dllimport), or take that file out of the link.")
endif()
message(STATUS "${MAP}: no pseudo-relocation listed")
