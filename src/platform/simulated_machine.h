// An in-memory Windows machine behind the WindowsApi interface: a registry
// under HKEY_LOCAL_MACHINE, files with attributes, a Windows directory,
// program starts and window stacking, each answering with the status codes
// the real calls give. Tests arrange a machine with the Set/Add methods,
// run the program against it and read back what happened.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows_api.h"

namespace tamsel {

class SimulatedMachine final : public WindowsApi {
 public:
  struct Value {
    std::uint32_t type = kRegNone;
    std::string bytes;  // raw data, exactly as stored
  };
  struct ProcessStart {
    std::string commandLine;
    std::uint32_t showCommand = 0;
    std::uint32_t result = 0;
  };
  struct WindowPosCall {
    WindowHandle window = 0;
    WindowHandle insertAfter = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::uint32_t flags = 0;
  };

  SimulatedMachine();

  // --- Arranging the machine -------------------------------------------
  // Creates HKEY_LOCAL_MACHINE\path and every key above it.
  void AddKey(std::string_view path);
  // Removes a key and everything below it.
  void RemoveKey(std::string_view path);
  // Opening the key with any write right then fails with access denied.
  void DenyWriteRights(std::string_view path);
  // Stores a value (creating the key); bytes are kept exactly as given.
  void SetValue(std::string_view path, std::string_view name, std::uint32_t type, std::string bytes);
  // REG_SZ with its terminating NUL, as Windows' own writers store it.
  void SetText(std::string_view path, std::string_view name, std::string_view text);
  // REG_DWORD, four bytes, little-endian.
  void SetDword(std::string_view path, std::string_view name, std::uint32_t number);
  // The next size query (data == nullptr) of this value is answered as usual,
  // then the value's bytes are replaced: it grows before the data query.
  void GrowAfterSizeQuery(std::string_view path, std::string_view name, std::string newBytes);

  // Adds a file with the given attributes (creating no folders: folders are
  // implied by the paths of files, and a directory is a file with the
  // directory attribute).
  void AddFile(std::string_view path, std::uint32_t attributes = kFileAttributeArchive);
  bool FileExists(std::string_view path) const;
  // Every path on the machine (in its stored spelling), sorted.
  std::vector<std::string> Files() const;

  // WinExec then answers result whatever the command (it still records it).
  void AnswerWinExecWith(std::uint32_t result) { winExecAnswer_ = result; }

  void SetWindowsDirectory(std::string_view directory) { windowsDirectory_ = directory; }
  // GetWindowsDirectoryA then answers 0.
  void FailWindowsDirectory() { windowsDirectory_.reset(); }

  // --- Reading back ------------------------------------------------------
  // The paths of the keys open now, one entry per open handle.
  std::vector<std::string> OpenKeys() const;
  const std::vector<ProcessStart>& ProcessStarts() const { return processStarts_; }
  const std::vector<WindowPosCall>& WindowPosCalls() const { return windowPosCalls_; }
  // Paths handed to RemoveFile, whether or not the deletion worked.
  const std::vector<std::string>& RemoveFileCalls() const { return removeFileCalls_; }
  // Every path handed to RegOpenKeyExA, in order.
  const std::vector<std::string>& OpenedPaths() const { return openedPaths_; }
  // Every call made through the interface, by name, in order.
  const std::vector<std::string>& Calls() const { return calls_; }

  // --- WindowsApi --------------------------------------------------------
  Status RegOpenKeyExA(RegKey root, const char* subKey, std::uint32_t options,
                       std::uint32_t samDesired, RegKey* result) override;
  Status RegQueryValueExA(RegKey key, const char* valueName, std::uint32_t* reserved,
                          std::uint32_t* type, std::uint8_t* data, std::uint32_t* size) override;
  Status RegCloseKey(RegKey key) override;
  std::uint32_t WinExec(const char* cmdLine, std::uint32_t cmdShow) override;
  std::uint32_t GetWindowsDirectoryA(char* buffer, std::uint32_t size) override;
  bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int cx, int cy,
                    std::uint32_t flags) override;
  bool PlainFileExists(const char* path) override;
  Status RemoveFile(const char* path) override;
  WatchedStart StartWatched(const char* cmdLine, std::uint32_t cmdShow) override;
  WaitResult WaitWatched(ProcessWatch watch, std::uint32_t timeoutMs) override;
  void CloseWatch(ProcessWatch watch) override;
  Status OpenLogFile(const char* path, LogFile* log) override;
  Status AppendLogFile(LogFile log, const char* bytes, std::uint32_t size) override;
  void CloseLogFile(LogFile log) override;
  LocalTime GetLocalTime() override;

 private:
  // Windows compares registry and file names without regard to letter case.
  struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  struct Key {
    std::string name;  // as first created
    bool writeDenied = false;
    std::map<std::string, Value, CaseInsensitiveLess> values;
    std::map<std::string, Key, CaseInsensitiveLess> subKeys;
    // Replacement bytes per value name, applied after the next size query.
    std::map<std::string, std::string, CaseInsensitiveLess> growAfterSizeQuery;
  };
  struct OpenHandle {
    std::string path;
    std::uint32_t access = 0;
  };
  struct File {
    std::string path;  // as added
    std::uint32_t attributes = 0;
  };

  Key* FindKey(std::string_view path);
  Key& CreateKey(std::string_view path);
  const File* FindFile(std::string_view path) const;
  // Whether a folder exists: a directory entry, or implied by a file below.
  bool FolderExists(std::string_view folder) const;
  bool ProgramExists(const std::string& candidate) const;

  Key root_;
  std::map<RegKey, OpenHandle> handles_;
  RegKey nextHandle_ = 0x1000;
  std::map<std::string, File, CaseInsensitiveLess> files_;
  std::optional<std::string> windowsDirectory_ = "C:\\WINDOWS";
  std::optional<std::uint32_t> winExecAnswer_;
  std::vector<ProcessStart> processStarts_;
  std::vector<WindowPosCall> windowPosCalls_;
  std::vector<std::string> removeFileCalls_;
  std::vector<std::string> openedPaths_;
  std::vector<std::string> calls_;
};

}  // namespace tamsel
