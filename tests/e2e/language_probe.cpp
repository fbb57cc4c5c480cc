// Checks the program's window against the translation table, in the
// window's real fonts and sizes.
//
//   language_probe.exe texts TABLE TAG [MESSAGE]
//     Compares the window's title, button and Message box (as WM_GETTEXT
//     gives them) with TAG's texts in TABLE; MESSAGE names the message
//     expected (default: first). One line each: "same title" or
//     "differs title window=... table=...".
//   language_probe.exe measure TABLE
//     Measures every text of every language of TABLE against the window's
//     controls, in the fonts the program makes for them at this screen's
//     DPI: a message must keep its own lines within the Message box (no
//     line broken, none cut off), the title and the button's caption must
//     fit on their one line. One line per text: "fits TAG NAME" or
//     "does not fit TAG NAME: why"; first "dpi N".
//
// TABLE is the translation table unpacked (translations.bin.plain): fields
// ended by NUL, the texts' names first, then per language its tag, ids,
// character set, name and texts. Exit code 1: no window or no table.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr wchar_t kCaption[] = L"Quarbelt Uninstaller";
constexpr int kMessageId = 102;
constexpr int kLabel1Id = 103;
// The running programs' names as the window shows them at their longest:
// 40 characters of names and ", ...".
constexpr char kProgramsSample[] = "quarbelt.exe, qbtray.exe, qbsyncer.exe, ...";

struct Language {
  std::string tag;
  int charset = 0;
  std::vector<std::string> texts;
};

struct Table {
  std::vector<std::string> names;
  std::vector<Language> languages;
};

bool ReadTable(const char* path, Table& table) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> fields;
  std::string::size_type at = 0;
  while (at < bytes.size()) {
    const auto end = bytes.find('\0', at);
    if (end == std::string::npos) break;
    fields.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  std::size_t i = 0;
  while (i < fields.size() && !fields[i].empty()) table.names.push_back(fields[i++]);
  ++i;
  while (i + 4 + table.names.size() <= fields.size()) {
    Language language;
    language.tag = fields[i];
    language.charset = std::atoi(fields[i + 2].c_str());
    i += 4;
    for (std::size_t n = 0; n < table.names.size(); ++n) language.texts.push_back(fields[i++]);
    table.languages.push_back(language);
  }
  return !table.languages.empty();
}

std::wstring Wide(const std::string& text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string Utf8(const std::wstring& text) {
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr, nullptr);
  return bytes;
}

std::string Escaped(const std::string& bytes) {
  std::string out = "\"";
  for (const unsigned char c : bytes) {
    if (c == '\n') {
      out += "\\n";
    } else if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out + "\"";
}

std::wstring TextOf(HWND hwnd) {
  DWORD_PTR length = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 2000, &length);
  std::wstring buffer(length + 2, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()), SMTO_ABORTIFHUNG,
                      2000, &copied);
  buffer.resize(copied);
  return buffer;
}

struct Controls {
  HWND message = nullptr;
  HWND label1 = nullptr;
  HWND button = nullptr;
};

BOOL CALLBACK FindControl(HWND hwnd, LPARAM param) {
  auto* controls = reinterpret_cast<Controls*>(param);
  switch (GetDlgCtrlID(hwnd)) {
    case kMessageId: controls->message = hwnd; break;
    case kLabel1Id: controls->label1 = hwnd; break;
    case IDOK: controls->button = hwnd; break;
    default: break;
  }
  return TRUE;
}

std::size_t IndexOf(const Table& table, const std::string& name) {
  for (std::size_t i = 0; i < table.names.size(); ++i) {
    if (table.names[i] == name) return i;
  }
  return table.names.size();
}

int CompareTexts(const Table& table, const Controls& controls, const std::string& tag, const std::string& message) {
  const Language* language = nullptr;
  for (const Language& l : table.languages) {
    if (l.tag == tag) language = &l;
  }
  if (language == nullptr) return 1;
  const struct {
    const char* what;
    HWND control;
    std::string name;
  } checks[] = {{"title", controls.label1, "title"}, {"button", controls.button, "button"},
                {"message", controls.message, message}};
  for (const auto& check : checks) {
    const std::size_t index = IndexOf(table, check.name);
    const std::string expected = index < language->texts.size() ? language->texts[index] : "";
    const std::string shown = Utf8(TextOf(check.control));
    if (shown == expected) {
      std::printf("same %s\n", check.what);
    } else {
      std::printf("differs %s window=%s table=%s\n", check.what, Escaped(shown).c_str(), Escaped(expected).c_str());
    }
  }
  return 0;
}

// The fonts as the program makes them (src/window/main_window.cpp).
struct Fonts {
  LOGFONTW message{};
  int dpi = 96;
};

HFONT TitleFont(const Fonts& fonts, int charset, const std::wstring& title, HDC dc) {
  LOGFONTW font{};
  font.lfHeight = -MulDiv(135, fonts.dpi, 720);
  font.lfWeight = FW_BOLD;
  font.lfCharSet = static_cast<BYTE>(charset);
  lstrcpynW(font.lfFaceName, L"MS Sans Serif", LF_FACESIZE);
  HFONT made = CreateFontIndirectW(&font);
  const HGDIOBJ before = SelectObject(dc, made);
  std::vector<WORD> glyphs(title.size());
  GetGlyphIndicesW(dc, title.c_str(), static_cast<int>(title.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, before);
  for (const WORD glyph : glyphs) {
    if (glyph == 0xFFFF) {
      DeleteObject(made);
      lstrcpynW(font.lfFaceName, fonts.message.lfFaceName, LF_FACESIZE);
      font.lfCharSet = DEFAULT_CHARSET;
      return CreateFontIndirectW(&font);
    }
  }
  return made;
}

std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines;
  std::wstring::size_type at = 0;
  for (;;) {
    const auto end = text.find(L'\n', at);
    lines.push_back(text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at));
    if (end == std::wstring::npos) return lines;
    at = end + 1;
  }
}

std::wstring WithPrograms(std::wstring text) {
  const std::wstring placeholder = L"{programs}";
  const auto at = text.find(placeholder);
  if (at != std::wstring::npos) text.replace(at, placeholder.size(), Wide(kProgramsSample));
  return text;
}

// Why text does not fit (empty: it fits).
std::string MeasureMessage(HDC dc, const RECT& client, const std::wstring& text) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const auto lines = Lines(text);
  const LONG width = client.right - client.left;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    SIZE size{};
    GetTextExtentPoint32W(dc, lines[n].c_str(), static_cast<int>(lines[n].size()), &size);
    if (size.cx > width) {
      return "line " + std::to_string(n + 1) + " is " + std::to_string(size.cx) + " pixels wide, the box " +
             std::to_string(width);
    }
  }
  RECT drawn = client;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &drawn,
            DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  const LONG height = drawn.bottom - drawn.top;
  const LONG expected = static_cast<LONG>(lines.size()) * metrics.tmHeight;
  if (height != expected) return std::to_string(height / metrics.tmHeight) + " lines drawn, not " + std::to_string(lines.size());
  if (height > client.bottom - client.top) {
    return std::to_string(height) + " pixels high, the box " + std::to_string(client.bottom - client.top);
  }
  return "";
}

std::string MeasureOneLine(HDC dc, const RECT& client, const std::wstring& text, UINT prefix, int margin) {
  RECT drawn{0, 0, 0, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &drawn, DT_CALCRECT | DT_SINGLELINE | prefix);
  const LONG room = client.right - client.left - 2 * margin;
  if (drawn.right - drawn.left > room) {
    return std::to_string(drawn.right - drawn.left) + " pixels wide, room for " + std::to_string(room);
  }
  if (drawn.bottom - drawn.top > client.bottom - client.top) {
    return std::to_string(drawn.bottom - drawn.top) + " pixels high, room for " +
           std::to_string(client.bottom - client.top);
  }
  return "";
}

int Measure(const Table& table, const Controls& controls) {
  Fonts fonts;
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  fonts.message = metrics.lfMessageFont;
  HDC dc = GetDC(nullptr);
  fonts.dpi = GetDeviceCaps(dc, LOGPIXELSY);
  std::printf("dpi %d\n", fonts.dpi);
  HFONT systemMessageFont = CreateFontIndirectW(&fonts.message);
  RECT messageClient{}, labelClient{}, buttonClient{};
  GetClientRect(controls.message, &messageClient);
  GetClientRect(controls.label1, &labelClient);
  GetClientRect(controls.button, &buttonClient);
  // A button's caption keeps clear of its edges and of the focus rectangle.
  const int buttonMargin = MulDiv(4, fonts.dpi, 96);
  for (const Language& language : table.languages) {
    // The program asks for its message font in the language's character
    // set when the system's lacks a glyph of the title or the button.
    const std::wstring script = Wide(language.texts[IndexOf(table, "title")] + language.texts[IndexOf(table, "button")]);
    std::vector<WORD> glyphs(script.size());
    const HGDIOBJ chosen = SelectObject(dc, systemMessageFont);
    GetGlyphIndicesW(dc, script.c_str(), static_cast<int>(script.size()), glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, chosen);
    HFONT messageFont = systemMessageFont;
    for (const WORD glyph : glyphs) {
      if (glyph == 0xFFFF) messageFont = nullptr;
    }
    LOGFONTW inScript = fonts.message;
    inScript.lfCharSet = static_cast<BYTE>(language.charset);
    if (messageFont == nullptr) messageFont = CreateFontIndirectW(&inScript);
    for (std::size_t i = 0; i < table.names.size(); ++i) {
      const std::string& name = table.names[i];
      const std::wstring text = WithPrograms(Wide(language.texts[i]));
      std::string why;
      if (name == "title") {
        HFONT title = TitleFont(fonts, language.charset, text, dc);
        const HGDIOBJ before = SelectObject(dc, title);
        why = MeasureOneLine(dc, labelClient, text, DT_NOPREFIX, 0);
        SelectObject(dc, before);
        DeleteObject(title);
      } else {
        const HGDIOBJ before = SelectObject(dc, messageFont);
        why = name == "button" ? MeasureOneLine(dc, buttonClient, text, 0, buttonMargin)
                               : MeasureMessage(dc, messageClient, text);
        SelectObject(dc, before);
      }
      if (why.empty()) {
        std::printf("fits %s %s\n", language.tag.c_str(), name.c_str());
      } else {
        std::printf("does not fit %s %s: %s\n", language.tag.c_str(), name.c_str(), why.c_str());
      }
    }
    if (messageFont != systemMessageFont) DeleteObject(messageFont);
  }
  DeleteObject(systemMessageFont);
  ReleaseDC(nullptr, dc);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: language_probe.exe texts TABLE TAG [MESSAGE] | measure TABLE\n");
    return 2;
  }
  Table table;
  if (!ReadTable(argv[2], table)) {
    std::printf("no table at %s\n", argv[2]);
    return 1;
  }
  HWND window = FindWindowW(nullptr, kCaption);
  if (window == nullptr) {
    std::printf("no window\n");
    return 1;
  }
  Controls controls;
  EnumChildWindows(window, FindControl, reinterpret_cast<LPARAM>(&controls));
  if (controls.message == nullptr || controls.label1 == nullptr || controls.button == nullptr) {
    std::printf("the window lacks a control\n");
    return 1;
  }
  const std::string mode = argv[1];
  if (mode == "texts" && argc >= 4) return CompareTexts(table, controls, argv[3], argc >= 5 ? argv[4] : "first");
  if (mode == "measure") return Measure(table, controls);
  return 2;
}
