# Fails when the link map of tamsel.exe shows the C++ exception machinery:
# the unwinder, the personality routine, throwing, or the standard exception
# classes. The program is built without exceptions; any of these coming back
# (a file compiled with exceptions, a runtime function whose own version
# throws) brings tens of kilobytes with it. The map names every archive
# member the link loaded and every symbol it placed, so this holds for the
# stripped executable too.
#   cmake -DMAP=tamsel.map -DPROGRAM_OBJECT=win_main.cpp.obj -P check_no_exception_runtime.cmake
cmake_minimum_required(VERSION 3.25)

foreach(required IN ITEMS MAP PROGRAM_OBJECT)
  if(NOT DEFINED ${required} OR "${${required}}" STREQUAL "")
    message(FATAL_ERROR "${required} is not set")
  endif()
endforeach()
if(NOT EXISTS "${MAP}")
  message(FATAL_ERROR "${MAP} does not exist")
endif()

# A map that does not name the program's own objects is not this link's.
file(STRINGS "${MAP}" own LIMIT_COUNT 1 REGEX "${PROGRAM_OBJECT}")
if(NOT own)
  message(FATAL_ERROR "${MAP} does not name ${PROGRAM_OBJECT}: not the program's link map")
endif()

set(forbidden
  unwind-dw2       # libgcc's DWARF unwinder (i686)
  unwind-seh       # libgcc's unwinder over Windows' own (x86_64)
  _Unwind_         # the unwinder's entry points
  __gxx_personality  # the C++ personality routine
  __cxa_throw
  __cxa_allocate_exception
  __cxa_begin_catch
  St9exception     # std::exception's type information, vtable or members
  functexcept      # libstdc++'s std::__throw_* that construct the exceptions
)
set(found "")
foreach(name IN LISTS forbidden)
  file(STRINGS "${MAP}" lines REGEX "${name}")
  if(lines)
    # The first line naming it, to say where it came from.
    list(GET lines 0 line)
    string(STRIP "${line}" line)
    list(APPEND found "${name}: ${line}")
  endif()
endforeach()
if(found)
  list(JOIN found "\n  " report)
  message(FATAL_ERROR "the exception machinery is linked into the program (${MAP}):\n  ${report}")
endif()
message(STATUS "${MAP}: no unwinder, personality routine or exception class linked")
