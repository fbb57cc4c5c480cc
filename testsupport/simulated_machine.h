// An in-memory Windows machine behind the WindowsApi interface, holding its
// texts as Windows does (registry values as UTF-16 bytes; names compared
// as Windows compares file names, letter case aside, also beyond ASCII): a registry
// under HKEY_LOCAL_MACHINE, files with attributes and content, a Windows
// directory, program starts (also watched ones, whose processes end on a
// simulated clock), window stacking and the local time, each answering with
// the status codes the real calls give. Tests arrange a machine with the Set/Add methods,
// run the program against it and read back what happened.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/windows_api.h"

namespace tamsel {

// A handle whose key was deleted while it was open answers this
// (ERROR_KEY_DELETED).
inline constexpr Status kErrorKeyDeleted = 1018;

// UTF-8 text (NULs included) as the UTF-16 little-endian bytes a registry
// text value holds, as the machine stores them.
std::string Utf16Bytes(std::string_view text);

class SimulatedMachine final : public WindowsApi {
 public:
  struct Value {
    std::uint32_t type = kRegNone;
    std::string bytes;  // raw data, exactly as stored (UTF-16 for text)
  };
  struct ProcessStart {
    std::string commandLine;
    std::uint32_t showCommand = 0;
    Status result = kErrorSuccess;
  };
  // Texts (UTF-8) a process adds to a REG_MULTI_SZ value as it ends, as
  // MoveFileExW with MOVEFILE_DELAY_UNTIL_REBOOT adds a pair to
  // PendingFileRenameOperations (see AppendToMultiText).
  struct ValueAppend {
    std::string path;  // below HKEY_LOCAL_MACHINE
    std::string name;
    std::string texts;  // each text with its NUL
  };
  // A process of a started program's tree, as a test arranges it.
  struct SimulatedProcess {
    // Ends this many simulated milliseconds after the start.
    std::uint32_t runsMs = 0;
    // A registry key (below HKEY_LOCAL_MACHINE) it removes as it ends;
    // empty: none.
    std::string removesKeyAtEnd = {};
    // Its program's full path; empty: the started program's (a copy of
    // itself run from where it is).
    std::string imagePath = {};
    // OpenProcess on it fails with this (5: another user's process).
    Status openError = kErrorSuccess;
    // Values it adds texts to as it ends.
    std::vector<ValueAppend> appendsAtEnd = {};
    // Joins the tree this many simulated milliseconds after the start (a
    // process that another one starts later); before, it is not there.
    std::uint32_t startsAfterMs = 0;
    // Shows a visible top-level window this many simulated milliseconds
    // after the start (not before it joins); none: never.
    std::optional<std::uint32_t> windowAfterMs = std::nullopt;
    // Has a hidden top-level window while it runs (a helper's message
    // window).
    bool hiddenWindow = false;
  };
  // What a program does once started through StartWatched. A program
  // without an arranged behaviour ends at once with exit code 0.
  struct ProgramBehaviour {
    std::uint32_t runsMs = 0;
    std::uint32_t exitCode = 0;
    std::string removesKeyAtEnd = {};
    // Processes it starts (such as a copy of itself in a temporary
    // folder); they may outlive it.
    std::vector<SimulatedProcess> copies = {};
    // OpenProcess on the started process fails with this.
    Status openError = kErrorSuccess;
    // Values it adds texts to as it ends.
    std::vector<ValueAppend> appendsAtEnd = {};
    // Shows a visible top-level window this many simulated milliseconds
    // after its start (its own dialog); none: never.
    std::optional<std::uint32_t> windowAfterMs = std::nullopt;
  };
  struct WatchedStartCall {
    std::string commandLine;
    std::uint32_t showCommand = 0;
    Status error = kErrorSuccess;  // what StartWatched answered
  };
  struct WaitCall {
    ProcessWatch watch = 0;
    std::uint32_t timeoutMs = 0;
    WaitEnd end = WaitEnd::Failed;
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
  // Every open of the key then fails with status, whatever the rights
  // asked for (a key whose permissions let this user read nothing: 5).
  void FailKeyOpensWith(std::string_view path, Status status);
  // Stores a value (creating the key). For REG_SZ, REG_EXPAND_SZ and
  // REG_MULTI_SZ, bytes are UTF-8 text (NULs included) and stored as
  // UTF-16, as a W function writes it; other types are kept as given.
  void SetValue(std::string_view path, std::string_view name, std::uint32_t type, std::string bytes);
  // Stores bytes exactly as given, whatever the type: text that is not
  // well-formed UTF-16, or of an odd number of bytes.
  void SetRawValue(std::string_view path, std::string_view name, std::uint32_t type, std::string bytes);
  // REG_SZ (UTF-8 text) with its terminating NUL, as Windows' own writers store it.
  void SetText(std::string_view path, std::string_view name, std::string_view text);
  // REG_DWORD, four bytes, little-endian.
  void SetDword(std::string_view path, std::string_view name, std::uint32_t number);
  // The next size query (data == nullptr) of this value is answered as usual,
  // then the value's bytes are replaced (UTF-8 for a text value, as with
  // SetValue): it grows before the data query.
  void GrowAfterSizeQuery(std::string_view path, std::string_view name, std::string newBytes);
  // The same with newBytes kept exactly as given, whatever the type.
  void GrowRawAfterSizeQuery(std::string_view path, std::string_view name, std::string newBytes);
  // The next size query of this value is answered as usual, then the value
  // is deleted: it is gone before the data query.
  void RemoveAfterSizeQuery(std::string_view path, std::string_view name);
  // The next size query of this value is answered as usual, then the value
  // takes this type, its bytes kept: another writer stored it anew, as
  // another type, before the data query.
  void RetypeAfterSizeQuery(std::string_view path, std::string_view name, std::uint32_t type);
  // The next size query of this value answers size instead of the stored
  // bytes' count: a value larger than any buffer the program can make.
  void ReportSizeAtNextSizeQuery(std::string_view path, std::string_view name, std::uint32_t size);

  // Adds a file with the given attributes (creating no folders: folders are
  // implied by the paths of files, and a directory is a file with the
  // directory attribute).
  void AddFile(std::string_view path, std::uint32_t attributes = kFileAttributeArchive,
               std::string content = {});
  bool FileExists(std::string_view path) const;
  // A file's content; empty for a file that does not exist.
  std::string FileContent(std::string_view path) const;
  // Every path on the machine (in its stored spelling), sorted.
  std::vector<std::string> Files() const;

  // StartProgram then answers error whatever the command (0: started; it
  // still records the command).
  void AnswerStartsWith(Status error) { startAnswer_ = error; }

  // What the program at path (as the command names it, or as found in the
  // Windows folders) does when StartWatched starts it.
  void SetProgramBehaviour(std::string_view path, ProgramBehaviour behaviour);
  // StartWatched then fails with error, whatever the command, and starts
  // nothing.
  void FailWatchedStartsWith(Status error) { watchedStartError_ = error; }
  // The started process cannot be put into a job (a parent job that allows
  // no nesting): StartWatched answers wholeTree false with error, and a
  // wait covers the started process alone.
  void RefuseJobsWith(Status error) { jobError_ = error; }
  // WaitWatched then fails with error.
  void FailWaitsWith(Status error) { waitError_ = error; }
  // ListWatchedProcesses then fails with error, as QueryInformationJobObject
  // does on a job handle without the right to query it (5).
  void FailProcessListsWith(Status error) { listError_ = error; }
  // The waits for a change made (WaitWatchedOrChange), each with its end.
  const std::vector<WaitCall>& ChangeWaits() const { return changeWaits_; }
  // Whether the process of a watched tree with this id runs now (it has
  // joined and not ended).
  bool TreeProcessRunning(std::uint32_t id) const;
  // Every process of the watched trees that runs now, with its program.
  std::vector<WatchedProcess> RunningTreeProcesses() const;

  // --- The per-machine Startup folder ---
  // GetCommonStartupFolder's folder (no trailing backslash); today's
  // Windows' unless set.
  void SetCommonStartupFolder(std::string_view folder) { commonStartup_ = FolderAnswer{kErrorSuccess, std::string(folder)}; }
  // GetCommonStartupFolder then fails with error.
  void FailCommonStartupFolder(Status error) { commonStartup_ = FolderAnswer{error, {}}; }

  // OpenLogFile then fails with error, whatever the path.
  void FailLogOpensWith(Status error) { logOpenError_ = error; }
  // AppendLogFile then fails with error and writes nothing.
  void FailLogAppendsWith(Status error) { logAppendError_ = error; }
  // AppendLogFile's number-th call (counted from 1) fails with error and
  // writes nothing; the calls before and after it write.
  void FailLogAppendNumber(std::size_t number, Status error) {
    failingAppend_ = number;
    failingAppendError_ = error;
  }

  void SetLocalTime(const LocalTime& time) { localTime_ = time; }

  // --- Work left for the restart ---
  // Adds texts (UTF-8, each with its NUL) at the end of a REG_MULTI_SZ
  // value, before the NUL that closes the list, as MoveFileExW adds a pair to
  // PendingFileRenameOperations; a missing value is made.
  void AppendToMultiText(std::string_view path, std::string_view name, std::string_view texts);
  // Every data query (data != nullptr) of this value first adds texts to
  // it as AppendToMultiText does: a value that grows faster than it can
  // be read.
  void GrowAtEveryDataQuery(std::string_view path, std::string_view name, std::string texts);
  // Every query of this value then fails with status.
  void FailValueQueriesWith(std::string_view path, std::string_view name, Status status);
  // GetTempPathW's folder, with its trailing backslash.
  void SetTempPath(std::string_view folder) { tempPath_ = folder; }
  // GetTempPathW then answers 0.
  void FailTempPath() { tempPath_.reset(); }
  // Moves the simulated clock on by ms, letting the processes due end (a
  // wait moves it too), as if time passed while nobody waited.
  void AdvanceClock(std::uint32_t ms);

  void SetWindowsDirectory(std::string_view directory) { windowsDirectory_ = directory; }
  // GetWindowsDirectoryW then answers 0.
  void FailWindowsDirectory() { windowsDirectory_.reset(); }

  // --- The uninstall command's program ---
  // The folders a program named without a folder is looked for in, besides
  // the system folder (the Windows directory's system32) and the Windows
  // directory: the program's own folder (C:\Setup unless set), the current
  // folder (C:\Setup unless set, also where relative paths start) and the
  // PATH variable (unless set, Windows' own folders as a fresh machine
  // has them: kDefaultPath).
  void SetProgramFolder(std::string_view folder) { programFolder_ = folder; }
  void SetCurrentFolder(std::string_view folder) { currentFolder_ = folder; }
  static constexpr std::string_view kDefaultPath = "C:\\WINDOWS\\system32;C:\\WINDOWS;C:\\WINDOWS\\System32\\Wbem";
  void SetPath(std::string_view path) { path_ = path; }

  // --- The previous version's running programs ---
  // The session of a logged-on user's programs, the default of every
  // process here; a deployment tool's service runs programs in session 0.
  static constexpr std::uint32_t kUserSession = 1;
  // How a running program answers the messages that ask it to close.
  enum class CloseAnswer {
    Agrees,   // TRUE to WM_QUERYENDSESSION; ends at WM_ENDSESSION or WM_CLOSE
    Refuses,  // FALSE to WM_QUERYENDSESSION; WM_CLOSE does not end it either
    Hangs,    // answers nothing: every send fails as a hung window's does
  };
  struct RunningProgram {
    std::string imagePath;
    // Its top-level windows; 0: none (a service, a console helper).
    std::uint32_t windows = 1;
    // Those windows are hidden (a tray program's, a helper's).
    bool hiddenWindows = false;
    CloseAnswer answer = CloseAnswer::Agrees;
    // Once it agreed and is told to end: ends this many simulated
    // milliseconds later (0: at once, its windows with it).
    std::uint32_t endsAfterMs = 0;
    // WM_ENDSESSION does not end it; only WM_CLOSE does.
    bool endsOnlyAtClose = false;
    // OpenProcess on it fails with this (5: another user's process).
    Status openError = kErrorSuccess;
    // The session it runs in: the user's, as this program's unless set
    // (see SetCurrentSessionId); ProcessIdToSessionId on it fails with
    // sessionError when that is set.
    std::uint32_t session = kUserSession;
    Status sessionError = kErrorSuccess;
  };
  struct SentMessage {
    std::uint32_t processId = 0;  // the window's owner; 0 for no such window
    WindowHandle window = 0;
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    // SendMessageTimeoutW's flags and time limit.
    std::uint32_t flags = 0;
    std::uint32_t timeoutMs = 0;
  };
  struct ProcessWaitCall {
    std::vector<std::uint32_t> ids;
    std::uint32_t timeoutMs = 0;
  };
  // Starts a program that runs until it is asked to close and agrees;
  // answers its process id.
  std::uint32_t AddRunningProgram(RunningProgram program);
  // A hidden top-level window more for a running process, and one less.
  WindowHandle AddWindow(std::uint32_t processId);
  void RemoveWindow(WindowHandle window);
  // A window made visible (ShowWindow).
  void ShowWindow(WindowHandle window) { visibleWindows_.insert(window); }
  // The process id GetCurrentProcessId answers (one not listed unless set).
  void SetCurrentProcessId(std::uint32_t id) { currentProcessId_ = id; }
  // The session GetProcessSessionId answers for the current process id
  // (kUserSession unless set; 0: run as SYSTEM by a service).
  void SetCurrentSessionId(std::uint32_t session) { currentSession_ = session; }
  // ListRunningProcesses then fails with error.
  void FailRunningProcessListsWith(Status error) { runningListError_ = error; }
  // Whether a program added with AddRunningProgram still runs.
  bool ProcessRunning(std::uint32_t id) const;
  const std::vector<SentMessage>& SentMessages() const { return sentMessages_; }
  const std::vector<ProcessWaitCall>& ProcessWaits() const { return processWaits_; }

  // --- Reading back ------------------------------------------------------
  // The paths of the keys open now, one entry per open handle.
  std::vector<std::string> OpenKeys() const;
  // StartProgram's starts.
  const std::vector<ProcessStart>& ProcessStarts() const { return processStarts_; }
  const std::vector<WatchedStartCall>& WatchedStarts() const { return watchedStarts_; }
  const std::vector<WaitCall>& Waits() const { return waits_; }
  // Watches started and not closed yet.
  std::size_t OpenWatches() const;
  // Log files open now.
  std::size_t OpenLogs() const { return logs_.size(); }
  // Simulated milliseconds since the machine was made; only waits move it.
  std::uint64_t ClockMs() const { return clockMs_; }
  const std::vector<WindowPosCall>& WindowPosCalls() const { return windowPosCalls_; }
  // Paths handed to RemoveFile, whether or not the deletion worked.
  const std::vector<std::string>& RemoveFileCalls() const { return removeFileCalls_; }
  // Every path handed to RegOpenKeyExW, in order.
  const std::vector<std::string>& OpenedPaths() const { return openedPaths_; }
  // The options handed with each of them (0, or REG_OPTION_OPEN_LINK to
  // open a link itself); the machine opens every key alike.
  const std::vector<std::uint32_t>& OpenOptions() const { return openOptions_; }
  // Every call made through the interface, by name, in order.
  const std::vector<std::string>& Calls() const { return calls_; }
  // The whole registry as text, every key with its values (one arranged to
  // grow as it will be), for comparing the machine before and after a run.
  std::string DumpRegistry() const;

  // --- WindowsApi --------------------------------------------------------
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
  // The simulated clock, cut to 32 bits as GetTickCount is.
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
  std::uint32_t GetCurrentProcessId() override { return currentProcessId_; }
  Status GetProcessSessionId(std::uint32_t processId, std::uint32_t* sessionId) override;

  // --- The per-machine Startup folder ---
  FolderAnswer GetCommonStartupFolder() override;

  // --- The user's language ---
  // English (United States) unless a test sets another.
  std::uint16_t GetUserDefaultUILanguage() override;
  void SetUserDefaultUILanguage(std::uint16_t language) { userLanguage_ = language; }

 private:
  static constexpr std::uint16_t kEnglishUnitedStates = 1033;
  std::uint16_t userLanguage_ = kEnglishUnitedStates;

  // Windows compares registry and file names without regard to letter case.
  struct CaseInsensitiveLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  struct Key {
    std::string name;  // as first created
    bool writeDenied = false;
    Status failingOpens = kErrorSuccess;
    std::map<std::string, Value, CaseInsensitiveLess> values;
    std::map<std::string, Key, CaseInsensitiveLess> subKeys;
    // Replacement bytes per value name, applied after the next size query.
    std::map<std::string, std::string, CaseInsensitiveLess> growAfterSizeQuery;
    // Value names deleted after the next size query.
    std::set<std::string, CaseInsensitiveLess> removeAfterSizeQuery;
    // Types per value name, taken after the next size query.
    std::map<std::string, std::uint32_t, CaseInsensitiveLess> typeAfterSizeQuery;
    // Sizes per value name, answered by the next size query.
    std::map<std::string, std::uint32_t, CaseInsensitiveLess> sizeAtNextSizeQuery;
    // Texts per value name, added before every data query.
    std::map<std::string, std::string, CaseInsensitiveLess> growAtEveryDataQuery;
    // Statuses per value name, answered by every query.
    std::map<std::string, Status, CaseInsensitiveLess> failingQueries;
  };
  struct OpenHandle {
    std::string path;
    std::uint32_t access = 0;
  };
  struct File {
    std::string path;  // as added
    std::uint32_t attributes = 0;
    std::string content;
  };
  // A process of a watched tree: when it ends on the clock, and what it
  // does then.
  struct TreeProcess {
    std::uint64_t endsAtMs = 0;
    std::string removesKeyAtEnd;
    std::vector<ValueAppend> appendsAtEnd;
    bool ended = false;
    std::uint32_t id = 0;
    std::string imagePath;
    Status openError = kErrorSuccess;
    std::uint64_t startsAtMs = 0;
    bool joined = false;
    std::optional<std::uint64_t> windowAtMs;
    WindowHandle hiddenWindow = 0;   // 0: none
    WindowHandle visibleWindow = 0;  // shown from windowAtMs on
  };
  struct Watch {
    // The started process first, then the copies it starts.
    std::vector<TreeProcess> processes;
    std::uint32_t exitCode = 0;
    bool wholeTree = false;
    bool closed = false;  // the processes go on after CloseWatch
    // Processes that joined or ended, and how many of those a wait for a
    // change has answered.
    std::size_t changes = 0;
    std::size_t changesAnswered = 0;
  };

  Key* FindKey(std::string_view path);
  Key& CreateKey(std::string_view path);
  const File* FindFile(std::string_view path) const;
  // Whether a folder exists: a directory entry, or implied by a file below.
  bool FolderExists(std::string_view folder) const;
  // The program that a command line names, as CreateProcessW finds it: its
  // path as found, or none.
  std::optional<std::string> FindProgram(const std::string& command) const;
  // The path a program is found at for a candidate name, or none.
  std::optional<std::string> ProgramPath(std::string candidate) const;
  // A plain file (not a folder) exists at the path (relative: from the
  // current folder).
  bool ProgramAt(const std::string& path) const;
  // path, relative to the current folder when it is not absolute.
  std::string FromCurrentFolder(std::string_view path) const;
  // The calls' answers, without recording a call.
  ProgramFolders Folders() const;
  // Lets the watched processes that start or end by the clock's time
  // start or end.
  void EndProcessesDue();
  // The running process of a watched tree with this id, or none.
  const TreeProcess* RunningTreeProcess(std::uint32_t id) const;

  Key root_;
  std::map<RegKey, OpenHandle> handles_;
  RegKey nextHandle_ = 0x1000;
  std::map<std::string, File, CaseInsensitiveLess> files_;
  std::optional<std::string> windowsDirectory_ = "C:\\WINDOWS";
  std::optional<std::string> tempPath_ = "C:\\Users\\setup\\AppData\\Local\\Temp\\";
  std::string programFolder_ = "C:\\Setup";
  std::string currentFolder_ = "C:\\Setup";
  std::string path_{kDefaultPath};
  std::optional<Status> startAnswer_;
  std::vector<ProcessStart> processStarts_;
  std::map<std::string, ProgramBehaviour, CaseInsensitiveLess> behaviours_;
  std::optional<Status> watchedStartError_;
  std::optional<Status> jobError_;
  std::optional<Status> waitError_;
  std::optional<Status> listError_;
  std::map<ProcessWatch, Watch> watches_;
  ProcessWatch nextWatch_ = 0x2000;
  // Process ids, as Windows gives them: multiples of four.
  std::uint32_t nextProcessId_ = 0x1A4;
  std::uint64_t clockMs_ = 0;
  std::vector<WatchedStartCall> watchedStarts_;
  std::vector<WaitCall> waits_;
  std::vector<WaitCall> changeWaits_;
  FolderAnswer commonStartup_{kErrorSuccess, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp"};
  std::optional<Status> logOpenError_;
  std::optional<Status> logAppendError_;
  std::size_t appendCalls_ = 0;
  std::size_t failingAppend_ = 0;
  Status failingAppendError_ = kErrorSuccess;
  std::map<LogFile, std::string> logs_;  // open log handles and their paths
  LogFile nextLog_ = 0x3000;
  LocalTime localTime_{};
  std::vector<WindowPosCall> windowPosCalls_;
  std::vector<std::string> removeFileCalls_;
  std::vector<std::string> openedPaths_;
  std::vector<std::uint32_t> openOptions_;
  std::vector<std::string> calls_;

  // --- The previous version's running programs ---
  struct Running {
    RunningProgram program;
    std::uint32_t id = 0;
    std::vector<WindowHandle> windows;
    bool agreed = false;
    std::optional<std::uint64_t> endsAtMs;  // set once told to end
  };
  // Whether the process has ended by the clock's time.
  bool Ended(const Running& process) const { return process.endsAtMs && *process.endsAtMs <= clockMs_; }
  Running* RunningByWindow(WindowHandle window);
  // Tells an agreeing program to end after its delay.
  void ScheduleEnd(Running& process);
  std::vector<Running> running_;
  std::set<WindowHandle> visibleWindows_;
  WindowHandle nextWindow_ = 0x5000;
  std::uint32_t currentProcessId_ = 0x10;
  std::uint32_t currentSession_ = kUserSession;
  std::optional<Status> runningListError_;
  std::vector<SentMessage> sentMessages_;
  std::vector<ProcessWaitCall> processWaits_;

};

}  // namespace tamsel
