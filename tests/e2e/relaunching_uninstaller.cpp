// A stand-in for an uninstaller that relaunches itself, for the end-to-end
// tests of /wait: like many real ones, it copies itself to the temporary
// folder, starts the copy and ends at once, so that the copy can delete
// the original's files. The copy does the "uninstall" later.
//
//   uninstall.exe [/S] --state=FOLDER [--remove-entry=N] [--exit=CODE]
//
// The original writes FOLDER\original.cmdline (its command line), copies
// itself to %TEMP%\quarbelt-uninstall-copy.exe, starts the copy with its own
// arguments and --copy, and ends with CODE (default 0). The copy writes
// FOLDER\copy.running, waits until the test creates FOLDER\release (or
// gives up after a while), deletes the entry "ST5UNST #N" of the machine's
// Uninstall key when --remove-entry is given, writes FOLDER\copy.done and
// ends. Every file is written under a temporary name and renamed, so a
// reader never sees half of one. Built for the GUI subsystem: it opens no
// console.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "write_whole.h"

namespace {

constexpr std::string_view kStateArgument = "--state=";
constexpr std::string_view kRemoveEntryArgument = "--remove-entry=";
constexpr std::string_view kExitArgument = "--exit=";
constexpr std::string_view kCopyArgument = "--copy";
constexpr char kCopyName[] = "quarbelt-uninstall-copy.exe";
constexpr char kUninstallKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr DWORD kReleasePollMs = 50;
constexpr DWORD kGiveUpAfterMs = 180000;

// Exit codes of its own failures.
constexpr int kExitNoState = 20;
constexpr int kExitCopyFailed = 21;
constexpr int kExitStartFailed = 22;
constexpr int kExitEntryNotRemoved = 23;

struct Arguments {
  std::string state;
  std::string removeEntry;
  int exitCode = 0;
  bool copy = false;
  // The arguments as given, to hand on to the copy.
  std::string passedOn;
};

Arguments ReadArguments() {
  Arguments arguments;
  for (int i = 1; i < __argc; ++i) {
    const std::string_view argument = __argv[i];
    if (argument.starts_with(kStateArgument)) {
      arguments.state = argument.substr(kStateArgument.size());
    } else if (argument.starts_with(kRemoveEntryArgument)) {
      arguments.removeEntry = argument.substr(kRemoveEntryArgument.size());
    } else if (argument.starts_with(kExitArgument)) {
      arguments.exitCode = std::atoi(std::string(argument.substr(kExitArgument.size())).c_str());
    } else if (argument == kCopyArgument) {
      arguments.copy = true;
    }
    if (argument != kCopyArgument) {
      arguments.passedOn += " \"" + std::string(argument) + "\"";
    }
  }
  return arguments;
}

int RunOriginal(const Arguments& arguments) {
  WriteWhole(arguments.state + "\\original.cmdline", GetCommandLineA());
  char self[MAX_PATH];
  const DWORD selfLength = GetModuleFileNameA(nullptr, self, MAX_PATH);
  char temp[MAX_PATH];
  const DWORD tempLength = GetTempPathA(MAX_PATH, temp);
  if (selfLength == 0 || selfLength >= MAX_PATH || tempLength == 0 || tempLength >= MAX_PATH) {
    return kExitCopyFailed;
  }
  const std::string copy = std::string(temp, tempLength) + kCopyName;
  if (!CopyFileA(self, copy.c_str(), FALSE)) return kExitCopyFailed;

  std::string commandLine = "\"" + copy + "\"" + arguments.passedOn + " " + std::string(kCopyArgument);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started)) {
    return kExitStartFailed;
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return arguments.exitCode;
}

int RunCopy(const Arguments& arguments) {
  WriteWhole(arguments.state + "\\copy.running", GetCommandLineA());
  const std::string release = arguments.state + "\\release";
  for (DWORD waited = 0; waited < kGiveUpAfterMs; waited += kReleasePollMs) {
    if (GetFileAttributesA(release.c_str()) != INVALID_FILE_ATTRIBUTES) break;
    Sleep(kReleasePollMs);
  }
  int result = 0;
  if (!arguments.removeEntry.empty()) {
    const std::string entry = std::string(kUninstallKey) + "\\ST5UNST #" + arguments.removeEntry;
    if (RegDeleteKeyA(HKEY_LOCAL_MACHINE, entry.c_str()) != ERROR_SUCCESS) {
      result = kExitEntryNotRemoved;
    }
  }
  WriteWhole(arguments.state + "\\copy.done", result == 0 ? "done" : "entry not removed");
  return result;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  const Arguments arguments = ReadArguments();
  if (arguments.state.empty()) return kExitNoState;
  return arguments.copy ? RunCopy(arguments) : RunOriginal(arguments);
}
