# Fails when FILE is larger than LIMIT bytes; prints the size and the room
# left either way, so a growing program is seen before it fails.
#   cmake -DFILE=tamsel.exe -DLIMIT=262144 -P check_size.cmake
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
math(EXPR room "${LIMIT} - ${size}")
if(size GREATER LIMIT)
  math(EXPR over "${size} - ${LIMIT}")
  message(FATAL_ERROR "${FILE} is ${size} bytes, ${over} over the limit of ${LIMIT}")
endif()
message(STATUS "${FILE} is ${size} bytes; ${room} left below the limit of ${LIMIT}")
