#include "platform/simulated_machine.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tamsel {
namespace {

// What WinExec answers for a started program (any value above 31 means
// started; Windows gives 33).
constexpr std::uint32_t kWinExecStarted = 33;

char Fold(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Splits a registry path at its backslashes, skipping empty parts.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const auto cut = path.find('\\');
    // Without a further backslash cut is npos, and substr takes the whole rest. The parts are
    // views into the caller's path and must not outlive it.
    const auto part = path.substr(0, cut);
    if (!part.empty()) parts.push_back(part);
    // The last part ends the loop here: npos + 1 wraps to 0, so remove_prefix would take nothing
    // off and the loop would never end.
    if (cut == std::string_view::npos) break;
    path.remove_prefix(cut + 1);
  }
  return parts;
}

std::string_view LastComponent(std::string_view path) {
  const auto cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ.
bool IsTextType(std::uint32_t type) {
  constexpr std::uint32_t kRegMultiSz = 7;
  return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

std::string_view FolderOf(std::string_view path) {
  // C:\a\x.log gives C:\a, C:\x.log gives C: and a bare x.log gives the empty folder; FolderExists
  // takes the last two as existing.
  const auto cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
}

bool IsAbsolute(std::string_view path) {
  // A colon in second place or a leading backslash is enough, so FromCurrentFolder leaves C:\x and
  // \x as they are.
  return (path.size() >= 2 && path[1] == ':') || (!path.empty() && path[0] == '\\');
}

}  // namespace

bool SimulatedMachine::CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Fold(x) < Fold(y); });
}

// The name only heads the paths in DumpRegistry. Paths given to FindKey and CreateKey start below
// the root, so an empty path means the root itself.
SimulatedMachine::SimulatedMachine() { root_.name = "HKEY_LOCAL_MACHINE"; }

// --- Arranging ---------------------------------------------------------------

SimulatedMachine::Key* SimulatedMachine::FindKey(std::string_view path) {
  // The answer points into the tree, so it must not be used after RemoveKey has taken that key or
  // one above it.
  Key* key = &root_;
  for (const auto part : SplitPath(path)) {
    const auto it = key->subKeys.find(part);
    if (it == key->subKeys.end()) return nullptr;
    key = &it->second;
  }
  return key;
}

// Makes every missing key on the way and leaves existing ones as they are. The methods that
// arrange failures or changes go through it as well, so arranging something for a path also brings
// its key into being.
SimulatedMachine::Key& SimulatedMachine::CreateKey(std::string_view path) {
  Key* key = &root_;
  for (const auto part : SplitPath(path)) {
    auto it = key->subKeys.find(part);
    if (it == key->subKeys.end()) {
      it = key->subKeys.emplace(std::string(part), Key{}).first;
      it->second.name = std::string(part);
    }
    key = &it->second;
  }
  return *key;
}

void SimulatedMachine::AddKey(std::string_view path) { CreateKey(path); }

void SimulatedMachine::RemoveKey(std::string_view path) {
  // The whole subtree goes with the key. A path that is missing or names the root changes nothing,
  // and handles open on the key stay in handles_, where RegQueryValueExW then finds no key behind
  // them.
  auto parts = SplitPath(path);
  if (parts.empty()) return;
  const auto leaf = parts.back();
  parts.pop_back();
  Key* parent = &root_;
  for (const auto part : parts) {
    const auto it = parent->subKeys.find(part);
    if (it == parent->subKeys.end()) return;
    parent = &it->second;
  }
  const auto it = parent->subKeys.find(leaf);
  if (it != parent->subKeys.end()) parent->subKeys.erase(it);
}

// Opening the key for reading still succeeds; RegOpenKeyExW refuses only when the rights asked for
// include a write right.
void SimulatedMachine::DenyWriteRights(std::string_view path) { CreateKey(path).writeDenied = true; }

void SimulatedMachine::SetValue(std::string_view path, std::string_view name, std::uint32_t type,
                                std::string bytes) {
  CreateKey(path).values[std::string(name)] = Value{type, std::move(bytes)};
}

void SimulatedMachine::SetText(std::string_view path, std::string_view name, std::string_view text) {
  std::string bytes(text);
  // The NUL is part of the stored data, so "ab" becomes six bytes: two letters and the NUL, two
  // bytes each.
  bytes.push_back('\0');
  SetValue(path, name, kRegSz, std::move(bytes));
}

void SimulatedMachine::SetDword(std::string_view path, std::string_view name, std::uint32_t number) {
  std::string bytes(4, '\0');
  // Lowest byte first, as Windows stores a REG_DWORD: 1031 (0x407) becomes 07 04 00 00.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
  SetValue(path, name, kRegDword, std::move(bytes));
}

void SimulatedMachine::GrowAfterSizeQuery(std::string_view path, std::string_view name,
                                          std::string newBytes) {
  CreateKey(path).growAfterSizeQuery[std::string(name)] = std::move(newBytes);
}

void SimulatedMachine::AddFile(std::string_view path, std::uint32_t attributes) {
  files_[std::string(path)] = File{std::string(path), attributes};
}

const SimulatedMachine::File* SimulatedMachine::FindFile(std::string_view path) const {
  const auto it = files_.find(path);
  return it == files_.end() ? nullptr : &it->second;
}

bool SimulatedMachine::FileExists(std::string_view path) const { return FindFile(path) != nullptr; }

bool SimulatedMachine::FolderExists(std::string_view folder) const {
  // A drive ("C:") or the current folder ("") always exists.
  if (folder.empty() || (folder.size() == 2 && folder[1] == ':')) return true;
  if (const File* file = FindFile(folder); file != nullptr) {
    return (file->attributes & kFileAttributeDirectory) != 0;
  }
  // Otherwise a folder exists when a file lies in it or below it.
  std::string prefix(folder);
  prefix.push_back('\\');
  const auto next = files_.lower_bound(prefix);
  return next != files_.end() && next->first.size() > prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), next->first.begin(),
                    [](char x, char y) { return Fold(x) == Fold(y); });
}

std::vector<std::string> SimulatedMachine::Files() const {
  std::vector<std::string> paths;
  for (const auto& [key, file] : files_) paths.push_back(file.path);
  return paths;
}

std::vector<std::string> SimulatedMachine::OpenKeys() const {
  std::vector<std::string> paths;
  // Handles that were not closed show up here with their key's path, one entry per handle, so a
  // key opened twice is listed twice.
  for (const auto& [handle, open] : handles_) paths.push_back(open.path);
  return paths;
}

// --- Registry ----------------------------------------------------------------

Status SimulatedMachine::RegOpenKeyExA(RegKey root, const char* subKey, std::uint32_t /*options*/,
                                       std::uint32_t samDesired, RegKey* result) {
  calls_.push_back("RegOpenKeyExA");
  if (result == nullptr) return kErrorInvalidParameter;
  *result = 0;
  std::string path;
  if (root != kHkeyLocalMachine) {
    const auto it = handles_.find(root);
    if (it == handles_.end()) return kErrorInvalidHandle;
    path = it->second.path;
  }
  if (subKey != nullptr && *subKey != '\0') path += (path.empty() ? "" : "\\") + std::string(subKey);
  openedPaths_.push_back(path);

  const Key* key = FindKey(path);
  if (key == nullptr) return kErrorFileNotFound;
  if (key->writeDenied && (samDesired & kKeyWriteRights) != 0) return kErrorAccessDenied;
  const RegKey handle = nextHandle_;
  nextHandle_ += 4;
  handles_.emplace(handle, OpenHandle{path, samDesired});
  *result = handle;
  return kErrorSuccess;
}

Status SimulatedMachine::RegQueryValueExA(RegKey key, const char* valueName, std::uint32_t* reserved,
                                          std::uint32_t* type, std::uint8_t* data,
                                          std::uint32_t* size) {
  calls_.push_back("RegQueryValueExA");
  const auto handle = handles_.find(key);
  if (handle == handles_.end()) return kErrorInvalidHandle;
  if (reserved != nullptr || (data != nullptr && size == nullptr)) return kErrorInvalidParameter;
  if ((handle->second.access & kKeyQueryValue) == 0) return kErrorAccessDenied;
  Key* open = FindKey(handle->second.path);
  if (open == nullptr) return kErrorFileNotFound;  // deleted while open
  const std::string name = valueName == nullptr ? std::string() : std::string(valueName);
  const auto it = open->values.find(name);
  if (it == open->values.end()) return kErrorFileNotFound;
  Value& value = it->second;

  if (type != nullptr) *type = value.type;
  const auto needed = static_cast<std::uint32_t>(value.bytes.size());
  if (data == nullptr) {
    if (size != nullptr) *size = needed;
    if (const auto grow = open->growAfterSizeQuery.find(name); grow != open->growAfterSizeQuery.end()) {
      value.bytes = grow->second;
      open->growAfterSizeQuery.erase(grow);
    }
    return kErrorSuccess;
  }
  if (*size < needed) {
    *size = needed;
    return kErrorMoreData;
  }
  std::memcpy(data, value.bytes.data(), needed);
  // Text stored without its NUL gets one after it when the buffer has room;
  // the size still reports the stored bytes.
  if (IsTextType(value.type) && needed > 0 && value.bytes.back() != '\0' && *size > needed) {
    data[needed] = 0;
  }
  *size = needed;
  return kErrorSuccess;
}

Status SimulatedMachine::RegCloseKey(RegKey key) {
  calls_.push_back("RegCloseKey");
  // Closing a handle a second time answers kErrorInvalidHandle, as the first close erased it.
  return handles_.erase(key) == 1 ? kErrorSuccess : kErrorInvalidHandle;
}

// --- Processes -----------------------------------------------------------------

bool SimulatedMachine::ProgramExists(const std::string& candidate) const {
  std::vector<std::string> names{candidate};
  if (LastComponent(candidate).find('.') == std::string_view::npos) names.push_back(candidate + ".exe");
  for (const auto& name : names) {
    std::vector<std::string> paths{name};
    if (!IsAbsolute(name) && windowsDirectory_) {
      paths.push_back(*windowsDirectory_ + "\\system32\\" + name);
      paths.push_back(*windowsDirectory_ + "\\" + name);
    }
    for (const auto& path : paths) {
      const File* file = FindFile(path);
      if (file != nullptr && (file->attributes & kFileAttributeDirectory) == 0) return true;
    }
  }
  return false;
}

std::uint32_t SimulatedMachine::WinExec(const char* cmdLine, std::uint32_t cmdShow) {
  calls_.push_back("WinExec");
  const std::string command = cmdLine == nullptr ? std::string() : std::string(cmdLine);
  std::uint32_t result = static_cast<std::uint32_t>(kErrorFileNotFound);
  const auto start = command.find_first_not_of(' ');
  if (start != std::string::npos) {
    if (command[start] == '"') {
      const auto close = command.find('"', start + 1);
      const auto name = command.substr(start + 1, close == std::string::npos ? std::string::npos
                                                                             : close - start - 1);
      if (ProgramExists(name)) result = kWinExecStarted;
    } else {
      // Unquoted, Windows tries the text up to each space in turn, so
      // C:\Program Files\x.exe finds C:\Program Files\x.exe.
      for (auto end = command.find(' ', start);; end = command.find(' ', end + 1)) {
        if (ProgramExists(command.substr(start, end == std::string::npos ? std::string::npos
                                                                         : end - start))) {
          result = kWinExecStarted;
          break;
        }
        if (end == std::string::npos) break;
      }
    }
  }
  if (winExecAnswer_) result = *winExecAnswer_;
  processStarts_.push_back(ProcessStart{command, cmdShow, result});
  return result;
}

// --- Files and folders -----------------------------------------------------------

std::uint32_t SimulatedMachine::GetWindowsDirectoryA(char* buffer, std::uint32_t size) {
  calls_.push_back("GetWindowsDirectoryA");
  if (!windowsDirectory_) return 0;
  const auto length = static_cast<std::uint32_t>(windowsDirectory_->size());
  if (buffer == nullptr || size <= length) return length + 1;
  std::memcpy(buffer, windowsDirectory_->data(), length);
  buffer[length] = '\0';
  return length;
}

bool SimulatedMachine::PlainFileExists(const char* path) {
  calls_.push_back("PlainFileExists");
  const File* file = path == nullptr ? nullptr : FindFile(path);
  constexpr std::uint32_t kNotPlain = kFileAttributeHidden | kFileAttributeSystem | kFileAttributeDirectory;
  // A read-only file still counts as plain; hidden and system files and folders do not.
  return file != nullptr && (file->attributes & kNotPlain) == 0;
}

Status SimulatedMachine::RemoveFile(const char* path) {
  calls_.push_back("RemoveFile");
  const std::string name = path == nullptr ? std::string() : std::string(path);
  removeFileCalls_.push_back(name);
  const auto it = files_.find(name);
  if (it == files_.end()) {
    // As in Windows, a missing file in an existing folder and a missing folder have different
    // errors.
    return FolderExists(FolderOf(name)) ? kErrorFileNotFound : kErrorPathNotFound;
  }
  if ((it->second.attributes & (kFileAttributeDirectory | kFileAttributeReadonly)) != 0) {
    return kErrorAccessDenied;
  }
  files_.erase(it);
  return kErrorSuccess;
}

// --- Windows -------------------------------------------------------------------

bool SimulatedMachine::SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y,
                                    int cx, int cy, std::uint32_t flags) {
  calls_.push_back("SetWindowPos");
  // Nothing is moved: the call is recorded for the test to look at, and any window other than 0
  // succeeds.
  windowPosCalls_.push_back(WindowPosCall{window, insertAfter, x, y, cx, cy, flags});
  return window != 0;
}

// Not there yet: every start and log open fails as not implemented.
WatchedStart SimulatedMachine::StartWatched(const char*, std::uint32_t) { return WatchedStart{120, 0, false, 0}; }
WaitResult SimulatedMachine::WaitWatched(ProcessWatch, std::uint32_t) { return WaitResult{WaitEnd::Failed, 120, false, 0}; }
void SimulatedMachine::CloseWatch(ProcessWatch) {}
Status SimulatedMachine::OpenLogFile(const char*, LogFile* log) { if (log != nullptr) *log = 0; return 120; }
Status SimulatedMachine::AppendLogFile(LogFile, const char*, std::uint32_t) { return 120; }
void SimulatedMachine::CloseLogFile(LogFile) {}
LocalTime SimulatedMachine::GetLocalTime() { return LocalTime{}; }

}  // namespace tamsel
