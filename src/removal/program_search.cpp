#include "removal/program_search.h"

namespace tamsel {
namespace {

constexpr std::string_view kFolderMarks = "\\/:";

std::string_view SkipSpaces(std::string_view command) {
  const auto start = command.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : command.substr(start);
}

// The text inside the leading quotes, up to the closing one or the end.
std::string_view Unquoted(std::string_view command) {
  command.remove_prefix(1);
  return command.substr(0, command.find('"'));
}

class Search {
 public:
  explicit Search(WindowsApi& api) : api_(api) {}

  // Looks for one name; true when the program is found.
  bool Name(std::string_view given) {
    std::string name(given);
    const auto lastPart = name.find_last_of("\\/");
    if (name.find('.', lastPart == std::string::npos ? 0 : lastPart) == std::string::npos) name += ".exe";
    if (name.find_first_of(kFolderMarks) != std::string::npos) return At(name);
    if (!folders_) Fetch();
    for (const std::string& folder : searched_) {
      if (At(folder + (folder.back() == '\\' ? "" : "\\") + name)) return true;
    }
    return false;
  }

  ProgramSearch result;

 private:
  bool At(const std::string& path) {
    result.lookedFor.push_back(path);
    const std::uint32_t attributes = api_.GetFileAttributesA(path.c_str());
    if (attributes == kInvalidFileAttributes || (attributes & kFileAttributeDirectory) != 0) return false;
    result.found = path;
    return true;
  }

  // The folders in their order, once, when the first name without a
  // folder comes; those the machine did not name are left out.
  void Fetch() {
    folders_ = true;
    const ProgramFolders folders = api_.GetProgramFolders();
    for (std::string_view folder : {std::string_view(folders.program), std::string_view(folders.current),
                                    std::string_view(folders.system)}) {
      Add(folder);
    }
    if (!folders.windows.empty()) Add(folders.windows + "\\System");
    Add(folders.windows);
    for (std::string_view path = folders.path; !path.empty();) {
      const auto cut = path.find(';');
      Add(path.substr(0, cut));
      path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
    }
  }
  void Add(std::string_view folder) {
    if (!folder.empty()) searched_.emplace_back(folder);
  }

  WindowsApi& api_;
  bool folders_ = false;
  std::vector<std::string> searched_;
};

}  // namespace

bool NamesProgram(std::string_view command) {
  command = SkipSpaces(command);
  return !command.empty() && !(command.front() == '"' && Unquoted(command).empty());
}

ProgramSearch FindCommandProgram(WindowsApi& api, std::string_view command) {
  Search search(api);
  search.result.named = NamesProgram(command);
  if (!search.result.named) return search.result;
  command = SkipSpaces(command);
  if (command.front() == '"') {
    search.Name(Unquoted(command));
    return search.result;
  }
  for (auto end = command.find(' ');; end = command.find(' ', end + 1)) {
    if (search.Name(command.substr(0, end)) || end == std::string_view::npos) break;
  }
  return search.result;
}

}  // namespace tamsel
