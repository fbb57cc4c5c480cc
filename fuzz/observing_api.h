// Stands between the program and the simulated machine: passes every call
// on, checks the arguments that never vary, and records what the program
// asked for, so the run can be judged afterwards. It can also answer
// StartProgram with an error of its own, to try how each failure ends. The log's
// calls are kept apart from the others, so that the order of the program's
// work can be judged the same with and without /log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/simulated_machine.h"
#include "platform/windows_api.h"

namespace tamsel::fuzz {

class ObservingApi final : public WindowsApi {
 public:
  struct Query {
    std::string path;  // the key's path; empty for a handle that is not open
    std::string valueName;
    bool sizeQuery = false;
  };
  struct Start {
    std::string commandLine;
    Status answer = kErrorSuccess;  // what the program was told
    std::size_t keysOpen = 0;  // keys open at that moment
  };

  struct WatchedStartSeen {
    std::string commandLine;
    WatchedStart answer;
    std::size_t keysOpen = 0;  // keys open at that moment
  };
  struct WaitSeen {
    ProcessWatch watch = 0;
    std::uint32_t timeoutMs = 0;
    WaitResult result;
  };

  ObservingApi(SimulatedMachine& machine, std::optional<Status> startAnswer)
      : machine_(machine), startAnswer_(startAnswer) {}

  // Every call by name, in order, but the log's.
  const std::vector<std::string>& Calls() const { return calls_; }
  // The log's calls (OpenLogFile, AppendLogFile, CloseLogFile,
  // GetLocalTime) by name, in order.
  const std::vector<std::string>& LogCalls() const { return logCalls_; }
  // Every path handed to RegOpenKeyExW, in order.
  const std::vector<std::string>& OpenedPaths() const { return openedPaths_; }
  const std::vector<Query>& Queries() const { return queries_; }
  const std::vector<Start>& Starts() const { return starts_; }
  // Paths handed to PlainFileExists and to RemoveFile.
  const std::vector<std::string>& LookedFor() const { return lookedFor_; }
  const std::vector<std::string>& Removed() const { return removed_; }
  const std::vector<WatchedStartSeen>& WatchedStarts() const { return watchedStarts_; }
  const std::vector<WaitSeen>& Waits() const { return waits_; }
  const std::vector<ProcessWatch>& ClosedWatches() const { return closedWatches_; }
  // Paths handed to OpenLogFile, and the bytes of each AppendLogFile.
  const std::vector<std::string>& LogPaths() const { return logPaths_; }
  const std::vector<std::string>& LogWrites() const { return logWrites_; }
  // The calls that look for the uninstall command's program
  // (GetFileAttributesW with its path, GetProgramFolders), kept apart: in a
  // real run they are made for the log alone.
  const std::vector<std::string>& ProgramLookups() const { return programLookups_; }
  // The lookups of the same kind made while the Uninstall key is still
  // open: the search for the previous version's folders, in every run
  // after "Found".
  const std::vector<std::string>& FolderLookups() const { return folderLookups_; }
  // The calls about the previous version's running programs, by name.
  const std::vector<std::string>& ProcessCalls() const { return processCalls_; }
  // The messages sent to windows.
  std::size_t MessagesSent() const { return messagesSent_; }
  // Keys opened through this interface and not closed yet, by path.
  std::vector<std::string> OpenKeys() const;

  Status RegOpenKeyExW(RegKey root, const char* subKey, std::uint32_t options, std::uint32_t samDesired,
                       RegKey* result) override;
  Status RegQueryValueExW(RegKey key, const char* valueName, std::uint32_t* reserved, std::uint32_t* type,
                          std::uint8_t* data, std::uint32_t* size) override;
  Status RegCloseKey(RegKey key) override;
  Status StartProgram(const char* cmdLine, std::uint32_t cmdShow) override;
  std::uint32_t GetWindowsDirectoryW(char* buffer, std::uint32_t size) override;
  bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int cx, int cy,
                    std::uint32_t flags) override;
  bool PlainFileExists(const char* path) override;
  Status RemoveFile(const char* path) override;
  WatchedStart StartWatched(const char* cmdLine, std::uint32_t cmdShow) override;
  WaitResult WaitWatched(ProcessWatch watch, std::uint32_t timeoutMs) override;
  // Only for the log, so counted among the log's calls.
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
  MessageAnswer SendMessageTimeoutW(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                    std::intptr_t lParam, std::uint32_t flags, std::uint32_t timeoutMs) override;
  std::vector<std::uint32_t> WaitForProcessesToEnd(const std::vector<std::uint32_t>& ids,
                                                   std::uint32_t timeoutMs) override;
  std::uint32_t GetCurrentProcessId() override;

  // --- The user's language ---
  std::uint16_t GetUserDefaultUILanguage() override;

 private:
  SimulatedMachine& machine_;
  std::optional<Status> startAnswer_;
  std::map<RegKey, std::string> open_;
  std::vector<std::string> calls_;
  std::vector<std::string> logCalls_;
  std::vector<std::string> openedPaths_;
  std::vector<Query> queries_;
  std::vector<Start> starts_;
  std::vector<std::string> lookedFor_;
  std::vector<std::string> removed_;
  std::vector<WatchedStartSeen> watchedStarts_;
  std::vector<WaitSeen> waits_;
  std::vector<ProcessWatch> closedWatches_;
  std::vector<std::string> logPaths_;
  std::vector<std::string> logWrites_;
  std::vector<std::string> programLookups_;
  std::vector<std::string> folderLookups_;
  std::vector<std::string> processCalls_;
  std::size_t messagesSent_ = 0;
};

}  // namespace tamsel::fuzz
