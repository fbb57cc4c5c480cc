#include "removal/previous_programs.h"

#include "flow/translations.h"
#include "removal/program_search.h"

namespace tamsel {
namespace {

constexpr std::size_t kNamesLength = 40;
constexpr std::string_view kMore = ", ...";
constexpr std::string_view kCut = "...";

std::string_view WithoutTrailingBackslash(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '\\') folder.remove_suffix(1);
  return folder;
}

std::string_view FolderOf(std::string_view path) {
  const auto cut = path.find_last_of('\\');
  return cut == std::string_view::npos ? std::string_view() : path.substr(0, cut);
}

bool SameFolder(WindowsApi& api, std::string_view a, std::string_view b) {
  return !b.empty() && api.CompareStringOrdinal(a, WithoutTrailingBackslash(b), true) == kCstrEqual;
}

// A full path: "C:\..." or "\\server\...".
bool IsFullPath(std::string_view path) {
  return (path.size() > 2 && path[1] == ':' && path[2] == '\\') || path.substr(0, 2) == "\\\\";
}

// A folder whose programs would be every program of a drive or of Windows.
bool TooWide(WindowsApi& api, std::string_view folder, const ProgramFolders& folders) {
  return folder.size() <= 3 || (!folders.windows.empty() && LiesInside(api, folders.windows, folder)) ||
         SameFolder(api, folder, folders.windows);
}

// The shared folders whose programs are not the product's own.
bool SharedFolder(WindowsApi& api, std::string_view folder, const ProgramFolders& folders) {
  if (SameFolder(api, folder, folders.windows) || SameFolder(api, folder, folders.system)) return true;
  for (std::string_view path = folders.path; !path.empty();) {
    const auto cut = path.find(';');
    if (SameFolder(api, folder, path.substr(0, cut))) return true;
    path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
  }
  return false;
}

// Counts the characters of UTF-8 text, a lead byte for each.
std::size_t Characters(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// The first count characters of UTF-8 text.
std::string_view FirstCharacters(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count-- == 0) break;
  }
  return text.substr(0, i);
}

}  // namespace

bool LiesInside(WindowsApi& api, std::string_view path, std::string_view folder) {
  const std::string_view whole = WithoutTrailingBackslash(folder);
  // The backslash after the folder's name is checked first, so the part
  // compared ends between two whole characters.
  return !whole.empty() && path.size() > whole.size() + 1 && path[whole.size()] == '\\' &&
         api.CompareStringOrdinal(path.substr(0, whole.size()), whole, true) == kCstrEqual;
}

std::vector<std::string> PreviousVersionFolders(WindowsApi& api, std::string_view command,
                                                std::string_view installLocation) {
  std::vector<std::string> found;
  const ProgramFolders folders = api.GetProgramFolders();
  auto add = [&](std::string_view folder) {
    const std::string_view whole = WithoutTrailingBackslash(folder);
    if (!whole.empty() && !TooWide(api, whole, folders)) found.push_back(std::string(whole));
  };
  const ProgramSearch program = FindCommandProgram(api, command);
  if (!program.found.empty()) {
    const std::string_view folder = FolderOf(program.found);
    if (!SharedFolder(api, folder, folders)) {
      add(folder);
    } else {
      // Each word after the program's, as the command line's quotes give
      // it, that names an existing file by its full path.
      std::size_t at = command.find_first_not_of(' ');
      at = command[at] == '"' ? command.find('"', at + 1) : command.find(' ', at);
      while (at < command.size()) {
        at = command.find_first_not_of(' ', at + 1);
        if (at == std::string_view::npos) break;
        const bool quoted = command[at] == '"';
        const std::size_t start = at + quoted;
        at = command.find(quoted ? '"' : ' ', start);
        const std::string path(command.substr(start, at - start));
        const std::uint32_t attributes = api.GetFileAttributesW(path.c_str());
        if (IsFullPath(path) && attributes != kInvalidFileAttributes && (attributes & kFileAttributeDirectory) == 0) {
          add(FolderOf(path));
        }
      }
    }
  }
  if (installLocation.size() > 1 && installLocation.front() == '"' && installLocation.back() == '"') {
    installLocation = installLocation.substr(1, installLocation.size() - 2);
  }
  add(installLocation);
  return found;
}

RunningProcesses FindPreviousPrograms(WindowsApi& api, const std::vector<std::string>& folders) {
  RunningProcesses answer;
  if (folders.empty()) return answer;
  RunningProcesses running = api.ListRunningProcesses();
  answer.error = running.error;
  const std::uint32_t own = api.GetCurrentProcessId();
  for (RunningProcess& process : running.processes) {
    if (process.error != kErrorSuccess || process.id == own) continue;
    for (const std::string& folder : folders) {
      if (!LiesInside(api, process.imagePath, folder)) continue;
      answer.processes.push_back(std::move(process));
      break;
    }
  }
  return answer;
}

namespace {

// Sends one of the messages that ask a program to close; a hung window
// is not waited for.
MessageAnswer Ask(WindowsApi& api, WindowHandle window, std::uint32_t message, std::uintptr_t wParam) {
  return api.SendMessageTimeoutW(window, message, wParam, message == kWmClose ? 0 : kEndSessionCloseApp,
                                 kSmtoAbortIfHung, kAnswerTimeoutMs);
}

}  // namespace

bool AskToClose(WindowsApi& api, std::uint32_t processId) {
  // As at shutdown: every window is asked first; the end is told only
  // once all have agreed.
  const std::vector<WindowHandle> windows = api.ListProcessWindows(processId);
  for (const WindowHandle window : windows) {
    const MessageAnswer query = Ask(api, window, kWmQueryEndSession, 0);
    if (!query.answered || query.result == 0) return false;
  }
  for (const WindowHandle window : windows) {
    Ask(api, window, kWmEndSession, 1);
  }
  // A program that agreed but only ends when its window is closed.
  for (const WindowHandle window : api.ListProcessWindows(processId)) {
    Ask(api, window, kWmClose, 0);
  }
  return true;
}

std::string ProgramNames(const std::vector<PreviousProgram>& programs) {
  std::string names;
  std::size_t shown = 0;  // the characters of names
  for (const PreviousProgram& program : programs) {
    const std::string_view path = program.imagePath;
    const std::string_view name = path.substr(path.find_last_of('\\') + 1);
    const std::size_t length = Characters(name);
    if (names.empty()) {
      if (length > kNamesLength) {
        names = FirstCharacters(name, kNamesLength - kCut.size());
        names += kCut;
        break;
      }
    } else {
      shown += 2;
      if (shown + length > kNamesLength) {
        names += kMore;
        break;
      }
      names += ", ";
    }
    names += name;
    shown += length;
  }
  return names;
}

std::string WithProgramNames(std::string_view message, std::string_view names) {
  std::string text(message);
  const auto at = text.find(kProgramsPlaceholder);
  if (at != std::string::npos) text.replace(at, kProgramsPlaceholder.size(), names);
  return text;
}

}  // namespace tamsel
