// The previous version's running programs on the real Win32 calls: the
// list of every process with its program's path, a process's top-level
// windows, the messages that ask it to close, and the wait for it to end.
// Nothing here ends a process: a program that says no keeps running.
#include <windows.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "platform/unique_handle.h"
#include "platform/win32_api.h"

namespace tamsel {
namespace {

Status LastError() { return static_cast<Status>(::GetLastError()); }

struct WindowSearch {
  DWORD processId;
  std::vector<WindowHandle> windows;
};

// The input method's window of a thread, which every thread with windows
// has: its class is "IME".
bool IsImeWindow(HWND window) {
  wchar_t className[8];
  const int length = ::GetClassNameW(window, className, 8);
  return length == 3 && className[0] == L'I' && className[1] == L'M' && className[2] == L'E';
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM parameter) {
  auto& search = *reinterpret_cast<WindowSearch*>(parameter);
  DWORD owner = 0;
  if (::GetWindowThreadProcessId(window, &owner) != 0 && owner == search.processId && !IsImeWindow(window)) {
    search.windows.push_back(reinterpret_cast<WindowHandle>(window));
  }
  return TRUE;
}

}  // namespace

RunningProcesses Win32Api::ListRunningProcesses() {
  RunningProcesses answer;
  const UniqueHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) {
    answer.error = LastError();
    return answer;
  }
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  if (!::Process32FirstW(snapshot.Get(), &entry)) {
    answer.error = LastError();
    return answer;
  }
  do {
    RunningProcess process;
    process.id = entry.th32ProcessID;
    ReadProcessImagePath(process);
    answer.processes.push_back(std::move(process));
  } while (::Process32NextW(snapshot.Get(), &entry));
  return answer;
}

std::vector<WindowHandle> Win32Api::ListProcessWindows(std::uint32_t processId) {
  WindowSearch search{processId, {}};
  ::EnumWindows(&CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.windows;
}

MessageAnswer Win32Api::SendMessageTimeoutW(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                            std::intptr_t lParam, std::uint32_t flags, std::uint32_t timeoutMs) {
  MessageAnswer answer;
  DWORD_PTR result = 0;
  ::SetLastError(ERROR_SUCCESS);
  if (::SendMessageTimeoutW(reinterpret_cast<HWND>(window), message, wParam, lParam, flags, timeoutMs, &result)) {
    answer.answered = true;
    answer.result = static_cast<std::intptr_t>(result);
  } else {
    answer.error = LastError();
    // A hung window's refusal may come without an error code of its own.
    if (answer.error == ERROR_SUCCESS) answer.error = ERROR_TIMEOUT;
  }
  return answer;
}

std::vector<std::uint32_t> Win32Api::WaitForProcessesToEnd(const std::vector<std::uint32_t>& ids,
                                                           std::uint32_t timeoutMs) {
  // Opened once, before the wait: an id that ends and comes back for
  // another process is not mistaken for it. One handle is waited on at a
  // time, so there is no limit to how many.
  std::vector<UniqueHandle> processes(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) processes[i].Reset(::OpenProcess(SYNCHRONIZE, FALSE, ids[i]));
  const auto running = [&](std::size_t i) {
    return processes[i] && ::WaitForSingleObject(processes[i].Get(), 0) == WAIT_TIMEOUT;
  };
  bool quitSeen = false;
  WPARAM quitCode = 0;
  const DWORD start = ::GetTickCount();
  // All of them end when each one has: they are waited for one after the
  // other, each with what is left of the time.
  for (std::size_t i = 0; i < ids.size(); ++i) {
    while (running(i)) {
      // Unsigned differences stay right across the tick count's wrap.
      const DWORD elapsed = ::GetTickCount() - start;
      if (elapsed >= timeoutMs) break;
      // Woken by its end, or by a message for the window.
      HANDLE process = processes[i].Get();
      const DWORD woke =
          ::MsgWaitForMultipleObjectsEx(1, &process, timeoutMs - elapsed, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
      if (woke != WAIT_OBJECT_0 + 1) break;
      HandleWaitingMessages(quitSeen, quitCode);
    }
  }
  if (quitSeen) ::PostQuitMessage(static_cast<int>(quitCode));
  std::vector<std::uint32_t> stillRunning;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (running(i)) stillRunning.push_back(ids[i]);
  }
  return stillRunning;
}

std::uint32_t Win32Api::GetCurrentProcessId() { return ::GetCurrentProcessId(); }

}  // namespace tamsel
