#include "flow/language_choice.h"

#include <optional>

#include "flow/run_log.h"

namespace tamsel {
namespace {

// The low ten bits of a Windows language id are its primary language.
constexpr unsigned kPrimaryLanguageMask = 0x3FF;
// Five digits can reach 99999, so the length check in LanguageId does not replace this bound.
constexpr unsigned kLargestLanguageId = 0xFFFF;
// A tag's parts: letters and digits, one to eight of them (BCP 47).
constexpr std::size_t kLongestTagPart = 8;

// Folds ASCII letters only, so the result does not depend on the C locale.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return Fold(c) >= 'a' && Fold(c) <= 'z'; }
bool IsSeparator(char c) { return c == '-' || c == '_'; }

// Letter case and "_" for "-" do not count.
bool SameTag(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (IsSeparator(a[i]) && IsSeparator(b[i])) continue;
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

std::string_view PrimaryPart(std::string_view tag) {
  for (std::size_t i = 0; i < tag.size(); ++i) {
    if (IsSeparator(tag[i])) return tag.substr(0, i);
  }
  return tag;
}

// Two or three letters, then parts of one to eight letters or digits.
bool IsTag(std::string_view text) {
  const std::string_view primary = PrimaryPart(text);
  if (primary.size() < 2 || primary.size() > 3) return false;
  std::size_t partLength = 0;
  for (const char c : text) {
    if (IsSeparator(c)) {
      // Refuses an empty part inside the text, as in "de--AT"; the final return does the same for
      // a trailing separator, as in "de-".
      if (partLength == 0) return false;
      partLength = 0;
      continue;
    }
    if (!IsLetter(c) && !IsDigit(c)) return false;
    if (++partLength > kLongestTagPart) return false;
  }
  // The loop above lets digits through in every part, so "000" gets this far and is refused here.
  for (const char c : primary) {
    if (!IsLetter(c)) return false;
  }
  return partLength > 0;
}

// Decimal digits only, 1 to 65535.
std::optional<unsigned> LanguageId(std::string_view text) {
  // At most five digits also keeps the sum below from overflowing.
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned id = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return std::nullopt;
    id = id * 10 + static_cast<unsigned>(c - '0');
  }
  if (id == 0 || id > kLargestLanguageId) return std::nullopt;
  return id;
}

// Calls found(id) for each of the language's ids, until it answers true.
template <typename Found>
bool AnyId(const Language& language, Found found) {
  std::string_view ids = language.ids;
  while (!ids.empty()) {
    const auto comma = ids.find(',');
    const std::optional<unsigned> id = LanguageId(ids.substr(0, comma));
    // An id that does not parse is skipped, and the ones after it still get their turn.
    if (id && found(*id)) return true;
    // Without this break, npos + 1 would wrap to 0, nothing would be removed and the loop would
    // never end.
    if (comma == std::string_view::npos) break;
    ids.remove_prefix(comma + 1);
  }
  return false;
}

// Only the first id in the list counts here. 1031 and 3079 both give 7 under the mask, which is
// how 3079 reaches an entry that lists only 1031.
unsigned PrimaryId(const Language& language) {
  const auto comma = language.ids.find(',');
  return LanguageId(language.ids.substr(0, comma)).value_or(0) & kPrimaryLanguageMask;
}

// Whether one of the language's other tags is tag.
bool HasOtherTag(const Language& language, std::string_view tag) {
  std::string_view others = language.otherTags;
  while (!others.empty()) {
    const auto comma = others.find(',');
    if (SameTag(others.substr(0, comma), tag)) return true;
    if (comma == std::string_view::npos) break;
    others.remove_prefix(comma + 1);
  }
  return false;
}

enum class Match { kExact, kWizardName, kPrefix, kPrimary };

struct Found {
  const Language* language;
  Match match;
  // For kPrefix, how much of the tag matched.
  std::size_t length = 0;
};

// Exact; then the tag cut short part by part from its end ("zh-Hant-HK" as
// "zh-Hant") as one of the languages' tags; then its primary language.
std::optional<Found> FindByTag(std::span<const Language> languages, std::string_view tag) {
  for (std::size_t length = tag.size();;) {
    const std::string_view prefix = tag.substr(0, length);
    for (const Language& language : languages) {
      if (SameTag(language.tag, prefix) || HasOtherTag(language, prefix)) {
        return Found{&language, length == tag.size() ? Match::kExact : Match::kPrefix, length};
      }
    }
    length = prefix.find_last_of("-_");
    if (length == std::string_view::npos || length <= PrimaryPart(tag).size()) break;
  }
  for (const Language& language : languages) {
    const std::string_view primary = PrimaryPart(tag);
    if (SameTag(PrimaryPart(language.tag), primary) || HasOtherTag(language, primary)) {
      return Found{&language, Match::kPrimary};
    }
  }
  return std::nullopt;
}

std::optional<Found> FindById(std::span<const Language> languages, unsigned id) {
  for (const Language& language : languages) {
    if (AnyId(language, [id](unsigned own) { return own == id; })) return Found{&language, Match::kExact};
  }
  for (const Language& language : languages) {
    if (PrimaryId(language) == (id & kPrimaryLanguageMask)) return Found{&language, Match::kPrimary};
  }
  return std::nullopt;
}

std::string Named(const Language& language) {
  std::string text(language.tag);
  text += " (";
  text += language.name;
  text += ")";
  return text;
}

}  // namespace

LanguageChoice ChooseLanguage(std::span<const Language> languages, std::string_view requested,
                              std::uint16_t displayLanguage) {
  if (languages.empty()) languages = std::span<const Language>(&English(), 1);
  const Language& fallback = languages.front();

  std::string source;
  std::optional<Found> found;
  bool understood = true;
  if (!requested.empty()) {
    source = "/lang=";
    source += requested;
    if (const std::optional<unsigned> id = LanguageId(requested)) {
      found = FindById(languages, *id);
    } else if (IsTag(requested)) {
      found = FindByTag(languages, requested);
    } else {
      // Inno Setup's script wizard names its languages by their files
      // ("german", "brazilianportuguese"); letter case does not count.
      for (const Language& language : languages) {
        if (!found && SameTag(language.wizardName, requested)) found = Found{&language, Match::kWizardName};
      }
      understood = found.has_value();
    }
  } else {
    source = "the display language ";
    source += Decimal(std::uint32_t{displayLanguage});
    found = FindById(languages, displayLanguage);
  }

  LanguageChoice choice;
  if (found) {
    choice.language = found->language;
    choice.reason = Named(*found->language) + ": " + source;
    if (found->match == Match::kExact) {
      choice.reason += ", exactly";
    } else if (found->match == Match::kWizardName) {
      choice.reason += ", Inno Setup's name for it";
    } else if (found->match == Match::kPrefix) {
      choice.reason += ", by its part ";
      choice.reason += requested.substr(0, found->length);
    } else {
      choice.reason += ", by its primary language";
    }
  } else {
    choice.language = &fallback;
    choice.reason = Named(fallback) + ": " + source +
                    (understood ? ", a language this program does not have"
                                : ", which is neither a language tag nor a language id");
  }
  return choice;
}

}  // namespace tamsel
