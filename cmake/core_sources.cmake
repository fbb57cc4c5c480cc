# The program's core: the logic, plain C++ that every target builds; and
# the test support: the simulated machine and the recording window that the
# tests, the fuzzer and the native benchmark run the core on, never built
# into the program. The one list of each: the main build and the native
# benchmark (bench/native) both include this file, so a source added here
# is in both.
#
# tamsel_core_sources, tamsel_test_support_sources: the sources' full paths;
# tamsel_source_root: the repository's root (the test support's include
# folder, as src/ is the core's).
set(tamsel_core_sources
  src/flow/options.cpp
  src/flow/run_log.cpp
  src/flow/startup.cpp
  src/flow/button_flow.cpp
  src/flow/translations.cpp
  src/flow/language_choice.cpp
  src/registry/registry_value.cpp
  src/registry/registry_text.cpp
  src/registry/value_reader.cpp
  src/registry/previous_install_finder.cpp
  src/registry/found_entry.cpp
  src/registry/read_description.cpp
  src/registry/pending_operations.cpp
  src/removal/uninstall_launcher.cpp
  src/removal/program_search.cpp
  src/removal/previous_programs.cpp
  src/removal/running_programs.cpp
  src/removal/uninstall_wait.cpp
  src/removal/restart_check.cpp
  src/removal/autostart_link.cpp
  src/window/form_load.cpp
  src/platform/utf16.cpp
)
set(tamsel_test_support_sources
  testsupport/simulated_machine.cpp
  testsupport/file_name_case.cpp
)
get_filename_component(tamsel_source_root "${CMAKE_CURRENT_LIST_DIR}" DIRECTORY)
list(TRANSFORM tamsel_core_sources PREPEND "${tamsel_source_root}/")
list(TRANSFORM tamsel_test_support_sources PREPEND "${tamsel_source_root}/")
