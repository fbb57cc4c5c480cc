// Which language the window speaks: the setup's own choice (/lang=) or,
// without it, the user's display language; matched exactly, then by its
// primary language, then English.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "flow/translations.h"

namespace tamsel {

struct LanguageChoice {
  const Language* language = nullptr;
  // Why, for the log: "de (German): /lang=de-AT, by its primary language".
  std::string reason;
};

// languages: the program's languages, English first (the fallback; with
// none, English itself). requested: /lang's value, a language tag ("de",
// "pt-BR", any letter case, "_" for "-"), a decimal Windows language id
// ("1031") or the name Inno Setup's script wizard gives the language
// ("german", any letter case); empty when /lang was not given.
// displayLanguage: the user's display language id, asked only without
// /lang.
//
// Exact first: a tag among a language's tags, an id among its ids, its
// wizard name. Then a tag cut short from its end ("zh-Hant-HK" as
// "zh-Hant"), and the primary language: the tag's first part, the id's low
// ten bits, as the first language listed with the same (de-AT and 3079 get
// de, pt and 1046's neighbours get pt-BR, zh-SG gets zh-CN). Then English,
// also for a value that is neither a tag, an id nor a wizard name.
LanguageChoice ChooseLanguage(std::span<const Language> languages, std::string_view requested,
                              std::uint16_t displayLanguage);

}  // namespace tamsel
