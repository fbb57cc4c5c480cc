# Builds tamsel.exe twice with the same toolchain and build type, and fails
# unless the two files are byte for byte the same. The second build differs
# in everything that should not matter: it runs later, from a copy of the
# sources in another folder, into a build folder of another name and depth.
# A time stamp, an absolute path or anything else taken from the machine
# rather than from the sources shows up as a difference.
#
#   cmake -DSOURCE_DIR=<sources> -DWORK_DIR=<scratch folder, emptied>
#         -DTOOLCHAIN_FILE=<toolchain> -DBUILD_TYPE=MinSizeRel
#         -DGENERATOR=<CMake generator> [-DMAKE_PROGRAM=<make or ninja>]
#         -P check_reproducible.cmake
#
# Only the tamsel target is built. The copy holds the top-level entries the
# Windows build reads; a new one it needs goes into SOURCE_ENTRIES below.
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS SOURCE_DIR WORK_DIR TOOLCHAIN_FILE BUILD_TYPE GENERATOR)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()

set(SOURCE_ENTRIES CMakeLists.txt CMakePresets.json cmake res src tests)

# Runs a command and stops the script with its output when it fails.
function(run_or_fail what)
  execute_process(COMMAND ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${output}")
  endif()
endfunction()

# Configures source_dir into build_dir and builds tamsel there.
function(build_tamsel source_dir build_dir)
  set(make_program "")
  if(MAKE_PROGRAM)
    set(make_program "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
  endif()
  run_or_fail("Configuring ${source_dir} into ${build_dir}"
    ${CMAKE_COMMAND} -S ${source_dir} -B ${build_dir} -G ${GENERATOR} ${make_program}
      -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=${BUILD_TYPE})
  run_or_fail("Building tamsel in ${build_dir}"
    ${CMAKE_COMMAND} --build ${build_dir} --target tamsel --parallel)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(first_build ${WORK_DIR}/first)
set(moved_source ${WORK_DIR}/elsewhere/sources-copied-here)
set(second_build ${WORK_DIR}/elsewhere/a-build-folder-of-another-name)

foreach(entry IN LISTS SOURCE_ENTRIES)
  if(NOT EXISTS ${SOURCE_DIR}/${entry})
    message(FATAL_ERROR "${SOURCE_DIR}/${entry} does not exist")
  endif()
  file(COPY ${SOURCE_DIR}/${entry} DESTINATION ${moved_source})
endforeach()

build_tamsel(${SOURCE_DIR} ${first_build})
build_tamsel(${moved_source} ${second_build})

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
