# Each check of the built program seen to refuse what it is there to
# refuse: a small program (tests/build/check_fixture.cpp) built with one
# fault, and the check run on it must fail, saying so
# (tests/build/expect_refusal.cmake). Included from windows_program.cmake.
set(check_fixture_dir ${CMAKE_BINARY_DIR}/check_fixtures)

# name: the fixture's; then DEFINE <the source's switch> and LINK <options>.
function(tamsel_check_fixture name)
  cmake_parse_arguments(PARSE_ARGV 1 fixture "" "DEFINE" "LINK")
  add_executable(${name} ${CMAKE_SOURCE_DIR}/tests/build/check_fixture.cpp)
  if(fixture_DEFINE)
    target_compile_definitions(${name} PRIVATE ${fixture_DEFINE})
  endif()
  target_link_options(${name} PRIVATE -static -Wl,-Map=${check_fixture_dir}/${name}.map ${fixture_LINK})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${check_fixture_dir})
endfunction()

# test name, check script, the words of its refusal, then the check's
# -D arguments.
function(tamsel_expect_refusal test check expected)
  add_test(NAME ${test}
    COMMAND ${CMAKE_COMMAND} -DCHECK=${check} -DEXPECTED=${expected} ${ARGN}
      -P ${CMAKE_SOURCE_DIR}/tests/build/expect_refusal.cmake)
  set_tests_properties(${test} PROPERTIES TIMEOUT 60)
endfunction()

set(pe_check ${CMAKE_SOURCE_DIR}/tests/build/check_pe_hardening.cmake)
tamsel_check_fixture(fixture_fixed_base LINK -Wl,--disable-dynamicbase)
tamsel_check_fixture(fixture_no_nx LINK -Wl,--disable-nxcompat)
tamsel_check_fixture(fixture_no_relocations LINK -Wl,--disable-reloc-section)
tamsel_check_fixture(fixture_writable_code DEFINE TAMSEL_FIXTURE_WRITABLE_CODE)
tamsel_expect_refusal(tamsel_pe_hardening_refuses_fixed_base ${pe_check} "DYNAMIC_BASE is not set"
  -DEXE=$<TARGET_FILE:fixture_fixed_base> -DOBJDUMP=${CMAKE_OBJDUMP})
tamsel_expect_refusal(tamsel_pe_hardening_refuses_no_nx ${pe_check} "NX_COMPAT is not set"
  -DEXE=$<TARGET_FILE:fixture_no_nx> -DOBJDUMP=${CMAKE_OBJDUMP})
tamsel_expect_refusal(tamsel_pe_hardening_refuses_stripped_relocations ${pe_check}
  "its relocations are stripped"
  -DEXE=$<TARGET_FILE:fixture_no_relocations> -DOBJDUMP=${CMAKE_OBJDUMP})
tamsel_expect_refusal(tamsel_pe_hardening_refuses_writable_code ${pe_check}
  "section .wxcode is both writable and executable"
  -DEXE=$<TARGET_FILE:fixture_writable_code> -DOBJDUMP=${CMAKE_OBJDUMP})

tamsel_check_fixture(fixture_shell_import DEFINE TAMSEL_FIXTURE_SHELL_IMPORT LINK -lshell32)
# The list kept one argument through the function's ARGN.
string(REPLACE ";" "\\;" allowed_dlls "${tamsel_allowed_dlls}")
tamsel_expect_refusal(tamsel_imports_refuse_shell32 ${CMAKE_SOURCE_DIR}/tests/imports/check_imports.cmake
  "imports from DLLs outside those allowed: shell32.dll"
  -DEXE=$<TARGET_FILE:fixture_shell_import> -DOBJDUMP=${CMAKE_OBJDUMP} "-DALLOWED=${allowed_dlls}")

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
  tamsel_check_fixture(fixture_data_import DEFINE TAMSEL_FIXTURE_DATA_IMPORT)
  tamsel_expect_refusal(tamsel_pe_no_pseudo_relocations_refuses_data_import
    ${CMAKE_SOURCE_DIR}/tests/build/check_no_pseudo_relocations.cmake
    "the linker lists pseudo-relocations"
    -DMAP=${check_fixture_dir}/fixture_data_import.map)
endif()
