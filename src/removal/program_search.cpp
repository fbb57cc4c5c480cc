/*
 * Works out which file a command line would start and logs the outcome. FindCommandProgram cuts
 * candidate names from the command and gives each to Name, which tries folder after folder until
 * At meets an existing file. One Search goes by reference through these steps and gathers the
 * paths tried, so that the log can tell where a missing program was looked for.
 */
#include "removal/program_search.h"

#include "flow/run_log.h"

namespace tamsel {
namespace {

std::string_view SkipSpaces(std::string_view command) {
  const auto start = command.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : command.substr(start);
}

// The text inside the leading quotes, up to the closing one or the end.
std::string_view Unquoted(std::string_view command) {
  // Drops the first character unchecked: callers first make sure it is a quote.
  command.remove_prefix(1);
  return command.substr(0, command.find('"'));
}

struct Search {
  WindowsApi& api;
  ProgramSearch result;
  // Asked once, when the first name without a folder comes.
  bool fetched = false;
  ProgramFolders folders;
};

bool At(Search& search, const std::string& path) {
  std::string& lookedFor = search.result.lookedFor;
  if (!lookedFor.empty()) lookedFor += ", ";
  lookedFor += Quoted(path);
  const std::uint32_t attributes = search.api.GetFileAttributesW(path.c_str());
  // A folder of that name is no program, so the search goes on.
  if (attributes == kInvalidFileAttributes || (attributes & kFileAttributeDirectory) != 0) return false;
  search.result.found = path;
  return true;
}

// A folder the machine did not name is not looked in.
bool In(Search& search, std::string_view folder, const std::string& name) {
  if (folder.empty()) return false;
  std::string path(folder);
  if (path.back() != '\\') path += '\\';
  return At(search, path + name);
}

// Looks for one name; true when the program is found.
bool Name(Search& search, std::string_view given) {
  std::string name(given);
  const auto lastPart = name.find_last_of("\\/");
  // Only a dot after the last separator counts as an extension: "C:\v1.2\setup" becomes
  // "C:\v1.2\setup.exe".
  if (name.find('.', lastPart == std::string::npos ? 0 : lastPart) == std::string::npos) name += ".exe";
  if (name.find_first_of("\\/:") != std::string::npos) return At(search, name);
  if (!search.fetched) {
    search.folders = search.api.GetProgramFolders();
    search.fetched = true;
  }
  const ProgramFolders& folders = search.folders;
  const std::string system16 = folders.windows.empty() ? std::string() : folders.windows + "\\System";
  for (const std::string* folder : {&folders.program, &folders.current, &folders.system, &system16, &folders.windows}) {
    if (In(search, *folder, name)) return true;
  }
  // PATH comes last, piece by piece; In skips an empty piece, as between two semicolons.
  for (std::string_view path = folders.path; !path.empty();) {
    const auto cut = path.find(';');
    if (In(search, path.substr(0, cut), name)) return true;
    path = cut == std::string_view::npos ? std::string_view() : path.substr(cut + 1);
  }
  return false;
}

}  // namespace

bool NamesProgram(std::string_view command) {
  command = SkipSpaces(command);
  return !command.empty() && !(command.front() == '"' && Unquoted(command).empty());
}

ProgramSearch FindCommandProgram(WindowsApi& api, std::string_view command) {
  Search search{api, {}, false, {}};
  search.result.named = NamesProgram(command);
  // Past this return the command has a first character, which front() below relies on.
  if (!search.result.named) return search.result;
  command = SkipSpaces(command);
  if (command.front() == '"') {
    Name(search, Unquoted(command));
    return search.result;
  }
  // Without quotes, a space may belong to the path, so the name grows by one word per round:
  // "C:\Program Files\a.exe /x" tries "C:\Program.exe", then "C:\Program Files\a.exe". The whole
  // command is the last try.
  for (auto end = command.find(' ');; end = command.find(' ', end + 1)) {
    if (Name(search, command.substr(0, end)) || end == std::string_view::npos) break;
  }
  return search.result;
}

void LogProgramSearch(RunLog& log, const ProgramSearch& search) {
  if (!search.named) {
    log.Write("the command names no program");
  } else if (!search.found.empty()) {
    log.Write({"program found: ", Quoted(search.found)});
  } else {
    log.Write({"program not found, the entry is left over; looked for ", search.lookedFor});
  }
}

}  // namespace tamsel
