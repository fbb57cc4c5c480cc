// Keeps a file in use, as a running program keeps its own files: the file is
// opened for reading without FILE_SHARE_DELETE, so a delete of it fails
// with a sharing violation for as long as this program runs, on Windows as
// under Wine. An uninstaller that meets such a file can only ask for its
// deletion at the next restart.
//
//   hold_file.exe FILE STATE_FOLDER
//
// Once FILE is open it writes STATE_FOLDER\held; it then waits until the
// test creates STATE_FOLDER\release (or gives up after a while), closes the
// file, writes STATE_FOLDER\released and ends. Built for the GUI subsystem:
// it opens no console.
#include <windows.h>

#include <string>

#include "write_whole.h"

namespace {

constexpr DWORD kReleasePollMs = 50;
constexpr DWORD kGiveUpAfterMs = 600000;

// Exit codes.
constexpr int kExitUsage = 20;
constexpr int kExitOpenFailed = 21;
constexpr int kExitGaveUp = 22;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc != 3) return kExitUsage;
  const std::string state = __argv[2];
  HANDLE file = CreateFileA(__argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    WriteWhole(state + "\\held", "error " + std::to_string(GetLastError()));
    return kExitOpenFailed;
  }
  WriteWhole(state + "\\held", "held");
  const std::string release = state + "\\release";
  int result = kExitGaveUp;
  for (DWORD waited = 0; waited < kGiveUpAfterMs; waited += kReleasePollMs) {
    if (GetFileAttributesA(release.c_str()) != INVALID_FILE_ATTRIBUTES) {
      result = 0;
      break;
    }
    Sleep(kReleasePollMs);
  }
  CloseHandle(file);
  WriteWhole(state + "\\released", result == 0 ? "released" : "gave up");
  return result;
}
