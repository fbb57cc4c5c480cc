// The window's texts in every language the program speaks. English lives in
// the code; the others come from res/translations.txt, which the build turns
// into a compact table (res/make_translations.py) that the program carries
// as a resource.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamsel {

// The texts a person at the keyboard reads; the log, the usage and the
// bad-argument box stay English.
enum class TextId : std::uint8_t {
  kTitle,
  kButton,
  kFirst,
  kRegistryFailure,
  kNotFound,
  kStartFailure,
  kWaiting,
  kRestartNeeded,
  kRunning,
  kClosing,
  kStillRunning,
};
inline constexpr std::size_t kTextCount = 11;

// Each text's section name in res/translations.txt, in TextId's order.
inline constexpr std::array<std::string_view, kTextCount> kTextNames = {
    "title",   "button",         "first",   "registry_failure", "not_found",    "start_failure",
    "waiting", "restart_needed", "running", "closing",          "still_running"};

// In the running and still-running texts, a line of its own that stands
// for the running programs' names.
inline constexpr std::string_view kProgramsPlaceholder = "{programs}";

struct Language {
  // The tag a setup passes with /lang= ("de", "pt-BR"), the language's own.
  std::string_view tag;
  // More tags that choose it exactly, joined by "," ("no,nn" for nb);
  // often none.
  std::string_view otherTags;
  // The Windows language ids that choose it exactly, decimal, joined by ",";
  // the first one's primary language stands for the language's.
  std::string_view ids;
  // The Windows character set the title's font asks for.
  unsigned charset = 0;
  // Written right to left (Arabic, Hebrew): the window is mirrored.
  bool rightToLeft = false;
  // The name Inno Setup's script wizard gives it ("german",
  // "brazilianportuguese"), which /lang= takes too.
  std::string_view wizardName;
  // Its English name, for the log.
  std::string_view name;
  // UTF-8; a line break is one line feed.
  std::array<std::string_view, kTextCount> texts{};

  std::string_view Text(TextId id) const { return texts[static_cast<std::size_t>(id)]; }
};

// A text of a window written right to left, marked for Unicode's
// bidirectional algorithm so that every renderer shows it alike: each line
// an embedding that reads from the right (U+202B before it, U+202C after
// it), whatever the paragraph's own direction; and in it each run that is
// left to right by nature (Quarbelt, Windows, HKEY_LOCAL_MACHINE, a
// program's file name, a list of them) between two left-to-right marks
// (U+200E), so that it stays whole and where the sentence put it. A run
// begins and ends with an ASCII letter or digit and holds nothing but
// printable ASCII (spaces, dots, commas and backslashes inside it); an
// access key's & before it goes in with it, marking its first letter.
// Empty lines stay empty.
std::string MarkedRightToLeft(std::string_view text);

// English, the language of the program's code and the fallback.
const Language& English();

// The compact table unpacked (see pack() in res/make_translations.py);
// empty when packed is broken: cut short, or reaching back before its start.
std::string Unpack(std::string_view packed);

// The languages of an unpacked compact table (see res/make_translations.py), in its
// order. The fields point into compact, which must outlive them. A text the
// table lacks is English's; a table cut short gives the languages complete
// before the cut.
std::vector<Language> ReadTranslations(std::string_view compact);

}  // namespace tamsel
