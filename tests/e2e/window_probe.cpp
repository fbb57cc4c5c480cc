// Prints what a test needs to know about a top-level window and its children.
//
//   window_probe.exe [caption]     (default caption: "Quarbelt Uninstaller")
//   window_probe.exe --zorder X,Y
//
// One line per window, fields separated by spaces:
//   window hwnd=0x.. style=0x.. exstyle=0x.. popup=1 caption=0 thickframe=0
//          sysmenu=0 topmost=1 toolwindow=1 appwindow=0 visible=1 enabled=1
//          rect=x,y,w,h client=w,h text="..." class="TamselForm" answers=1
//          mirrored=0
//   child depth=1 hwnd=0x.. parent=0x.. class="Button" id=1 style=0x..
//          visible=1 focus=1 rect=x,y,w,h text="..." textlen=9 enabled=1
//          exstyle=0x.. mirrored=0 rtlreading=0
// mirrored=1: the window's layout is right to left (WS_EX_LAYOUTRTL);
// rtlreading=1: its text reads from the right (WS_EX_RTLREADING).
// answers=1: the window's thread answered a WM_NULL sent to it within two
// seconds (its messages are being handled).
// Rectangles are in screen pixels. A text is quoted with C escapes: \n, \r,
// \t, \\, \" and \xNN for every other byte outside printable ASCII, so the
// bytes of a window text can be compared exactly. Exit code 1: no such window.
//
// With --zorder it prints Windows' own stacking of the visible top-level
// windows instead, topmost first, and which one owns the screen point X,Y:
//   top n=1 hwnd=0x.. topmost=1 text="..."
//   point x=X y=Y hwnd=0x.. text="..."
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Escaped(const std::string& bytes) {
  std::string out = "\"";
  for (const unsigned char c : bytes) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      default:
        if (c >= 0x20 && c < 0x7F) {
          out += static_cast<char>(c);
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        }
    }
  }
  return out + "\"";
}

// The window text as its owner keeps it, read with WM_GETTEXT so that the
// length is the control's own and nothing is cut short.
std::string TextOf(HWND hwnd) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutA(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length)) {
    length = static_cast<DWORD_PTR>(GetWindowTextLengthA(hwnd));
  }
  std::vector<char> buffer(length + 2, '\0');
  DWORD_PTR copied = 0;
  if (!SendMessageTimeoutA(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                           SMTO_ABORTIFHUNG, 2000, &copied)) {
    copied = static_cast<DWORD_PTR>(GetWindowTextA(hwnd, buffer.data(), static_cast<int>(buffer.size())));
  }
  return std::string(buffer.data(), copied);
}

std::string RectText(const RECT& r) {
  char text[64];
  std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", r.left, r.top, r.right - r.left, r.bottom - r.top);
  return text;
}

HWND FocusOf(HWND window) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  if (!GetGUIThreadInfo(thread, &info)) return nullptr;
  return info.hwndFocus;
}

struct ChildWalk {
  HWND parent;
  int depth;
  HWND focus;
};

void PrintChildren(HWND parent, int depth, HWND focus);

BOOL CALLBACK PrintChild(HWND hwnd, LPARAM param) {
  const auto* walk = reinterpret_cast<const ChildWalk*>(param);
  // EnumChildWindows visits grandchildren too; print each under its parent.
  if (GetParent(hwnd) != walk->parent) return TRUE;
  char className[256] = {};
  GetClassNameA(hwnd, className, sizeof className);
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  const std::string text = TextOf(hwnd);
  const auto exStyle = static_cast<unsigned long>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE));
  std::printf("child depth=%d hwnd=%p parent=%p class=%s id=%d style=0x%08lX visible=%d focus=%d rect=%s text=%s textlen=%zu enabled=%d exstyle=0x%08lX mirrored=%d rtlreading=%d\n",
              walk->depth, static_cast<void*>(hwnd), static_cast<void*>(walk->parent),
              Escaped(className).c_str(), GetDlgCtrlID(hwnd),
              static_cast<unsigned long>(GetWindowLongPtrA(hwnd, GWL_STYLE)), IsWindowVisible(hwnd) ? 1 : 0,
              hwnd == walk->focus ? 1 : 0, RectText(rect).c_str(), Escaped(text).c_str(), text.size(),
              IsWindowEnabled(hwnd) ? 1 : 0, exStyle, (exStyle & WS_EX_LAYOUTRTL) ? 1 : 0,
              (exStyle & WS_EX_RTLREADING) ? 1 : 0);
  PrintChildren(hwnd, walk->depth + 1, walk->focus);
  return TRUE;
}

void PrintChildren(HWND parent, int depth, HWND focus) {
  ChildWalk walk{parent, depth, focus};
  EnumChildWindows(parent, PrintChild, reinterpret_cast<LPARAM>(&walk));
}

struct TopWalk {
  int count;
};

BOOL CALLBACK PrintTop(HWND hwnd, LPARAM param) {
  if (!IsWindowVisible(hwnd)) return TRUE;
  auto* walk = reinterpret_cast<TopWalk*>(param);
  const auto exStyle = static_cast<unsigned long>(GetWindowLongPtrA(hwnd, GWL_EXSTYLE));
  std::printf("top n=%d hwnd=%p topmost=%d text=%s\n", ++walk->count, static_cast<void*>(hwnd),
              (exStyle & WS_EX_TOPMOST) ? 1 : 0, Escaped(TextOf(hwnd)).c_str());
  return TRUE;
}

int PrintZOrder(const char* pointText) {
  TopWalk walk{0};
  EnumWindows(PrintTop, reinterpret_cast<LPARAM>(&walk));
  POINT point{};
  if (std::sscanf(pointText, "%ld,%ld", &point.x, &point.y) != 2) return 2;
  HWND owner = GetAncestor(WindowFromPoint(point), GA_ROOT);
  std::printf("point x=%ld y=%ld hwnd=%p text=%s\n", point.x, point.y, static_cast<void*>(owner),
              owner != nullptr ? Escaped(TextOf(owner)).c_str() : "\"\"");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--zorder") return PrintZOrder(argv[2]);
  const char* caption = argc > 1 ? argv[1] : "Quarbelt Uninstaller";
  HWND window = FindWindowA(nullptr, caption);
  if (window == nullptr) {
    std::printf("no window captioned %s\n", Escaped(caption).c_str());
    return 1;
  }
  const auto style = static_cast<unsigned long>(GetWindowLongPtrA(window, GWL_STYLE));
  const auto exStyle = static_cast<unsigned long>(GetWindowLongPtrA(window, GWL_EXSTYLE));
  RECT rect{};
  GetWindowRect(window, &rect);
  RECT client{};
  GetClientRect(window, &client);
  char className[256] = {};
  GetClassNameA(window, className, sizeof className);
  DWORD_PTR answer = 0;
  const bool answers =
      SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer) != 0;
  std::printf(
      "window hwnd=%p style=0x%08lX exstyle=0x%08lX popup=%d caption=%d thickframe=%d sysmenu=%d "
      "topmost=%d toolwindow=%d appwindow=%d visible=%d enabled=%d rect=%s client=%ld,%ld text=%s "
      "class=%s answers=%d mirrored=%d\n",
      static_cast<void*>(window), style, exStyle, (style & WS_POPUP) ? 1 : 0,
      (style & WS_CAPTION) ? 1 : 0, (style & WS_THICKFRAME) ? 1 : 0, (style & WS_SYSMENU) ? 1 : 0,
      (exStyle & WS_EX_TOPMOST) ? 1 : 0, (exStyle & WS_EX_TOOLWINDOW) ? 1 : 0, (exStyle & WS_EX_APPWINDOW) ? 1 : 0,
      IsWindowVisible(window) ? 1 : 0, IsWindowEnabled(window) ? 1 : 0, RectText(rect).c_str(), client.right - client.left,
      client.bottom - client.top, Escaped(TextOf(window)).c_str(), Escaped(className).c_str(),
      answers ? 1 : 0, (exStyle & WS_EX_LAYOUTRTL) ? 1 : 0);
  PrintChildren(window, 1, FocusOf(window));
  return 0;
}
