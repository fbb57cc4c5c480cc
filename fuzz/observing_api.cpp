/*
 * Notes a call, checks its arguments with Require and hands it to the machine, so that a broken
 * rule usually stops the run before the machine has acted. The map open_, filled by successful key
 * opens and emptied by closes, links the methods: value queries take their path from it, starts
 * note its size, and program lookups are sorted by whether it is empty. Calls are noted in
 * separate lists by kind, so order can be judged within one list but not between two.
 * GetTickCount, CompareStringOrdinal and GetCurrentProcessId leave no record.
 */
#include "observing_api.h"

#include "invariant.h"
#include "registry/pending_operations.h"

namespace tamsel::fuzz {
namespace {

// Every key is opened with the six specific key rights together.
constexpr std::uint32_t kAllSpecificKeyRights = 0x3F;
// Compared with the size the program states; the real length of its buffer cannot be seen from
// here.
constexpr std::uint32_t kWindowsDirBufferSize = 100;

// Building a std::string from a null pointer is undefined, so null gets a text of its own.
// PlainFileExists and RemoveFile rely on this, as they record their path without a null check.
std::string Text(const char* text) { return text == nullptr ? std::string("(null)") : std::string(text); }

}  // namespace

// The paths come in the order of the handles' values, not of opening, because open_ is sorted by
// handle. A path open under two handles appears twice.
std::vector<std::string> ObservingApi::OpenKeys() const {
  std::vector<std::string> paths;
  for (const auto& [handle, path] : open_) paths.push_back(path);
  return paths;
}

Status ObservingApi::RegOpenKeyExW(RegKey root, const char* subKey, std::uint32_t options,
                                   std::uint32_t samDesired, RegKey* result) {
  calls_.push_back("RegOpenKeyExW");
  Require(root == kHkeyLocalMachine, "RegOpenKeyExW: keys are opened below HKEY_LOCAL_MACHINE");
  Require(subKey != nullptr && result != nullptr, "RegOpenKeyExW: a path and a place for the handle");
  Require(options == 0, "RegOpenKeyExW: options 0");
  // The work left for the restart is read with the right to read values
  // alone; every other key with the six specific rights.
  if (Text(subKey) == kSessionManagerKeyPath) {
    // The path is compared exactly, so the same key spelled in another case would fall under the
    // other branch and need 0x3F.
    Require(samDesired == kKeyQueryValue, "RegOpenKeyExW: the Session Manager key with KEY_QUERY_VALUE alone");
  } else {
    Require(samDesired == kAllSpecificKeyRights, "RegOpenKeyExW: access mask 0x3F");
  }
  // Only the Uninstall key may stay open while an entry is read.
  Require(open_.size() <= 1, "RegOpenKeyExW: an entry's key was left open before the next open (" +
                                 std::to_string(open_.size()) + " open)");
  // Recorded before the outcome is known: the fuzzer expects entries that do not exist to appear
  // in this list too.
  openedPaths_.push_back(Text(subKey));
  const Status status = machine_.RegOpenKeyExW(root, subKey, options, samDesired, result);
  // Only a successful open counts as open. With the Uninstall key open the size is 1, so entry 1
  // may open and makes it 2; opening entry 2 before entry 1 is closed then breaks the rule above.
  if (status == kErrorSuccess) open_[*result] = Text(subKey);
  return status;
}

Status ObservingApi::RegQueryValueExW(RegKey key, const char* valueName, std::uint32_t* reserved,
                                      std::uint32_t* type, std::uint8_t* data, std::uint32_t* size) {
  calls_.push_back("RegQueryValueExW");
  Require(reserved == nullptr, "RegQueryValueExW: reserved is NULL");
  Require(valueName != nullptr && size != nullptr, "RegQueryValueExW: a value name and a size");
  // Looked up with find, because open_[key] would add an unknown handle and falsify the count of
  // open keys. The program also queries after a failed open; such a query is recorded with an
  // empty path, which the fuzzer accepts.
  const auto open = open_.find(key);
  queries_.push_back(Query{open == open_.end() ? std::string() : open->second, Text(valueName), data == nullptr});
  return machine_.RegQueryValueExW(key, valueName, reserved, type, data, size);
}

Status ObservingApi::RegCloseKey(RegKey key) {
  calls_.push_back("RegCloseKey");
  // Closing 0 after a failed open is expected; closing a key twice is not.
  Require(key == 0 || open_.count(key) == 1, "RegCloseKey: the key is open (no double close)");
  // Forgotten whatever the machine answers to the close. For key 0 there is nothing to erase.
  open_.erase(key);
  return machine_.RegCloseKey(key);
}

Status ObservingApi::StartProgram(const char* cmdLine, std::uint32_t cmdShow) {
  calls_.push_back("StartProgram");
  Require(cmdLine != nullptr, "StartProgram: a command line");
  Require(cmdShow == kSwShowNormal, "StartProgram: show command 1 (SW_SHOWNORMAL)");
  // The machine is asked even when its answer will be replaced, since the fuzzer ends by checking
  // that it saw as many starts as were recorded here.
  const Status machineAnswer = machine_.StartProgram(cmdLine, cmdShow);
  // With startAnswer_ set to 2 and a machine that answers 0, the program is told 2, and the run is
  // judged as a failed start.
  const Status answer = startAnswer_.value_or(machineAnswer);
  starts_.push_back(Start{Text(cmdLine), answer, open_.size()});
  return answer;
}

std::uint32_t ObservingApi::GetWindowsDirectoryW(char* buffer, std::uint32_t size) {
  // waits_ gains its first entry when a wait returns. From then until the end of the run another
  // size is accepted: 260 passes after a wait and breaks the rule before one.
  calls_.push_back("GetWindowsDirectoryW");
  // The shortcut's buffer is the 100 bytes it always was; during a wait
  // the Windows folder's Temp is asked for with room for any folder.
  Require(buffer != nullptr && (size == kWindowsDirBufferSize || !waits_.empty()),
          "GetWindowsDirectoryW: a buffer of 100 bytes");
  return machine_.GetWindowsDirectoryW(buffer, size);
}

bool ObservingApi::SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y, int cx, int cy,
                                std::uint32_t flags) {
  calls_.push_back("SetWindowPos");
  return machine_.SetWindowPos(window, insertAfter, x, y, cx, cy, flags);
}

bool ObservingApi::PlainFileExists(const char* path) {
  calls_.push_back("PlainFileExists");
  lookedFor_.push_back(Text(path));
  return machine_.PlainFileExists(path);
}

Status ObservingApi::RemoveFile(const char* path) {
  calls_.push_back("RemoveFile");
  // This records the attempt, not the result: a read-only shortcut is listed here although the
  // fuzzer expects the file to remain.
  removed_.push_back(Text(path));
  return machine_.RemoveFile(path);
}

WatchedStart ObservingApi::StartWatched(const char* cmdLine, std::uint32_t cmdShow) {
  calls_.push_back("StartWatched");
  Require(cmdLine != nullptr, "StartWatched: a command line");
  Require(cmdShow == kSwShowNormal, "StartWatched: show command 1 (SW_SHOWNORMAL)");
  // startAnswer_ plays no part here, so a watched start gets the machine's own answer.
  const WatchedStart answer = machine_.StartWatched(cmdLine, cmdShow);
  watchedStarts_.push_back(WatchedStartSeen{Text(cmdLine), answer, open_.size()});
  return answer;
}

WaitResult ObservingApi::WaitWatched(ProcessWatch watch, std::uint32_t timeoutMs) {
  calls_.push_back("WaitWatched");
  Require(watch != 0, "WaitWatched: a watch that started");
  const WaitResult result = machine_.WaitWatched(watch, timeoutMs);
  waits_.push_back(WaitSeen{watch, timeoutMs, result});
  return result;
}

WaitResult ObservingApi::WaitWatchedOrChange(ProcessWatch watch, std::uint32_t timeoutMs) {
  calls_.push_back("WaitWatchedOrChange");
  Require(watch != 0, "WaitWatchedOrChange: a watch that started");
  // Tests whether any watch was closed, not this one in particular. That is enough while a run
  // starts at most one command watched.
  Require(closedWatches_.empty(), "WaitWatchedOrChange: before the watch is closed");
  const WaitResult result = machine_.WaitWatchedOrChange(watch, timeoutMs);
  waits_.push_back(WaitSeen{watch, timeoutMs, result});
  return result;
}

// The clock of a wait made of several: read as often as the wait likes.
std::uint32_t ObservingApi::GetTickCount() { return machine_.GetTickCount(); }

// Noted in processCalls_ rather than calls_, so the number of times a wait asks does not disturb
// the exact call order the fuzzer compares.
WatchedProcesses ObservingApi::ListWatchedProcesses(ProcessWatch watch) {
  // Asked during the wait (whether the uninstall is over) and for the log.
  processCalls_.push_back("ListWatchedProcesses");
  Require(watch != 0, "ListWatchedProcesses: a watch that started");
  Require(closedWatches_.empty(), "ListWatchedProcesses: before the watch is closed");
  return machine_.ListWatchedProcesses(watch);
}

void ObservingApi::CloseWatch(ProcessWatch watch) {
  calls_.push_back("CloseWatch");
  closedWatches_.push_back(watch);
  machine_.CloseWatch(watch);
}

Status ObservingApi::OpenLogFile(const char* path, LogFile* log, bool* created) {
  logCalls_.push_back("OpenLogFile");
  Require(path != nullptr && log != nullptr && created != nullptr,
          "OpenLogFile: a path and places for the handle and whether it was made");
  logPaths_.push_back(Text(path));
  return machine_.OpenLogFile(path, log, created);
}

Status ObservingApi::AppendLogFile(LogFile log, const char* bytes, std::uint32_t size) {
  logCalls_.push_back("AppendLogFile");
  Require(bytes != nullptr, "AppendLogFile: bytes to write");
  // Copied by size, since the bytes need not end in a zero. The copy is made before the write, so
  // a write that fails is listed as well.
  logWrites_.push_back(std::string(bytes, size));
  return machine_.AppendLogFile(log, bytes, size);
}

void ObservingApi::CloseLogFile(LogFile log) {
  logCalls_.push_back("CloseLogFile");
  machine_.CloseLogFile(log);
}

LocalTime ObservingApi::GetLocalTime() {
  logCalls_.push_back("GetLocalTime");
  return machine_.GetLocalTime();
}

// --- Work left for the restart ---

std::uint32_t ObservingApi::GetTempPathW(std::uint32_t size, char* buffer) {
  calls_.push_back("GetTempPathW");
  Require(buffer != nullptr && size > 0, "GetTempPathW: a buffer");
  return machine_.GetTempPathW(size, buffer);
}

// --- The uninstall command's program ---

std::uint32_t ObservingApi::GetFileAttributesW(const char* path) {
  // After this check open_ picks the list: a lookup made while a key is open belongs to the folder
  // search, one made with none open to the search for the command's program.
  Require(path != nullptr && *path != '\0', "GetFileAttributesW: a path");
  (open_.empty() ? programLookups_ : folderLookups_).push_back("GetFileAttributesW " + Text(path));
  return machine_.GetFileAttributesW(path);
}

ProgramFolders ObservingApi::GetProgramFolders() {
  (open_.empty() ? programLookups_ : folderLookups_).push_back("GetProgramFolders");
  return machine_.GetProgramFolders();
}

int ObservingApi::CompareStringOrdinal(std::string_view a, std::string_view b, bool ignoreCase) {
  return machine_.CompareStringOrdinal(a, b, ignoreCase);
}

// --- The previous version's running programs ---

RunningProcesses ObservingApi::ListRunningProcesses() {
  processCalls_.push_back("ListRunningProcesses");
  return machine_.ListRunningProcesses();
}

std::vector<WindowHandle> ObservingApi::ListProcessWindows(std::uint32_t processId) {
  processCalls_.push_back("ListProcessWindows");
  return machine_.ListProcessWindows(processId);
}

MessageAnswer ObservingApi::SendMessageTimeoutW(WindowHandle window, std::uint32_t message, std::uintptr_t wParam,
                                                std::intptr_t lParam, std::uint32_t flags, std::uint32_t timeoutMs) {
  processCalls_.push_back("SendMessageTimeoutW");
  ++messagesSent_;
  Require(message == kWmQueryEndSession || message == kWmEndSession || message == kWmClose,
          "only the messages that ask a program to close are sent");
  // Only this one bit is tested, so further flags may be combined with it.
  Require((flags & kSmtoAbortIfHung) != 0, "a hung program never holds the sender");
  return machine_.SendMessageTimeoutW(window, message, wParam, lParam, flags, timeoutMs);
}

std::vector<std::uint32_t> ObservingApi::WaitForProcessesToEnd(const std::vector<std::uint32_t>& ids, std::uint32_t timeoutMs) {
  processCalls_.push_back("WaitForProcessesToEnd");
  return machine_.WaitForProcessesToEnd(ids, timeoutMs);
}

std::uint32_t ObservingApi::GetCurrentProcessId() { return machine_.GetCurrentProcessId(); }

Status ObservingApi::GetProcessSessionId(std::uint32_t processId, std::uint32_t* sessionId) {
  processCalls_.push_back("GetProcessSessionId");
  Require(sessionId != nullptr, "GetProcessSessionId: a place for the answer");
  return machine_.GetProcessSessionId(processId, sessionId);
}

std::vector<WindowHandle> ObservingApi::ListVisibleWindows(std::uint32_t processId) {
  processCalls_.push_back("ListVisibleWindows");
  return machine_.ListVisibleWindows(processId);
}

// --- The per-machine Startup folder ---

FolderAnswer ObservingApi::GetCommonStartupFolder() {
  calls_.push_back("GetCommonStartupFolder");
  return machine_.GetCommonStartupFolder();
}


std::uint16_t ObservingApi::GetUserDefaultUILanguage() {
  // Kept in calls_, so its position matters: the fuzzer expects it first, before SetWindowPos, and
  // skips those two when it checks the first click in a windowed run.
  calls_.push_back("GetUserDefaultUILanguage");
  return machine_.GetUserDefaultUILanguage();
}

}  // namespace tamsel::fuzz
