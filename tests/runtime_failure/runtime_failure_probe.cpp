// Makes the C++ runtime fail in the way its one argument names, linked with
// the program's own src/window/runtime_failure.cpp and built as the program
// is (a window program linked with -municode, here starting at wmain):
// every way ends with exit code 9 at once, except an allocation that
// may fail (nothrow), which answers null and lets this end with 0.
// "last-words" fails as "new" does, after asking for last words that end
// the program themselves with ten more than the code they are given: 19
// shows that they ran, and with 9.
#include "window/runtime_failure.h"

#include <windows.h>

#include <cstdint>
#include <cwchar>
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

int Fail(const wchar_t* way) {
  const auto is = [way](const wchar_t* name) { return std::wcscmp(way, name) == 0; };
  if (is(L"new")) return Use(::operator new(hugeSize));
  if (is(L"new[]")) return Use(new char[hugeSize]);
  if (is(L"nothrow")) return Use(new (std::nothrow) char[hugeSize]);
  if (is(L"allocator")) return Use(std::allocator<int>().allocate(hugeSize / sizeof(int) + 1));
  if (is(L"allocator-overflow")) return Use(std::allocator<int>().allocate(hugeSize));
  if (is(L"string-length")) {
    std::string text;
    text.reserve(text.max_size() + one);
    return Use(text.data());
  }
  if (is(L"string-from-null")) return Use(std::string(nullText).data());
  if (is(L"vector-at")) return std::vector<int>(1).at(one);
  if (is(L"pure-virtual")) {
    Derived derived;
    return 1;
  }
  if (is(L"terminate")) std::terminate();
  return 2;  // an unknown way
}

}  // namespace

namespace {
void EndWithTenMore(unsigned exitCode) { ::ExitProcess(exitCode + 10); }
}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) return 2;
  if (std::wcscmp(argv[1], L"last-words") == 0) {
    tamsel::SetRuntimeFailureLastWords(&EndWithTenMore);
    return Fail(L"new");
  }
  return Fail(argv[1]);
}
