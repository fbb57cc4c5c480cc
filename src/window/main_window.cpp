#include "window/main_window.h"

#include <string_view>
#include <vector>

#include "flow/frm_tamsel.h"
#include "flow/translations.h"
#include "platform/utf16.h"
#include "window/window_fonts.h"

namespace tamsel {

namespace {

// Sizes and places in twips, as the window was designed; converted to pixels
// with the screen's real DPI (15 twips a pixel at 96 dpi). The controls'
// places are relative to Frame1.
constexpr int kTwipsPerInch = 1440;

struct TwipsRect {
  int left;
  int top;
  int width;
  int height;
};

// 5025 x 2490 twips: 335 x 166 pixels at 96 dpi, the whole window.
constexpr TwipsRect kFormTwips{0, 0, 5025, 2490};
// Leaves 30 twips (2 pixels) of the window's blue showing on every side.
constexpr TwipsRect kFrame1Twips{30, 30, 4965, 2430};
constexpr TwipsRect kPicture1Twips{75, 60, 480, 465};
constexpr TwipsRect kCmdOkTwips{1920, 1920, 1125, 435};
constexpr TwipsRect kMessageTwips{240, 795, 4485, 1065};
constexpr TwipsRect kLabel1Twips{1800, 375, 3015, 360};

constexpr wchar_t kFormClassName[] = L"TamselForm";
constexpr wchar_t kFrameClassName[] = L"TamselFrame";
// The same in every language: scripts that drive setups find the window by it.
constexpr wchar_t kFormCaption[] = L"Quarbelt Uninstaller";

// Resources, by the names tamsel.rc gives them.
constexpr wchar_t kAppIconName[] = L"APPICON";
constexpr wchar_t kPicture1IconName[] = L"PICTURE1";
constexpr int kPicture1IconSize = 32;

// Pure blue, the window's background around Frame1.
constexpr COLORREF kFormBackColour = RGB(0, 0, 255);

// Control ids. The button has the dialog manager's OK id, so Enter presses it
// through IsDialogMessage wherever the focus is.
constexpr int kFrame1Id = 100;
constexpr int kPicture1Id = 101;
constexpr int kCmdOkId = IDOK;
constexpr int kMessageId = 102;
constexpr int kLabel1Id = 103;

int TwipsToPixels(int twips, int dpi) { return ::MulDiv(twips, dpi, kTwipsPerInch); }

// A UTF-16 text as the W functions take it (wchar_t is 16 bits on Windows).
const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// Whether a line's characters are drawn one beside the other, each at its
// own advance, with nothing to shape or reorder: no script from Hebrew to
// Mongolian (U+0590 to U+18AF, Georgian and Hangul's jamo among them, for
// simplicity) and no direction mark.
bool IsPlainLine(std::u16string_view line) {
  for (const char16_t c : line) {
    if (c >= 0x0590 && c < 0x18B0) return false;
    if (c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) return false;
  }
  return true;
}

int TextWidth(HDC dc, std::u16string_view text) {
  SIZE size{};
  ::GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.data()), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Draws a plain line centred in [left, right) at y, each character at the
// advance GDI measures for it: drawn without them, a renderer that places
// glyphs at finer advances than it measures (Wine) draws the line narrower
// than measured, and a line centred by its measure sits left of centre.
void DrawPlainLineCentred(HDC dc, const RECT& box, int y, std::u16string_view line) {
  const int count = static_cast<int>(line.size());
  std::vector<INT> ends(line.size());
  SIZE size{};
  ::GetTextExtentExPointW(dc, reinterpret_cast<const wchar_t*>(line.data()), count, 0, nullptr, ends.data(), &size);
  std::vector<INT> advances(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) advances[i] = ends[i] - (i == 0 ? 0 : ends[i - 1]);
  const int room = static_cast<int>(box.right - box.left);
  const int x = static_cast<int>(box.left) + (size.cx < room ? (room - static_cast<int>(size.cx)) / 2 : 0);
  ::ExtTextOutW(dc, x, y, ETO_CLIPPED, &box, reinterpret_cast<const wchar_t*>(line.data()), static_cast<UINT>(count),
                advances.data());
}

// Message's text, as a centred static shows it: line by line from the top,
// each centred; a line too wide for the box breaks between words. Plain
// lines are placed by their measure (DrawPlainLineCentred); others
// (scripts that are shaped or reordered) are left to DrawText, in
// right-to-left reading order for a right-to-left language.
void DrawMessage(HDC dc, const RECT& box, std::u16string_view text, bool rightToLeft) {
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  const int room = static_cast<int>(box.right - box.left);
  int y = static_cast<int>(box.top);
  while (y < box.bottom) {
    const std::size_t end = text.find(u'\n');
    std::u16string_view line = text.substr(0, end);
    if (rightToLeft || !IsPlainLine(line)) {
      RECT rest{box.left, y, box.right, box.bottom};
      const UINT format = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | (rightToLeft ? DT_RTLREADING : 0);
      RECT needed = rest;
      ::DrawTextW(dc, reinterpret_cast<const wchar_t*>(line.data()), static_cast<int>(line.size()), &needed,
                  format | DT_CALCRECT);
      ::DrawTextW(dc, reinterpret_cast<const wchar_t*>(line.data()), static_cast<int>(line.size()), &rest, format);
      y += line.empty() ? metrics.tmHeight : static_cast<int>(needed.bottom - needed.top);
    } else {
      do {
        // The longest run of whole words that fits, or one word alone.
        std::size_t take = line.size();
        while (TextWidth(dc, line.substr(0, take)) > room) {
          const std::size_t space = line.substr(0, take).rfind(u' ');
          if (space == std::u16string_view::npos || space == 0) break;
          take = space;
        }
        DrawPlainLineCentred(dc, box, y, line.substr(0, take));
        y += metrics.tmHeight;
        line.remove_prefix(take);
        while (!line.empty() && line.front() == u' ') line.remove_prefix(1);
      } while (!line.empty() && y < box.bottom);
    }
    if (end == std::u16string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// Frame1 holds the other controls, so their notifications and colour
// questions reach it first; it hands them on to the window, which is where
// the program answers them. WS_EX_CONTROLPARENT lets the dialog keys reach
// the controls inside it.
LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_DRAWITEM:
      return ::SendMessageW(::GetParent(frame), message, wParam, lParam);
    default:
      return ::DefWindowProcW(frame, message, wParam, lParam);
  }
}

}  // namespace

MainWindow::MainWindow(HINSTANCE instance)
    : instance_(instance),
      title_(Utf8ToUtf16(English().Text(TextId::kTitle))),
      button_(Utf8ToUtf16(English().Text(TextId::kButton))) {}

// A right-to-left language's texts read from the right and keep their
// left-to-right names whole and in place (MarkedRightToLeft), also where a
// control does not pass its WS_EX_RTLREADING on to the drawing; the
// caption stays as it is.
void MainWindow::SetWindowTexts(std::string_view title, std::string_view button, unsigned titleCharset,
                                bool rightToLeft) {
  rightToLeft_ = rightToLeft;
  title_ = Utf8ToUtf16(title);
  button_ = Utf8ToUtf16(button);
  if (rightToLeft) {
    title_ = Utf8ToUtf16(MarkedRightToLeft(title));
    button_ = Utf8ToUtf16(MarkedRightToLeft(button));
  }
  titleCharset_ = titleCharset;
}

MainWindow::~MainWindow() {
  if (window_ != nullptr) ::DestroyWindow(window_);
}

void MainWindow::Attach(FrmTamsel& frm) { frm_ = &frm; }

bool MainWindow::Load() {
  if (!RegisterWindowClasses() || !CreateForm()) return false;
  if (frm_ != nullptr) frm_->Form_Load();
  return true;
}

// "title "MS Sans Serif" height -18 weight 700 character set 0, message ...".
std::string MainWindow::FontsInUse() const {
  if (label1_ == nullptr) return {};
  return Utf16ToUtf8(u"title " + FontDescription(label1Font_.get()) + u", message " + FontDescription(uiFont_));
}

WindowHandle MainWindow::Handle() const { return reinterpret_cast<WindowHandle>(window_); }

void MainWindow::SetMessageCaption(const std::string& text) {
  if (message_ == nullptr) return;
  const std::u16string shown = Utf8ToUtf16(rightToLeft_ ? MarkedRightToLeft(text) : text);
  ::SetWindowTextW(message_, Wide(shown));
  // An owner-drawn static is drawn again only when asked.
  ::InvalidateRect(message_, nullptr, TRUE);
}

void MainWindow::Show() {
  // Centred on the screen. This runs after the load handler, which put the
  // window at the screen's top left while making it topmost; the centre is
  // where it stands.
  RECT bounds{};
  ::GetWindowRect(window_, &bounds);
  const int width = bounds.right - bounds.left;
  const int height = bounds.bottom - bounds.top;
  const int left = (::GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (::GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  ::SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(window_, SW_SHOWNORMAL);
  ::UpdateWindow(window_);
  ::SetFocus(cmdOk_);
}

// A disabled button also makes the window refuse to be closed (see
// OnClose): the program is waiting and ends by itself.
void MainWindow::EnableButton(bool enabled) {
  if (cmdOk_ == nullptr) return;
  ::EnableWindow(cmdOk_, enabled ? TRUE : FALSE);
  // A disabled button loses the focus; the window takes it, so that the
  // keys still reach it (where Alt+F4 is refused) rather than no one.
  if (!enabled && ::GetActiveWindow() == window_) ::SetFocus(window_);
}

bool MainWindow::ButtonEnabled() const {
  return cmdOk_ != nullptr && ::IsWindowEnabled(cmdOk_) != FALSE;
}

// Owned by the window once it exists. Before (a bad argument, /?) the box
// stands alone, brought to the front and kept above other windows as the
// window itself would be.
void MainWindow::ShowMessageBox(const std::string& text, bool error) {
  UINT style = MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION);
  if (window_ == nullptr) style |= MB_SETFOREGROUND | MB_TOPMOST;
  ::MessageBoxW(window_, Wide(Utf8ToUtf16(text)), kFormCaption, style);
}

// Also without a window: with /silent none is ever created.
void MainWindow::EndProgram(unsigned exitCode) {
  if (window_ != nullptr) ::DestroyWindow(window_);
  ::ExitProcess(exitCode);
}

// The window's class and Frame1's; registered once, by Load.
bool MainWindow::RegisterWindowClasses() {
  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  form.lpfnWndProc = &MainWindow::WindowProc;
  form.hInstance = instance_;
  form.hIcon = static_cast<HICON>(
      ::LoadImageW(instance_, kAppIconName, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  form.hIconSm = static_cast<HICON>(::LoadImageW(instance_, kAppIconName, IMAGE_ICON,
                                                 ::GetSystemMetrics(SM_CXSMICON),
                                                 ::GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  form.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // The class owns this brush; Windows deletes it with the class.
  form.hbrBackground = ::CreateSolidBrush(kFormBackColour);
  form.lpszClassName = kFormClassName;
  if (::RegisterClassExW(&form) == 0) return false;

  WNDCLASSEXW frame{};
  frame.cbSize = sizeof frame;
  frame.lpfnWndProc = &FrameProc;
  frame.hInstance = instance_;
  frame.hCursor = form.hCursor;
  // A frame shows the button-face colour, like the dialog it stands for.
  frame.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  frame.lpszClassName = kFrameClassName;
  return ::RegisterClassExW(&frame) != 0;
}

bool MainWindow::CreateForm() {
  HDC screen = ::GetDC(nullptr);
  if (screen != nullptr) {
    dpiX_ = ::GetDeviceCaps(screen, LOGPIXELSX);
    dpiY_ = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
  }

  // Borderless popup: no caption, so it cannot be moved, and no sizing
  // border. A tool window that is not an app window has no taskbar button.
  // Created hidden; Show makes it visible. A right-to-left language's
  // window is mirrored as Windows mirrors such a program: its children
  // inherit the layout, whose x runs from the right edge, so the places
  // below stay as they are and the picture and title stand on the right.
  const DWORD mirrored = rightToLeft_ ? WS_EX_LAYOUTRTL : 0;
  const HWND created = ::CreateWindowExW(
      WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT | mirrored, kFormClassName, kFormCaption,
      WS_POPUP | WS_CLIPCHILDREN, 0, 0, TwipsToPixels(kFormTwips.width, dpiX_),
      TwipsToPixels(kFormTwips.height, dpiY_), nullptr, nullptr, instance_, this);
  return created != nullptr;
}

HWND MainWindow::AddControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style,
                            int left, int top, int width, int height, int id) {
  // A right-to-left language's texts read from the right.
  const DWORD reading = rightToLeft_ ? WS_EX_RTLREADING : 0;
  const HWND control = ::CreateWindowExW(
      reading, className, text, WS_CHILD | WS_VISIBLE | style, TwipsToPixels(left, dpiX_),
      TwipsToPixels(top, dpiY_), TwipsToPixels(width, dpiX_), TwipsToPixels(height, dpiY_),
      parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
  if (control != nullptr) {
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont_), FALSE);
  }
  return control;
}

LRESULT CALLBACK MainWindow::WindowProc(HWND window, UINT message, WPARAM wParam,
                                        LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->window_ = window;
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  return self->HandleMessage(message, wParam, lParam);
}

LRESULT MainWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return OnCreate() ? 0 : -1;
    case WM_COMMAND:
      OnCommand(LOWORD(wParam), HIWORD(wParam));
      return 0;
    case WM_CTLCOLORSTATIC:
      return OnCtlColorStatic(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_DRAWITEM:
      return OnDrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) ? TRUE : FALSE;
    case WM_SETFOCUS:
      OnSetFocus();
      return 0;
    case WM_SYSCOMMAND:
      if (OnSysCommand(wParam)) return 0;
      return ::DefWindowProcW(window_, message, wParam, lParam);
    case WM_CLOSE:
      if (OnClose()) return 0;
      return ::DefWindowProcW(window_, message, wParam, lParam);
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_NCDESTROY: {
      const LRESULT result = ::DefWindowProcW(window_, message, wParam, lParam);
      OnNcDestroy();
      return result;
    }
    default:
      return ::DefWindowProcW(window_, message, wParam, lParam);
  }
}

// Builds the controls, in this order, which is also the tab order: Frame1,
// the window's only child, then inside it Picture1, cmdOK, Message, Label1.
// A control that cannot be made fails the window's creation.
bool MainWindow::OnCreate() {
  MakeFonts();

  const TwipsRect& f = kFrame1Twips;
  frame1_ = ::CreateWindowExW(WS_EX_CONTROLPARENT, kFrameClassName, L"",
                              WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                              TwipsToPixels(f.left, dpiX_), TwipsToPixels(f.top, dpiY_),
                              TwipsToPixels(f.width, dpiX_), TwipsToPixels(f.height, dpiY_),
                              window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFrame1Id)),
                              instance_, nullptr);
  if (frame1_ == nullptr) return false;

  const TwipsRect& p = kPicture1Twips;
  picture1_ = AddControl(frame1_, L"STATIC", L"", SS_ICON, p.left, p.top, p.width, p.height,
                         kPicture1Id);
  if (picture1_ == nullptr) return false;
  // The 32 x 32 image itself, not one scaled to the system's icon size. A
  // static fits itself to a new icon; it is put back to its own size after.
  picture_.reset(static_cast<HICON>(::LoadImageW(instance_, kPicture1IconName, IMAGE_ICON,
                                                 kPicture1IconSize, kPicture1IconSize,
                                                 LR_DEFAULTCOLOR)));
  ::SendMessageW(picture1_, STM_SETICON, reinterpret_cast<WPARAM>(picture_.get()), 0);
  ::SetWindowPos(picture1_, nullptr, 0, 0, TwipsToPixels(p.width, dpiX_),
                 TwipsToPixels(p.height, dpiY_), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  const TwipsRect& b = kCmdOkTwips;
  cmdOk_ = AddControl(frame1_, L"BUTTON", Wide(button_), WS_TABSTOP | BS_DEFPUSHBUTTON, b.left,
                      b.top, b.width, b.height, kCmdOkId);
  if (cmdOk_ == nullptr) return false;

  // Empty until the program writes its first message; the text holds bare
  // line feeds, which a static draws as line breaks.
  const TwipsRect& m = kMessageTwips;
  // Drawn by the window (OnDrawItem), centred line by line as a centred
  // static would be; the static keeps the text.
  message_ = AddControl(frame1_, L"STATIC", L"", SS_OWNERDRAW | WS_BORDER, m.left,
                        m.top, m.width, m.height, kMessageId);
  if (message_ == nullptr) return false;

  const TwipsRect& l = kLabel1Twips;
  label1_ = AddControl(frame1_, L"STATIC", Wide(title_), SS_LEFTNOWORDWRAP | SS_NOPREFIX,
                       l.left, l.top, l.width, l.height, kLabel1Id);
  if (label1_ == nullptr) return false;
  if (label1Font_) {
    ::SendMessageW(label1_, WM_SETFONT, reinterpret_cast<WPARAM>(label1Font_.get()), FALSE);
  }
  return true;
}

// The message font is the system's, or one at its size with the
// language's glyphs; the title's is MS Sans Serif where that renders at its
// size with the title's glyphs, else one of the same look that does, and
// taller than the message's lines.
void MainWindow::MakeFonts() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  const bool asked = ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) != FALSE;
  HDC screen = ::GetDC(nullptr);
  if (asked && screen != nullptr) {
    ownedUiFont_ = MakeMessageFont(screen, metrics.lfMessageFont, titleCharset_, title_ + button_);
  }
  uiFont_ = ownedUiFont_ ? ownedUiFont_.get() : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  if (screen != nullptr) {
    label1Font_ = MakeTitleFont(screen, dpiY_, titleCharset_, title_, asked ? metrics.lfMessageFont.lfFaceName : L"",
                                LineHeight(screen, uiFont_), TwipsToPixels(kLabel1Twips.width, dpiX_));
    ::ReleaseDC(nullptr, screen);
  }
}

// The button's click is the program's one event after start-up. Escape and
// other commands do nothing.
void MainWindow::OnCommand(int id, int code) {
  if (id == kCmdOkId && code == BN_CLICKED && frm_ != nullptr) frm_->cmdOK_Click();
}

// Message: the window colour, its text in the window-text colour and its
// own font, centred line by line (DrawMessage).
bool MainWindow::OnDrawItem(const DRAWITEMSTRUCT& item) {
  if (item.hwndItem != message_ || message_ == nullptr) return false;
  ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(COLOR_WINDOW));
  const int length = ::GetWindowTextLengthW(message_);
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  text.resize(static_cast<std::size_t>(
      ::GetWindowTextW(message_, reinterpret_cast<wchar_t*>(text.data()), length + 1)));
  const HGDIOBJ before = ::SelectObject(item.hDC, uiFont_);
  ::SetTextColor(item.hDC, ::GetSysColor(COLOR_WINDOWTEXT));
  ::SetBkMode(item.hDC, TRANSPARENT);
  DrawMessage(item.hDC, item.rcItem, text, rightToLeft_);
  ::SelectObject(item.hDC, before);
  return true;
}

// Message is window-coloured; the other statics (Label1, Picture1) show the
// frame's button-face colour. All text is in the window-text colour.
LRESULT MainWindow::OnCtlColorStatic(HDC dc, HWND control) {
  const int back = control == message_ ? COLOR_WINDOW : COLOR_BTNFACE;
  ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
  ::SetBkColor(dc, ::GetSysColor(back));
  return reinterpret_cast<LRESULT>(::GetSysColorBrush(back));
}

// The button is the only control that takes the focus; whenever the window
// gets it, the button gets it, unless it is disabled.
void MainWindow::OnSetFocus() {
  if (ButtonEnabled()) ::SetFocus(cmdOk_);
}

// The window has no caption, border or system menu, so the user has no
// handle to move, size, minimize or maximize it with; these commands, should
// they come from elsewhere, are refused as well, and so is closing while the
// button is disabled. Answers whether the command was taken here; all others
// (closing among them, otherwise) go on as usual.
bool MainWindow::OnSysCommand(WPARAM command) {
  // The low four bits of the command are Windows' own.
  switch (command & 0xFFF0) {
    case SC_MOVE:
    case SC_SIZE:
    case SC_MINIMIZE:
    case SC_MAXIMIZE:
      return true;
    case SC_CLOSE:
      return OnClose();
    default:
      return false;
  }
}

// While the button is disabled the program waits for the uninstaller and
// ends by itself when it is done; a close (Alt+F4, a close message from
// elsewhere) is refused then. Answers whether it was refused.
bool MainWindow::OnClose() { return cmdOk_ != nullptr && !ButtonEnabled(); }

// Closed without the button, the message loop ends and with it the program.
// (After EndProgram the process ends before the loop sees the quit.)
void MainWindow::OnDestroy() { ::PostQuitMessage(static_cast<int>(Number(ExitCode::kClosedOtherwise))); }

// The window is gone; nothing refers to it any more.
void MainWindow::OnNcDestroy() {
  ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  window_ = frame1_ = picture1_ = cmdOk_ = message_ = label1_ = nullptr;
}

}  // namespace tamsel
