// The stand-in uninstaller of the benchmark (scripts/bench, (d) and (e)):
// sleeps for the milliseconds given as its first argument, then ends with
// exit code 0. With "/remove-entry" after them it first deletes the
// previous version's entry "ST5UNST #1" of the machine's Uninstall key, as
// an uninstall that worked does. With "/linger=PATH" (last) it then copies
// itself to PATH, starts the copy with the same milliseconds and ends at
// once, without sleeping: a helper without a window that outlives the
// uninstaller, outside its folder, which the wait looks at again each
// second for a window. A window program, so it opens no console.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  char* rest = nullptr;
  const DWORD sleepMs = static_cast<DWORD>(std::strtoul(commandLine, &rest, 10));
  if (std::strstr(rest, "/remove-entry") != nullptr) {
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ST5UNST #1");
  }
  if (const char* linger = std::strstr(rest, "/linger="); linger != nullptr) {
    const std::string copy(linger + std::strlen("/linger="));
    char self[MAX_PATH] = {};
    if (::GetModuleFileNameA(nullptr, self, MAX_PATH) == 0 || !::CopyFileA(self, copy.c_str(), FALSE)) return 1;
    std::string copyCommand = "\"" + copy + "\" " + std::to_string(sleepMs);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessA(nullptr, copyCommand.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started)) {
      return 1;
    }
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    return 0;
  }
  ::Sleep(sleepMs);
  return 0;
}
