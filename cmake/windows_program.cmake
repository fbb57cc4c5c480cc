# tamsel.exe: the logic of tamsel_core, the real Windows calls, the window and
# the resources, linked statically into one small GUI executable that needs
# no DLL beyond those every Windows carries.
enable_language(RC)

add_executable(tamsel WIN32
  src/platform/win32_api.cpp
  src/window/main_window.cpp
  src/window/win_main.cpp
  res/tamsel.rc
)
target_link_libraries(tamsel PRIVATE tamsel_core kernel32 user32 gdi32 advapi32)
set_target_properties(tamsel PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

# Size and reproducibility: every function and datum in a section of its own
# so the linker drops what is unused, source paths recorded relative to the
# source tree, no link time stamp, no symbols.
foreach(target IN ITEMS tamsel_core tamsel)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Os -ffunction-sections -fdata-sections -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.>)
endforeach()
target_link_options(tamsel PRIVATE
  -mwindows -static -static-libgcc -static-libstdc++
  -Wl,--gc-sections -Wl,--no-insert-timestamp -s)

# The only test of this build: the executable imports from the system's own
# DLLs and no others.
enable_testing()
add_test(NAME tamsel_imports_only_system_dlls
  COMMAND ${CMAKE_COMMAND}
    -DEXE=$<TARGET_FILE:tamsel>
    -DOBJDUMP=${CMAKE_OBJDUMP}
    "-DALLOWED=kernel32.dll;user32.dll;gdi32.dll;advapi32.dll;msvcrt.dll"
    -P ${CMAKE_SOURCE_DIR}/tests/imports/check_imports.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/googletest_mingw.cmake)
