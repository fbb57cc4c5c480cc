// A stand-in uninstaller for the end-to-end tests and the demo.
//
// It writes the exact command line it was started with (GetCommandLineA,
// byte for byte, no line end) to "<its own path>.cmdline", and how it was
// asked to show its window to "<its own path>.show" ("flags=0x1 show=1":
// the STARTUPINFO flags and wShowWindow), then exits. So a test can tell
// whether tamsel started it, with which command line and which show
// command. Each file is written under a temporary name and renamed, so a
// reader never sees half of one; the command line comes last. Built for the GUI subsystem: started by WinExec it opens no
// console.
#include <windows.h>

#include <cstdio>
#include <string>

#include "write_whole.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char self[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 2;
  const std::string base(self, length);

  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  char show[64];
  std::snprintf(show, sizeof show, "flags=0x%lx show=%u", static_cast<unsigned long>(startup.dwFlags),
                static_cast<unsigned>(startup.wShowWindow));

  if (!WriteWhole(base + ".show", show)) return 3;
  if (!WriteWhole(base + ".cmdline", GetCommandLineA())) return 4;
  return 0;
}
