# The platform contract tests against the real Win32 calls: GoogleTest built
# from the system's sources with the MinGW-w64 toolchain, the test program
# linked statically with Win32Api, and a program that ends at once for
# WinExec to start. The x86_64 build runs them under wine64 through
# tests/contract/run_in_wine.sh, in a Wine prefix of the build's own.

set(TAMSEL_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")

set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${TAMSEL_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# The win32 thread model of these compilers has no std::mutex, which
# GoogleTest's Notification needs: a Win32 one comes in through GoogleTest's
# custom port header, found before GoogleTest's own.
target_include_directories(gtest BEFORE PUBLIC ${CMAKE_SOURCE_DIR}/tests/contract/gtest_port)
target_sources(gtest PRIVATE ${CMAKE_SOURCE_DIR}/tests/contract/gtest_port/gtest_notification.cpp)
# GoogleTest is not ours to keep free of warnings.
foreach(target IN ITEMS gtest gtest_main)
  get_target_property(options ${target} COMPILE_OPTIONS)
  if(options)
    list(REMOVE_ITEM options -Werror)
    set_target_properties(${target} PROPERTIES COMPILE_OPTIONS "${options}")
  endif()
endforeach()

set(contract_dir ${CMAKE_SOURCE_DIR}/tests/contract)

add_executable(contract_quick_exit WIN32 ${contract_dir}/quick_exit.cpp)

add_executable(platform_contract_tests
  ${contract_dir}/platform_contract_test.cpp
  ${contract_dir}/win32_contract_machine.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/win32_api.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/win32_watch.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/win32_processes.cpp
  # Compiled here as the other real-call sources are: the core's copy is
  # built for link-time optimisation, which this program is not linked with.
  ${CMAKE_SOURCE_DIR}/src/platform/utf16.cpp
)
target_link_libraries(platform_contract_tests PRIVATE tamsel_core gtest_main advapi32 kernel32)
add_dependencies(platform_contract_tests contract_quick_exit)
foreach(target IN ITEMS platform_contract_tests contract_quick_exit)
  # Next to each other: the tests find the quick program beside themselves.
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/contract)
  # No MinGW runtime DLLs to find at run time.
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
endforeach()

# The x86_64 build runs them under the host's wine64; the i686 build under
# the emulated 32-bit Wine of scripts/i386-wine (this machine's kernel runs
# no 32-bit code), which holds the emulator for the run and needs the i386
# userland that the e2e_i386_userland test makes. They run in Nepal's time
# zone (Wine takes the zone from TZ), whose offset from UTC is not whole
# hours, so that the local time's offset shows as the real calls give it.
set(contract_time_zone "TZ=Asia/Kathmandu")
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set_target_properties(platform_contract_tests PROPERTIES CROSSCOMPILING_EMULATOR
    "${contract_dir}/run_in_wine.sh;${CMAKE_BINARY_DIR}/contract/wineprefix")
  add_test(NAME platform_contract COMMAND platform_contract_tests --gtest_color=no)
  set_tests_properties(platform_contract PROPERTIES LABELS contract ENVIRONMENT "${contract_time_zone}" TIMEOUT 600)
else()
  set_target_properties(platform_contract_tests PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_SOURCE_DIR}/scripts/i386-wine;hold;${contract_dir}/run_in_wine.sh;${CMAKE_BINARY_DIR}/contract/wineprefix")
  add_test(NAME platform_contract COMMAND platform_contract_tests --gtest_color=no)
  set_tests_properties(platform_contract PROPERTIES
    LABELS contract
    ENVIRONMENT "TAMSEL_WINE_ARCH=win32;${contract_time_zone}"
    FIXTURES_REQUIRED e2e_i386_userland
    TIMEOUT 900)
endif()
