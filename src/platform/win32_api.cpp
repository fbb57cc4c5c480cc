// The real calls, the W functions only. Texts cross the interface as UTF-8
// and are converted here, at the call (platform/wide_text.h); everything
// else passes through unchanged. The handles cross the interface as their
// bits, and the registry functions' status is their return value (they do
// not set the thread's last error). The watched start and its wait are in
// win32_watch.cpp.
#include "platform/win32_api.h"

#include <windows.h>

#include "platform/wide_text.h"

namespace tamsel {

namespace {

HKEY ToHkey(RegKey key) { return reinterpret_cast<HKEY>(key); }
HWND ToHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
HANDLE ToHandle(LogFile log) { return reinterpret_cast<HANDLE>(log); }

// DWORD is unsigned long here and std::uint32_t unsigned int: the same size,
// different types, so the in-out sizes travel through a DWORD of their own
// rather than through a cast pointer.
DWORD* ThroughDword(const std::uint32_t* value, DWORD& local) {
  if (value == nullptr) return nullptr;
  local = *value;
  return &local;
}

void BackFromDword(std::uint32_t* value, DWORD local) {
  if (value != nullptr) *value = local;
}

}  // namespace

Status Win32Api::RegOpenKeyExW(RegKey root, const char* subKey, std::uint32_t options,
                               std::uint32_t samDesired, RegKey* result) {
  HKEY opened = nullptr;
  WideText name(subKey);
  const LONG status = ::RegOpenKeyExW(ToHkey(root), name.Get(), options, samDesired, &opened);
  if (result != nullptr) {
    *result = status == ERROR_SUCCESS ? reinterpret_cast<RegKey>(opened) : 0;
  }
  return static_cast<Status>(status);
}

Status Win32Api::RegQueryValueExW(RegKey key, const char* valueName, std::uint32_t* reserved,
                                  std::uint32_t* type, std::uint8_t* data, std::uint32_t* size) {
  DWORD reservedLocal = 0;
  DWORD typeLocal = 0;
  DWORD sizeLocal = 0;
  WideText name(valueName);
  const LONG status =
      ::RegQueryValueExW(ToHkey(key), name.Get(), ThroughDword(reserved, reservedLocal),
                         ThroughDword(type, typeLocal), data, ThroughDword(size, sizeLocal));
  BackFromDword(type, typeLocal);
  BackFromDword(size, sizeLocal);
  return static_cast<Status>(status);
}

Status Win32Api::RegCloseKey(RegKey key) { return static_cast<Status>(::RegCloseKey(ToHkey(key))); }

// WinExec, which takes ANSI text only, is reproduced here and in
// StartWatched (win32_watch.cpp) for UTF-16: CreateProcessW with no
// application name, so the program is looked for in the same places; no
// handles inherited, the same environment and current folder; the first
// window shown with cmdShow (STARTF_USESHOWWINDOW); and, here, the call
// back once the program waits for input, at most 30 s later. A failure is
// CreateProcessW's error, the one WinExec passed on (2, 3, ...).
Status Win32Api::StartProgram(const char* cmdLine, std::uint32_t cmdShow) {
  // How long WinExec gives a started program to come up.
  constexpr DWORD kInputIdleMs = 30000;
  WideText commandLine(cmdLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(cmdShow);
  PROCESS_INFORMATION started{};
  if (!::CreateProcessW(nullptr, commandLine.Get(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
    return static_cast<Status>(::GetLastError());
  }
  ::WaitForInputIdle(started.hProcess, kInputIdleMs);
  ::CloseHandle(started.hThread);
  ::CloseHandle(started.hProcess);
  return kErrorSuccess;
}

bool Win32Api::SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int cx,
                            int cy, std::uint32_t flags) {
  return ::SetWindowPos(ToHwnd(window), ToHwnd(insertAfter), x, y, cx, cy, flags) != FALSE;
}

bool Win32Api::PlainFileExists(const char* path) {
  const DWORD attributes = GetFileAttributesW(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  constexpr DWORD kNotPlain =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
  return (attributes & kNotPlain) == 0;
}

Status Win32Api::RemoveFile(const char* path) {
  WideText name(path);
  if (::DeleteFileW(name.Get()) != FALSE) return kErrorSuccess;
  return static_cast<Status>(::GetLastError());
}

// The log is opened for appending only: each WriteFile then lands at the
// file's end as one piece, also when another program appends to the same
// file at the same time, and nothing already there can be overwritten.
Status Win32Api::OpenLogFile(const char* path, LogFile* log, bool* created) {
  WideText name(path);
  const HANDLE file = ::CreateFileW(name.Get(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool opened = file != INVALID_HANDLE_VALUE;
  // OPEN_ALWAYS tells an existing file by this error, set also on success.
  const DWORD error = ::GetLastError();
  const Status status = opened ? kErrorSuccess : static_cast<Status>(error);
  if (created != nullptr) *created = opened && error != ERROR_ALREADY_EXISTS;
  if (log != nullptr) {
    *log = opened ? reinterpret_cast<LogFile>(file) : 0;
  } else if (opened) {
    ::CloseHandle(file);
  }
  return status;
}

Status Win32Api::AppendLogFile(LogFile log, const char* bytes, std::uint32_t size) {
  // What a write that took fewer bytes than given reports: the disk is full.
  constexpr Status kShortWrite = ERROR_DISK_FULL;
  if (log == 0) return kErrorInvalidHandle;
  DWORD written = 0;
  if (!::WriteFile(ToHandle(log), bytes, size, &written, nullptr)) {
    return static_cast<Status>(::GetLastError());
  }
  return written == size ? kErrorSuccess : kShortWrite;
}

void Win32Api::CloseLogFile(LogFile log) {
  if (log != 0) ::CloseHandle(ToHandle(log));
}

// One reading of the clock in UTC, turned into the local time by the time
// zone's rules for now: the stamp and its offset always belong together,
// also in the hour the clocks change. A conversion that fails (it cannot
// for the clock's own time) leaves the time in UTC, offset 0.
LocalTime Win32Api::GetLocalTime() {
  FILETIME utc{};
  ::GetSystemTimeAsFileTime(&utc);
  FILETIME local = utc;
  if (!::FileTimeToLocalFileTime(&utc, &local)) local = utc;
  SYSTEMTIME now{};
  ::FileTimeToSystemTime(&local, &now);
  const auto ticks = [](const FILETIME& time) {
    return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime);
  };
  // 100-nanosecond ticks: 600,000,000 a minute.
  constexpr std::int64_t kTicksPerMinute = 600000000;
  return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds,
                   static_cast<std::int16_t>((ticks(local) - ticks(utc)) / kTicksPerMinute)};
}

namespace {

// The longest answer taken: the longest path and the longest variable.
constexpr DWORD kLongestAnswer = 32767;

// One call's answer as UTF-8: call(buffer, size) answers the characters it
// wrote, or 0 or a larger number when it failed or did not fit; both give
// "". One function for all of them, not a template: the program stays
// small.
std::string Answer(DWORD (*call)(wchar_t* buffer, DWORD size)) {
  // Outside the stack, and taking no room in the program's file.
  static wchar_t buffer[kLongestAnswer + 1];
  const DWORD length = call(buffer, kLongestAnswer + 1);
  return length <= kLongestAnswer ? FromWide(buffer, length) : std::string();
}

// A folder's answer in the callers' buffer: the bytes written, NUL not
// counted; when it does not fit, the size needed, NUL counted, and nothing
// written; no folder ("") is 0.
std::uint32_t AnswerInto(const std::string& folder, char* buffer, std::uint32_t size) {
  const auto length = static_cast<std::uint32_t>(folder.size());
  if (length == 0) return 0;
  if (buffer == nullptr || size <= length) return length + 1;
  folder.copy(buffer, length);
  buffer[length] = '\0';
  return length;
}

}  // namespace

std::uint32_t Win32Api::GetWindowsDirectoryW(char* buffer, std::uint32_t size) {
  return AnswerInto(Answer([](wchar_t* into, DWORD room) -> DWORD { return ::GetWindowsDirectoryW(into, room); }),
                    buffer, size);
}

// --- Work left for the restart ---------------------------------------------

std::uint32_t Win32Api::GetTempPathW(std::uint32_t size, char* buffer) {
  return AnswerInto(Answer([](wchar_t* into, DWORD room) -> DWORD { return ::GetTempPathW(room, into); }), buffer,
                    size);
}

// --- The uninstall command's program ----------------------------------------

std::uint32_t Win32Api::GetFileAttributesW(const char* path) {
  WideText name(path);
  return ::GetFileAttributesW(name.Get());
}

ProgramFolders Win32Api::GetProgramFolders() {
  ProgramFolders folders;
  folders.program = Answer([](wchar_t* buffer, DWORD size) -> DWORD { return ::GetModuleFileNameW(nullptr, buffer, size); });
  // GetModuleFileNameW fills the whole buffer when the path is longer: the
  // answer then counts as too long above. The folder is what comes before
  // the last backslash.
  const auto cut = folders.program.find_last_of('\\');
  folders.program.resize(cut == std::string::npos ? 0 : cut);
  folders.current = Answer([](wchar_t* buffer, DWORD size) -> DWORD { return ::GetCurrentDirectoryW(size, buffer); });
  folders.system = Answer([](wchar_t* buffer, DWORD size) -> DWORD { return ::GetSystemDirectoryW(buffer, size); });
  folders.windows = Answer([](wchar_t* buffer, DWORD size) -> DWORD { return ::GetWindowsDirectoryW(buffer, size); });
  folders.path = Answer([](wchar_t* buffer, DWORD size) -> DWORD { return ::GetEnvironmentVariableW(L"PATH", buffer, size); });
  return folders;
}

// --- Comparing names as the file system does ----------------------------------

int Win32Api::CompareStringOrdinal(std::string_view a, std::string_view b, bool ignoreCase) {
  WideText wideA(a);
  WideText wideB(b);
  return ::CompareStringOrdinal(wideA.Get(), wideA.Length(), wideB.Get(), wideB.Length(), ignoreCase ? TRUE : FALSE);
}

// --- The per-machine Startup folder ----------------------------------------

namespace {

// SHGetFolderPathW (shlobj.h), taken from shell32.dll at run time: the
// program imports nothing from it, and most runs never need it.
using FolderPathCall = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, wchar_t*);
constexpr int kCsidlCommonStartup = 0x0018;
// SHGFP_TYPE_CURRENT: the folder as it is now, not its default.
constexpr DWORD kFolderAsItIsNow = 0;

// shell32.dll from the system folder, never from another (a shell32.dll
// beside this program in a download folder is not loaded); loaded at the
// first need and kept until the program ends. nullptr: the thread's last
// error says why.
HMODULE LoadShell32() {
  static HMODULE shell32 = nullptr;
  if (shell32 != nullptr) return shell32;
  shell32 = ::LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  // A Windows without that flag (before the update that brought it to
  // Windows 7) refuses it with 87: the system folder's file is named by
  // its full path there.
  if (shell32 == nullptr && ::GetLastError() == ERROR_INVALID_PARAMETER) {
    static constexpr wchar_t kName[] = L"\\shell32.dll";
    wchar_t path[MAX_PATH + sizeof kName / sizeof kName[0]];
    const UINT length = ::GetSystemDirectoryW(path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return nullptr;
    for (std::size_t i = 0; i < sizeof kName / sizeof kName[0]; ++i) path[length + i] = kName[i];
    shell32 = ::LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  }
  return shell32;
}

}  // namespace

FolderAnswer Win32Api::GetCommonStartupFolder() {
  FolderAnswer answer;
  const HMODULE shell32 = LoadShell32();
  // A function pointer of no particular type first: GetProcAddress's.
  const auto call = shell32 == nullptr ? nullptr
                                       : reinterpret_cast<FolderPathCall>(reinterpret_cast<void (*)()>(
                                             ::GetProcAddress(shell32, "SHGetFolderPathW")));
  if (call == nullptr) {
    answer.error = static_cast<Status>(::GetLastError());
    // A system folder too long for MAX_PATH sets no error of its own.
    if (answer.error == kErrorSuccess) answer.error = ERROR_PATH_NOT_FOUND;
    return answer;
  }
  wchar_t path[MAX_PATH + 1] = {};
  const HRESULT result = call(nullptr, kCsidlCommonStartup, nullptr, kFolderAsItIsNow, path);
  // S_FALSE (1): the folder does not exist; then nothing lies in it either.
  if (result != S_OK) {
    answer.error = static_cast<Status>(result);
    return answer;
  }
  std::size_t length = 0;
  while (length < MAX_PATH && path[length] != L'\0') ++length;
  if (length > 3 && path[length - 1] == L'\\') --length;
  answer.folder = FromWide(path, length);
  return answer;
}

std::uint16_t Win32Api::GetUserDefaultUILanguage() { return ::GetUserDefaultUILanguage(); }

}  // namespace tamsel
