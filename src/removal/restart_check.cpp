// With /wait, once the uninstaller has ended and its entry is gone: did it
// leave files for Windows to delete or replace at the next restart? Such a
// file, deleted after the new version is installed, breaks the new version,
// so the run then ends with 10 instead of 0. What an uninstaller schedules
// in the temporary folder (its own copy there deletes itself this way) is
// logged but changes nothing: no setup installs there.
#include <string>
#include <string_view>

#include "removal/restart_check.h"

namespace tamsel {
namespace {

constexpr std::string_view kHead = "at restart: ";
constexpr std::string_view kTemporaryHead = "at restart (temporary folder, no effect on the exit code): ";
// MAX_PATH.
constexpr std::size_t kMaxPath = 260;

// A path as the values store it, without the "\??\" that marks it as an
// NT path.
std::string_view PlainPath(std::string_view path) {
  constexpr std::string_view kNtPrefix = "\\??\\";
  if (path.starts_with(kNtPrefix)) path.remove_prefix(kNtPrefix.size());
  return path;
}

// Room for the temporary folder: GetTempPathW answers at most MAX_PATH + 1
// characters, each at most three bytes in UTF-8, and a NUL.
constexpr std::size_t kTemporaryFolderRoom = 3 * (kMaxPath + 1) + 1;

// Whether path lies in folder (which ends with a backslash), letter case
// aside as Windows sets it aside for file names. No folder: nothing lies
// in it.
bool LiesIn(WindowsApi& api, std::string_view path, std::string_view folder) {
  return !folder.empty() && path.size() > folder.size() &&
         api.CompareStringOrdinal(path.substr(0, folder.size()), folder, true) == kCstrEqual;
}

// The temporary folder with its backslash, in buffer; "" when it is not
// known.
std::string_view TemporaryFolder(WindowsApi& api, char (&buffer)[kTemporaryFolderRoom]) {
  const std::uint32_t length = api.GetTempPathW(sizeof buffer, buffer);
  return std::string_view(buffer, length < sizeof buffer ? length : 0);
}

}  // namespace

ExitCode RestartCheck::CheckAfter(WindowsApi& api, RunLog& log) const {
  PendingOperations after;
  const bool readBefore = before_.Why().subject == nullptr;
  if (!readBefore || !after.Read(api)) {
    const Unusable& why = readBefore ? after.Why() : before_.Why();
    log.Write({kHead, "not checked, ", why.subject, why.problem, why.numbered ? Decimal(why.number) : "",
                    why.numbered ? ")" : ""});
    return ExitCode::kUninstallStarted;
  }
  after.MarkNewSince(before_);

  ExitCode exitCode = ExitCode::kUninstallStarted;
  bool anyNew = false;
  char buffer[kTemporaryFolderRoom];
  std::string_view temporary;
  for (std::size_t index = 0; index < after.Count(); ++index) {
    const PendingOperation& pair = after.At(index);
    if (!pair.isNew) continue;
    if (!anyNew) temporary = TemporaryFolder(api, buffer);
    anyNew = true;
    const std::string_view source = PlainPath(pair.source);
    std::string_view target = pair.target;
    if (target.starts_with('!')) target.remove_prefix(1);
    target = PlainPath(target);
    const bool harmless =
        LiesIn(api, source, temporary) && (pair.target.empty() || LiesIn(api, target, temporary));
    if (!harmless) exitCode = ExitCode::kRestartPending;
    // `delete "source"` or `replace "target" with "source"`.
    const bool replace = !pair.target.empty();
    log.Write({harmless ? kTemporaryHead : kHead, replace ? "replace \"" : "delete \"", replace ? target : source,
                    replace ? "\" with \"" : "", replace ? source : "", "\""});
  }
  if (!anyNew) log.Write({kHead, "nothing new"});
  return exitCode;
}

}  // namespace tamsel
