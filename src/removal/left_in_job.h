// What is left in the uninstaller's job once its own work may be over:
// which of the processes still there were opened for the user (a readme, a
// survey page, a restarted shell) and are not waited for, and which are
// still the uninstall's. Nothing here ends or asks a process.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "platform/windows_api.h"

namespace tamsel {

// Why a process still in the job is, or is not, waited for.
enum class LeftInJob : std::uint8_t {
  // Not waited for: it shows a visible top-level window, its program lies
  // outside the uninstall's folders, and it is not the Windows Installer.
  kOpenedForUser,
  // Waited for: outside those folders, but no visible window (yet).
  kNoWindow,
  // Waited for: its program's path could not be read.
  kProgramNotKnown,
  // Waited for: its program lies in one of the previous version's folders.
  kPreviousVersion,
  // Waited for: its program lies in a temporary folder, where uninstallers
  // put their copies and helpers.
  kTemporary,
  // Waited for: msiexec.exe, to which an uninstaller may hand part of its
  // work, with a window of its own.
  kWindowsInstaller,
};

// The temporary folders, without a trailing backslash: this program's
// (GetTempPathW) and the Windows folder's Temp; one that is not known is
// empty.
using TemporaryFolders = std::array<std::string, 2>;
TemporaryFolders FindTemporaryFolders(WindowsApi& api);

// Why process is or is not waited for: previousVersion are the previous
// version's folders (PreviousVersionFolders': the uninstall program's,
// InstallLocation, a shared uninstaller's arguments'), temporary
// FindTemporaryFolders' (an empty folder holds nothing). Its visible
// windows are asked for (ListVisibleWindows) only when its program passes
// the other tests.
LeftInJob ClassifyLeftInJob(WindowsApi& api, const WatchedProcess& process,
                            std::span<const std::string> previousVersion, std::span<const std::string> temporary);

}  // namespace tamsel
