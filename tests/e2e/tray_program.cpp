// Stands in for the previous version's program as it runs from its install
// folder: it keeps its data file open (without FILE_SHARE_DELETE, so that an
// uninstaller cannot delete it while it runs) and has one hidden top-level
// window, as a tray program has.
//
//   qbtray.exe STATE_FOLDER [/refuse | /no-window]
//
// The data file is qbtray.dat beside the program. Once it runs it writes
// STATE_FOLDER\running. Asked to close as Windows asks (WM_QUERYENDSESSION),
// it agrees, writes STATE_FOLDER\asked, and ends at WM_ENDSESSION or
// WM_CLOSE. With /refuse it says no and ignores WM_CLOSE. With /no-window
// it has no window at all. Either way it also ends when the test creates
// STATE_FOLDER\release; as it ends it closes its file and writes
// STATE_FOLDER\ended. Built for the GUI subsystem: no console.
#include <windows.h>

#include <string>

#include "write_whole.h"

namespace {

constexpr UINT_PTR kReleaseTimer = 1;
constexpr UINT kReleasePollMs = 100;
constexpr int kExitUsage = 20;
constexpr int kExitOpenFailed = 21;

std::string g_state;
bool g_refuse = false;

bool Released() { return GetFileAttributesA((g_state + "\\release").c_str()) != INVALID_FILE_ATTRIBUTES; }

LRESULT CALLBACK TrayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_QUERYENDSESSION:
      WriteWhole(g_state + "\\asked", g_refuse ? "refused" : "agreed");
      return g_refuse ? FALSE : TRUE;
    case WM_ENDSESSION:
      if (wParam != FALSE && !g_refuse) DestroyWindow(window);
      return 0;
    case WM_CLOSE:
      if (!g_refuse) DestroyWindow(window);
      return 0;
    case WM_TIMER:
      if (Released()) DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (__argc < 2 || __argc > 3) return kExitUsage;
  g_state = __argv[1];
  const std::string variant = __argc == 3 ? __argv[2] : "";
  g_refuse = variant == "/refuse";
  const bool windowless = variant == "/no-window";

  char self[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string data(self, length);
  data = data.substr(0, data.find_last_of('\\') + 1) + "qbtray.dat";
  HANDLE file = CreateFileA(data.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    WriteWhole(g_state + "\\running", "error " + std::to_string(GetLastError()));
    return kExitOpenFailed;
  }

  HWND window = nullptr;
  if (!windowless) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = TrayProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"QuarbeltTray";
    RegisterClassW(&windowClass);
    // Never shown: a tray program's window.
    window = CreateWindowExW(0, L"QuarbeltTray", L"Quarbelt tray", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                             nullptr, instance, nullptr);
    SetTimer(window, kReleaseTimer, kReleasePollMs, nullptr);
  }
  WriteWhole(g_state + "\\running", windowless ? "running without a window" : "running");
  if (window != nullptr) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  } else {
    while (!Released()) Sleep(kReleasePollMs);
  }
  CloseHandle(file);
  WriteWhole(g_state + "\\ended", "ended");
  return 0;
}
