#include "window/window_fonts.h"

#include <initializer_list>
#include <vector>

namespace tamsel {
namespace {

constexpr wchar_t kTitleFace[] = L"MS Sans Serif";
constexpr int kTitleTenthsOfPoint = 135;
constexpr int kTitleWeight = FW_BOLD;
constexpr int kTenthsOfPointPerInch = 720;
// Faces of MS Sans Serif's look that scale to every size, Windows' own
// (Microsoft Sans Serif has Latin, Greek, Cyrillic, Hebrew, Arabic and
// Thai; Tahoma the same and more).
constexpr const wchar_t* kScalableFaces[] = {L"Microsoft Sans Serif", L"Tahoma"};

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// What a font is asked to show: text without its line breaks. The
// direction marks stay: a font without a (blank) glyph for them would
// draw them as boxes where the renderer does not leave them out.
std::u16string Drawn(const std::u16string& text) {
  std::u16string drawn;
  for (const char16_t c : text) {
    if (c != u'\n' && c != u'\r') drawn += c;
  }
  return drawn;
}

// Whether two faces' names are the same, letter case aside (ASCII only,
// as the names of the faces this program asks for are).
bool SameFace(const wchar_t* a, const wchar_t* b) {
  const auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
  for (; *a != L'\0' && fold(*a) == fold(*b); ++a, ++b) {
  }
  return fold(*a) == fold(*b);
}

// A face's name as LOGFONTW holds it.
struct Face {
  wchar_t name[LF_FACESIZE];
};

int CALLBACK AddFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM faces) {
  auto* list = reinterpret_cast<std::vector<Face>*>(faces);
  // Only scalable faces, each once; "@" names the vertical forms of a CJK face.
  if ((type & TRUETYPE_FONTTYPE) == 0 || font->lfFaceName[0] == L'\0' || font->lfFaceName[0] == L'@') return 1;
  for (const Face& listed : *list) {
    if (SameFace(listed.name, font->lfFaceName)) return 1;
  }
  Face face;
  ::lstrcpynW(face.name, font->lfFaceName, LF_FACESIZE);
  list->push_back(face);
  return 1;
}

// What a face must have to be taken: every glyph of text; for the title,
// also its size (em pixels, within an eighth unless the font scales) and
// lines taller than tallerThan.
struct Wanted {
  HDC dc;
  const std::u16string& text;
  int em = 0;
  int tallerThan = 0;
};

bool Accepts(const Wanted& wanted, HFONT font);

// Makes base with each face of named in turn, then with each the system
// lists for base's character set (for DEFAULT_CHARSET, every face), and
// keeps the first that wanted accepts; null when none does.
UniqueFont FirstAccepted(const Wanted& wanted, LOGFONTW base, std::initializer_list<const wchar_t*> named) {
  for (const wchar_t* face : named) {
    ::lstrcpynW(base.lfFaceName, face, LF_FACESIZE);
    UniqueFont font(::CreateFontIndirectW(&base));
    if (font && Accepts(wanted, font.get())) return font;
  }
  LOGFONTW all = base;
  all.lfFaceName[0] = L'\0';
  std::vector<Face> listed;
  ::EnumFontFamiliesExW(wanted.dc, &all, &AddFace, reinterpret_cast<LPARAM>(&listed), 0);
  for (const Face& face : listed) {
    bool tried = false;
    for (const wchar_t* other : named) tried = tried || SameFace(other, face.name);
    if (tried) continue;
    ::lstrcpynW(base.lfFaceName, face.name, LF_FACESIZE);
    UniqueFont font(::CreateFontIndirectW(&base));
    if (font && Accepts(wanted, font.get())) return font;
  }
  return nullptr;
}

}  // namespace

bool HasEveryGlyph(HDC dc, HFONT font, const std::u16string& text) {
  const std::u16string drawn = Drawn(text);
  if (drawn.empty()) return true;
  const HGDIOBJ before = ::SelectObject(dc, font);
  std::u16string glyphs(drawn.size(), u'\0');
  const DWORD converted = ::GetGlyphIndicesW(dc, Wide(drawn), static_cast<int>(drawn.size()),
                                             reinterpret_cast<WORD*>(glyphs.data()), GGI_MARK_NONEXISTING_GLYPHS);
  ::SelectObject(dc, before);
  constexpr char16_t kMissingGlyph = 0xFFFF;
  return converted != GDI_ERROR && glyphs.find(kMissingGlyph) == std::u16string::npos;
}

std::u16string FontDescription(HFONT font) {
  LOGFONTW logical{};
  if (font == nullptr || ::GetObjectW(font, sizeof logical, &logical) != sizeof logical) return {};
  const auto number = [](long value) {
    std::u16string digits;
    const bool negative = value < 0;
    unsigned long rest = negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
      digits.insert(digits.begin(), static_cast<char16_t>(u'0' + rest % 10));
      rest /= 10;
    } while (rest != 0);
    return negative ? u"-" + digits : digits;
  };
  return u"\"" + std::u16string(reinterpret_cast<const char16_t*>(logical.lfFaceName)) + u"\" height " +
         number(logical.lfHeight) + u" weight " + number(logical.lfWeight) + u" character set " +
         number(logical.lfCharSet);
}

int LineHeight(HDC dc, HFONT font) {
  const HGDIOBJ before = ::SelectObject(dc, font);
  TEXTMETRICW metrics{};
  const BOOL asked = ::GetTextMetricsW(dc, &metrics);
  ::SelectObject(dc, before);
  return asked ? metrics.tmHeight : 0;
}

namespace {

bool Accepts(const Wanted& wanted, HFONT font) {
  if (wanted.em != 0) {
    const HGDIOBJ before = ::SelectObject(wanted.dc, font);
    TEXTMETRICW metrics{};
    const BOOL asked = ::GetTextMetricsW(wanted.dc, &metrics);
    ::SelectObject(wanted.dc, before);
    if (!asked || metrics.tmHeight <= wanted.tallerThan) return false;
    const bool scalable = (metrics.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0;
    const int em = metrics.tmHeight - metrics.tmInternalLeading;
    const int off = em > wanted.em ? em - wanted.em : wanted.em - em;
    if (!scalable && off * 8 > wanted.em) return false;
  }
  return HasEveryGlyph(wanted.dc, font, wanted.text);
}

}  // namespace

UniqueFont MakeMessageFont(HDC dc, const LOGFONTW& messageFont, unsigned charset, const std::u16string& sample) {
  const Wanted wanted{dc, sample};
  UniqueFont system(::CreateFontIndirectW(&messageFont));
  if (system && Accepts(wanted, system.get())) return system;
  LOGFONTW inScript = messageFont;
  inScript.lfCharSet = static_cast<BYTE>(charset);
  UniqueFont found = FirstAccepted(wanted, inScript, {messageFont.lfFaceName, kScalableFaces[0], kScalableFaces[1]});
  if (!found) return system;
  return found;
}

UniqueFont MakeTitleFont(HDC dc, int dpi, unsigned charset, const std::u16string& title, const wchar_t* messageFace,
                         int messageLineHeight) {
  const Wanted wanted{dc, title, ::MulDiv(kTitleTenthsOfPoint, dpi, kTenthsOfPointPerInch), messageLineHeight};
  LOGFONTW font{};
  font.lfHeight = -wanted.em;
  font.lfWeight = kTitleWeight;
  font.lfCharSet = static_cast<BYTE>(charset);
  UniqueFont found = FirstAccepted(wanted, font, {kTitleFace, kScalableFaces[0], kScalableFaces[1], messageFace});
  if (found) return found;
  ::lstrcpynW(font.lfFaceName, kTitleFace, LF_FACESIZE);
  return UniqueFont(::CreateFontIndirectW(&font));
}

}  // namespace tamsel
