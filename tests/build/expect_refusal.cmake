# Runs one check script of the built program on a file made to fail it, and
# fails unless the check fails and says why in the words EXPECTED (compared
# with the check's output, its lines joined as CMake wraps them): a check
# seen to refuse what it is there to refuse. EXE, OBJDUMP, MAP and ALLOWED,
# those given, go on to the check.
#   cmake -DCHECK=check_pe_hardening.cmake "-DEXPECTED=NX_COMPAT is not set"
#         -DEXE=fixture.exe -DOBJDUMP=objdump -P expect_refusal.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS CHECK EXPECTED)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()

set(arguments "")
foreach(name IN ITEMS EXE OBJDUMP MAP ALLOWED)
  if(DEFINED ${name})
    # A list (ALLOWED) stays one argument.
    string(REPLACE ";" "\\;" value "${${name}}")
    list(APPEND arguments "-D${name}=${value}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} ${arguments} -P ${CHECK}
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX REPLACE "[ \t]*\n[ \t]*" " " joined "${output}")
if(status EQUAL 0)
  message(FATAL_ERROR "${CHECK} passed what it should refuse (${arguments}):\n${output}")
endif()
string(FIND "${joined}" "${EXPECTED}" found)
if(found EQUAL -1)
  message(FATAL_ERROR "${CHECK} failed, but without '${EXPECTED}':\n${output}")
endif()
message(STATUS "${CHECK} refuses it: ${EXPECTED}")
