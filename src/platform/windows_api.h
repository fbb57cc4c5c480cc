// The one door through which the program's logic reaches Windows.
//
// The methods carry the Win32 names and argument meanings, status codes and
// constants of the calls they stand for, so the logic reads like the Win32
// program it is. Every text that crosses this interface is UTF-8: names,
// paths, command lines and folders (the real implementation converts them
// to and from UTF-16 and calls only the W functions). The one exception is
// a registry value's data, which comes as the bytes Windows stores (UTF-16
// for text types); src/registry turns it into UTF-8. Two implementations exist: Win32Api (the real calls, only
// built for Windows) and SimulatedMachine (an in-memory Windows used by the
// native tests, built everywhere).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel {

// A registry call's status: 0 is success, anything else a Windows error code.
using Status = std::int32_t;
// Opaque registry key handle, as HKEY's bits; 0 means no key.
using RegKey = std::uintptr_t;
// Opaque window handle, as HWND's bits; 0 means no window.
using WindowHandle = std::uintptr_t;

// Windows error codes the program and its tests meet.
inline constexpr Status kErrorSuccess = 0;
inline constexpr Status kErrorFileNotFound = 2;
inline constexpr Status kErrorPathNotFound = 3;
inline constexpr Status kErrorAccessDenied = 5;
inline constexpr Status kErrorInvalidHandle = 6;
inline constexpr Status kErrorNotEnoughMemory = 8;
inline constexpr Status kErrorInvalidParameter = 87;
inline constexpr Status kErrorBadExeFormat = 193;
inline constexpr Status kErrorMoreData = 234;

// HKEY_LOCAL_MACHINE: (HKEY)(LONG)0x80000002, sign-extended to pointer width.
inline constexpr RegKey kHkeyLocalMachine =
    static_cast<RegKey>(static_cast<std::intptr_t>(static_cast<std::int32_t>(0x80000002u)));

// Registry access rights.
inline constexpr std::uint32_t kKeyQueryValue = 0x0001;
inline constexpr std::uint32_t kKeySetValue = 0x0002;
inline constexpr std::uint32_t kKeyCreateSubKey = 0x0004;
inline constexpr std::uint32_t kKeyEnumerateSubKeys = 0x0008;
inline constexpr std::uint32_t kKeyNotify = 0x0010;
inline constexpr std::uint32_t kKeyCreateLink = 0x0020;
// The rights that change a key; a key without write rights refuses them.
inline constexpr std::uint32_t kKeyWriteRights = kKeySetValue | kKeyCreateSubKey | kKeyCreateLink;

// Registry value types.
inline constexpr std::uint32_t kRegNone = 0;
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegExpandSz = 2;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;
// A list of NUL-terminated texts, closed by one more NUL.
inline constexpr std::uint32_t kRegMultiSz = 7;

// ShowWindow's command for a started program's first window.
inline constexpr std::uint32_t kSwShowNormal = 1;

// SetWindowPos.
inline constexpr WindowHandle kHwndTopmost = static_cast<WindowHandle>(static_cast<std::intptr_t>(-1));
inline constexpr WindowHandle kHwndNoTopmost = static_cast<WindowHandle>(static_cast<std::intptr_t>(-2));
inline constexpr std::uint32_t kSwpNoSize = 0x0001;
inline constexpr std::uint32_t kSwpNoMove = 0x0002;
inline constexpr std::uint32_t kSwpNoActivate = 0x0010;

// CompareStringOrdinal's answers.
inline constexpr int kCstrLessThan = 1;
inline constexpr int kCstrEqual = 2;
inline constexpr int kCstrGreaterThan = 3;

// A watched start of the uninstall command: an opaque handle, 0 for none.
using ProcessWatch = std::uintptr_t;
// A wait without a time limit.
inline constexpr std::uint32_t kInfiniteWait = 0xFFFFFFFFu;

struct WatchedStart {
  // 0: the command runs and watch is set. Otherwise CreateProcessW's error
  // code (2 no such program, 3 no such folder, ...) and nothing runs.
  Status error = kErrorSuccess;
  ProcessWatch watch = 0;
  // true: the command runs in a job of its own, and the wait covers it and
  // every process it starts, also those that outlive it. false: the job
  // could not be assigned (a parent job that allows no nesting), the wait
  // covers the started process alone, and jobError is the reason.
  bool wholeTree = false;
  Status jobError = kErrorSuccess;
};

enum class WaitEnd {
  AllEnded,  // everything the watch covers has ended
  TimedOut,  // the time ran out while something still ran
  Failed,    // the wait itself failed (error says why)
};

struct WaitResult {
  WaitEnd end = WaitEnd::Failed;
  Status error = kErrorSuccess;
  // The started process's own exit code, once it has ended (it may have,
  // also when the wait timed out on a copy it started).
  bool exitCodeKnown = false;
  std::uint32_t exitCode = 0;
};

// A process that a watch still covers, or that runs on the machine (the
// same record, so that both lists are one kind of list).
struct WatchedProcess {
  std::uint32_t id = 0;
  // 0: imagePath is the full path of the process's program (UTF-8).
  // Otherwise the error of OpenProcess (5: not allowed to look at it, as
  // for the system's own processes; 87: it has ended since it was listed)
  // or of QueryFullProcessImageNameW, and imagePath is empty.
  Status error = kErrorSuccess;
  std::string imagePath;
};

struct WatchedProcesses {
  // 0: processes holds every process the watch covers that has not ended
  // (those in its job; without a job, the started process while it runs).
  // Otherwise QueryInformationJobObject's error, and processes is empty.
  Status error = kErrorSuccess;
  std::vector<WatchedProcess> processes;
};

// An open log file: an opaque handle, 0 for none.
using LogFile = std::uintptr_t;

struct LocalTime {
  std::uint16_t year = 0, month = 0, day = 0;
  std::uint16_t hour = 0, minute = 0, second = 0, milliseconds = 0;
};

// File attributes.
inline constexpr std::uint32_t kFileAttributeReadonly = 0x01;
inline constexpr std::uint32_t kFileAttributeHidden = 0x02;
inline constexpr std::uint32_t kFileAttributeSystem = 0x04;
inline constexpr std::uint32_t kFileAttributeDirectory = 0x10;
inline constexpr std::uint32_t kFileAttributeArchive = 0x20;
inline constexpr std::uint32_t kFileAttributeNormal = 0x80;
// GetFileAttributesW's answer when nothing is there.
inline constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFFu;

// Where CreateProcessW looks for a program named without a folder, as the
// calls that name these folders answer: the folder of this program's own
// file (GetModuleFileNameW), the current folder (GetCurrentDirectoryW), the
// system folder (GetSystemDirectoryW), the Windows folder
// (GetWindowsDirectoryW) and the PATH variable as it is
// (GetEnvironmentVariableW). Each is empty when its call fails or its
// answer is longer than 32767 characters. Folders come as the calls give
// them: without a trailing backslash, but for a drive's root ("C:\").
struct ProgramFolders {
  std::string program;
  std::string current;
  std::string system;
  std::string windows;
  std::string path;
};

// --- The previous version's running programs ---------------------------

// A process as the list of all processes gives it: the watch's record.
using RunningProcess = WatchedProcess;

// The list of all processes, the watch's kind of list: error 0, and
// processes holds every process of the machine at the moment of the list,
// in its order; otherwise CreateToolhelp32Snapshot's or Process32FirstW's
// error, and processes is empty.
using RunningProcesses = WatchedProcesses;

// Window messages of asking a program to close, as Windows' shutdown and
// the Restart Manager send them.
inline constexpr std::uint32_t kWmClose = 0x0010;
inline constexpr std::uint32_t kWmQueryEndSession = 0x0011;
inline constexpr std::uint32_t kWmEndSession = 0x0016;
// lParam of both: the program is asked to close so that its files can be
// replaced, not because Windows ends.
inline constexpr std::intptr_t kEndSessionCloseApp = 0x00000001;
// SendMessageTimeoutW: returns at once for a window whose thread is hung.
inline constexpr std::uint32_t kSmtoAbortIfHung = 0x0002;

struct MessageAnswer {
  // true: the window's procedure answered result. false: it did not, and
  // error says why (1400: no such window; 1460: the time ran out or the
  // thread is hung).
  bool answered = false;
  std::intptr_t result = 0;
  Status error = kErrorSuccess;
};

class WindowsApi {
 public:
  WindowsApi() = default;
  WindowsApi(const WindowsApi&) = delete;
  WindowsApi& operator=(const WindowsApi&) = delete;
  virtual ~WindowsApi() = default;

  // Opens root\subKey (UTF-8 path, names compared as Windows compares
  // them, letter case aside) with the access rights in samDesired. 0:
  // *result is the open key. 2: the key does not exist. 5: a right in
  // samDesired is not granted. On any failure *result is 0.
  virtual Status RegOpenKeyExW(RegKey root, const char* subKey, std::uint32_t options,
                               std::uint32_t samDesired, RegKey* result) = 0;

  // Queries a value (UTF-8 name) of an open key; the data are the bytes
  // Windows keeps, UTF-16 little-endian for REG_SZ, REG_EXPAND_SZ and
  // REG_MULTI_SZ, and every size counts bytes. With data == nullptr: 0,
  // and *type and *size (bytes the data needs) are filled. With a buffer:
  // 0 when the data fits in *size bytes (it is copied, *size becomes the
  // bytes written; text stored without its NUL gets one after it when the
  // buffer has room, not counted in *size);
  // 234 when it does not (*size becomes the bytes needed, nothing is written
  // past the size given). 2: no such value. 6: the handle is 0 or not open.
  virtual Status RegQueryValueExW(RegKey key, const char* valueName, std::uint32_t* reserved,
                                  std::uint32_t* type, std::uint8_t* data, std::uint32_t* size) = 0;

  // Closes an open key: 0. A handle of 0 or one not open: 6.
  virtual Status RegCloseKey(RegKey key) = 0;

  // Starts the program named at the head of cmdLine (UTF-8) without
  // waiting for it, its first window shown with cmdShow, as WinExec did:
  // the program looked for where CreateProcessW looks, and the call back
  // once the program waits for input (at most 30 s). 0: started.
  // Otherwise CreateProcessW's error: 2 no such program or an empty
  // command, 3 no such folder, others for other failures.
  virtual Status StartProgram(const char* cmdLine, std::uint32_t cmdShow) = 0;

  // Writes the Windows directory (UTF-8, no trailing backslash) and a NUL
  // into buffer. Fits: the bytes written, NUL not counted. Too long for
  // size: the size needed in bytes, NUL counted, and buffer untouched.
  // Failure: 0.
  virtual std::uint32_t GetWindowsDirectoryW(char* buffer, std::uint32_t size) = 0;

  // Changes a window's size, position and place in the stacking order.
  // true on success, false otherwise.
  virtual bool SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int cx,
                            int cy, std::uint32_t flags) = 0;

  // true when a file that is neither hidden, system nor a directory exists
  // at exactly path (UTF-8; read-only and archive files count); false otherwise.
  virtual bool PlainFileExists(const char* path) = 0;

  // Deletes the file at path (UTF-8): 0 on success; otherwise the Windows error code
  // (2 missing, 3 its folder missing, 5 read-only, a directory or in use).
  virtual Status RemoveFile(const char* path) = 0;

  // --- Waiting for the uninstall command --------------------------------

  // Starts cmdLine (UTF-8) as StartProgram does (the program at its head,
  // shown with cmdShow), but through CreateProcessW: suspended, inside
  // a new job object whose completion port reports when no process is left
  // in it, then resumed. See WatchedStart for the answers.
  virtual WatchedStart StartWatched(const char* cmdLine, std::uint32_t cmdShow) = 0;

  // Waits until everything the watch covers has ended, or until timeoutMs
  // milliseconds have passed (kInfiniteWait: no limit). The calling
  // thread's window messages are handled meanwhile, so a window stays
  // painted and answering; the wait itself uses no CPU. Kills nothing.
  virtual WaitResult WaitWatched(ProcessWatch watch, std::uint32_t timeoutMs) = 0;

  // Lists the processes the watch still covers, in the job's order: each
  // id from QueryInformationJobObject (JobObjectBasicProcessIdList), its
  // program's path from OpenProcess (PROCESS_QUERY_LIMITED_INFORMATION)
  // and QueryFullProcessImageNameW, as UTF-8. A watch of 0: 6.
  virtual WatchedProcesses ListWatchedProcesses(ProcessWatch watch) = 0;

  // Closes the watch's handles; the processes go on. A watch of 0: nothing.
  virtual void CloseWatch(ProcessWatch watch) = 0;

  // --- The run's log -----------------------------------------------------

  // Opens path (UTF-8) for appending: created when missing, never
  // truncated, and shared so that another writer can append to it at the
  // same time. 0: *log is the open file, and *created tells whether this
  // call made it (it did not exist before). Otherwise the Windows error
  // code, *log is 0 and *created false.
  virtual Status OpenLogFile(const char* path, LogFile* log, bool* created) = 0;

  // Appends size bytes at the file's end in one write, so that lines of
  // two writers never mix: 0, or the Windows error code.
  virtual Status AppendLogFile(LogFile log, const char* bytes, std::uint32_t size) = 0;

  // Closes an open log file. A log of 0: nothing.
  virtual void CloseLogFile(LogFile log) = 0;

  // The local date and time, for the log's time stamps.
  virtual LocalTime GetLocalTime() = 0;

  // --- Work left for the restart ---------------------------------------

  // Writes the temporary folder (UTF-8, with its trailing backslash) and a
  // NUL into buffer. Fits: the bytes written, NUL not counted. Too long
  // for size (also size 0 with no buffer): the size needed in bytes, NUL
  // counted, and nothing written past size. Failure: 0. The folder is at
  // most MAX_PATH characters, 3 UTF-8 bytes each at most.
  virtual std::uint32_t GetTempPathW(std::uint32_t size, char* buffer) = 0;

  // --- The uninstall command's program ---------------------------------

  // The attributes of the file or folder at path (UTF-8; a relative path counts
  // from the current folder; letter case does not matter), or
  // kInvalidFileAttributes when nothing is there or it cannot be looked at.
  virtual std::uint32_t GetFileAttributesW(const char* path) = 0;

  // The folders a program named without a folder is looked for in; see
  // ProgramFolders.
  virtual ProgramFolders GetProgramFolders() = 0;

  // --- Comparing names as the file system does --------------------------

  // Compares two UTF-8 texts unit by unit of their UTF-16 forms; with
  // ignoreCase, each unit first mapped to its upper case as Windows does
  // for file names (letters outside ASCII too: "Ωμέγα" and "ΩΜΈΓΑ" are
  // equal). kCstrLessThan, kCstrEqual or kCstrGreaterThan; 0 on failure.
  virtual int CompareStringOrdinal(std::string_view a, std::string_view b, bool ignoreCase) = 0;

  // --- The previous version's running programs --------------------------

  // Every process of the machine (CreateToolhelp32Snapshot,
  // Process32FirstW/Process32NextW), each with its program's full path
  // (OpenProcess with PROCESS_QUERY_LIMITED_INFORMATION,
  // QueryFullProcessImageNameW; 32- and 64-bit processes alike).
  virtual RunningProcesses ListRunningProcesses() = 0;

  // The top-level windows of the process, visible or hidden, in EnumWindows'
  // order (GetWindowThreadProcessId tells whose each is). The input method
  // windows Windows makes for every thread with windows (class "IME") are
  // not the program's own and are left out. None: an empty list.
  virtual std::vector<WindowHandle> ListProcessWindows(std::uint32_t processId) = 0;

  // SendMessageTimeoutW: sends the message and waits for the window's
  // answer at most timeoutMs milliseconds. See MessageAnswer.
  virtual MessageAnswer SendMessageTimeoutW(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                            std::intptr_t lParam, std::uint32_t flags,
                                            std::uint32_t timeoutMs) = 0;

  // Waits until each process of ids has ended, or until timeoutMs
  // milliseconds have passed, while the calling thread's window messages
  // are handled (MsgWaitForMultipleObjects on the processes' handles: no
  // CPU is used). Answers the ids of those that still run, in their
  // order; a process that cannot be opened (it has ended) does not. Any
  // number of ids: they are waited for one at a time. Ends nothing.
  virtual std::vector<std::uint32_t> WaitForProcessesToEnd(const std::vector<std::uint32_t>& ids,
                                                           std::uint32_t timeoutMs) = 0;

  // This program's own process id.
  virtual std::uint32_t GetCurrentProcessId() = 0;

  // --- The user's language ----------------------------------------------

  // The Windows language id of the language the user reads Windows in
  // (1033 English (United States), 1031 German): GetUserDefaultUILanguage.
  virtual std::uint16_t GetUserDefaultUILanguage() = 0;
};

}  // namespace tamsel
