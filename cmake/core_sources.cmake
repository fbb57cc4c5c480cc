# The program's core: the logic and the simulated machine, plain C++ that
# every target builds. The one list of its sources: the main build and the
# native benchmark (bench/native) both include this file, so a source added
# here is in both.
#
# tamsel_core_sources: the sources' full paths.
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
  src/registry/read_description.cpp
  src/registry/pending_operations.cpp
  src/removal/uninstall_launcher.cpp
  src/removal/program_search.cpp
  src/removal/previous_programs.cpp
  src/removal/program_close.cpp
  src/removal/uninstall_wait.cpp
  src/removal/left_in_job.cpp
  src/removal/restart_check.cpp
  src/removal/autostart_link.cpp
  src/window/form_load.cpp
  src/platform/simulated_machine.cpp
  src/platform/utf16.cpp
  src/platform/file_name_case.cpp
)
get_filename_component(tamsel_source_root "${CMAKE_CURRENT_LIST_DIR}" DIRECTORY)
list(TRANSFORM tamsel_core_sources PREPEND "${tamsel_source_root}/")
