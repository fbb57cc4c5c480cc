// A stand-in uninstaller for the end-to-end tests and the demo.
//
// It writes the exact command line it was started with (GetCommandLineA,
// byte for byte, no line end) to "<its own path>.cmdline" and exits, so a
// test can tell whether tamsel started it and with which command line. The
// file is written under a temporary name and renamed, so a reader never sees
// half of it. Built for the GUI subsystem: started by WinExec it opens no
// console.
#include <windows.h>

#include <cstring>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char self[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 2;

  const std::string target = std::string(self, length) + ".cmdline";
  const std::string temporary = target + ".partial";
  const char* commandLine = GetCommandLineA();

  HANDLE file = CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 3;
  DWORD written = 0;
  const DWORD size = static_cast<DWORD>(std::strlen(commandLine));
  const BOOL ok = WriteFile(file, commandLine, size, &written, nullptr);
  CloseHandle(file);
  if (!ok || written != size) return 4;
  if (!MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return 5;
  return 0;
}
