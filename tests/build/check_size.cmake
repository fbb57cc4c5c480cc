# Fails when FILE is larger than LIMIT bytes; prints the size and the room
# left either way, and with OBJDUMP each section's size and the bytes it
# takes in the file (a section starts at a multiple of the file alignment),
# so that a growing program is seen, and where it grows, before it fails.
#   cmake -DFILE=tamsel.exe -DLIMIT=262144 [-DOBJDUMP=objdump] -P check_size.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS FILE LIMIT)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()
if(NOT LIMIT MATCHES "^[0-9]+$")
  message(FATAL_ERROR "LIMIT must be a number of bytes, not '${LIMIT}'")
endif()
if(NOT EXISTS "${FILE}")
  message(FATAL_ERROR "${FILE} does not exist")
endif()

file(SIZE "${FILE}" size)

# The section table: "name  size  bytes in the file", from objdump -h's
# lines "Idx Name Size VMA LMA File-off Algn" and the flags line under
# each. A section's bytes in the file run from its offset to the next
# one's (the last one's to the end of the file, or to a signature's start,
# which this does not tell apart); a section without contents has none.
if(OBJDUMP)
  execute_process(COMMAND ${OBJDUMP} -h ${FILE}
    OUTPUT_VARIABLE headers RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -h ${FILE} failed (${status}): ${errors}")
  endif()
  string(REGEX MATCHALL
    " *[0-9]+ ([^ ]+) +([0-9a-f]+) +[0-9a-f]+ +[0-9a-f]+ +([0-9a-f]+) +[^\n]+\n +([^\n]+)"
    entries "${headers}")
  if(NOT entries)
    message(FATAL_ERROR "${OBJDUMP} -h shows no section of ${FILE}:\n${headers}")
  endif()
  set(names "")
  set(sizes "")
  set(offsets "")
  foreach(entry IN LISTS entries)
    string(REGEX MATCH " *[0-9]+ ([^ ]+) +([0-9a-f]+) +[0-9a-f]+ +[0-9a-f]+ +([0-9a-f]+) +[^\n]+\n +([^\n]+)"
      ignored "${entry}")
    list(APPEND names "${CMAKE_MATCH_1}")
    math(EXPR section_size "0x${CMAKE_MATCH_2}")
    list(APPEND sizes ${section_size})
    set(offset_hex "${CMAKE_MATCH_3}")
    set(flags "${CMAKE_MATCH_4}")
    if(flags MATCHES "CONTENTS")
      math(EXPR offset "0x${offset_hex}")
    else()
      set(offset -1)
    endif()
    list(APPEND offsets ${offset})
  endforeach()
  # The headers: up to the first section's contents.
  set(first_offset ${size})
  foreach(offset IN LISTS offsets)
    if(offset GREATER_EQUAL 0 AND offset LESS first_offset)
      set(first_offset ${offset})
    endif()
  endforeach()
  set(table "  section      size  in the file\n")
  string(APPEND table "  (headers)          ${first_offset}\n")
  list(LENGTH names count)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET names ${i} name)
    list(GET sizes ${i} section_size)
    list(GET offsets ${i} offset)
    set(in_file 0)
    if(offset GREATER_EQUAL 0)
      # Up to the nearest section that starts after it.
      set(next ${size})
      foreach(other IN LISTS offsets)
        if(other GREATER offset AND other LESS next)
          set(next ${other})
        endif()
      endforeach()
      math(EXPR in_file "${next} - ${offset}")
    endif()
    string(LENGTH "${name}" name_length)
    string(LENGTH "${section_size}" size_length)
    math(EXPR pad_size "17 - ${name_length} - ${size_length}")
    string(REPEAT " " ${pad_size} pad)
    string(APPEND table "  ${name}${pad}${section_size}  ${in_file}\n")
  endforeach()
  message(STATUS "${FILE}, its sections in bytes:\n${table}")
endif()

math(EXPR room "${LIMIT} - ${size}")
if(size GREATER LIMIT)
  math(EXPR over "${size} - ${LIMIT}")
  message(FATAL_ERROR "${FILE} is ${size} bytes, ${over} over the limit of ${LIMIT}")
endif()
message(STATUS "${FILE} is ${size} bytes; ${room} left below the limit of ${LIMIT}")
