// Starts the Wine prefix's desktop process and waits until it is ready, so
// that a program started afterwards finds a display driver at its first
// window.
//
//   desktop_ready.exe [seconds]     (default 120)
//
// Left to itself, Wine starts "explorer.exe /desktop" at the first call of
// a session that needs the desktop window, and waits at most 10 seconds
// for it (WaitForInputIdle). The desktop process loads the display driver
// (winex11.drv), writes its name as GraphicsDriver (or DriverError when it
// could not load one) to HKLM\System\CurrentControlSet\Control\Video\{guid}\0000
// and creates the desktop window with the guid as its property
// "__wine_display_device_guid"; every other process loads its driver from
// there. When the 10 seconds run out, as they can on a busy machine while
// the session's services start too, the waiting process has the wineserver
// make a bare desktop window; the desktop process, once it gets that far,
// finds the desktop window taken and ends, and processes of the session go
// without a display driver: CreateWindowEx fails ("Application tried to
// create a window, but no driver could be loaded").
//
// So this helper starts the desktop process itself, the way Wine does, and
// waits for it as long as it is told, before anything asks for the desktop
// window. Then it checks what the desktop window says.
//
// Once the desktop is ready the helper stays, until it is ended: the
// wineserver closes a desktop (and its process ends) a second after the
// last process using it, other than the desktop process, has gone; the
// next one would start it again, with the 10-second limit. Between the
// harness's own Wine calls there are such gaps.
//
// Prints one line: "desktop ready after Ns driver=winex11.drv", "desktop
// ready after Ns error=<DriverError>", or "desktop not ready ...". Exit
// codes: none while ready with a driver (it stays), 1 not ready in time, 2
// ready without a usable driver (the X display did not answer the desktop
// process, for one).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr wchar_t kGuidProperty[] = L"__wine_display_device_guid";

// The desktop's display device key, from the guid on the desktop window;
// empty while the desktop process has not put it there.
std::wstring DeviceKey(HWND desktop) {
  const auto atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(GetPropW(desktop, kGuidProperty)));
  if (atom == 0) return {};
  wchar_t guid[64] = {};
  if (GlobalGetAtomNameW(atom, guid, 64) == 0) return {};
  return std::wstring(L"System\\CurrentControlSet\\Control\\Video\\{") + guid + L"}\\0000";
}

std::string ValueOf(HKEY key, const char* name) {
  char value[512] = {};
  DWORD size = sizeof value - 1;
  DWORD type = 0;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) != ERROR_SUCCESS) {
    return {};
  }
  return std::string(value);
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned long seconds = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 120;
  const ULONGLONG started = GetTickCount64();

  // As Wine starts it: from the system folder, detached, with this
  // process's stderr (the scenario's desktop.log) for its messages.
  wchar_t system[MAX_PATH] = {};
  GetSystemDirectoryW(system, MAX_PATH);
  const std::wstring application = std::wstring(system) + L"\\explorer.exe";
  std::wstring commandLine = application + L" /desktop";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS,
                      nullptr, system, &startup, &process)) {
    std::printf("desktop not ready: explorer.exe did not start (%lu)\n", GetLastError());
    return 1;
  }
  // Ready once it waits for messages, after it made the desktop window.
  // When it ends instead (there was a desktop already, for one), what the
  // desktop window says decides.
  const DWORD idle = WaitForInputIdle(process.hProcess, seconds * 1000);
  DWORD exitCode = STILL_ACTIVE;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (idle == WAIT_TIMEOUT && exitCode == STILL_ACTIVE) {
    std::printf("desktop not ready: explorer.exe /desktop not waiting for input after %lus\n", seconds);
    return 1;
  }

  const HWND desktop = GetDesktopWindow();
  const std::wstring key = DeviceKey(desktop);
  DWORD_PTR result = 0;
  const ULONGLONG waited = GetTickCount64() - started;
  char when[64];
  std::snprintf(when, sizeof when, "after %llu.%llus", waited / 1000, waited / 100 % 10);
  if (key.empty()) {
    std::printf("desktop not ready %s: no display device on the desktop window (explorer.exe %s)\n", when,
                exitCode == STILL_ACTIVE ? "running" : "ended");
    return 1;
  }
  if (SendMessageTimeoutW(desktop, WM_NULL, 0, 0, SMTO_NORMAL, seconds * 1000, &result) == 0) {
    std::printf("desktop not ready %s: the desktop window does not answer\n", when);
    return 1;
  }
  HKEY device = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_QUERY_VALUE, &device) != ERROR_SUCCESS) {
    std::printf("desktop ready %s error=no display device key\n", when);
    return 2;
  }
  const std::string driver = ValueOf(device, "GraphicsDriver");
  const std::string error = ValueOf(device, "DriverError");
  RegCloseKey(device);
  if (driver.empty() || driver == "null") {
    std::printf("desktop ready %s error=%s\n", when, error.empty() ? "no display driver" : error.c_str());
    return 2;
  }
  std::printf("desktop ready %s driver=%s\n", when, driver.c_str());
  std::fflush(stdout);
  for (;;) Sleep(INFINITE);
}
