// Makes the C++ runtime fail in the way its one argument names, linked with
// the program's own src/window/runtime_failure.cpp and built as the program
// is: every way ends with exit code 9 at once, except an allocation that
// may fail (nothrow), which answers null and lets this end with 0.
// "last-words" fails as "new" does, after asking for last words that end
// the program themselves with ten more than the code they are given: 19
// shows that they ran, and with 9.
#include "window/runtime_failure.h"

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <vector>

// Calls its pure virtual function while the base is being built, when the
// object is not yet the derived one. Outside the unnamed namespace, so the
// compiler cannot know every class derived from it and call Derived::Run
// straight away.
struct Base;
Base* volatile underConstruction = nullptr;
struct Base {
  Base() {
    underConstruction = this;
    underConstruction->Run();
  }
  virtual ~Base() = default;
  virtual void Run() = 0;
};
struct Derived : Base {
  void Run() override {}
};

namespace {

// Kept from the optimizer, so each failure happens at run time: sizes it
// cannot know, memory it must keep, an object it cannot see the type of.
volatile std::size_t hugeSize = SIZE_MAX / 2;
volatile std::size_t one = 1;
const char* volatile nullText = nullptr;
const void* volatile kept = nullptr;

int Use(const void* memory) {
  kept = memory;
  return kept != nullptr ? 1 : 0;
}

int Fail(const char* way) {
  const auto is = [way](const char* name) { return std::strcmp(way, name) == 0; };
  if (is("new")) return Use(::operator new(hugeSize));
  if (is("new[]")) return Use(new char[hugeSize]);
  if (is("nothrow")) return Use(new (std::nothrow) char[hugeSize]);
  if (is("allocator")) return Use(std::allocator<int>().allocate(hugeSize / sizeof(int) + 1));
  if (is("allocator-overflow")) return Use(std::allocator<int>().allocate(hugeSize));
  if (is("string-length")) {
    std::string text;
    text.reserve(text.max_size() + one);
    return Use(text.data());
  }
  if (is("string-from-null")) return Use(std::string(nullText).data());
  if (is("vector-at")) return std::vector<int>(1).at(one);
  if (is("pure-virtual")) {
    Derived derived;
    return 1;
  }
  if (is("terminate")) std::terminate();
  return 2;  // an unknown way
}

}  // namespace

namespace {
void EndWithTenMore(unsigned exitCode) { ::ExitProcess(exitCode + 10); }
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (std::strcmp(argv[1], "last-words") == 0) {
    tamsel::SetRuntimeFailureLastWords(&EndWithTenMore);
    return Fail("new");
  }
  return Fail(argv[1]);
}
