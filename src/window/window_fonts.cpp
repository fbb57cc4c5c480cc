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

// What a font is asked to show: text without its line breaks and without
// the marks of the bidirectional algorithm's first version (U+200E,
// U+200F, U+202A to U+202E), which every renderer takes as formatting and
// never draws, whatever the font has for them.
std::u16string Drawn(const std::u16string& text) {
  std::u16string drawn;
  for (const char16_t c : text) {
    const bool mark = c == u'\x200E' || c == u'\x200F' || (c >= u'\x202A' && c <= u'\x202E');
    if (c != u'\n' && c != u'\r' && !mark) drawn += c;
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
// keeps the first that wanted accepts, or with narrowest the one of them
// all that draws wanted's text the narrowest; null when none is accepted.
UniqueFont ChooseFace(const Wanted& wanted, LOGFONTW base, std::initializer_list<const wchar_t*> named,
                      bool narrowest) {
  UniqueFont chosen;
  LONG chosenWidth = 0;
  // Whether the search ends with this face.
  const auto consider = [&](const wchar_t* face) {
    ::lstrcpynW(base.lfFaceName, face, LF_FACESIZE);
    UniqueFont font(::CreateFontIndirectW(&base));
    if (!font || !Accepts(wanted, font.get())) return false;
    if (!narrowest) {
      chosen = std::move(font);
      return true;
    }
    const HGDIOBJ before = ::SelectObject(wanted.dc, font.get());
    SIZE size{};
    ::GetTextExtentPoint32W(wanted.dc, Wide(wanted.text), static_cast<int>(wanted.text.size()), &size);
    ::SelectObject(wanted.dc, before);
    if (!chosen || size.cx < chosenWidth) {
      chosen = std::move(font);
      chosenWidth = size.cx;
    }
    return false;
  };
  for (const wchar_t* face : named) {
    if (consider(face)) return chosen;
  }
  LOGFONTW all = base;
  all.lfFaceName[0] = L'\0';
  std::vector<Face> listed;
  ::EnumFontFamiliesExW(wanted.dc, &all, &AddFace, reinterpret_cast<LPARAM>(&listed), 0);
  for (const Face& face : listed) {
    bool tried = false;
    for (const wchar_t* other : named) tried = tried || SameFace(other, face.name);
    if (!tried && consider(face.name)) break;
  }
  return chosen;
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
  // The same face in the language's character set, which Windows maps to
  // a face of the script's (a Japanese one for 128)...
  UniqueFont found(::CreateFontIndirectW(&inScript));
  if (found && Accepts(wanted, found.get())) return found;
  // ... or, for a script without one of its own (Armenian, Tamil) or that
  // the mapping misses, of the faces that have it the narrowest: the
  // window's lines have a fixed room.
  found = ChooseFace(wanted, inScript, {kScalableFaces[0], kScalableFaces[1]}, true);
  if (!found) return system;
  return found;
}

UniqueFont MakeTitleFont(HDC dc, int dpi, unsigned charset, const std::u16string& title, const wchar_t* messageFace,
                         int messageLineHeight, int width) {
  LOGFONTW font{};
  font.lfCharSet = static_cast<BYTE>(charset);
  UniqueFont best;
  // 13.5 points, then a point less at a time while the title is too wide.
  for (int tenths = kTitleTenthsOfPoint; tenths > 0; tenths -= 10) {
    const Wanted wanted{dc, title, ::MulDiv(tenths, dpi, kTenthsOfPointPerInch), messageLineHeight};
    font.lfHeight = -wanted.em;
    // Bold; else, for a script whose only face has its glyphs in the
    // regular style alone (a bold file of the same family without them),
    // that face as it is.
    UniqueFont found;
    for (const int weight : {kTitleWeight, FW_NORMAL}) {
      font.lfWeight = weight;
      found = ChooseFace(wanted, font, {kTitleFace, kScalableFaces[0], kScalableFaces[1], messageFace}, false);
      if (found) break;
    }
    if (!found) break;
    best = std::move(found);
    const HGDIOBJ before = ::SelectObject(dc, best.get());
    SIZE size{};
    const BOOL measured = ::GetTextExtentPoint32W(dc, Wide(title), static_cast<int>(title.size()), &size);
    ::SelectObject(dc, before);
    if (!measured || size.cx <= width) break;
  }
  if (best) return best;
  font.lfHeight = -::MulDiv(kTitleTenthsOfPoint, dpi, kTenthsOfPointPerInch);
  font.lfWeight = kTitleWeight;
  ::lstrcpynW(font.lfFaceName, kTitleFace, LF_FACESIZE);
  return UniqueFont(::CreateFontIndirectW(&font));
}

}  // namespace tamsel
