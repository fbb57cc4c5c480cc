# tamsel.exe: the logic of tamsel_core, the real Windows calls, the window and
# the resources, linked statically into one small GUI executable that needs
# no DLL beyond those every Windows carries.
enable_language(RC)

# Every file of this build that includes <windows.h> gets it lean and
# without the min/max macros.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN)

add_executable(tamsel WIN32
  src/platform/win32_api.cpp
  src/platform/win32_watch.cpp
  src/platform/win32_processes.cpp
  src/window/main_window.cpp
  src/window/window_fonts.cpp
  src/window/win_main.cpp
  src/window/runtime_failure.cpp
  src/window/no_math_error_handler.cpp
  src/window/no_thread_key_destructors.cpp
  res/tamsel.rc
)
target_link_libraries(tamsel PRIVATE tamsel_core kernel32 user32 gdi32 advapi32)
set_target_properties(tamsel PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

# The resources carry the manifest without its comments and the white space
# between its elements (cmake/compact_manifest.cmake): the same elements and
# meaning, 576 bytes fewer. tamsel.rc names the compact copy, found in the
# build's res folder.
set(tamsel_compact_manifest ${CMAKE_BINARY_DIR}/res/tamsel.compact.manifest)
add_custom_command(OUTPUT ${tamsel_compact_manifest}
  COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/res/tamsel.manifest
    -DOUT=${tamsel_compact_manifest} -P ${CMAKE_SOURCE_DIR}/cmake/compact_manifest.cmake
  DEPENDS res/tamsel.manifest cmake/compact_manifest.cmake
  VERBATIM)
# The translation table, without English, which the program has in its
# code; the script refuses a table with a missing text or a text whose
# lines differ from the English's.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(tamsel_translations ${CMAKE_BINARY_DIR}/res/translations.bin)
add_custom_command(OUTPUT ${tamsel_translations}
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/res/make_translations.py
    ${CMAKE_SOURCE_DIR}/res/translations.txt ${tamsel_translations} --omit en
  DEPENDS res/translations.txt res/make_translations.py
  VERBATIM)
set_source_files_properties(res/tamsel.rc PROPERTIES
  OBJECT_DEPENDS "${tamsel_compact_manifest};${tamsel_translations}"
  INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/res)

# Size and reproducibility: every function and datum in a section of its own
# so the linker drops what is unused, source paths recorded relative to the
# source tree, no link time stamp, no symbols. No exceptions, no run-time
# type information and no unwind tables: the program checks its failures as
# values, and the runtime's own failure paths end it at once
# (src/window/runtime_failure.cpp), so the unwinder and the standard
# exception classes stay out of the file. Link-time optimisation lets the
# compiler optimise the whole program at once (about a tenth of its size).
# -Oz rather than -Os: GCC weighs size alone, also where -Os would spend a
# few bytes for speed (512 bytes fewer in the 32-bit file); no part of the
# program is bound by its own speed.
foreach(target IN ITEMS tamsel_core tamsel)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:-Oz -ffunction-sections -fdata-sections -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
                             -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -flto>)
endforeach()
# The link map is kept beside the program for the check that no exception
# machinery is linked in again (tests/build/check_no_exception_runtime.cmake).
set(tamsel_link_map ${CMAKE_BINARY_DIR}/tamsel.map)
# -municode: the program starts at wWinMain, and msvcrt splits the UTF-16
# command line into __wargv, so no argument passes through the ANSI code
# page.
# The link-time optimisation runs as one partition: split in two, GCC 12's
# dead-store pass fails inside itself on a standard-library constructor
# that the split made private to one part ("internal compiler error: in
# binds_to_current_def_p"), as soon as the window's font code joined.
target_link_options(tamsel PRIVATE
  -mwindows -municode -static -static-libgcc -static-libstdc++ -flto -flto-partition=one -Oz
  -Wl,--gc-sections -Wl,--no-insert-timestamp -s
  -Wl,-Map=${tamsel_link_map})
# The 32-bit product is linked with a script of its own
# (cmake/tamsel_i686.ld, which says what goes where and why): it puts the
# contents of nine sections into five, with the same rights, DEP and ASLR
# kept (each section pads to 512 bytes in the file: 2 KiB fewer); it keeps
# of the start-up code's unwind tables only the part that is read
# (1.5 KiB); and it stops the link if the program ever needs the run-time's
# pseudo-relocation pass, which src/window/no_pseudo_relocations.cpp
# replaces with one that does nothing (3 KiB).
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(tamsel_linker_script ${CMAKE_CURRENT_LIST_DIR}/tamsel_i686.ld)
  target_link_options(tamsel PRIVATE -Wl,-T,${tamsel_linker_script})
  target_sources(tamsel PRIVATE src/window/no_pseudo_relocations.cpp)
  set_target_properties(tamsel PROPERTIES LINK_DEPENDS ${tamsel_linker_script})
endif()

# The only test of this build: the executable imports from the system's own
# DLLs and no others.
enable_testing()
add_test(NAME tamsel_imports_only_system_dlls
  COMMAND ${CMAKE_COMMAND}
    -DEXE=$<TARGET_FILE:tamsel>
    -DOBJDUMP=${CMAKE_OBJDUMP}
    "-DALLOWED=kernel32.dll;user32.dll;gdi32.dll;advapi32.dll;msvcrt.dll"
    -P ${CMAKE_SOURCE_DIR}/tests/imports/check_imports.cmake)
set_tests_properties(tamsel_imports_only_system_dlls PROPERTIES TIMEOUT 60)

# Signed after each link when a certificate is configured (see signing.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/signing.cmake)

# The build's own checks, in both the i686 and the x86_64 build, each for
# its own architecture.
# The most tamsel.exe may weigh: a budget, not raised per feature: 104 KiB
# for the 32-bit product, 120 KiB for the 64-bit build, which only runs
# the tests. Either grows past it when the exception machinery comes back.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(tamsel_size_limit 106496)
else()
  set(tamsel_size_limit 122880)
endif()
add_test(NAME tamsel_size_within_limit
  COMMAND ${CMAKE_COMMAND}
    -DFILE=$<TARGET_FILE:tamsel>
    -DLIMIT=${tamsel_size_limit}
    -P ${CMAKE_SOURCE_DIR}/tests/build/check_size.cmake)
set_tests_properties(tamsel_size_within_limit PROPERTIES TIMEOUT 60)

add_test(NAME tamsel_links_no_exception_runtime
  COMMAND ${CMAKE_COMMAND}
    -DMAP=${tamsel_link_map}
    -DPROGRAM_OBJECT=win_main.cpp.obj
    -P ${CMAKE_SOURCE_DIR}/tests/build/check_no_exception_runtime.cmake)
set_tests_properties(tamsel_links_no_exception_runtime PROPERTIES TIMEOUT 60)

# The scratch builds below configure and build the sources again with this
# build's toolchain, build type and generator.
set(tamsel_scratch_build_arguments
  -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
  -DTOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}
  -DBUILD_TYPE=${CMAKE_BUILD_TYPE}
  -DGENERATOR=${CMAKE_GENERATOR}
  -DMAKE_PROGRAM=${CMAKE_MAKE_PROGRAM})

add_test(NAME tamsel_reproducible
  COMMAND ${CMAKE_COMMAND} ${tamsel_scratch_build_arguments}
    -DWORK_DIR=${CMAKE_BINARY_DIR}/scratch/reproducible
    -P ${CMAKE_SOURCE_DIR}/tests/build/check_reproducible.cmake)
set_tests_properties(tamsel_reproducible PROPERTIES LABELS build TIMEOUT 600)

find_program(TAMSEL_OPENSSL openssl)
find_program(TAMSEL_TEST_OSSLSIGNCODE osslsigncode)
if(TAMSEL_OPENSSL AND TAMSEL_TEST_OSSLSIGNCODE)
  add_test(NAME tamsel_signing
    COMMAND ${CMAKE_COMMAND} ${tamsel_scratch_build_arguments}
      -DWORK_DIR=${CMAKE_BINARY_DIR}/scratch/signing
      -DOPENSSL=${TAMSEL_OPENSSL}
      -DOSSLSIGNCODE=${TAMSEL_TEST_OSSLSIGNCODE}
      -DOBJDUMP=${CMAKE_OBJDUMP}
      -P ${CMAKE_SOURCE_DIR}/tests/build/check_signing.cmake)
  set_tests_properties(tamsel_signing PROPERTIES LABELS build TIMEOUT 600)
else()
  message(STATUS "tamsel_signing is not registered: it needs openssl and osslsigncode")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/googletest_mingw.cmake)
include(${CMAKE_SOURCE_DIR}/tests/runtime_failure/runtime_failure.cmake)
