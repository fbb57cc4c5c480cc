# Fails unless the PE file EXE asks Windows for the defences a program of
# today is expected to have, read with OBJDUMP -p and -h:
#   - DYNAMIC_BASE in its DLL characteristics, with its base relocations
#     kept (a relocation directory that is not empty, and no "relocations
#     stripped" flag), so that Windows may load it at a random address;
#   - NX_COMPAT, so that its data and stack are never run as code;
#   - no section both writable and executable.
#   cmake -DEXE=tamsel.exe -DOBJDUMP=objdump -P check_pe_hardening.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS EXE OBJDUMP)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()
if(NOT EXISTS "${EXE}")
  message(FATAL_ERROR "${EXE} does not exist")
endif()

function(read_headers out_var option)
  execute_process(COMMAND ${OBJDUMP} ${option} ${EXE}
    OUTPUT_VARIABLE headers RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} ${option} ${EXE} failed (${status}): ${errors}")
  endif()
  set(${out_var} "${headers}" PARENT_SCOPE)
endfunction()

set(failures "")

read_headers(private -p)
# IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE and _NX_COMPAT.
if(NOT private MATCHES "\nDllCharacteristics[ \t]+([0-9a-fA-F]+)")
  message(FATAL_ERROR "${OBJDUMP} -p shows no DllCharacteristics of ${EXE}:\n${private}")
endif()
math(EXPR dll_characteristics "0x${CMAKE_MATCH_1}")
math(EXPR dynamic_base "${dll_characteristics} & 0x40")
math(EXPR nx_compat "${dll_characteristics} & 0x100")
if(dynamic_base EQUAL 0)
  list(APPEND failures "DYNAMIC_BASE is not set (DllCharacteristics 0x${CMAKE_MATCH_1})")
endif()
if(nx_compat EQUAL 0)
  list(APPEND failures "NX_COMPAT is not set (DllCharacteristics 0x${CMAKE_MATCH_1})")
endif()
# IMAGE_FILE_RELOCS_STRIPPED in the file's characteristics.
if(NOT private MATCHES "\nCharacteristics 0x([0-9a-fA-F]+)")
  message(FATAL_ERROR "${OBJDUMP} -p shows no Characteristics of ${EXE}:\n${private}")
endif()
math(EXPR relocs_stripped "0x${CMAKE_MATCH_1} & 0x1")
if(NOT relocs_stripped EQUAL 0)
  list(APPEND failures "its relocations are stripped (Characteristics 0x${CMAKE_MATCH_1})")
endif()
if(NOT private MATCHES "\nEntry 5 [0-9a-fA-F]+ ([0-9a-fA-F]+) Base Relocation Directory")
  message(FATAL_ERROR "${OBJDUMP} -p shows no base relocation directory of ${EXE}:\n${private}")
endif()
if(CMAKE_MATCH_1 MATCHES "^0+$")
  list(APPEND failures "its base relocation directory is empty")
endif()

# objdump -h marks a section READONLY when it lacks IMAGE_SCN_MEM_WRITE and
# CODE when it has IMAGE_SCN_CNT_CODE or IMAGE_SCN_MEM_EXECUTE.
read_headers(sections -h)
string(REGEX MATCHALL " *[0-9]+ [^ \n]+ +[0-9a-f]+ [^\n]+\n +[^\n]+" entries "${sections}")
if(NOT entries)
  message(FATAL_ERROR "${OBJDUMP} -h shows no section of ${EXE}:\n${sections}")
endif()
set(executable "")
foreach(entry IN LISTS entries)
  string(REGEX MATCH " *[0-9]+ ([^ \n]+) +[0-9a-f]+ [^\n]+\n +([^\n]+)" ignored "${entry}")
  set(name "${CMAKE_MATCH_1}")
  set(flags "${CMAKE_MATCH_2}")
  if(flags MATCHES "(^|, )CODE(,|$)")
    list(APPEND executable ${name})
    if(NOT flags MATCHES "(^|, )READONLY(,|$)")
      list(APPEND failures "section ${name} is both writable and executable (${flags})")
    endif()
  endif()
endforeach()
if(NOT executable)
  message(FATAL_ERROR "${OBJDUMP} -h shows no executable section of ${EXE}: its flags were not read:\n${sections}")
endif()

if(failures)
  list(JOIN failures "\n  " report)
  message(FATAL_ERROR "${EXE}:\n  ${report}")
endif()
message(STATUS "${EXE}: DYNAMIC_BASE with its relocations, NX_COMPAT; "
  "executable and read-only: ${executable}; no section both writable and executable")
