// The stand-in uninstaller of the benchmark (scripts/bench, (d) and (e)):
// sleeps for the milliseconds given as its first argument, then ends with
// exit code 0. With "/remove-entry" after them it first deletes the
// previous version's entry "ST5UNST #1" of the machine's Uninstall key, as
// an uninstall that worked does. A window program, so it opens no console.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdlib>
#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  char* rest = nullptr;
  const DWORD sleepMs = static_cast<DWORD>(std::strtoul(commandLine, &rest, 10));
  if (std::strstr(rest, "/remove-entry") != nullptr) {
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ST5UNST #1");
  }
  ::Sleep(sleepMs);
  return 0;
}
