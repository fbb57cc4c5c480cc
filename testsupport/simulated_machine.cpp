/*
 * Answers the program's registry, process, window, file and log calls from tables in memory, so
 * that tests can arrange a machine and then look at what was done to it. The arranging methods
 * fill the key tree under root_, the files and the program behaviours; the platform calls read and
 * change the same data and note their names in calls_. No real time passes: waits and AdvanceClock
 * move clockMs_ on, and EndProcessesDue then carries out the starts and ends that have come due,
 * with the registry changes tied to them. Arranged failures and growth must be set before the call
 * they are meant for. Handles, windows and process ids come from counters that go up by 4.
 */
#include "testsupport/simulated_machine.h"

#include <algorithm>
#include <cstring>

#include "testsupport/file_name_case.h"
#include "platform/utf16.h"

namespace tamsel {

// Gives the text as a Windows registry stores it, two bytes a unit with the low byte first: "A"
// becomes 41 00, and the 8 letters of "Quarbelt" become 16 bytes. A NUL inside the view is
// converted like any other character.
std::string Utf16Bytes(std::string_view text) {
  std::string bytes;
  for (const char16_t unit : Utf8ToUtf16(text)) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

namespace {

// A name as Windows compares registry and file names: UTF-16 units, each
// in its upper case.
std::u16string Folded(std::string_view name) {
  // Folding works on UTF-16 units and not on UTF-8 bytes, because the upper case table maps one
  // unit to one unit. The result is for comparing, not for showing.
  std::u16string units = Utf8ToUtf16(name);
  for (char16_t& unit : units) unit = FileNameUpperCase(unit);
  return units;
}

// Splits a registry path at its backslashes, skipping empty parts.
std::vector<std::string_view> SplitPath(std::string_view path) {
  // The parts are views into the given path, so that text must outlive them.
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const auto cut = path.find('\\');
    const auto part = path.substr(0, cut);
    if (!part.empty()) parts.push_back(part);
    // Needed to end the loop at the last part: npos + 1 wraps to 0, so remove_prefix would remove
    // nothing and the loop would go on for ever.
    if (cut == std::string_view::npos) break;
    path.remove_prefix(cut + 1);
  }
  return parts;
}

// The text behind the last slash or backslash; a path without one is its own last component, and
// one that ends with a separator gives an empty text.
std::string_view LastComponent(std::string_view path) {
  const auto cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

// REG_SZ, REG_EXPAND_SZ and REG_MULTI_SZ.
bool IsTextType(std::uint32_t type) {
  return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

// Whether bytes end with a UTF-16 NUL.
bool EndsWithNul(std::string_view bytes) {
  // Both bytes must be zero. One is not enough: the stored letter "A" is 41 00 and so ends with a
  // zero byte without ending with a NUL.
  return bytes.size() >= 2 && bytes[bytes.size() - 1] == '\0' && bytes[bytes.size() - 2] == '\0';
}

// The path without its last component: "C:\x.txt" gives "C:", and a bare name gives an empty text.
// FolderExists takes both as existing.
std::string_view FolderOf(std::string_view path) {
  const auto cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
}

// GetWindowsDirectoryW's and GetTempPathW's answer: the characters written,
// or the size needed (NUL counted) and nothing written, or 0 for no folder.
std::uint32_t AnswerFolder(const std::optional<std::string>& folder, char* buffer, std::uint32_t size) {
  if (!folder) return 0;
  const auto length = static_cast<std::uint32_t>(folder->size());
  // The NUL needs room too. For "C:\Windows", 10 characters, a buffer of 10 gets the answer 11 and
  // stays untouched, while one of 11 is filled and gets the answer 10. A caller tells the two
  // apart by comparing the answer with its size.
  if (buffer == nullptr || size <= length) return length + 1;
  std::memcpy(buffer, folder->data(), length);
  buffer[length] = '\0';
  return length;
}

bool IsAbsolute(std::string_view path) {
  return (path.size() >= 2 && path[1] == ':') || (!path.empty() && path[0] == '\\');
}

}  // namespace

// Orders names by their folded units, so in a map that uses it two spellings of one name are the
// same key. FolderExists relies on this order as well.
bool SimulatedMachine::CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
  return Folded(a) < Folded(b);
}

// The name is there for DumpRegistry. Paths given to this class start below the root and do not
// contain it.
SimulatedMachine::SimulatedMachine() { root_.name = "HKEY_LOCAL_MACHINE"; }

// --- Arranging ---------------------------------------------------------------

SimulatedMachine::Key* SimulatedMachine::FindKey(std::string_view path) {
  // An empty path has no parts and so gives the root itself.
  Key* key = &root_;
  for (const auto part : SplitPath(path)) {
    const auto it = key->subKeys.find(part);
    if (it == key->subKeys.end()) return nullptr;
    key = &it->second;
  }
  return key;
}

// Walks the path as FindKey does but adds each key that is missing. Most arranging methods go
// through here, so arranging a value or a failure also brings its key into being.
SimulatedMachine::Key& SimulatedMachine::CreateKey(std::string_view path) {
  Key* key = &root_;
  for (const auto part : SplitPath(path)) {
    auto it = key->subKeys.find(part);
    if (it == key->subKeys.end()) {
      it = key->subKeys.emplace(std::string(part), Key{}).first;
      // Keeps the spelling of the first creation; a later path in another letter case finds this
      // key and does not rename it.
      it->second.name = std::string(part);
    }
    key = &it->second;
  }
  return *key;
}

void SimulatedMachine::AddKey(std::string_view path) { CreateKey(path); }

void SimulatedMachine::RemoveKey(std::string_view path) {
  auto parts = SplitPath(path);
  // The root cannot be removed, and a path whose parent is missing is passed over quietly below.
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
  // Takes the values and all keys below with it. Handles already open on the key stay in the
  // table, and a query through one then answers kErrorKeyDeleted.
  if (it != parent->subKeys.end()) parent->subKeys.erase(it);
}

// Refuses opens that ask for write rights and lets those for reading alone through. It holds for
// this key and not for the keys below it.
void SimulatedMachine::DenyWriteRights(std::string_view path) { CreateKey(path).writeDenied = true; }

void SimulatedMachine::FailKeyOpensWith(std::string_view path, Status status) { CreateKey(path).failingOpens = status; }

void SimulatedMachine::SetValue(std::string_view path, std::string_view name, std::uint32_t type,
                                std::string bytes) {
  // Callers give text as UTF-8 and it is stored as UTF-16, so the 13 characters of "Quarbelt 2.4"
  // with its NUL take up 26 bytes. Other types are stored byte for byte.
  if (IsTextType(type)) bytes = Utf16Bytes(bytes);
  SetRawValue(path, name, type, std::move(bytes));
}

// Stores the bytes as given, whatever the type, so a test can set text that SetValue could not
// produce, such as an odd number of bytes. An earlier value of that name is replaced, type
// included.
void SimulatedMachine::SetRawValue(std::string_view path, std::string_view name, std::uint32_t type,
                                   std::string bytes) {
  CreateKey(path).values[std::string(name)] = Value{type, std::move(bytes)};
}

void SimulatedMachine::SetText(std::string_view path, std::string_view name, std::string_view text) {
  std::string bytes(text);
  // The NUL is added before the conversion, so it too becomes two bytes: "Quarbelt" is stored as
  // 18.
  bytes.push_back('\0');
  SetValue(path, name, kRegSz, std::move(bytes));
}

void SimulatedMachine::SetDword(std::string_view path, std::string_view name, std::uint32_t number) {
  std::string bytes(4, '\0');
  // Low byte first, so 7 is stored as 07 00 00 00 and 261 as 05 01 00 00.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((number >> (8 * i)) & 0xFF);
  SetValue(path, name, kRegDword, std::move(bytes));
}

void SimulatedMachine::GrowAfterSizeQuery(std::string_view path, std::string_view name,
                                          std::string newBytes) {
  Key& key = CreateKey(path);
  const auto value = key.values.find(name);
  // The stored type decides whether the new bytes are converted, so the value must be set before
  // its growth is arranged. For a value not yet there the bytes are kept as given.
  if (value != key.values.end() && IsTextType(value->second.type)) newBytes = Utf16Bytes(newBytes);
  GrowRawAfterSizeQuery(path, name, std::move(newBytes));
}

void SimulatedMachine::GrowRawAfterSizeQuery(std::string_view path, std::string_view name, std::string newBytes) {
  // Used up by the next size query, which still answers the old size before the new bytes take
  // their place. A buffer allocated by that answer is then too small.
  CreateKey(path).growAfterSizeQuery[std::string(name)] = std::move(newBytes);
}

void SimulatedMachine::RemoveAfterSizeQuery(std::string_view path, std::string_view name) {
  // The next size query still finds the value and answers its size; the data query after it finds
  // nothing.
  CreateKey(path).removeAfterSizeQuery.insert(std::string(name));
}

void SimulatedMachine::RetypeAfterSizeQuery(std::string_view path, std::string_view name, std::uint32_t type) {
  // The next size query still answers the old type, and queries after it see the new one.
  CreateKey(path).typeAfterSizeQuery[std::string(name)] = type;
}

void SimulatedMachine::ReportSizeAtNextSizeQuery(std::string_view path, std::string_view name,
                                                  std::uint32_t size) {
  // Changes what one size query says and leaves the stored bytes alone.
  CreateKey(path).sizeAtNextSizeQuery[std::string(name)] = size;
}

void SimulatedMachine::AppendToMultiText(std::string_view path, std::string_view name, std::string_view texts) {
  // Adds the value if there is none; the type is set below in either case, so a value of another
  // type becomes a list.
  Value& value = CreateKey(path).values[std::string(name)];
  value.type = kRegMultiSz;
  // The list's closing NUL (the second of two at the end) moves behind the
  // new texts; texts stored without one get one, and an empty list stored
  // as NULs alone is replaced. NULs here are UTF-16 units, two bytes each.
  const std::string& bytes = value.bytes;
  // An empty value counts as NULs alone as well. Cleared, it ends with no NUL, so the next line
  // stops at its first test and does not subtract 2 from a size of 0.
  if (bytes.find_first_not_of('\0') == std::string::npos) value.bytes.clear();
  // For a list of the one text "a", stored as 61 00 00 00 00 00, this leaves 61 00 00 00: the text
  // with its own NUL. Without the cut, new texts would stand behind an empty one, where a reader
  // takes the list to end.
  if (EndsWithNul(bytes) && EndsWithNul(std::string_view(bytes).substr(0, bytes.size() - 2))) value.bytes.resize(bytes.size() - 2);
  // Each of the new texts must bring its own NUL; the line below adds just the one that closes the
  // list.
  value.bytes += Utf16Bytes(texts);
  value.bytes.append(2, '\0');
}

void SimulatedMachine::GrowAtEveryDataQuery(std::string_view path, std::string_view name, std::string texts) {
  // Not used up, unlike the changes tied to a size query. The value grows before the buffer is
  // measured, so a reader that allocates exactly the size it was last told stays behind at each
  // try.
  CreateKey(path).growAtEveryDataQuery[std::string(name)] = std::move(texts);
}

void SimulatedMachine::FailValueQueriesWith(std::string_view path, std::string_view name, Status status) {
  // Stays in force for size and data queries alike, and is looked at before the value itself, so
  // it also works for a name with no value.
  CreateKey(path).failingQueries[std::string(name)] = status;
}

void SimulatedMachine::AddFile(std::string_view path, std::uint32_t attributes, std::string content) {
  files_[std::string(path)] = File{std::string(path), attributes, std::move(content)};
}

// A missing file and an empty one both give an empty text; FileExists tells them apart.
std::string SimulatedMachine::FileContent(std::string_view path) const {
  const File* file = FindFile(path);
  return file == nullptr ? std::string() : file->content;
}

const SimulatedMachine::File* SimulatedMachine::FindFile(std::string_view path) const {
  const auto it = files_.find(path);
  return it == files_.end() ? nullptr : &it->second;
}

bool SimulatedMachine::FileExists(std::string_view path) const { return FindFile(path) != nullptr; }

bool SimulatedMachine::FolderExists(std::string_view folder) const {
  // A drive ("C:") or the current folder ("") always exists.
  if (folder.empty() || (folder.size() == 2 && folder[1] == ':')) return true;
  // An entry with exactly this name decides: a folder added as such exists even when empty, and a
  // plain file is no folder.
  if (const File* file = FindFile(folder); file != nullptr) {
    return (file->attributes & kFileAttributeDirectory) != 0;
  }
  // Otherwise a folder exists when a file lies in it or below it.
  const std::string below = std::string(folder) + '\\';
  // The backslash at the end belongs to the prefix. Without it, a file in "C:\Temp2" would make
  // "C:\Temp" exist.
  const std::u16string prefix = Folded(below);
  // Names that begin with the prefix are sorted together from this point on, so looking at the
  // first one is enough. This holds because the map sorts by the same folding as the comparison
  // below.
  const auto next = files_.lower_bound(below);
  if (next == files_.end()) return false;
  const std::u16string name = Folded(next->first);
  return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

std::vector<std::string> SimulatedMachine::Files() const {
  std::vector<std::string> paths;
  for (const auto& [key, file] : files_) paths.push_back(file.path);
  return paths;
}

std::vector<std::string> SimulatedMachine::OpenKeys() const {
  std::vector<std::string> paths;
  for (const auto& [handle, open] : handles_) paths.push_back(open.path);
  return paths;
}

// --- Registry ----------------------------------------------------------------

Status SimulatedMachine::RegOpenKeyExW(RegKey root, const char* subKey, std::uint32_t options,
                                       std::uint32_t samDesired, RegKey* result) {
  calls_.push_back("RegOpenKeyExW");
  if (result == nullptr) return kErrorInvalidParameter;
  *result = 0;
  std::string path;
  // The predefined root has the empty path. Any other root must be a handle that is still open,
  // and its path is put in front of the sub key.
  if (root != kHkeyLocalMachine) {
    const auto it = handles_.find(root);
    if (it == handles_.end()) return kErrorInvalidHandle;
    path = it->second.path;
  }
  // A null or empty sub key opens the same key once more, under a handle of its own.
  if (subKey != nullptr && *subKey != '\0') path += (path.empty() ? "" : "\\") + std::string(subKey);
  // Noted before the key is looked up, so the list also holds the paths of opens that then fail.
  openedPaths_.push_back(path);
  openOptions_.push_back(options);

  const Key* key = FindKey(path);
  if (key == nullptr) return kErrorFileNotFound;
  // The order of these checks matters to a test: a missing key is reported first, then the
  // arranged failure, and refused write rights last.
  if (key->failingOpens != kErrorSuccess) return key->failingOpens;
  if (key->writeDenied && (samDesired & kKeyWriteRights) != 0) return kErrorAccessDenied;
  const RegKey handle = nextHandle_;
  nextHandle_ += 4;
  // The handle keeps the path and not the key, so a key removed later is noticed at the next
  // query. The rights are kept for the check in RegQueryValueExW.
  handles_.emplace(handle, OpenHandle{path, samDesired});
  *result = handle;
  return kErrorSuccess;
}

// Null data makes this a size query, anything else a data query. A size query answers first and
// only then applies the changes arranged to follow it, so the caller leaves with an answer that is
// already out of date.
Status SimulatedMachine::RegQueryValueExW(RegKey key, const char* valueName, std::uint32_t* reserved,
                                          std::uint32_t* type, std::uint8_t* data,
                                          std::uint32_t* size) {
  calls_.push_back("RegQueryValueExW");
  const auto handle = handles_.find(key);
  if (handle == handles_.end()) return kErrorInvalidHandle;
  if (reserved != nullptr || (data != nullptr && size == nullptr)) return kErrorInvalidParameter;
  if ((handle->second.access & kKeyQueryValue) == 0) return kErrorAccessDenied;
  // Looked up anew at each call, because the key may have been removed since it was opened.
  Key* open = FindKey(handle->second.path);
  if (open == nullptr) return kErrorKeyDeleted;
  const std::string name = valueName == nullptr ? std::string() : std::string(valueName);
  if (const auto failing = open->failingQueries.find(name); failing != open->failingQueries.end()) {
    return failing->second;
  }
  // Has to come before the value is looked up and measured below, so that this same query already
  // meets the longer list.
  if (const auto grow = open->growAtEveryDataQuery.find(name); data != nullptr && grow != open->growAtEveryDataQuery.end()) {
    AppendToMultiText(handle->second.path, name, grow->second);
  }
  const auto it = open->values.find(name);
  if (it == open->values.end()) return kErrorFileNotFound;
  Value& value = it->second;

  // Set before the buffer is checked, so the caller learns the type even when the answer is
  // kErrorMoreData.
  if (type != nullptr) *type = value.type;
  const auto needed = static_cast<std::uint32_t>(value.bytes.size());
  if (data == nullptr) {
    if (size != nullptr) *size = needed;
    if (const auto reported = open->sizeAtNextSizeQuery.find(name); reported != open->sizeAtNextSizeQuery.end()) {
      // Overrides the true size set just above, for this one query.
      if (size != nullptr) *size = reported->second;
      open->sizeAtNextSizeQuery.erase(reported);
    }
    if (const auto grow = open->growAfterSizeQuery.find(name); grow != open->growAfterSizeQuery.end()) {
      value.bytes = grow->second;
      open->growAfterSizeQuery.erase(grow);
    }
    if (const auto retype = open->typeAfterSizeQuery.find(name); retype != open->typeAfterSizeQuery.end()) {
      // The caller has the old type already, since it was written further up.
      value.type = retype->second;
      open->typeAfterSizeQuery.erase(retype);
    }
    // Last of the changes, because value refers to the element that is erased here.
    if (open->removeAfterSizeQuery.erase(name) != 0) open->values.erase(it);
    return kErrorSuccess;
  }
  // On entry the size is the room in the buffer. When that is too small, nothing is copied and the
  // size needed goes back in its place.
  if (*size < needed) {
    *size = needed;
    return kErrorMoreData;
  }
  std::memcpy(data, value.bytes.data(), needed);
  // Text stored without its NUL gets one (two bytes) after it when the
  // buffer has room; the size still reports the stored bytes.
  if (IsTextType(value.type) && needed > 0 && !EndsWithNul(value.bytes) && *size >= needed + 2) {
    data[needed] = 0;
    data[needed + 1] = 0;
  }
  *size = needed;
  return kErrorSuccess;
}

Status SimulatedMachine::RegCloseKey(RegKey key) {
  calls_.push_back("RegCloseKey");
  // Closing a handle twice, or closing 0, gives kErrorInvalidHandle.
  return handles_.erase(key) == 1 ? kErrorSuccess : kErrorInvalidHandle;
}

// --- Processes -----------------------------------------------------------------

// As CreateProcessW documents it: ".exe" is added to a name without an
// extension; a name without a folder is looked for in the program's own
// folder, the current folder, the system folder, the 16-bit system folder,
// the Windows folder and then each folder of PATH; anything else is taken
// as it is. A folder is never the program.
std::optional<std::string> SimulatedMachine::ProgramPath(std::string candidate) const {
  if (candidate.empty()) return std::nullopt;
  // Only the last component is searched for a dot, so a dot in a folder's name does not keep
  // ".exe" from being added.
  if (LastComponent(candidate).find('.') == std::string_view::npos) candidate += ".exe";
  if (candidate.find_first_of("\\/:") != std::string::npos) {
    // The answer keeps the caller's spelling, with ".exe" if it was added; it is neither made
    // absolute nor given the stored letter case.
    if (ProgramAt(candidate)) return candidate;
    return std::nullopt;
  }
  const ProgramFolders folders = Folders();
  std::vector<std::string> searched{folders.program, folders.current, folders.system};
  if (!folders.windows.empty()) {
    searched.push_back(folders.windows + "\\System");
    searched.push_back(folders.windows);
  }
  for (std::string_view path = folders.path; !path.empty();) {
    const auto cut = path.find(';');
    searched.emplace_back(path.substr(0, cut));
    path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
  }
  for (const auto& folder : searched) {
    // An unset folder or an empty part of PATH is skipped. Joined to the name, it would otherwise
    // mean the root of the current drive.
    if (folder.empty()) continue;
    const std::string path = folder + (folder.back() == '\\' ? "" : "\\") + candidate;
    if (ProgramAt(path)) return path;
  }
  return std::nullopt;
}

bool SimulatedMachine::ProgramAt(const std::string& path) const {
  const File* file = FindFile(FromCurrentFolder(path));
  return file != nullptr && (file->attributes & kFileAttributeDirectory) == 0;
}

std::string SimulatedMachine::FromCurrentFolder(std::string_view path) const {
  // A path from the root of the drive ("\Quarbelt\x.exe") is on the
  // current folder's drive; a network path ("\\server\share") on none.
  const bool fromDriveRoot = !path.empty() && path[0] == '\\' && (path.size() == 1 || path[1] != '\\');
  if (fromDriveRoot && currentFolder_.size() >= 2 && currentFolder_[1] == ':') {
    // With the current folder "C:\Work", the path "\Quarbelt\x.exe" becomes "C:\Quarbelt\x.exe".
    return currentFolder_.substr(0, 2) + std::string(path);
  }
  if (IsAbsolute(path) || currentFolder_.empty()) return std::string(path);
  return currentFolder_ + (currentFolder_.back() == '\\' ? "" : "\\") + std::string(path);
}

ProgramFolders SimulatedMachine::Folders() const {
  ProgramFolders folders{programFolder_, currentFolder_, {}, windowsDirectory_.value_or(""), path_};
  // The system folder follows the Windows folder; without one, both stay empty and ProgramPath
  // leaves them out.
  if (windowsDirectory_) folders.system = *windowsDirectory_ + "\\system32";
  return folders;
}

std::optional<std::string> SimulatedMachine::FindProgram(const std::string& command) const {
  const auto start = command.find_first_not_of(' ');
  if (start == std::string::npos) return std::nullopt;
  if (command[start] == '"') {
    // Without a closing quote, the rest of the command is taken as the program's name.
    const auto close = command.find('"', start + 1);
    return ProgramPath(
        command.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1));
  }
  // Unquoted, Windows tries the text up to each space in turn, so
  // C:\Program Files\x.exe finds C:\Program Files\x.exe.
  for (auto end = command.find(' ', start);; end = command.find(' ', end + 1)) {
    // For C:\Program Files\x.exe /u this tries "C:\Program", as C:\Program.exe, and then
    // "C:\Program Files\x.exe". The shortest text that names a program wins, and the last try is
    // the whole command.
    if (auto path = ProgramPath(command.substr(start, end == std::string::npos ? std::string::npos : end - start))) {
      return path;
    }
    if (end == std::string::npos) return std::nullopt;
  }
}

Status SimulatedMachine::StartProgram(const char* cmdLine, std::uint32_t cmdShow) {
  calls_.push_back("StartProgram");
  const std::string command = cmdLine == nullptr ? std::string() : std::string(cmdLine);
  Status result = FindProgram(command) ? kErrorSuccess : kErrorFileNotFound;
  // An arranged answer goes before what the lookup found, in both directions. The start is
  // recorded below whatever the result.
  if (startAnswer_) result = *startAnswer_;
  processStarts_.push_back(ProcessStart{command, cmdShow, result});
  return result;
}

void SimulatedMachine::SetProgramBehaviour(std::string_view path, ProgramBehaviour behaviour) {
  // Looked up by the path that FindProgram gives for a command. A program with no behaviour set
  // gets a default one.
  behaviours_[std::string(path)] = std::move(behaviour);
}

// Finds the program as StartProgram does, then builds the whole tree of processes it will have:
// the started one first, then its copies, each with its times on the simulated clock.
// EndProcessesDue later brings them in and ends them. An arranged error comes before the lookup,
// and a failed start leaves no watch.
WatchedStart SimulatedMachine::StartWatched(const char* cmdLine, std::uint32_t cmdShow) {
  calls_.push_back("StartWatched");
  const std::string command = cmdLine == nullptr ? std::string() : std::string(cmdLine);
  WatchedStart answer;
  const std::optional<std::string> program = FindProgram(command);
  if (watchedStartError_) {
    answer.error = *watchedStartError_;
  } else if (!program) {
    // As StartProgram: no such program, or an empty command.
    answer.error = kErrorFileNotFound;
  } else {
    const auto arranged = behaviours_.find(*program);
    const ProgramBehaviour behaviour = arranged == behaviours_.end() ? ProgramBehaviour{} : arranged->second;
    Watch watch;
    // Generic because the started program and its copies are described by different types that
    // share these fields. Ids come from the counter that AddRunningProgram uses too, so the two
    // kinds of process do not collide.
    const auto process = [this](const auto& arranged, const std::string& image) {
      const std::uint32_t id = nextProcessId_;
      nextProcessId_ += 4;
      TreeProcess made;
      // Counted from the start of the command, for a copy as well: one with startsAfterMs 1000 and
      // runsMs 5000 joins at 1000 and ends at 5000, not at 6000.
      made.endsAtMs = clockMs_ + arranged.runsMs;
      made.removesKeyAtEnd = arranged.removesKeyAtEnd;
      made.appendsAtEnd = arranged.appendsAtEnd;
      made.id = id;
      made.imagePath = image;
      made.openError = arranged.openError;
      made.startsAtMs = clockMs_;
      return made;
    };
    // The image path as the file is stored, not as the command spells it.
    const std::string image = FindFile(FromCurrentFolder(*program))->path;
    // The started process must stay first: the waits take the exit code's validity from the front,
    // and without a job only this element is covered.
    watch.processes.push_back(process(behaviour, image));
    if (behaviour.windowAfterMs) {
      watch.processes.back().windowAtMs = clockMs_ + *behaviour.windowAfterMs;
      watch.processes.back().visibleWindow = nextWindow_;
      nextWindow_ += 4;
    }
    for (const auto& copy : behaviour.copies) {
      TreeProcess made = process(copy, copy.imagePath.empty() ? image : copy.imagePath);
      made.startsAtMs += copy.startsAfterMs;
      if (copy.windowAfterMs) {
        made.windowAtMs = clockMs_ + *copy.windowAfterMs;
        made.visibleWindow = nextWindow_;
        nextWindow_ += 4;
      }
      if (copy.hiddenWindow) {
        made.hiddenWindow = nextWindow_;
        nextWindow_ += 4;
      }
      watch.processes.push_back(std::move(made));
    }
    watch.exitCode = behaviour.exitCode;
    // A refused job does not fail the start. The watch then covers the started process alone, and
    // jobError tells the caller why.
    watch.wholeTree = !jobError_.has_value();
    answer.watch = nextWatch_;
    nextWatch_ += 4;
    answer.wholeTree = watch.wholeTree;
    answer.jobError = jobError_.value_or(kErrorSuccess);
    // Must be in the table before EndProcessesDue runs, since that goes through watches_.
    watches_.emplace(answer.watch, std::move(watch));
    // What ends at once has ended by the time the call returns.
    EndProcessesDue();
  }
  watchedStarts_.push_back(WatchedStartCall{command, cmdShow, answer.error});
  return answer;
}

WaitResult SimulatedMachine::WaitWatched(ProcessWatch watch, std::uint32_t timeoutMs) {
  calls_.push_back("WaitWatched");
  WaitResult result;
  const auto it = watches_.find(watch);
  if (it == watches_.end() || it->second.closed) {
    result.end = WaitEnd::Failed;
    result.error = kErrorInvalidHandle;
  } else if (waitError_) {
    result.end = WaitEnd::Failed;
    result.error = *waitError_;
  } else {
    // Without a job only the started process is waited for.
    const auto& processes = it->second.processes;
    const std::size_t covered = it->second.wholeTree ? processes.size() : 1;
    std::uint64_t lastEnd = clockMs_;
    for (std::size_t i = 0; i < covered; ++i) lastEnd = std::max(lastEnd, processes[i].endsAtMs);
    // With the last end at 5000 and the clock at 0, a limit of 6000 moves the clock to 5000 and
    // one of 2000 moves it to 2000. An end that falls exactly on the limit counts as in time.
    if (timeoutMs == kInfiniteWait || lastEnd <= clockMs_ + timeoutMs) {
      clockMs_ = lastEnd;
      result.end = WaitEnd::AllEnded;
    } else {
      clockMs_ += timeoutMs;
      result.end = WaitEnd::TimedOut;
    }
    EndProcessesDue();
  }
  // Set apart from how the wait ended: a wait that timed out or failed still reports the exit code
  // once the started process is over.
  if (it != watches_.end() && it->second.processes.front().ended) {
    result.exitCodeKnown = true;
    result.exitCode = it->second.exitCode;
  }
  waits_.push_back(WaitCall{watch, timeoutMs, result.end});
  return result;
}

// Returns at the next start or end in the tree instead of waiting for the last end. The watch
// counts its changes and remembers how many were answered, so changes that came between two calls
// are reported at once, together and without moving the clock.
WaitResult SimulatedMachine::WaitWatchedOrChange(ProcessWatch watch, std::uint32_t timeoutMs) {
  const auto it = watches_.find(watch);
  if (it == watches_.end() || it->second.closed || waitError_ || !it->second.wholeTree) {
    // Without a job there is nothing to tell of but the end.
    WaitResult result = WaitWatched(watch, timeoutMs);
    // WaitWatched has noted the call under its own name and in its own list. Both are corrected
    // here, so the records show one call of this method.
    calls_.back() = "WaitWatchedOrChange";
    waits_.pop_back();
    changeWaits_.push_back(WaitCall{watch, timeoutMs, result.end});
    return result;
  }
  calls_.push_back("WaitWatchedOrChange");
  Watch& watched = it->second;
  const auto allEnded = [&watched] {
    return std::all_of(watched.processes.begin(), watched.processes.end(),
                       [](const TreeProcess& process) { return process.ended; });
  };
  WaitResult result;
  if (!allEnded() && watched.changes == watched.changesAnswered) {
    // The clock moves on to the next start or end, or to the time limit.
    std::uint64_t next = UINT64_MAX;
    for (const TreeProcess& process : watched.processes) {
      // A process not yet in the tree is waited for by its start, one that runs by its end.
      if (!process.joined) next = std::min(next, process.startsAtMs);
      if (process.joined && !process.ended) next = std::min(next, process.endsAtMs);
    }
    // With ends at 3000 and 5000 and nothing unanswered, a limit of 4000 from 0 answers Changed at
    // 3000; a further call with 1000 finds the next end beyond 4000 and times out there.
    if (timeoutMs != kInfiniteWait && next > clockMs_ + timeoutMs) {
      clockMs_ += timeoutMs;
      result.end = WaitEnd::TimedOut;
    } else {
      clockMs_ = next;
    }
    EndProcessesDue();
  }
  // Comes before the test for changes, because the last end is a change too and must be reported
  // as AllEnded.
  if (allEnded()) {
    result.end = WaitEnd::AllEnded;
  } else if (watched.changes != watched.changesAnswered) {
    result.end = WaitEnd::Changed;
  }
  watched.changesAnswered = watched.changes;
  if (watched.processes.front().ended) {
    result.exitCodeKnown = true;
    result.exitCode = watched.exitCode;
  }
  changeWaits_.push_back(WaitCall{watch, timeoutMs, result.end});
  return result;
}

std::uint32_t SimulatedMachine::GetTickCount() {
  calls_.push_back("GetTickCount");
  // Keeps the low 32 bits, so the count starts again from 0 after about 49.7 days, as the Windows
  // call does. Callers should subtract two readings as unsigned numbers.
  return static_cast<std::uint32_t>(clockMs_);
}

const SimulatedMachine::TreeProcess* SimulatedMachine::RunningTreeProcess(std::uint32_t id) const {
  for (const auto& [handle, watch] : watches_) {
    for (const TreeProcess& process : watch.processes) {
      if (process.id == id && process.joined && !process.ended) return &process;
    }
  }
  return nullptr;
}

bool SimulatedMachine::TreeProcessRunning(std::uint32_t id) const { return RunningTreeProcess(id) != nullptr; }

// For the tests' own use: it goes through closed watches too, gives the image even of a process
// that is arranged not to open, and is not noted as a call.
std::vector<WatchedProcess> SimulatedMachine::RunningTreeProcesses() const {
  std::vector<WatchedProcess> running;
  for (const auto& [handle, watch] : watches_) {
    for (const TreeProcess& process : watch.processes) {
      if (process.joined && !process.ended) running.push_back(WatchedProcess{process.id, kErrorSuccess, process.imagePath});
    }
  }
  return running;
}

WatchedProcesses SimulatedMachine::ListWatchedProcesses(ProcessWatch watch) {
  calls_.push_back("ListWatchedProcesses");
  WatchedProcesses answer;
  const auto it = watches_.find(watch);
  if (it == watches_.end() || it->second.closed) {
    answer.error = kErrorInvalidHandle;
    return answer;
  }
  // The arranged failure is that of asking the job. Without a job the started process is still
  // answered.
  if (listError_ && it->second.wholeTree) {
    answer.error = *listError_;
    return answer;
  }
  // Without a job only the started process is known.
  const auto& processes = it->second.processes;
  const std::size_t covered = it->second.wholeTree ? processes.size() : 1;
  for (std::size_t i = 0; i < covered; ++i) {
    const TreeProcess& process = processes[i];
    if (process.ended || !process.joined) continue;
    if (process.openError != kErrorSuccess) {
      answer.processes.push_back(WatchedProcess{process.id, process.openError, {}});
    } else {
      answer.processes.push_back(WatchedProcess{process.id, kErrorSuccess, process.imagePath});
    }
  }
  return answer;
}

void SimulatedMachine::CloseWatch(ProcessWatch watch) {
  calls_.push_back("CloseWatch");
  // The watch is marked and kept, because its processes go on without it: they still end at their
  // time and still remove their keys.
  if (const auto it = watches_.find(watch); it != watches_.end()) it->second.closed = true;
}

std::size_t SimulatedMachine::OpenWatches() const {
  return static_cast<std::size_t>(
      std::count_if(watches_.begin(), watches_.end(), [](const auto& watch) { return !watch.second.closed; }));
}

void SimulatedMachine::AdvanceClock(std::uint32_t ms) {
  clockMs_ += ms;
  EndProcessesDue();
}

void SimulatedMachine::EndProcessesDue() {
  for (auto& [handle, watch] : watches_) {
    for (auto& process : watch.processes) {
      // A process whose start and end both fall due in one step joins here, ends below and counts
      // as two changes.
      if (!process.joined && process.startsAtMs <= clockMs_) {
        process.joined = true;
        ++watch.changes;
      }
      if (process.ended || !process.joined || process.endsAtMs > clockMs_) continue;
      // Marks the end so that the removal and the additions below are carried out once, however
      // often this runs.
      process.ended = true;
      ++watch.changes;
      if (!process.removesKeyAtEnd.empty()) RemoveKey(process.removesKeyAtEnd);
      for (const auto& append : process.appendsAtEnd) AppendToMultiText(append.path, append.name, append.texts);
    }
  }
}

// --- Files and folders -----------------------------------------------------------

std::uint32_t SimulatedMachine::GetWindowsDirectoryW(char* buffer, std::uint32_t size) {
  calls_.push_back("GetWindowsDirectoryW");
  return AnswerFolder(windowsDirectory_, buffer, size);
}

bool SimulatedMachine::PlainFileExists(const char* path) {
  calls_.push_back("PlainFileExists");
  const File* file = path == nullptr ? nullptr : FindFile(path);
  constexpr std::uint32_t kNotPlain = kFileAttributeHidden | kFileAttributeSystem | kFileAttributeDirectory;
  // The read-only attribute is not among those that rule a file out, so such a file is found here
  // although RemoveFile refuses it.
  return file != nullptr && (file->attributes & kNotPlain) == 0;
}

Status SimulatedMachine::RemoveFile(const char* path) {
  calls_.push_back("RemoveFile");
  const std::string name = path == nullptr ? std::string() : std::string(path);
  removeFileCalls_.push_back(name);
  const auto it = files_.find(name);
  if (it == files_.end()) {
    // As Windows does, a missing file is told apart from a missing folder.
    return FolderExists(FolderOf(name)) ? kErrorFileNotFound : kErrorPathNotFound;
  }
  if ((it->second.attributes & (kFileAttributeDirectory | kFileAttributeReadonly)) != 0) {
    return kErrorAccessDenied;
  }
  // A folder known just through this file is gone with it, as FolderExists goes by the files that
  // lie in it.
  files_.erase(it);
  return kErrorSuccess;
}

// --- Windows -------------------------------------------------------------------

bool SimulatedMachine::SetWindowPos(WindowHandle window, WindowHandle insertAfter, int x, int y,
                                    int cx, int cy, std::uint32_t flags) {
  calls_.push_back("SetWindowPos");
  windowPosCalls_.push_back(WindowPosCall{window, insertAfter, x, y, cx, cy, flags});
  return window != 0;
}

// --- The run's log -------------------------------------------------------------

Status SimulatedMachine::OpenLogFile(const char* path, LogFile* log, bool* created) {
  calls_.push_back("OpenLogFile");
  if (log == nullptr || created == nullptr) return kErrorInvalidParameter;
  *log = 0;
  *created = false;
  if (logOpenError_) return *logOpenError_;
  const std::string name = path == nullptr ? std::string() : std::string(path);
  if (name.empty()) return kErrorPathNotFound;
  if (const File* file = FindFile(name); file != nullptr) {
    // An existing file is opened with its content kept, and created stays false.
    if ((file->attributes & (kFileAttributeDirectory | kFileAttributeReadonly)) != 0) return kErrorAccessDenied;
  } else {
    if (!FolderExists(FolderOf(name))) return kErrorPathNotFound;
    AddFile(name);
    *created = true;
  }
  *log = nextLog_;
  nextLog_ += 4;
  // Holds the file's name, which is why AppendLogFile has to look the file up again and may find
  // it deleted.
  logs_.emplace(*log, name);
  return kErrorSuccess;
}

Status SimulatedMachine::AppendLogFile(LogFile log, const char* bytes, std::uint32_t size) {
  calls_.push_back("AppendLogFile");
  const auto open = logs_.find(log);
  if (open == logs_.end()) return kErrorInvalidHandle;
  if (bytes == nullptr && size > 0) return kErrorInvalidParameter;
  if (logAppendError_) return *logAppendError_;
  // Counts the calls that got this far, starting at 1. With failingAppend_ at 3 the third fails
  // and the fourth is written again.
  if (++appendCalls_ == failingAppend_) return failingAppendError_;
  // The handle keeps the file; one deleted meanwhile is written nowhere.
  if (const auto file = files_.find(open->second); file != files_.end()) file->second.content.append(bytes, size);
  return kErrorSuccess;
}

void SimulatedMachine::CloseLogFile(LogFile log) {
  calls_.push_back("CloseLogFile");
  logs_.erase(log);
}

LocalTime SimulatedMachine::GetLocalTime() {
  calls_.push_back("GetLocalTime");
  return localTime_;
}

// --- Work left for the restart -------------------------------------------------

std::uint32_t SimulatedMachine::GetTempPathW(std::uint32_t size, char* buffer) {
  calls_.push_back("GetTempPathW");
  return AnswerFolder(tempPath_, buffer, size);
}

// --- The uninstall command's program ------------------------------------------------

std::uint32_t SimulatedMachine::GetFileAttributesW(const char* path) {
  calls_.push_back("GetFileAttributesW");
  if (path == nullptr || *path == '\0') return kInvalidFileAttributes;
  std::string name = FromCurrentFolder(path);
  // A folder may be named with a trailing backslash, a drive's root only so.
  if (name.size() > 1 && name.back() == '\\') name.pop_back();
  if (const File* file = FindFile(name); file != nullptr) return file->attributes;
  return FolderExists(name) ? kFileAttributeDirectory : kInvalidFileAttributes;
}

ProgramFolders SimulatedMachine::GetProgramFolders() {
  calls_.push_back("GetProgramFolders");
  return Folders();
}

// Gives the whole tree as one text, so a test can compare the registry before and after a run.
// Names come in the maps' order, which makes equal trees give equal texts.
std::string SimulatedMachine::DumpRegistry() const {
  std::string text;
  // A lambda has no name for itself inside its body, so it is handed itself as self in order to go
  // down into the sub keys.
  const auto dump = [&text](const auto& self, const Key& key, const std::string& path) -> void {
    text += "[" + path + "]" + (key.writeDenied ? " write-denied\n" : "\n");
    for (const auto& [name, value] : key.values) {
      // A value arranged to grow shows as it will be, so that the growth
      // (another program's doing) is no change of the run's.
      const auto grow = key.growAfterSizeQuery.find(name);
      const std::string& bytes = grow == key.growAfterSizeQuery.end() ? value.bytes : grow->second;
      text += "  " + name + " " + std::to_string(value.type) + " " + std::to_string(bytes.size()) + ":" + bytes + "\n";
    }
    for (const auto& [name, sub] : key.subKeys) self(self, sub, path + "\\" + sub.name);
  };
  dump(dump, root_, root_.name);
  return text;
}

// --- Comparing names as the file system does ----------------------------------

int SimulatedMachine::CompareStringOrdinal(std::string_view a, std::string_view b, bool ignoreCase) {
  calls_.push_back("CompareStringOrdinal");
  // Compares UTF-16 units, not UTF-8 bytes, as the two orders can differ: U+1F600 starts with the
  // unit D83D and sorts before U+FF41, while in UTF-8 it sorts after it.
  const int order = ignoreCase ? Folded(a).compare(Folded(b)) : Utf8ToUtf16(a).compare(Utf8ToUtf16(b));
  return order < 0 ? kCstrLessThan : order == 0 ? kCstrEqual : kCstrGreaterThan;
}

// --- The previous version's running programs ----------------------------------

std::uint32_t SimulatedMachine::AddRunningProgram(RunningProgram program) {
  Running process{std::move(program), nextProcessId_, {}, false, std::nullopt};
  nextProcessId_ += 4;
  for (std::uint32_t i = 0; i < process.program.windows; ++i) {
    process.windows.push_back(nextWindow_);
    if (!process.program.hiddenWindows) visibleWindows_.insert(nextWindow_);
    nextWindow_ += 4;
  }
  running_.push_back(std::move(process));
  // Read from the list, because process has been moved from.
  return running_.back().id;
}

WindowHandle SimulatedMachine::AddWindow(std::uint32_t processId) {
  for (Running& process : running_) {
    if (process.id != processId) continue;
    // The new window is not entered in visibleWindows_, so ListVisibleWindows does not show it.
    process.windows.push_back(nextWindow_);
    nextWindow_ += 4;
    return process.windows.back();
  }
  return 0;
}

void SimulatedMachine::RemoveWindow(WindowHandle window) {
  for (Running& process : running_) std::erase(process.windows, window);
  visibleWindows_.erase(window);
}

// Knows the programs added with AddRunningProgram; for those started by a command, ask
// TreeProcessRunning.
bool SimulatedMachine::ProcessRunning(std::uint32_t id) const {
  for (const Running& process : running_) {
    if (process.id == id) return !Ended(process);
  }
  return false;
}

SimulatedMachine::Running* SimulatedMachine::RunningByWindow(WindowHandle window) {
  for (Running& process : running_) {
    if (Ended(process)) continue;
    for (const WindowHandle own : process.windows) {
      if (own == window) return &process;
    }
  }
  return nullptr;
}

void SimulatedMachine::ScheduleEnd(Running& process) {
  // The first request sets the time. A further message does not put the end off.
  if (!process.endsAtMs) process.endsAtMs = clockMs_ + process.program.endsAfterMs;
}

RunningProcesses SimulatedMachine::ListRunningProcesses() {
  calls_.push_back("ListRunningProcesses");
  RunningProcesses answer;
  if (runningListError_) {
    answer.error = *runningListError_;
    return answer;
  }
  for (const Running& process : running_) {
    if (Ended(process)) continue;
    const Status error = process.program.openError;
    answer.processes.push_back(
        RunningProcess{process.id, error, error == kErrorSuccess ? process.program.imagePath : std::string()});
  }
  return answer;
}

std::vector<WindowHandle> SimulatedMachine::ListProcessWindows(std::uint32_t processId) {
  calls_.push_back("ListProcessWindows");
  for (const Running& process : running_) {
    if (process.id == processId && !Ended(process)) return process.windows;
  }
  std::vector<WindowHandle> windows;
  if (const TreeProcess* process = RunningTreeProcess(processId); process != nullptr) {
    if (process->hiddenWindow != 0) windows.push_back(process->hiddenWindow);
    // The handle is reserved when the process is made, but the window exists from windowAtMs on; a
    // hidden one is there as long as the process runs.
    if (process->windowAtMs && *process->windowAtMs <= clockMs_) windows.push_back(process->visibleWindow);
  }
  return windows;
}

std::vector<WindowHandle> SimulatedMachine::ListVisibleWindows(std::uint32_t processId) {
  std::vector<WindowHandle> visible;
  for (const WindowHandle window : ListProcessWindows(processId)) {
    // Windows of a started command are not kept in visibleWindows_, so they are recognised by the
    // process's own field.
    const bool shown = visibleWindows_.contains(window) ||
                       (RunningTreeProcess(processId) != nullptr && RunningTreeProcess(processId)->visibleWindow == window);
    if (shown) visible.push_back(window);
  }
  // Replaces the name that ListProcessWindows has just noted, so the log shows the call the
  // program made.
  calls_.back() = "ListVisibleWindows";
  return visible;
}

// --- The per-machine Startup folder ---------------------------------------

FolderAnswer SimulatedMachine::GetCommonStartupFolder() {
  calls_.push_back("GetCommonStartupFolder");
  return commonStartup_;
}

// The current process first: the tests' own program may also be listed
// among the running ones, and then answers the session set for it here.
Status SimulatedMachine::GetProcessSessionId(std::uint32_t processId, std::uint32_t* sessionId) {
  calls_.push_back("GetProcessSessionId");
  *sessionId = 0;
  if (processId == currentProcessId_) {
    *sessionId = currentSession_;
    return kErrorSuccess;
  }
  for (const Running& process : running_) {
    if (process.id != processId || Ended(process)) continue;
    if (process.program.sessionError != kErrorSuccess) return process.program.sessionError;
    *sessionId = process.program.session;
    return kErrorSuccess;
  }
  // What this program started runs in its session.
  for (const auto& [handle, watch] : watches_) {
    for (const TreeProcess& process : watch.processes) {
      if (process.id != processId || process.ended) continue;
      *sessionId = currentSession_;
      return kErrorSuccess;
    }
  }
  return kErrorInvalidParameter;
}

MessageAnswer SimulatedMachine::SendMessageTimeoutW(WindowHandle window, std::uint32_t message,
                                                    std::uintptr_t wParam, std::intptr_t lParam,
                                                    std::uint32_t flags, std::uint32_t timeoutMs) {
  calls_.push_back("SendMessageTimeoutW");
  constexpr Status kErrorInvalidWindowHandle = 1400;
  constexpr Status kErrorTimeout = 1460;
  Running* process = RunningByWindow(window);
  // Recorded before the window is checked; the process id is 0 when no running program owns it.
  sentMessages_.push_back(
      SentMessage{process != nullptr ? process->id : 0, window, message, wParam, lParam, flags, timeoutMs});
  if (process == nullptr) return MessageAnswer{false, 0, kErrorInvalidWindowHandle};
  const CloseAnswer answer = process->program.answer;
  if (answer == CloseAnswer::Hangs) {
    // A hung window is given up on at once with SMTO_ABORTIFHUNG; without
    // it the send waits out its time limit.
    if ((flags & kSmtoAbortIfHung) == 0) clockMs_ += timeoutMs;
    return MessageAnswer{false, 0, kErrorTimeout};
  }
  const bool agrees = answer == CloseAnswer::Agrees;
  if (message == kWmQueryEndSession) {
    // Once given, the agreement stays, even if another window of the same process is asked later.
    process->agreed = process->agreed || agrees;
    return MessageAnswer{true, agrees ? 1 : 0, kErrorSuccess};
  }
  // A wParam of 0 tells the program that the session does not end after all, so it schedules
  // nothing. A program with endsOnlyAtClose ignores the message and waits for WM_CLOSE.
  const bool endSession = message == kWmEndSession && wParam != 0 && !process->program.endsOnlyAtClose;
  if (agrees && (endSession || message == kWmClose)) ScheduleEnd(*process);
  return MessageAnswer{true, 0, kErrorSuccess};
}

std::vector<std::uint32_t> SimulatedMachine::WaitForProcessesToEnd(const std::vector<std::uint32_t>& ids,
                                                                   std::uint32_t timeoutMs) {
  calls_.push_back("WaitForProcessesToEnd");
  processWaits_.push_back(ProcessWaitCall{ids, timeoutMs});
  // The clock moves on to the last of their ends, or to the time limit.
  std::uint64_t until = clockMs_;
  bool endless = false;
  for (const std::uint32_t id : ids) {
    for (const Running& process : running_) {
      if (process.id != id || Ended(process)) continue;
      if (process.endsAtMs) {
        until = std::max(until, *process.endsAtMs);
      } else {
        // No end is scheduled, so this process outlasts any limit and the whole time is used up.
        endless = true;
      }
    }
  }
  const std::uint64_t limit = clockMs_ + timeoutMs;
  // With one end at 3000 and a limit of 5000 from 0, the clock stops at 3000; with an endless
  // process among the ids it goes to 5000.
  clockMs_ = endless ? limit : std::min(until, limit);
  EndProcessesDue();
  std::vector<std::uint32_t> stillRunning;
  for (const std::uint32_t id : ids) {
    // Ids that belong to no added program are left out, as if they had ended; the others keep the
    // order in which they were given.
    if (ProcessRunning(id)) stillRunning.push_back(id);
  }
  return stillRunning;
}

// --- The user's language ----------------------------------------------------

std::uint16_t SimulatedMachine::GetUserDefaultUILanguage() {
  calls_.push_back("GetUserDefaultUILanguage");
  return userLanguage_;
}

}  // namespace tamsel
