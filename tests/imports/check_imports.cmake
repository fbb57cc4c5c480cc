# Fails unless every DLL that EXE imports from is in ALLOWED (names compared
# case-insensitively). Reads the import table with OBJDUMP -p.
#   cmake -DEXE=tamsel.exe -DOBJDUMP=objdump "-DALLOWED=a.dll;b.dll" -P check_imports.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS EXE OBJDUMP ALLOWED)
  if(NOT ${required})
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${EXE}
  OUTPUT_VARIABLE headers RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${EXE} failed (${status}): ${errors}")
endif()

string(TOLOWER "${ALLOWED}" allowed)
string(REGEX MATCHALL "DLL Name: [^\r\n]+" lines "${headers}")
if(NOT lines)
  message(FATAL_ERROR "${EXE} shows no imported DLL; the import table was not read")
endif()

set(unexpected "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^DLL Name: " "" dll "${line}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" dll)
  message(STATUS "imports ${dll}")
  if(NOT dll IN_LIST allowed)
    list(APPEND unexpected "${dll}")
  endif()
endforeach()

if(unexpected)
  list(JOIN unexpected ", " unexpected)
  list(JOIN allowed ", " allowed)
  message(FATAL_ERROR "${EXE} imports from DLLs outside those allowed: ${unexpected} (allowed: ${allowed})")
endif()
