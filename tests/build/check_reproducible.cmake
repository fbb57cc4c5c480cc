# Builds tamsel.exe twice with the same toolchain and build type, and fails
# unless the two files are byte for byte the same. The second build differs
# in everything that should not matter: it runs later, on the same sources
# in another folder, into a build folder of another name and depth.
# A time stamp, an absolute path or anything else taken from the machine
# rather than from the sources shows up as a difference.
#
#   cmake -DSOURCE_DIR=<sources> -DWORK_DIR=<scratch folder, emptied>
#         -DTOOLCHAIN_FILE=<toolchain> -DBUILD_TYPE=MinSizeRel
#         -DGENERATOR=<CMake generator> [-DMAKE_PROGRAM=<make or ninja>]
#         -P check_reproducible.cmake
#
# Only the tamsel target is built. Both builds work on copies of the
# sources, the second copied from the first, so that both see the same
# sources even while someone edits them.
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS WORK_DIR)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/scratch_build.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
set(first_source ${WORK_DIR}/source)
set(first_build ${WORK_DIR}/build)
set(second_source ${WORK_DIR}/elsewhere/sources-copied-here)
set(second_build ${WORK_DIR}/elsewhere/a-build-folder-of-another-name)

copy_sources(${SOURCE_DIR} ${first_source})
copy_sources(${first_source} ${second_source})
build_tamsel(${first_source} ${first_build})
build_tamsel(${second_source} ${second_build})

set(first ${first_build}/tamsel.exe)
set(second ${second_build}/tamsel.exe)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first} ${second}
  RESULT_VARIABLE different)
if(different)
  file(SIZE ${first} first_size)
  file(SIZE ${second} second_size)
  set(details "")
  find_program(CMP cmp)
  if(CMP)
    # The first differing bytes: offset (from 1) and the octal byte values.
    execute_process(COMMAND ${CMP} -l ${first} ${second}
      OUTPUT_VARIABLE differences ERROR_QUIET)
    string(REGEX MATCHALL "[^\n]+" lines "${differences}")
    list(LENGTH lines count)
    list(SUBLIST lines 0 20 lines)
    list(JOIN lines "\n" shown)
    set(details "\n${count} bytes differ; the first:\n${shown}")
  endif()
  message(FATAL_ERROR "The two builds differ:\n  ${first} (${first_size} bytes)\n"
    "  ${second} (${second_size} bytes)${details}")
endif()

file(SHA256 ${first} digest)
message(STATUS "Both builds of tamsel.exe are identical, SHA-256 ${digest}")
# The scratch builds are of no further use once they agree.
file(REMOVE_RECURSE ${WORK_DIR})
