// GoogleTest's own hook for platform pieces, found before its empty default
// when GoogleTest is built with MinGW-w64's win32 thread model. That model
// has no std::mutex or std::condition_variable, which GoogleTest's built-in
// Notification uses; this one waits on a Win32 event instead
// (gtest_notification.cpp). Everything else of GoogleTest's threading on
// Windows is Win32 already.
#ifndef TAMSEL_TESTS_CONTRACT_GTEST_CUSTOM_PORT_H_
#define TAMSEL_TESTS_CONTRACT_GTEST_CUSTOM_PORT_H_

// GoogleTest checks this name to leave its own Notification out.
#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

// Lets threads wait until a controller thread says they may start.
class Notification {
 public:
  Notification();
  ~Notification();
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify();
  void WaitForNotification();

 private:
  void* event_;  // a manual-reset Win32 event
};

}  // namespace internal
}  // namespace testing

#endif  // TAMSEL_TESTS_CONTRACT_GTEST_CUSTOM_PORT_H_
