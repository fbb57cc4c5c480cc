// Checks the program's window against the translation table, in the
// window's real fonts and sizes.
//
//   language_probe.exe texts TABLE TAG [MESSAGE]
//     Compares the window's title, button and Message box (as WM_GETTEXT
//     gives them, without the direction marks that a right-to-left window
//     puts into them: U+202B ... U+202C around each line, U+200E on both
//     sides of each left-to-right name) with TAG's
//     texts in TABLE; MESSAGE names the message expected (default: first).
//     One line each: "same title" or "differs title window=... table=...".
//     Then what the window draws them with: the fonts the program's own
//     font code (src/window/window_fonts.cpp) makes for TAG on this screen,
//     which measure uses too (a font is not asked across processes):
//       glyphs title|button|message: all  (or: N missing)  every character
//         of the control's text has a glyph in its font (GetGlyphIndicesW)
//       isolated title|button|message: N  left-to-right runs the window
//         put between left-to-right marks
//       heights title=N message=M  the two fonts' line heights (tmHeight)
//       fonts: title "FACE" height N weight N character set N, message ...
//         as the program's log names the fonts it made, for the scenario
//         to compare
//   language_probe.exe measure TABLE
//     Measures every text of every language of TABLE against the window's
//     controls, in the fonts the program makes for them at this screen's
//     DPI: a message must keep its own lines within the Message box (no
//     line broken, none cut off), the title and the button's caption must
//     fit on their one line. One line per text: "fits TAG NAME" or
//     "does not fit TAG NAME: why"; first "dpi N". Per language also
//     "heights TAG title=N message=M" (line heights) and "glyphs TAG all"
//     or "glyphs TAG N missing" (every character of its texts in the font
//     that draws it).
//
// TABLE is the translation table unpacked (translations.bin.plain): fields
// ended by NUL, the texts' names first, then per language its tags, ids,
// character set, direction, wizard name, name and texts. Exit code 1: no
// window or no table.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "flow/translations.h"
#include "window/window_fonts.h"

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
  bool rightToLeft = false;
  std::vector<std::string> texts;
};

constexpr int kHeadFields = 6;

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
  while (i + kHeadFields + table.names.size() <= fields.size()) {
    Language language;
    language.tag = fields[i].substr(0, fields[i].find(','));
    language.charset = std::atoi(fields[i + 2].c_str());
    language.rightToLeft = fields[i + 3] == "rtl";
    i += kHeadFields;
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

// The marks a right-to-left window puts into its texts: each line an
// embedding (U+202B ... U+202C), each left-to-right name between two
// left-to-right marks (U+200E).
constexpr wchar_t kLeftToRightMark = 0x200E;

bool IsDirectionMark(wchar_t c) { return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

std::wstring WithoutMarks(const std::wstring& text) {
  std::wstring out;
  for (const wchar_t c : text) {
    if (!IsDirectionMark(c)) out += c;
  }
  return out;
}

int MarkedRuns(const std::wstring& text) {
  int marks = 0;
  for (const wchar_t c : text) marks += c == kLeftToRightMark ? 1 : 0;
  return marks / 2;
}

// How many characters of text font has no glyph for (line feeds and the
// marks U+200E, U+200F and U+202A to U+202E are never drawn; any other
// mark, an isolate among them, is, and counts); -1 when it cannot be asked.
int MissingGlyphs(HDC dc, HFONT font, const std::wstring& text) {
  std::wstring drawn;
  for (const wchar_t c : text) {
    const bool mark = c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E);
    if (c != L'\n' && !mark) drawn += c;
  }
  if (drawn.empty()) return 0;
  const HGDIOBJ before = SelectObject(dc, font);
  std::vector<WORD> glyphs(drawn.size());
  const DWORD converted = GetGlyphIndicesW(dc, drawn.c_str(), static_cast<int>(drawn.size()), glyphs.data(),
                                           GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, before);
  if (converted == GDI_ERROR) return -1;
  int missing = 0;
  for (const WORD glyph : glyphs) missing += glyph == 0xFFFF ? 1 : 0;
  return missing;
}

int LineHeightOf(HDC dc, HFONT font) {
  const HGDIOBJ before = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, before);
  return metrics.tmHeight;
}

// The two fonts as the program makes them for a language on this screen
// (src/window/window_fonts.cpp, the program's own code).
struct LanguageFonts {
  tamsel::UniqueFont message;
  tamsel::UniqueFont title;
};

LanguageFonts FontsFor(HDC dc, const LOGFONTW& systemMessageFont, int dpi, int charset, const std::wstring& title,
                       const std::wstring& button, int titleWidth) {
  const auto u16 = [](const std::wstring& text) { return std::u16string(text.begin(), text.end()); };
  LanguageFonts fonts;
  fonts.message = tamsel::MakeMessageFont(dc, systemMessageFont, static_cast<unsigned>(charset), u16(title + button));
  if (!fonts.message) fonts.message.reset(CreateFontIndirectW(&systemMessageFont));
  fonts.title = tamsel::MakeTitleFont(dc, dpi, static_cast<unsigned>(charset), u16(title),
                                      systemMessageFont.lfFaceName, tamsel::LineHeight(dc, fonts.message.get()),
                                      titleWidth);
  return fonts;
}

int ClientWidth(HWND control) {
  RECT client{};
  GetClientRect(control, &client);
  return client.right - client.left;
}

// As the program's log names a font.
std::string Described(HFONT font) {
  const std::u16string text = tamsel::FontDescription(font);
  return Utf8(std::wstring(text.begin(), text.end()));
}

LOGFONTW SystemMessageFont() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  return metrics.lfMessageFont;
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
  HDC dc = GetDC(nullptr);
  // As the window has them, marks and all: the program chooses its fonts by them.
  const std::wstring title = TextOf(controls.label1);
  const std::wstring button = TextOf(controls.button);
  const LanguageFonts made =
      FontsFor(dc, SystemMessageFont(), GetDeviceCaps(dc, LOGPIXELSY), language->charset, title, button,
               ClientWidth(controls.label1));
  for (const auto& check : checks) {
    const std::size_t index = IndexOf(table, check.name);
    const std::string expected = index < language->texts.size() ? language->texts[index] : "";
    const std::wstring text = TextOf(check.control);
    const std::string shown = Utf8(WithoutMarks(text));
    if (shown == expected) {
      std::printf("same %s\n", check.what);
    } else {
      std::printf("differs %s window=%s table=%s\n", check.what, Escaped(shown).c_str(), Escaped(expected).c_str());
    }
    const int missing = MissingGlyphs(dc, check.control == controls.label1 ? made.title.get() : made.message.get(), text);
    if (missing == 0) {
      std::printf("glyphs %s: all\n", check.what);
    } else {
      std::printf("glyphs %s: %d missing\n", check.what, missing);
    }
    std::printf("isolated %s: %d\n", check.what, MarkedRuns(text));
  }
  std::printf("heights title=%d message=%d\n", LineHeightOf(dc, made.title.get()), LineHeightOf(dc, made.message.get()));
  std::printf("fonts: title %s, message %s\n", Described(made.title.get()).c_str(),
              Described(made.message.get()).c_str());
  ReleaseDC(nullptr, dc);
  return 0;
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

// Why text does not fit (empty: it fits). rightToLeft: text is marked as
// a right-to-left window marks it, and drawn as that window draws it.
std::string MeasureMessage(HDC dc, const RECT& client, const std::wstring& text, bool rightToLeft) {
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
            DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX | (rightToLeft ? DT_RTLREADING : 0));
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
  const LOGFONTW systemMessageFont = SystemMessageFont();
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  std::printf("dpi %d\n", dpi);
  RECT messageClient{}, labelClient{}, buttonClient{};
  GetClientRect(controls.message, &messageClient);
  GetClientRect(controls.label1, &labelClient);
  GetClientRect(controls.button, &buttonClient);
  // A button's caption keeps clear of its edges and of the focus rectangle.
  const int buttonMargin = MulDiv(4, dpi, 96);
  for (const Language& language : table.languages) {
    const std::wstring title = Wide(language.texts[IndexOf(table, "title")]);
    const std::wstring button = Wide(language.texts[IndexOf(table, "button")]);
    const LanguageFonts fonts =
        FontsFor(dc, systemMessageFont, dpi, language.charset, title, button, labelClient.right - labelClient.left);
    int missing = 0;
    std::string lacking;
    for (std::size_t i = 0; i < table.names.size(); ++i) {
      const std::string& name = table.names[i];
      // With the programs' names in it, and for a right-to-left language
      // marked as the window marks it (the program's own code).
      std::string shown = language.texts[i];
      const auto placeholder = shown.find("{programs}");
      if (placeholder != std::string::npos) shown.replace(placeholder, 10, kProgramsSample);
      if (language.rightToLeft) shown = tamsel::MarkedRightToLeft(shown);
      const std::wstring text = Wide(shown);
      HFONT font = name == "title" ? fonts.title.get() : fonts.message.get();
      const int none = MissingGlyphs(dc, font, text);
      missing += none < 0 ? 1 : none;
      if (none != 0) lacking += " " + name;
      const HGDIOBJ before = SelectObject(dc, font);
      std::string why;
      if (name == "title") {
        why = MeasureOneLine(dc, labelClient, text, DT_NOPREFIX, 0);
      } else if (name == "button") {
        why = MeasureOneLine(dc, buttonClient, text, 0, buttonMargin);
      } else {
        why = MeasureMessage(dc, messageClient, text, language.rightToLeft);
      }
      SelectObject(dc, before);
      if (why.empty()) {
        std::printf("fits %s %s\n", language.tag.c_str(), name.c_str());
      } else {
        std::printf("does not fit %s %s: %s\n", language.tag.c_str(), name.c_str(), why.c_str());
      }
    }
    std::printf("heights %s title=%d message=%d\n", language.tag.c_str(), LineHeightOf(dc, fonts.title.get()),
                LineHeightOf(dc, fonts.message.get()));
    std::printf("fonts %s: title %s, message %s\n", language.tag.c_str(), Described(fonts.title.get()).c_str(),
                Described(fonts.message.get()).c_str());
    if (missing == 0) {
      std::printf("glyphs %s all\n", language.tag.c_str());
    } else {
      std::printf("glyphs %s %d missing in%s\n", language.tag.c_str(), missing, lacking.c_str());
    }
  }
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
