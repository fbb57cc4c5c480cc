// The real calls. Each method passes its arguments through unchanged; the
// handles cross the interface as their bits, and the registry functions'
// status is their return value (they do not set the thread's last error).
// The watched start and its wait are in win32_watch.cpp.
#include "platform/win32_api.h"

#include <windows.h>

#include "platform/utf16.h"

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

Status Win32Api::RegOpenKeyExA(RegKey root, const char* subKey, std::uint32_t options,
                               std::uint32_t samDesired, RegKey* result) {
  HKEY opened = nullptr;
  const LONG status = ::RegOpenKeyExA(ToHkey(root), subKey, options, samDesired, &opened);
  if (result != nullptr) {
    *result = status == ERROR_SUCCESS ? reinterpret_cast<RegKey>(opened) : 0;
  }
  return static_cast<Status>(status);
}

Status Win32Api::RegQueryValueExA(RegKey key, const char* valueName, std::uint32_t* reserved,
                                  std::uint32_t* type, std::uint8_t* data, std::uint32_t* size) {
  DWORD reservedLocal = 0;
  DWORD typeLocal = 0;
  DWORD sizeLocal = 0;
  const LONG status =
      ::RegQueryValueExA(ToHkey(key), valueName, ThroughDword(reserved, reservedLocal),
                         ThroughDword(type, typeLocal), data, ThroughDword(size, sizeLocal));
  BackFromDword(type, typeLocal);
  BackFromDword(size, sizeLocal);
  return static_cast<Status>(status);
}

Status Win32Api::RegCloseKey(RegKey key) { return static_cast<Status>(::RegCloseKey(ToHkey(key))); }

std::uint32_t Win32Api::WinExec(const char* cmdLine, std::uint32_t cmdShow) {
  return ::WinExec(cmdLine, cmdShow);
}

std::uint32_t Win32Api::GetWindowsDirectoryA(char* buffer, std::uint32_t size) {
  return ::GetWindowsDirectoryA(buffer, size);
}

bool Win32Api::SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int cx,
                            int cy, std::uint32_t flags) {
  return ::SetWindowPos(ToHwnd(window), ToHwnd(insertAfter), x, y, cx, cy, flags) != FALSE;
}

bool Win32Api::PlainFileExists(const char* path) {
  const DWORD attributes = ::GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  constexpr DWORD kNotPlain =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
  return (attributes & kNotPlain) == 0;
}

Status Win32Api::RemoveFile(const char* path) {
  if (::DeleteFileA(path) != FALSE) return kErrorSuccess;
  return static_cast<Status>(::GetLastError());
}

// The log is opened for appending only: each WriteFile then lands at the
// file's end as one piece, also when another program appends to the same
// file at the same time, and nothing already there can be overwritten.
Status Win32Api::OpenLogFile(const char* path, LogFile* log) {
  const HANDLE file = ::CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool opened = file != INVALID_HANDLE_VALUE;
  const Status status = opened ? kErrorSuccess : static_cast<Status>(::GetLastError());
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

LocalTime Win32Api::GetLocalTime() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return LocalTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond,
                   now.wMilliseconds};
}

// --- Work left for the restart ---------------------------------------------

std::uint32_t Win32Api::GetTempPathA(std::uint32_t size, char* buffer) { return ::GetTempPathA(size, buffer); }

// --- The uninstall command's program ----------------------------------------

std::uint32_t Win32Api::GetFileAttributesA(const char* path) { return ::GetFileAttributesA(path); }

namespace {

// The longest answer taken: the longest path and the longest variable.
constexpr DWORD kLongestAnswer = 32767;

// One call's answer as text: call(buffer, size) answers the characters it
// wrote, or 0 or a larger number when it failed or did not fit; both give
// "". One function for all of them, not a template: the program stays
// small.
std::string Answer(DWORD (*call)(char* buffer, DWORD size)) {
  // Outside the stack, and taking no room in the program's file.
  static char buffer[kLongestAnswer + 1];
  const DWORD length = call(buffer, sizeof buffer);
  return length <= kLongestAnswer ? std::string(buffer, length) : std::string();
}

}  // namespace

ProgramFolders Win32Api::GetProgramFolders() {
  ProgramFolders folders;
  folders.program = Answer([](char* buffer, DWORD size) -> DWORD { return ::GetModuleFileNameA(nullptr, buffer, size); });
  // GetModuleFileNameA fills the whole buffer when the path is longer: the
  // answer then counts as too long above. The folder is what comes before
  // the last backslash.
  const auto cut = folders.program.find_last_of('\\');
  folders.program.resize(cut == std::string::npos ? 0 : cut);
  folders.current = Answer([](char* buffer, DWORD size) -> DWORD { return ::GetCurrentDirectoryA(size, buffer); });
  folders.system = Answer([](char* buffer, DWORD size) -> DWORD { return ::GetSystemDirectoryA(buffer, size); });
  folders.windows = Answer([](char* buffer, DWORD size) -> DWORD { return ::GetWindowsDirectoryA(buffer, size); });
  folders.path = Answer([](char* buffer, DWORD size) -> DWORD { return ::GetEnvironmentVariableA("PATH", buffer, size); });
  return folders;
}

// --- Comparing names as the file system does ----------------------------------

int Win32Api::CompareStringOrdinal(std::string_view a, std::string_view b, bool ignoreCase) {
  const std::u16string wideA = Utf8ToUtf16(a);
  const std::u16string wideB = Utf8ToUtf16(b);
  return ::CompareStringOrdinal(reinterpret_cast<const wchar_t*>(wideA.data()), static_cast<int>(wideA.size()),
                                reinterpret_cast<const wchar_t*>(wideB.data()), static_cast<int>(wideB.size()),
                                ignoreCase ? TRUE : FALSE);
}

std::uint16_t Win32Api::GetUserDefaultUILanguage() { return ::GetUserDefaultUILanguage(); }

}  // namespace tamsel
