// The floor for "click to failure message" in the worst case: a bare popup
// window with one button and one text (a STATIC). On the button's click it
// makes the registry calls of a search that finds nothing:
//   open HKLM\SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall (0x3F),
//   then for n = 1..100: open ...\Uninstall\ST5UNST #n (0x3F), read its
//   DisplayName (size, then text), compare, close;
// then it puts the "not found" message into the text, as tamsel does. No
// other work: no frame, no icons, no fonts, no C++ strings.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace {

constexpr char kClassName[] = "BenchBaselineRegistry";
constexpr char kCaption[] = "Quarbelt Uninstaller";
constexpr char kButtonText[] = "&Continue";
constexpr char kFirstText[] = "\nSetup will attempt to uninstall previous version of Quarbelt...\n\nClick button to continue...";
constexpr char kNotFoundText[] = "\nCouldn't find any previous installation of Quarbelt!\n\nClick button to continue setup...";
constexpr char kUninstallPath[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr char kEntryPrefix[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ST5UNST #";
constexpr char kProduct[] = "Quarbelt";
constexpr REGSAM kAccess = 0x3F;
constexpr int kWidth = 335;
constexpr int kHeight = 166;
constexpr int kButtonId = IDOK;

HWND g_text = nullptr;

// Byte for byte, as the product's name is plain ASCII: no locale tables.
bool StartsWithProduct(const char* name) {
  for (const char* product = kProduct; *product != '\0'; ++product, ++name) {
    if (*name != *product) return false;
  }
  return true;
}

// The display name of entry n begins with the product's name.
bool EntryMatches(int number) {
  char path[sizeof kEntryPrefix + 4];
  ::wsprintfA(path, "%s%d", kEntryPrefix, number);
  HKEY key = nullptr;
  bool matches = false;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, kAccess, &key) == ERROR_SUCCESS) {
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExA(key, "DisplayName", nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
      char name[1024];
      DWORD got = sizeof name - 1;
      if (size <= got &&
          ::RegQueryValueExA(key, "DisplayName", nullptr, &type, reinterpret_cast<BYTE*>(name),
                             &got) == ERROR_SUCCESS) {
        name[got] = '\0';
        matches = StartsWithProduct(name);
      }
    }
    ::RegCloseKey(key);
  }
  return matches;
}

void OnClick() {
  HKEY root = nullptr;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallPath, 0, kAccess, &root) != ERROR_SUCCESS) {
    ::SetWindowTextA(g_text, "\nError accessing HKEY_LOCAL_MACHINE");
    return;
  }
  bool found = false;
  for (int number = 1; number <= 100 && !found; ++number) found = EntryMatches(number);
  ::RegCloseKey(root);
  ::SetWindowTextA(g_text, found ? "found" : kNotFoundText);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED) OnClick();
      return 0;
    case WM_DESTROY:
      ::PostQuitMessage(0);
      return 0;
    default:
      return ::DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  windowClass.lpszClassName = kClassName;
  if (::RegisterClassA(&windowClass) == 0) return 1;

  const int left = (::GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int top = (::GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  const HWND window = ::CreateWindowExA(0, kClassName, kCaption, WS_POPUP, left, top, kWidth,
                                        kHeight, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) return 1;
  g_text = ::CreateWindowExA(0, "STATIC", kFirstText, WS_CHILD | WS_VISIBLE | SS_CENTER, 16, 53,
                             299, 71, window, nullptr, instance, nullptr);
  ::CreateWindowExA(0, "BUTTON", kButtonText, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                    128, 128, 75, 29, window,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kButtonId)), instance, nullptr);
  ::ShowWindow(window, SW_SHOWNORMAL);
  ::UpdateWindow(window);

  MSG message{};
  while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}
