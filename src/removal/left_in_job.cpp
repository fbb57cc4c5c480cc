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

// The folder one of the two calls wrote into buffer (length its answer),
// without its trailing backslash, then below; "" when the call failed or
// the folder did not fit.
std::string Answered(const char* buffer, std::uint32_t length, const char* below) {
  if (length == 0 || length >= kFolderRoom) return {};
  std::string folder(buffer, length);
  if (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
  return folder + below;
}

bool InsideAny(WindowsApi& api, std::string_view path, std::span<const std::string> folders) {
  for (const std::string& folder : folders) {
    if (LiesInside(api, path, folder)) return true;
  }
  return false;
}

}  // namespace

TemporaryFolders FindTemporaryFolders(WindowsApi& api) {
  TemporaryFolders folders;
  char buffer[kFolderRoom];
  folders[0] = Answered(buffer, api.GetTempPathW(kFolderRoom, buffer), "");
  folders[1] = Answered(buffer, api.GetWindowsDirectoryW(buffer, kFolderRoom), "\\Temp");
  return folders;
}

LeftInJob ClassifyLeftInJob(WindowsApi& api, const WatchedProcess& process,
                            std::span<const std::string> previousVersion, std::span<const std::string> temporary) {
  const std::string_view path = process.imagePath;
  if (process.error != kErrorSuccess || path.empty()) return LeftInJob::kProgramNotKnown;
  if (InsideAny(api, path, previousVersion)) return LeftInJob::kPreviousVersion;
  if (InsideAny(api, path, temporary)) return LeftInJob::kTemporary;
  if (api.CompareStringOrdinal(path.substr(path.find_last_of('\\') + 1), kWindowsInstaller, true) == kCstrEqual) {
    return LeftInJob::kWindowsInstaller;
  }
  return api.ListVisibleWindows(process.id).empty() ? LeftInJob::kNoWindow : LeftInJob::kOpenedForUser;
}

}  // namespace tamsel
