// The window's two fonts, chosen for the language's script and checked, not
// taken on trust: a font that Windows maps for a face and a character set
// may lack the script's glyphs, or come back as a bitmap font of another
// size. The end-to-end tests' probe makes its fonts with the same code.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

namespace tamsel {

struct FontDeleter {
  void operator()(HFONT font) const { ::DeleteObject(font); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

// Whether font has a glyph for every character of text (line feeds and
// the direction marks U+200E, U+200F and U+202A to U+202E, which no
// renderer draws, do not count). A font that cannot be asked has none.
bool HasEveryGlyph(HDC dc, HFONT font, const std::u16string& text);

// The font as it was asked for, for the log: its face in quotes, then
// "height N weight N character set N" (LOGFONTW's lfHeight, lfWeight and
// lfCharSet); empty for a font that cannot be asked.
std::u16string FontDescription(HFONT font);

// The font's line height in pixels (its tmHeight); 0 when it cannot be asked.
int LineHeight(HDC dc, HFONT font);

// The message font: the system's message font (messageFont) when it has
// every glyph of sample (the language's title and button); else, at its
// size and weight and in the language's character set, the same face when
// that has them, else of "Microsoft Sans Serif", "Tahoma" and the faces the
// system lists for the character set (for DEFAULT_CHARSET, every face) the
// one with them that draws sample the narrowest. Null only when no font
// can be made at all.
UniqueFont MakeMessageFont(HDC dc, const LOGFONTW& messageFont, unsigned charset, const std::u16string& sample);

// Label1's font, the title's: "MS Sans Serif", 13.5 point, bold, in the
// language's character set, where it renders at that size (a scalable
// font, or a bitmap font within an eighth of it) with every glyph of title;
// (regular where no bold face has them)
// else, at that size and weight, the first face that does among
// "Microsoft Sans Serif", "Tahoma", messageFace and the faces the system
// lists for the character set. A face is taken only when its lines are
// taller than messageLineHeight, the message font's, so that the title
// stands out. A title wider than width (its label's, in pixels) is made
// smaller, a point at a time, until it fits, as long as its lines stay
// taller than the message's. Without any face, MS Sans Serif as Windows
// maps it.
UniqueFont MakeTitleFont(HDC dc, int dpi, unsigned charset, const std::u16string& title, const wchar_t* messageFace,
                         int messageLineHeight, int width);

}  // namespace tamsel
