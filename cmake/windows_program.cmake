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
  res/tamsel.rc
)
target_link_libraries(tamsel PRIVATE tamsel_core kernel32 user32 gdi32 advapi32)
set_target_properties(tamsel PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}")

# The exit codes as named constants for setup scripts, shipped beside
# tamsel.exe (tests/exit_codes_test.cpp holds them to the program's table).
set(tamsel_setup_includes "")
foreach(include IN ITEMS tamsel_exit_codes.nsh tamsel_exit_codes.iss)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${include}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/res/${include} ${CMAKE_BINARY_DIR}/${include}
    DEPENDS res/${include}
    VERBATIM)
  list(APPEND tamsel_setup_includes ${CMAKE_BINARY_DIR}/${include})
endforeach()
add_custom_target(tamsel_setup_includes ALL DEPENDS ${tamsel_setup_includes})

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
set(tamsel_product_compile_options
  $<$<COMPILE_LANGUAGE:CXX>:-Oz -ffunction-sections -fdata-sections -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.
                           -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -flto>)
target_compile_options(tamsel_core PRIVATE ${tamsel_product_compile_options})

# Builds target as the product is built: compiled and linked with the
# options above and below, with the same stand-in, and its link map written
# to map. tamsel.exe is built so; so are the probes of the runtime's failure
# paths (tests/runtime_failure), which thus test the shipped configuration.
#
# -municode: the program starts at wWinMain, and msvcrt splits the UTF-16
# command line into __wargv, so no argument passes through the ANSI code
# page. The link map is kept for the checks that no exception machinery
# (tests/build/check_no_exception_runtime.cmake) and no pseudo-relocation
# (below) is linked in.
#
# The 32-bit link has a stand-in for the run-time's pseudo-relocation pass,
# src/window/no_pseudo_relocations.cpp, which does nothing (3 KiB fewer).
# It is right only while the linker lists no pseudo-relocation, so right
# after each link tests/build/check_no_pseudo_relocations.cmake reads the
# list's size in the link map; when it is not empty it deletes the program
# and the build fails.
#
# The link-time optimisation runs as one partition: split in two, GCC 12's
# dead-store pass fails inside itself on a constructor that the split made
# private to one part ("internal compiler error: in binds_to_current_def_p"),
# depending only on how the program's functions fall into the parts.
function(tamsel_build_as_product target map)
  target_compile_options(${target} PRIVATE ${tamsel_product_compile_options})
  target_link_options(${target} PRIVATE
    -mwindows -municode -static -static-libgcc -static-libstdc++ -flto -flto-partition=one -Oz
    -Wl,--gc-sections -Wl,--no-insert-timestamp -s
    -Wl,-Map=${map})
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/src/window/no_pseudo_relocations.cpp)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DMAP=${map} -DEXE=$<TARGET_FILE:${target}>
        -P ${CMAKE_SOURCE_DIR}/tests/build/check_no_pseudo_relocations.cmake
      VERBATIM)
  endif()
endfunction()

set(tamsel_link_map ${CMAKE_BINARY_DIR}/tamsel.map)
tamsel_build_as_product(tamsel ${tamsel_link_map})

enable_testing()
# The executable imports from the system's own DLLs and no others.
set(tamsel_allowed_dlls kernel32.dll user32.dll gdi32.dll advapi32.dll msvcrt.dll)
add_test(NAME tamsel_imports_only_system_dlls
  COMMAND ${CMAKE_COMMAND}
    -DEXE=$<TARGET_FILE:tamsel>
    -DOBJDUMP=${CMAKE_OBJDUMP}
    "-DALLOWED=${tamsel_allowed_dlls}"
    -P ${CMAKE_SOURCE_DIR}/tests/imports/check_imports.cmake)
set_tests_properties(tamsel_imports_only_system_dlls PROPERTIES TIMEOUT 60)

# Signed after each link when a certificate is configured (see signing.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/signing.cmake)

# The build's own checks, in both the i686 and the x86_64 build, each for
# its own architecture.
#
# The most tamsel.exe may weigh: a budget for the program with every
# feature it is meant to have, not a limit raised with each one: 104 KiB
# for the 32-bit product, 120 KiB for the 64-bit build, which only runs the
# tests. (Before the budget, the limit stood 512 bytes above each new size:
# 49, 52, 55, 71, 72, then 69 KiB for the 32-bit file, that last with a
# linker script of its own and stand-ins for parts of the C run-time, which
# saved about 6 KiB and broke silently when the run-time changed.) The
# check prints each section's size, so that growth is seen long before the
# budget is spent; the exception machinery coming back (tens of KiB) is
# caught by tamsel_links_no_exception_runtime.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(tamsel_size_budget 106496)
else()
  set(tamsel_size_budget 122880)
endif()
add_test(NAME tamsel_size_within_budget
  COMMAND ${CMAKE_COMMAND}
    -DFILE=$<TARGET_FILE:tamsel>
    -DLIMIT=${tamsel_size_budget}
    -DOBJDUMP=${CMAKE_OBJDUMP}
    -P ${CMAKE_SOURCE_DIR}/tests/build/check_size.cmake)
set_tests_properties(tamsel_size_within_budget PROPERTIES TIMEOUT 60)

# What Windows is told of the file: its addresses may be chosen at random
# (DYNAMIC_BASE, with its relocations kept), its data may not be run
# (NX_COMPAT), and no section is both writable and executable.
add_test(NAME tamsel_pe_hardening
  COMMAND ${CMAKE_COMMAND}
    -DEXE=$<TARGET_FILE:tamsel>
    -DOBJDUMP=${CMAKE_OBJDUMP}
    -P ${CMAKE_SOURCE_DIR}/tests/build/check_pe_hardening.cmake)
set_tests_properties(tamsel_pe_hardening PROPERTIES TIMEOUT 60)

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  # The check made after each link, again as a test: the stand-in for the
  # pseudo-relocation pass is still right.
  add_test(NAME tamsel_pe_no_pseudo_relocations
    COMMAND ${CMAKE_COMMAND}
      -DMAP=${tamsel_link_map}
      -P ${CMAKE_SOURCE_DIR}/tests/build/check_no_pseudo_relocations.cmake)
  set_tests_properties(tamsel_pe_no_pseudo_relocations PROPERTIES TIMEOUT 60)
endif()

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
include(${CMAKE_SOURCE_DIR}/tests/build/check_fixtures.cmake)
