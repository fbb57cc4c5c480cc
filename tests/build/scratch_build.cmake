# Helpers of the scripts that build tamsel.exe again in a scratch folder.
# They expect SOURCE_DIR, TOOLCHAIN_FILE, BUILD_TYPE, GENERATOR and
# optionally MAKE_PROGRAM to be set, as the build passes them.

foreach(required IN ITEMS SOURCE_DIR TOOLCHAIN_FILE BUILD_TYPE GENERATOR)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()

# The top-level entries of the sources that the Windows build reads.
set(SCRATCH_SOURCE_ENTRIES CMakeLists.txt CMakePresets.json cmake res src tests)

# Runs a command and stops the script with its output when it fails; the
# output is left in the variable named by out_var.
function(run_or_fail out_var what)
  execute_process(COMMAND ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${output}")
  endif()
  set(${out_var} "${output}" PARENT_SCOPE)
endfunction()

# Copies the sources from from_dir to to_dir. The scratch builds work on such
# a copy, so that edits made to the sources while they run do not reach them
# halfway through.
function(copy_sources from_dir to_dir)
  file(MAKE_DIRECTORY ${to_dir})
  foreach(entry IN LISTS SCRATCH_SOURCE_ENTRIES)
    if(NOT EXISTS ${from_dir}/${entry})
      message(FATAL_ERROR "${from_dir}/${entry} does not exist")
    endif()
    file(COPY ${from_dir}/${entry} DESTINATION ${to_dir})
  endforeach()
endfunction()

# Configures source_dir into build_dir with the build's toolchain, build type
# and generator and any further arguments, and builds the tamsel target.
# Four jobs at most (a bare --parallel lets make start every compile at
# once, on a machine that others share).
function(build_tamsel source_dir build_dir)
  set(make_program "")
  if(MAKE_PROGRAM)
    set(make_program "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
  endif()
  run_or_fail(ignored "Configuring ${source_dir} into ${build_dir}"
    ${CMAKE_COMMAND} -S ${source_dir} -B ${build_dir} -G ${GENERATOR} ${make_program}
      -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} ${ARGN})
  run_or_fail(ignored "Building tamsel in ${build_dir}"
    ${CMAKE_COMMAND} --build ${build_dir} --target tamsel --parallel 4)
endfunction()
