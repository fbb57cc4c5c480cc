# The program's runtime failure paths (src/window/runtime_failure.cpp) under
# Wine: each way the C++ runtime can fail ends a program built as tamsel.exe
# is (tamsel_build_as_product: the same options, link and stand-ins) with
# exit code 9, not with msvcrt's abort() and its 3. The x86_64 build runs
# them under the host's wine64; the i686 build, the shipped configuration,
# under the emulated 32-bit Wine of scripts/i386-wine (this machine's kernel
# runs no 32-bit code), which needs the i386 userland that the
# e2e_i386_userland test makes.
set(runtime_failure_dir ${CMAKE_SOURCE_DIR}/tests/runtime_failure)
set(runtime_failure_out ${CMAKE_BINARY_DIR}/runtime_failure)

add_executable(runtime_failure_probe WIN32
  ${runtime_failure_dir}/runtime_failure_probe.cpp
  ${CMAKE_SOURCE_DIR}/src/window/runtime_failure.cpp)
target_include_directories(runtime_failure_probe PRIVATE ${CMAKE_SOURCE_DIR}/src)
set_target_properties(runtime_failure_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${runtime_failure_out})
tamsel_build_as_product(runtime_failure_probe ${runtime_failure_out}/runtime_failure_probe.map)

set(runtime_failure_run
  ${CMAKE_SOURCE_DIR}/tests/contract/run_in_wine.sh ${runtime_failure_out}/wineprefix)
set(runtime_failure_properties LABELS runtime_failure TIMEOUT 300)
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  list(PREPEND runtime_failure_run ${CMAKE_SOURCE_DIR}/scripts/i386-wine hold)
  # A first run under emulation makes the prefix (a few minutes).
  set(runtime_failure_properties LABELS runtime_failure TIMEOUT 900
    ENVIRONMENT TAMSEL_WINE_ARCH=win32 FIXTURES_REQUIRED e2e_i386_userland)
endif()

# way of failing, exit code
set(runtime_failure_cases
  "new:9" "new[]:9" "nothrow:0" "allocator:9" "allocator-overflow:9" "string-length:9"
  "string-from-null:9" "vector-at:9" "pure-virtual:9" "terminate:9" "last-words:19")
foreach(case IN LISTS runtime_failure_cases)
  string(REPLACE ":" ";" case "${case}")
  list(GET case 0 way)
  list(GET case 1 expected)
  add_test(NAME runtime_failure_${way}
    COMMAND bash -c "\"$@\"; status=$?; echo \"exit code $status, expected ${expected}\"; ((status == ${expected}))" --
      ${runtime_failure_run} $<TARGET_FILE:runtime_failure_probe> ${way})
  set_tests_properties(runtime_failure_${way} PROPERTIES ${runtime_failure_properties})
endforeach()
