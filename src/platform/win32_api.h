// WindowsApi on the real Win32 calls; built for Windows only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/windows_api.h"

namespace tamsel {

// Fills process.imagePath with the full path of the program that the
// process with process.id runs (OpenProcess with
// PROCESS_QUERY_LIMITED_INFORMATION, QueryFullProcessImageNameW), or
// process.error with the error of the step that failed.
void ReadProcessImagePath(WatchedProcess& process);

// Handles every window message waiting for this thread, for the waits that
// keep the window answering; a quit request is not acted on but noted in
// quitSeen and quitCode, for the caller to post again once its wait is over.
void HandleWaitingMessages(bool& quitSeen, std::uintptr_t& quitCode);

class Win32Api final : public WindowsApi {
 public:
  Status RegOpenKeyExW(RegKey root, const char* subKey, std::uint32_t options,
                       std::uint32_t samDesired, RegKey* result) override;
  Status RegQueryValueExW(RegKey key, const char* valueName, std::uint32_t* reserved,
                          std::uint32_t* type, std::uint8_t* data, std::uint32_t* size) override;
  Status RegCloseKey(RegKey key) override;
  Status StartProgram(const char* cmdLine, std::uint32_t cmdShow) override;
  std::uint32_t GetWindowsDirectoryW(char* buffer, std::uint32_t size) override;
  bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int cx, int cy,
                    std::uint32_t flags) override;
  bool PlainFileExists(const char* path) override;
  Status RemoveFile(const char* path) override;
  WatchedStart StartWatched(const char* cmdLine, std::uint32_t cmdShow) override;
  WaitResult WaitWatched(ProcessWatch watch, std::uint32_t timeoutMs) override;
  WaitResult WaitWatchedOrChange(ProcessWatch watch, std::uint32_t timeoutMs) override;
  std::uint32_t GetTickCount() override;
  WatchedProcesses ListWatchedProcesses(ProcessWatch watch) override;
  void CloseWatch(ProcessWatch watch) override;
  Status OpenLogFile(const char* path, LogFile* log, bool* created) override;
  Status AppendLogFile(LogFile log, const char* bytes, std::uint32_t size) override;
  void CloseLogFile(LogFile log) override;
  LocalTime GetLocalTime() override;

  // --- Work left for the restart ---
  std::uint32_t GetTempPathW(std::uint32_t size, char* buffer) override;
  // --- The uninstall command's program ---
  std::uint32_t GetFileAttributesW(const char* path) override;
  ProgramFolders GetProgramFolders() override;

  // --- Comparing names as the file system does ---
  int CompareStringOrdinal(std::string_view a, std::string_view b, bool ignoreCase) override;

  // --- The previous version's running programs ---
  RunningProcesses ListRunningProcesses() override;
  std::vector<WindowHandle> ListProcessWindows(std::uint32_t processId) override;
  std::vector<WindowHandle> ListVisibleWindows(std::uint32_t processId) override;
  MessageAnswer SendMessageTimeoutW(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam, std::uint32_t flags, std::uint32_t timeoutMs) override;
  std::vector<std::uint32_t> WaitForProcessesToEnd(const std::vector<std::uint32_t>& ids,
                                                   std::uint32_t timeoutMs) override;
  std::uint32_t GetCurrentProcessId() override;
  Status GetProcessSessionId(std::uint32_t processId, std::uint32_t* sessionId) override;

  // --- The per-machine Startup folder ---
  FolderAnswer GetCommonStartupFolder() override;

  // --- The user's language ---
  std::uint16_t GetUserDefaultUILanguage() override;
};

}  // namespace tamsel
