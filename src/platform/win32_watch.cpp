// The watched start of the uninstall command and the wait for it to end.
//
// The command runs in a job object of its own, created suspended so that it
// is inside the job before it can start anything, and every process it
// starts joins the job too. The job's completion port reports when no
// process is left; a small thread waits on the port and sets an event
// then, and the program's own thread waits for that event while it keeps
// handling its window's messages. The thread also sets a second event at
// each process that joins the job or leaves it, for a wait that looks again
// at what still runs whenever that changes. Where the job cannot be assigned (a job
// tamsel itself runs in that allows no nesting), the wait is for the
// started process alone.
#include "platform/win32_api.h"

#include <windows.h>

#include <new>
#include <string>

#include "platform/unique_handle.h"
#include "platform/wide_text.h"

namespace tamsel {

namespace {

// The completion keys on a watch's port: the job's own messages, and the
// one that tells the waiting thread to stop.
constexpr ULONG_PTR kJobKey = 1;
constexpr ULONG_PTR kStopKey = 2;

struct Watch {
  UniqueHandle process;
  // Set when the whole tree is followed; all empty otherwise.
  UniqueHandle job;
  UniqueHandle port;
  // Manual reset: set by the waiting thread once the job has no process.
  UniqueHandle jobEmpty;
  // Auto reset: set by the waiting thread when a process joins the job or
  // ends; a wait for a change takes it.
  UniqueHandle changed;
  UniqueHandle waiter;
};

Watch* FromHandle(ProcessWatch watch) { return reinterpret_cast<Watch*>(watch); }

Status LastError() { return static_cast<Status>(::GetLastError()); }

// The waiting thread: reads the job's port until the job is empty (then
// sets the event) or until it is told to stop.
DWORD WINAPI WaitUntilJobEmpty(void* parameter) {
  const Watch& watch = *static_cast<const Watch*>(parameter);
  for (;;) {
    DWORD message = 0;
    ULONG_PTR key = 0;
    OVERLAPPED* overlapped = nullptr;
    if (!::GetQueuedCompletionStatus(watch.port.Get(), &message, &key, &overlapped, INFINITE)) {
      return 1;
    }
    if (key == kStopKey) return 0;
    if (key != kJobKey) continue;
    if (message == JOB_OBJECT_MSG_ACTIVE_PROCESS_ZERO) {
      ::SetEvent(watch.jobEmpty.Get());
      return 0;
    }
    if (message == JOB_OBJECT_MSG_NEW_PROCESS || message == JOB_OBJECT_MSG_EXIT_PROCESS ||
        message == JOB_OBJECT_MSG_ABNORMAL_EXIT_PROCESS) {
      ::SetEvent(watch.changed.Get());
    }
  }
}

// Puts the suspended process into a new job whose port reports to a
// waiting thread. 0 when the whole tree is followed from now on; otherwise
// the error of the step that failed, and the watch holds the process alone.
Status FollowTree(Watch& watch) {
  UniqueHandle job(::CreateJobObjectW(nullptr, nullptr));
  if (!job) return LastError();
  UniqueHandle port(::CreateIoCompletionPort(INVALID_HANDLE_VALUE, nullptr, 0, 1));
  if (!port) return LastError();

  JOBOBJECT_ASSOCIATE_COMPLETION_PORT association{};
  association.CompletionKey = reinterpret_cast<void*>(kJobKey);
  association.CompletionPort = port.Get();
  if (!::SetInformationJobObject(job.Get(), JobObjectAssociateCompletionPortInformation,
                                 &association, sizeof association)) {
    return LastError();
  }
  // A process of the tree that asks to leave the job (a start with
  // CREATE_BREAKAWAY_FROM_JOB) may: refused, its start would fail and the
  // uninstaller with it. It is then no longer waited for. The job works
  // without this, so its failure changes nothing.
  JOBOBJECT_BASIC_LIMIT_INFORMATION limits{};
  limits.LimitFlags = JOB_OBJECT_LIMIT_BREAKAWAY_OK;
  ::SetInformationJobObject(job.Get(), JobObjectBasicLimitInformation, &limits, sizeof limits);

  if (!::AssignProcessToJobObject(job.Get(), watch.process.Get())) return LastError();

  // From here on the process is in the job; should the waiting thread not
  // come about, the process alone is waited for after all.
  UniqueHandle jobEmpty(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  if (!jobEmpty) return LastError();
  UniqueHandle changed(::CreateEventW(nullptr, FALSE, FALSE, nullptr));
  if (!changed) return LastError();
  watch.job = std::move(job);
  watch.port = std::move(port);
  watch.jobEmpty = std::move(jobEmpty);
  watch.changed = std::move(changed);
  watch.waiter.Reset(::CreateThread(nullptr, 0, &WaitUntilJobEmpty, &watch, 0, nullptr));
  if (!watch.waiter) {
    const Status error = LastError();
    watch.changed.Reset(nullptr);
    watch.jobEmpty.Reset(nullptr);
    watch.port.Reset(nullptr);
    watch.job.Reset(nullptr);
    return error;
  }
  return kErrorSuccess;
}

}  // namespace

void HandleWaitingMessages(bool& quitSeen, std::uintptr_t& quitCode) {
  MSG message{};
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quitSeen = true;
      quitCode = message.wParam;
      continue;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
}

WatchedStart Win32Api::StartWatched(const char* cmdLine, std::uint32_t cmdShow) {
  Watch* watch = new (std::nothrow) Watch;
  if (watch == nullptr) return WatchedStart{ERROR_NOT_ENOUGH_MEMORY, 0, false, kErrorSuccess};

  // Started as StartProgram starts a program (win32_api.cpp), suspended.
  // CreateProcessW may write into the command line it is given: a copy.
  WideText commandLine(cmdLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(cmdShow);
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(nullptr, commandLine.Get(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                        nullptr, nullptr, &startup, &started)) {
    const Status error = LastError();
    delete watch;
    return WatchedStart{error, 0, false, kErrorSuccess};
  }
  watch->process.Reset(started.hProcess);
  const UniqueHandle thread(started.hThread);

  const Status jobError = FollowTree(*watch);
  ::ResumeThread(thread.Get());
  return WatchedStart{kErrorSuccess, reinterpret_cast<ProcessWatch>(watch), jobError == kErrorSuccess,
                      jobError};
}

namespace {

// Both waits: for the end of everything, and with orChange also for a
// change of the job's processes (its event second, so that the end
// outranks it).
WaitResult WaitForWatch(ProcessWatch watchHandle, std::uint32_t timeoutMs, bool orChange) {
  const Watch* watch = FromHandle(watchHandle);
  if (watch == nullptr) return WaitResult{WaitEnd::Failed, kErrorInvalidHandle, false, 0};
  const HANDLE awaited[2] = {watch->jobEmpty ? watch->jobEmpty.Get() : watch->process.Get(), watch->changed.Get()};
  const DWORD count = orChange && watch->changed ? 2 : 1;

  WaitResult result;
  bool quitSeen = false;
  WPARAM quitCode = 0;
  const DWORD start = ::GetTickCount();
  for (;;) {
    DWORD remaining = INFINITE;
    if (timeoutMs != kInfiniteWait) {
      // Unsigned differences stay right across the tick count's wrap.
      const DWORD elapsed = ::GetTickCount() - start;
      remaining = elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
    }
    // MWMO_INPUTAVAILABLE: also wakes for messages that were already in
    // the queue before the call, not only for those that arrive during it.
    const DWORD woke =
        ::MsgWaitForMultipleObjectsEx(count, awaited, remaining, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) {
      result.end = WaitEnd::AllEnded;
      break;
    }
    if (woke == WAIT_OBJECT_0 + 1 && count == 2) {
      result.end = WaitEnd::Changed;
      break;
    }
    if (woke == WAIT_OBJECT_0 + count) {
      HandleWaitingMessages(quitSeen, quitCode);
      continue;
    }
    if (woke == WAIT_TIMEOUT) {
      result.end = WaitEnd::TimedOut;
      break;
    }
    result.end = WaitEnd::Failed;
    result.error = LastError();
    break;
  }
  // A quit request belongs to the message loop that runs after the wait.
  if (quitSeen) ::PostQuitMessage(static_cast<int>(quitCode));

  DWORD exitCode = 0;
  if (::WaitForSingleObject(watch->process.Get(), 0) == WAIT_OBJECT_0 &&
      ::GetExitCodeProcess(watch->process.Get(), &exitCode)) {
    result.exitCodeKnown = true;
    result.exitCode = exitCode;
  }
  return result;
}

}  // namespace

WaitResult Win32Api::WaitWatched(ProcessWatch watch, std::uint32_t timeoutMs) {
  return WaitForWatch(watch, timeoutMs, false);
}

WaitResult Win32Api::WaitWatchedOrChange(ProcessWatch watch, std::uint32_t timeoutMs) {
  return WaitForWatch(watch, timeoutMs, true);
}

std::uint32_t Win32Api::GetTickCount() { return ::GetTickCount(); }

namespace {

// Room for a process's image path in characters, NUL counted: a longer one
// is reported with QueryFullProcessImageNameW's error (122) rather than cut.
constexpr DWORD kImagePathRoom = 1024;
// Room for the ids of a job's processes. An uninstaller's tree that had
// more would be reported with the query's error (234), not cut short.
constexpr DWORD kJobIdRoom = 256;

// The full path of the program a process runs, or why it is not known.
void ReadImagePath(HANDLE process, WatchedProcess& answer) {
  wchar_t path[kImagePathRoom];
  DWORD size = kImagePathRoom;
  if (::QueryFullProcessImageNameW(process, 0, path, &size)) {
    answer.imagePath = FromWide(path, size);
  } else {
    answer.error = LastError();
  }
}

}  // namespace

void ReadProcessImagePath(WatchedProcess& process) {
  const UniqueHandle opened(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process.id));
  if (opened) {
    ReadImagePath(opened.Get(), process);
  } else {
    process.error = LastError();
  }
}

WatchedProcesses Win32Api::ListWatchedProcesses(ProcessWatch watchHandle) {
  WatchedProcesses answer;
  const Watch* watch = FromHandle(watchHandle);
  if (watch == nullptr) {
    answer.error = kErrorInvalidHandle;
    return answer;
  }
  WatchedProcess process;
  if (!watch->job) {
    // Without a job the started process is all there is to name.
    if (::WaitForSingleObject(watch->process.Get(), 0) == WAIT_TIMEOUT) {
      process.id = static_cast<std::uint32_t>(::GetProcessId(watch->process.Get()));
      ReadImagePath(watch->process.Get(), process);
      answer.processes.push_back(std::move(process));
    }
    return answer;
  }
  // The list's two counts, then its ids; ULONG_PTRs for the alignment.
  ULONG_PTR buffer[2 + kJobIdRoom];
  auto* const list = reinterpret_cast<JOBOBJECT_BASIC_PROCESS_ID_LIST*>(buffer);
  if (!::QueryInformationJobObject(watch->job.Get(), JobObjectBasicProcessIdList, list, sizeof buffer,
                                   nullptr)) {
    answer.error = LastError();
    return answer;
  }
  for (DWORD i = 0; i < list->NumberOfProcessIdsInList; ++i) {
    process = WatchedProcess{static_cast<std::uint32_t>(list->ProcessIdList[i]), kErrorSuccess, {}};
    ReadProcessImagePath(process);
    answer.processes.push_back(std::move(process));
  }
  return answer;
}

void Win32Api::CloseWatch(ProcessWatch watchHandle) {
  Watch* watch = FromHandle(watchHandle);
  if (watch == nullptr) return;
  if (watch->waiter) {
    // The waiting thread reads the watch: it must have stopped before the
    // watch goes. Should it not be told to, the watch stays, as a small
    // leak until the program ends.
    if (!::PostQueuedCompletionStatus(watch->port.Get(), 0, kStopKey, nullptr)) return;
    ::WaitForSingleObject(watch->waiter.Get(), INFINITE);
  }
  delete watch;
}

}  // namespace tamsel
