// How the program ends when the C++ runtime itself fails: an allocation that
// cannot be made, a standard-library precondition that does not hold (an
// index out of range, a string longer than it can be), a pure virtual
// function called, terminate.
//
// The program is built without exceptions. The runtime's own versions of
// these paths throw the standard exception classes, and linking them brings
// in those classes, their strings, the unwinder and the personality routine:
// four times the size of the rest of the program. They are replaced here by
// functions that end the program at once with an exit code of its own,
// which is what libstdc++ does when it is itself built without exceptions
// (each std::__throw_* then aborts): no such failure is ever answered, and
// nothing runs on in an unknown state.
//
// Not abort(): msvcrt's ends the process with exit code 3, which this
// program gives for "the uninstall command did not start".
//
// What is replaced:
// - the replaceable global operator new and new[] (any program may replace
//   them); the nothrow forms answer null as the standard says, the others
//   end the program (the program sets no new_handler to try first); and the
//   operator delete forms that go with them;
// - the std::__throw_* entry points of libstdc++ that the program's code
//   calls (code calling another one brings in the runtime's file of them,
//   and the link then fails on those defined twice: add it here);
// - __cxa_pure_virtual, the C++ ABI's pure-virtual handler;
// - __gnu_cxx::__verbose_terminate_handler, the runtime's default terminate
//   handler, which would write a demangled type name to a stderr this GUI
//   program does not have and bring the whole demangler with it.
#include "window/runtime_failure.h"

#include <windows.h>

#include <cstddef>
#include <cstdlib>
#include <new>

// The exit code of a failed runtime, apart from every other code the program
// ends with (listed in the README and docs/integration.md).
constexpr unsigned kExitRuntimeFailure = tamsel::Number(tamsel::ExitCode::kRuntimeFailure);

namespace {

// What the program asked to be done before it ends this way.
void (*g_lastWords)(unsigned exitCode) = nullptr;

[[noreturn]] void EndOnRuntimeFailure() {
  // Taken before it runs: a failure inside it ends the program without it.
  void (*const lastWords)(unsigned) = g_lastWords;
  g_lastWords = nullptr;
  if (lastWords != nullptr) lastWords(kExitRuntimeFailure);
  ::ExitProcess(kExitRuntimeFailure);
}

// malloc answers null for 0 bytes on some runtimes; new must not.
void* Allocate(std::size_t size) { return std::malloc(size != 0 ? size : 1); }

void* AllocateOrEnd(std::size_t size) {
  void* const memory = Allocate(size);
  if (memory == nullptr) EndOnRuntimeFailure();
  return memory;
}

}  // namespace

void* operator new(std::size_t size) { return AllocateOrEnd(size); }
void* operator new[](std::size_t size) { return AllocateOrEnd(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }

void tamsel::SetRuntimeFailureLastWords(void (*lastWords)(unsigned exitCode)) { g_lastWords = lastWords; }

namespace std {
void __throw_bad_alloc() { EndOnRuntimeFailure(); }
void __throw_bad_array_new_length() { EndOnRuntimeFailure(); }
void __throw_length_error(const char*) { EndOnRuntimeFailure(); }
void __throw_logic_error(const char*) { EndOnRuntimeFailure(); }
void __throw_out_of_range_fmt(const char*, ...) { EndOnRuntimeFailure(); }
}  // namespace std

extern "C" void __cxa_pure_virtual() { EndOnRuntimeFailure(); }

namespace __gnu_cxx {
void __verbose_terminate_handler() { EndOnRuntimeFailure(); }
}  // namespace __gnu_cxx
