// The stand-in uninstaller of the wait benchmark (scripts/bench, (d)):
// sleeps for the milliseconds given as its first argument, then ends with
// exit code 0. A window program, so it opens no console.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdlib>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  ::Sleep(static_cast<DWORD>(std::strtoul(commandLine, nullptr, 10)));
  return 0;
}
