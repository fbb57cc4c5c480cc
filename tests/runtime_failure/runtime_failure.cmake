# The program's runtime failure paths (src/window/runtime_failure.cpp) under
# Wine: each way the C++ runtime can fail ends a program built like tamsel
# with exit code 9, not with msvcrt's abort() and its 3. Only the x86_64
# build runs them (this machine runs no 32-bit code).
set(runtime_failure_dir ${CMAKE_SOURCE_DIR}/tests/runtime_failure)

add_executable(runtime_failure_probe
  ${runtime_failure_dir}/runtime_failure_probe.cpp
  ${CMAKE_SOURCE_DIR}/src/window/runtime_failure.cpp)
target_include_directories(runtime_failure_probe PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(runtime_failure_probe PRIVATE -Os -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables)
target_link_options(runtime_failure_probe PRIVATE -static -static-libgcc -static-libstdc++)
set_target_properties(runtime_failure_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/runtime_failure)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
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
        ${CMAKE_SOURCE_DIR}/tests/contract/run_in_wine.sh ${CMAKE_BINARY_DIR}/runtime_failure/wineprefix
        $<TARGET_FILE:runtime_failure_probe> ${way})
    set_tests_properties(runtime_failure_${way} PROPERTIES LABELS runtime_failure TIMEOUT 300)
  endforeach()
endif()
