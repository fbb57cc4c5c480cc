// GoogleTest's Notification on a manual-reset Win32 event; see
// gtest/internal/custom/gtest-port.h.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "gtest/internal/custom/gtest-port.h"

namespace testing {
namespace internal {

Notification::Notification() : event_(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

Notification::~Notification() {
  if (event_ != nullptr) ::CloseHandle(event_);
}

void Notification::Notify() { ::SetEvent(event_); }

void Notification::WaitForNotification() { ::WaitForSingleObject(event_, INFINITE); }

}  // namespace internal
}  // namespace testing
