// A kernel handle that closes itself: move-only, so that no two owners ever
// close the same handle. Windows builds only.
#pragma once

#include <windows.h>

#include <utility>

namespace tamsel {

class UniqueHandle {
 public:
  UniqueHandle() = default;
  // Takes ownership; a null or INVALID_HANDLE_VALUE handle owns nothing.
  explicit UniqueHandle(HANDLE handle) : handle_(IsReal(handle) ? handle : nullptr) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  ~UniqueHandle() { Reset(nullptr); }

  HANDLE Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

  // Closes the handle owned so far and owns handle instead.
  void Reset(HANDLE handle) {
    if (handle_ != nullptr) ::CloseHandle(handle_);
    handle_ = IsReal(handle) ? handle : nullptr;
  }

  // Gives the handle up without closing it.
  HANDLE Release() { return std::exchange(handle_, nullptr); }

 private:
  static bool IsReal(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

  HANDLE handle_ = nullptr;
};

}  // namespace tamsel
