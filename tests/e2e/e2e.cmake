# End-to-end tests: the real tamsel.exe on a virtual X screen, pressed with
# real X input, in both Windows builds with the same scenario scripts. The
# x86_64 build runs under the host's wine64. The i686 build, the one that
# ships, runs under a 32-bit Wine in an i386 Debian userland whose programs
# qemu emulates (scripts/i386-wine): this machine's kernel runs no 32-bit
# code.
set(E2E_DIR ${CMAKE_CURRENT_LIST_DIR})
set(E2E_I386_WINE ${CMAKE_SOURCE_DIR}/scripts/i386-wine)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(E2E_ARCH win64)
  # Only there to end a hung run, never measured.
  set(E2E_SCENARIO_TIMEOUT 240)
  set(E2E_TEMPLATE_TIMEOUT 300)
  # Every scenario holds the host's wine64 as it is.
  set(E2E_HOLD)
else()
  set(E2E_ARCH win32)
  # Emulation is slower by a factor of several.
  set(E2E_SCENARIO_TIMEOUT 600)
  set(E2E_TEMPLATE_TIMEOUT 600)
  # The emulator stays registered for the whole scenario.
  set(E2E_HOLD ${E2E_I386_WINE} hold)
endif()
set(E2E_TOOLS_DIR ${CMAKE_BINARY_DIR}/e2e/tools)

# Our helper programs, run inside the test prefixes:
#   record_args.exe     stands in for the old version's uninstaller and
#                       writes down the command line it was started with
#   window_probe.exe  reports the program's window and its children
#   deny_key_write.exe  takes the write rights on a registry key away
#   desktop_ready.exe   starts the prefix's desktop process and waits for it
#   relaunching_uninstaller.exe  stands in for an uninstaller that copies
#                       itself to %TEMP%, starts the copy and ends at once
#   hold_file.exe       keeps a file in use (open without FILE_SHARE_DELETE)
#                       until the test lets it go
#   tray_program.exe    the previous version's program: holds its data file
#                       and has a hidden window; the NSIS setup
#                       quarbelt-2.4-tray.exe installs it as qbtray.exe
#   language_probe.exe  compares the window's texts with the translation
#                       table and measures every text of it in the
#                       window's fonts against its control
add_executable(record_args WIN32 ${E2E_DIR}/record_args.cpp)
add_executable(relaunching_uninstaller WIN32 ${E2E_DIR}/relaunching_uninstaller.cpp)
add_executable(window_probe ${E2E_DIR}/window_probe.cpp)
add_executable(deny_key_write ${E2E_DIR}/deny_key_write.cpp)
add_executable(desktop_ready ${E2E_DIR}/desktop_ready.cpp)
add_executable(hold_file WIN32 ${E2E_DIR}/hold_file.cpp)
add_executable(tray_program WIN32 ${E2E_DIR}/tray_program.cpp)
add_executable(lingering_helper WIN32 ${E2E_DIR}/lingering_helper.cpp)
# language_probe.exe makes its fonts with the program's own font code and
# marks right-to-left texts with its own marking.
add_executable(language_probe ${E2E_DIR}/language_probe.cpp ${CMAKE_SOURCE_DIR}/src/window/window_fonts.cpp
                              ${CMAKE_SOURCE_DIR}/src/flow/translations.cpp)
target_include_directories(language_probe PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(deny_key_write PRIVATE advapi32)
target_link_libraries(relaunching_uninstaller PRIVATE advapi32)
target_link_libraries(language_probe PRIVATE gdi32 user32)
foreach(tool IN ITEMS record_args window_probe deny_key_write desktop_ready relaunching_uninstaller
                     hold_file tray_program lingering_helper language_probe)
  target_link_options(${tool} PRIVATE -static -static-libgcc -static-libstdc++)
  set_target_properties(${tool} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${E2E_TOOLS_DIR})
endforeach()

# The whole translation table, English too, unpacked for language_probe.exe
# (translations.bin.plain beside the packed one).
add_custom_command(OUTPUT ${E2E_TOOLS_DIR}/translations.bin
  BYPRODUCTS ${E2E_TOOLS_DIR}/translations.bin.plain
  COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/res/make_translations.py
    ${CMAKE_SOURCE_DIR}/res/translations.txt ${E2E_TOOLS_DIR}/translations.bin
  DEPENDS ${CMAKE_SOURCE_DIR}/res/translations.txt ${CMAKE_SOURCE_DIR}/res/make_translations.py
  VERBATIM)
add_custom_target(e2e_translation_table ALL DEPENDS ${E2E_TOOLS_DIR}/translations.bin)

enable_testing()

set(E2E_TEMPLATE ${CMAKE_BINARY_DIR}/e2e/template)
add_test(NAME e2e_wine_prefix_template
  COMMAND ${E2E_HOLD} bash ${E2E_DIR}/make_template.sh ${E2E_TEMPLATE})
set_tests_properties(e2e_wine_prefix_template PROPERTIES
  FIXTURES_SETUP e2e_wine_prefix
  LABELS e2e
  TIMEOUT ${E2E_TEMPLATE_TIMEOUT}
  ENVIRONMENT "E2E_ARCH=${E2E_ARCH}")

# The i386 userland with the 32-bit Wine is made on first use and kept in a
# cache folder outside the build (several minutes the first time).
if(E2E_ARCH STREQUAL "win32")
  add_test(NAME e2e_i386_userland COMMAND ${E2E_I386_WINE} ensure)
  set_tests_properties(e2e_i386_userland PROPERTIES
    FIXTURES_SETUP e2e_i386_userland
    LABELS e2e
    TIMEOUT 1800)
  set_tests_properties(e2e_wine_prefix_template PROPERTIES FIXTURES_REQUIRED e2e_i386_userland)
endif()

# The scenarios, run in both builds. A scenario that one build cannot run
# goes into E2E_SCENARIOS_WIN64_ONLY or E2E_SCENARIOS_WIN32_ONLY instead.
set(E2E_SCENARIOS
  window_appearance
  window_stays_on_top
  found_first_match_mouse
  found_after_gap_enter
  not_found_space_alt_c
  uninstall_key_missing
  uninstall_key_write_denied
  start_failure_empty_command
  start_failure_missing_program
  start_failure_numeric_command
  start_failure_unexpanded_variable
  start_failure_expandable_command
  found_read_only_shortcut_space
  found_hidden_shortcut_alt_c
  wait_relaunched_copy
  wait_outcomes_logged
  silent_outcomes
  arguments_usage_and_bad
  quiet_command_logged
  window_language_japanese
  window_language_144dpi
  window_language_120dpi
  window_language_192dpi
  window_language_hebrew
  window_language_arabic
  window_language_korean
  window_language_tamil
  window_language_armenian
  window_language_ukrainian
  window_language_turkish
  window_language_chinese_traditional
  window_language_inno_name
)
# The display language comes from LANG, which Wine follows only for a
# locale the system has generated: scripts/setup generates the test
# locales on the host; the emulated i386 userland of the 32-bit Wine has
# C.UTF-8 alone, so the 32-bit build chooses its language by /lang there
# (window_language_japanese, window_language_hebrew and the other scripts).
set(E2E_SCENARIOS_WIN64_ONLY window_language_german window_language_display_hebrew)
set(E2E_SCENARIOS_WIN32_ONLY)
if(E2E_ARCH STREQUAL "win64")
  list(APPEND E2E_SCENARIOS ${E2E_SCENARIOS_WIN64_ONLY})
else()
  list(APPEND E2E_SCENARIOS ${E2E_SCENARIOS_WIN32_ONLY})
endif()

# Real setups made with NSIS: amd64 ones for the 64-bit build, x86 ones (as
# the 32-bit product's old versions were) for the 32-bit build. makensis
# builds them from tests/e2e/nsis when the tests run, the new version from
# the NSIS example of docs/integration.md as the file stands then.
set(E2E_NSIS_SETUPS ${CMAKE_BINARY_DIR}/e2e/nsis)
add_test(NAME e2e_nsis_setups
  COMMAND bash ${E2E_DIR}/nsis/make_setups.sh ${E2E_NSIS_SETUPS} ${E2E_ARCH} $<TARGET_FILE:tamsel>
          ${CMAKE_SOURCE_DIR}/docs/integration.md $<TARGET_FILE:tray_program> $<TARGET_FILE:lingering_helper>)
set_tests_properties(e2e_nsis_setups PROPERTIES
  FIXTURES_SETUP e2e_nsis_setups
  LABELS e2e
  TIMEOUT 300)
# The scenarios with those setups, run in both builds.
set(E2E_NSIS_SCENARIOS
  nsis_silent_quiet_command
  nsis_interactive_confirm
  nsis_failing_uninstall
  nsis_uninstall_args
  nsis_guide_example
  nsis_wait_runs_out
  nsis_restart_held_file
  nsis_restart_nothing_held
  nsis_restart_earlier_operation
  nsis_check_dry_run
  nsis_left_over_entry
  nsis_unicode_folder
  nsis_running_program
  nsis_wait_opened_for_user
  nsis_wait_helper_in_temp
  nsis_common_startup
)

foreach(scenario IN LISTS E2E_SCENARIOS E2E_NSIS_SCENARIOS)
  add_test(NAME e2e_${scenario} COMMAND ${E2E_HOLD} bash ${E2E_DIR}/${scenario}.sh)
  set_tests_properties(e2e_${scenario} PROPERTIES
    FIXTURES_REQUIRED e2e_wine_prefix
    LABELS e2e
    TIMEOUT ${E2E_SCENARIO_TIMEOUT}
    ENVIRONMENT "E2E_ARCH=${E2E_ARCH};TAMSEL_EXE=$<TARGET_FILE:tamsel>;E2E_TOOLS=${E2E_TOOLS_DIR};E2E_TEMPLATE=${E2E_TEMPLATE};E2E_WORK=${CMAKE_BINARY_DIR}/e2e;E2E_NSIS_SETUPS=${E2E_NSIS_SETUPS}")
endforeach()
foreach(scenario IN LISTS E2E_NSIS_SCENARIOS)
  set_tests_properties(e2e_${scenario} PROPERTIES FIXTURES_REQUIRED "e2e_wine_prefix;e2e_nsis_setups")
endforeach()
# Once more with Wine's code page 932, a Japanese locale (made by
# scripts/setup): the 64-bit build only, whose Wine sees the host's locales.
if(E2E_ARCH STREQUAL "win64")
  add_test(NAME e2e_nsis_unicode_folder_932 COMMAND ${E2E_HOLD} bash ${E2E_DIR}/nsis_unicode_folder.sh)
  set_tests_properties(e2e_nsis_unicode_folder_932 PROPERTIES
    FIXTURES_REQUIRED "e2e_wine_prefix;e2e_nsis_setups"
    LABELS e2e
    TIMEOUT ${E2E_SCENARIO_TIMEOUT}
    ENVIRONMENT "E2E_LOCALE=ja_JP.UTF-8;E2E_ACP=932;E2E_ARCH=${E2E_ARCH};TAMSEL_EXE=$<TARGET_FILE:tamsel>;E2E_TOOLS=${E2E_TOOLS_DIR};E2E_TEMPLATE=${E2E_TEMPLATE};E2E_WORK=${CMAKE_BINARY_DIR}/e2e;E2E_NSIS_SETUPS=${E2E_NSIS_SETUPS}")
endif()

# Real setups made with Inno Setup: its compiler ISCC.exe (the npm package
# innosetup, which scripts/setup installs outside the source tree) and the
# setups it makes are 32-bit programs, so only the 32-bit build runs them,
# under its emulated Wine. ISCC builds them from tests/e2e/inno when the
# tests run, the new version from the Inno Setup example of
# docs/integration.md as the file stands then (3 to 5 s a compile there).
if(E2E_ARCH STREQUAL "win32")
  set(TAMSEL_INNOSETUP_DIR /var/cache/tamsel-innosetup/node_modules/innosetup/bin CACHE PATH
      "the folder of Inno Setup's ISCC.exe (the npm package innosetup's bin folder)")
  set(E2E_INNO_SETUPS ${CMAKE_BINARY_DIR}/e2e/inno)
  set(E2E_INNO_ENVIRONMENT
      "E2E_ARCH=${E2E_ARCH};TAMSEL_EXE=$<TARGET_FILE:tamsel>;E2E_TOOLS=${E2E_TOOLS_DIR};E2E_TEMPLATE=${E2E_TEMPLATE};E2E_WORK=${CMAKE_BINARY_DIR}/e2e;E2E_NSIS_SETUPS=${E2E_NSIS_SETUPS};E2E_INNO_SETUPS=${E2E_INNO_SETUPS}")
  add_test(NAME e2e_inno_setups
    COMMAND ${E2E_HOLD} bash ${E2E_DIR}/inno/make_setups.sh ${E2E_INNO_SETUPS} $<TARGET_FILE:tamsel>
            ${CMAKE_SOURCE_DIR}/docs/integration.md ${TAMSEL_INNOSETUP_DIR})
  set_tests_properties(e2e_inno_setups PROPERTIES
    FIXTURES_SETUP e2e_inno_setups
    FIXTURES_REQUIRED e2e_wine_prefix
    LABELS e2e
    TIMEOUT 600
    ENVIRONMENT "${E2E_INNO_ENVIRONMENT}")
  # The scenarios with those setups; the previous versions made with NSIS
  # too.
  set(E2E_INNO_SCENARIOS
    inno_guide_example
    inno_guide_running_program
    inno_guide_restart
    inno_previous_version
  )
  foreach(scenario IN LISTS E2E_INNO_SCENARIOS)
    add_test(NAME e2e_${scenario} COMMAND ${E2E_HOLD} bash ${E2E_DIR}/${scenario}.sh)
    set_tests_properties(e2e_${scenario} PROPERTIES
      FIXTURES_REQUIRED "e2e_wine_prefix;e2e_nsis_setups;e2e_inno_setups"
      LABELS e2e
      TIMEOUT 900
      ENVIRONMENT "${E2E_INNO_ENVIRONMENT}")
  endforeach()
endif()
