// A helper that an uninstaller leaves running in the temporary folder, as
// some do to finish their work after they have ended: no window at all, it
// only waits, then reports that it is done and ends.
//
//   lingering_helper.exe MILLISECONDS DONE_FILE
//
// Writes DONE_FILE (its content: "done") after MILLISECONDS and ends with 0.
// Built for the GUI subsystem: it opens no console.
#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>

#include "write_whole.h"

namespace {

constexpr int kExitUsage = 20;
constexpr int kExitNotWritten = 21;

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int count = 0;
  LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (arguments == nullptr || count != 3) return kExitUsage;
  const DWORD milliseconds = static_cast<DWORD>(std::wcstoul(arguments[1], nullptr, 10));
  char done[MAX_PATH] = {};
  if (WideCharToMultiByte(CP_ACP, 0, arguments[2], -1, done, MAX_PATH, nullptr, nullptr) == 0) return kExitUsage;
  Sleep(milliseconds);
  return WriteWhole(done, "done") ? 0 : kExitNotWritten;
}
