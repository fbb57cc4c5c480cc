#include "removal/left_in_job.h"

#include <string_view>

#include "removal/previous_programs.h"

namespace tamsel {
namespace {

// Room for a folder as GetTempPathW and GetWindowsDirectoryW answer it:
// at most MAX_PATH + 1 characters, each at most three bytes in UTF-8, and
// a NUL.
constexpr std::uint32_t kFolderRoom = 3 * (260 + 1) + 1;
constexpr std::string_view kWindowsInstaller = "msiexec.exe";

// A folder one of the two calls wrote into buffer, without its trailing
// backslash, then below; "" when the call failed or it did not fit.
std::string Answered(const char* buffer, std::uint32_t length, std::string_view below) {
  if (length == 0 || length >= kFolderRoom) return {};
  std::string_view folder(buffer, length);
  while (folder.size() > 3 && folder.back() == '\\') folder.remove_suffix(1);
  return std::string(folder) + std::string(below);
}

bool InsideAny(WindowsApi& api, std::string_view path, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    if (LiesInside(api, path, folder)) return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> TemporaryFolders(WindowsApi& api) {
  std::vector<std::string> folders;
  char buffer[kFolderRoom];
  std::string folder = Answered(buffer, api.GetTempPathW(kFolderRoom, buffer), {});
  if (!folder.empty()) folders.push_back(std::move(folder));
  folder = Answered(buffer, api.GetWindowsDirectoryW(buffer, kFolderRoom), "\\Temp");
  if (!folder.empty()) folders.push_back(std::move(folder));
  return folders;
}

LeftInJob ClassifyLeftInJob(WindowsApi& api, const WatchedProcess& process, const UninstallFolders& folders) {
  const std::string_view path = process.imagePath;
  if (process.error != kErrorSuccess || path.empty()) return LeftInJob::kProgramNotKnown;
  if (InsideAny(api, path, folders.previousVersion)) return LeftInJob::kPreviousVersion;
  if (InsideAny(api, path, folders.temporary)) return LeftInJob::kTemporary;
  if (api.CompareStringOrdinal(path.substr(path.find_last_of('\\') + 1), kWindowsInstaller, true) == kCstrEqual) {
    return LeftInJob::kWindowsInstaller;
  }
  return api.ListVisibleWindows(process.id).empty() ? LeftInJob::kNoWindow : LeftInJob::kOpenedForUser;
}

}  // namespace tamsel
