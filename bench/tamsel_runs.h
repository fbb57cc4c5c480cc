// What the benchmarks that run "tamsel /silent /wait" against a stand-in
// uninstaller share (wait_cpu.cpp, restart_check.cpp): the clock, process
// times, the previous version's entry and medians.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bench {

// Milliseconds of QueryPerformanceCounter.
inline double NowMs() {
  static const double ticksPerMs = [] {
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(frequency.QuadPart) / 1000.0;
  }();
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / ticksPerMs;
}

inline double FiletimeMs(const FILETIME& time) {
  ULARGE_INTEGER value;
  value.LowPart = time.dwLowDateTime;
  value.HighPart = time.dwHighDateTime;
  return static_cast<double>(value.QuadPart) / 10000.0;  // 100-ns units
}

inline bool SetText(HKEY key, const char* name, const std::string& text) {
  return ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

// Makes "ST5UNST #1" of the machine's Uninstall key the previous version
// ("Quarbelt 2.4"), its UninstallString the stand-in with these arguments.
inline bool ArrangeEntry(const std::string& standIn, const std::string& arguments) {
  HKEY key = nullptr;
  if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ST5UNST #1", 0,
                        nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  const bool ok = SetText(key, "DisplayName", "Quarbelt 2.4") &&
                  SetText(key, "UninstallString", "\"" + standIn + "\" " + arguments);
  ::RegCloseKey(key);
  return ok;
}

// A started process, and the clock at its start.
struct Started {
  HANDLE process = nullptr;  // nullptr: it did not start (error)
  DWORD error = 0;
  double startMs = 0;
};

inline Started Start(std::string commandLine) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION created{};
  Started started;
  started.startMs = NowMs();
  if (!::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &created)) {
    started.error = ::GetLastError();
    return started;
  }
  ::CloseHandle(created.hThread);
  started.process = created.hProcess;
  return started;
}

// How a started process ended: its run's length (from the start), exit
// code and CPU times; ended is false when it did not end in time (it is
// then ended) or gave no times.
struct Ended {
  bool ended = false;
  double wallMs = -1;
  DWORD exitCode = 0;
  double userMs = 0;
  double kernelMs = 0;
};

// Waits at most timeoutMs for the process to end; closes its handle.
inline Ended WaitForEnd(const Started& started, DWORD timeoutMs) {
  Ended result;
  const DWORD waited = ::WaitForSingleObject(started.process, timeoutMs);
  const double end = NowMs();
  FILETIME created, ended, kernel, user;
  if (waited == WAIT_OBJECT_0 && ::GetExitCodeProcess(started.process, &result.exitCode) &&
      ::GetProcessTimes(started.process, &created, &ended, &kernel, &user)) {
    result.ended = true;
    result.wallMs = end - started.startMs;
    result.userMs = FiletimeMs(user);
    result.kernelMs = FiletimeMs(kernel);
  } else {
    ::TerminateProcess(started.process, 1);
  }
  ::CloseHandle(started.process);
  return result;
}

inline double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace bench
