// Which language the window speaks: /lang= as a tag or an id, else the
// display language; exact, then primary language, then English.
#include "flow/language_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "flow/mod_tamsel.h"
#include "program_fixture.h"
#include "translation_table.h"

namespace tamsel::testing {
namespace {

constexpr std::uint16_t kEnglishUs = 1033;

struct ChoiceCase {
  std::string_view requested;  // /lang's value; empty: not given
  std::uint16_t display;
  std::string_view tag;
  std::string_view reason;
};

TEST(LanguageChoiceTest, ExactThenPrimaryThenEnglish) {
  const ChoiceCase cases[] = {
      // The display language, as GetUserDefaultUILanguage gives it.
      {"", 1031, "de", "de (German): the display language 1031, exactly"},
      {"", 3079, "de", "de (German): the display language 3079, by its primary language"},  // de-AT
      {"", 2055, "de", "de (German): the display language 2055, by its primary language"},  // de-CH
      {"", 2070, "pt-BR", "pt-BR (Portuguese (Brazil)): the display language 2070, by its primary language"},
      {"", 1046, "pt-BR", "pt-BR (Portuguese (Brazil)): the display language 1046, exactly"},
      {"", 3082, "es", "es (Spanish): the display language 3082, exactly"},
      {"", 1034, "es", "es (Spanish): the display language 1034, exactly"},  // traditional sort
      {"", 2058, "es", "es (Spanish): the display language 2058, by its primary language"},  // es-MX
      {"", 1028, "zh-CN", "zh-CN (Chinese (Simplified)): the display language 1028, by its primary language"},
      {"", 2052, "zh-CN", "zh-CN (Chinese (Simplified)): the display language 2052, exactly"},
      {"", 1041, "ja", "ja (Japanese): the display language 1041, exactly"},
      {"", 1049, "ru", "ru (Russian): the display language 1049, exactly"},
      {"", 2057, "en", "en (English): the display language 2057, by its primary language"},  // en-GB
      {"", 1033, "en", "en (English): the display language 1033, exactly"},
      {"", 1053, "en", "en (English): the display language 1053, a language this program does not have"},  // sv
      {"", 0, "en", "en (English): the display language 0, a language this program does not have"},
      // /lang= as a tag: letter case and "_" do not count.
      {"de", kEnglishUs, "de", "de (German): /lang=de, exactly"},
      {"DE", kEnglishUs, "de", "de (German): /lang=DE, exactly"},
      {"de-AT", kEnglishUs, "de", "de (German): /lang=de-AT, by its primary language"},
      {"de_ch", kEnglishUs, "de", "de (German): /lang=de_ch, by its primary language"},
      {"pt-br", kEnglishUs, "pt-BR", "pt-BR (Portuguese (Brazil)): /lang=pt-br, exactly"},
      {"pt-PT", kEnglishUs, "pt-BR", "pt-BR (Portuguese (Brazil)): /lang=pt-PT, by its primary language"},
      {"pt", kEnglishUs, "pt-BR", "pt-BR (Portuguese (Brazil)): /lang=pt, by its primary language"},
      {"zh-TW", kEnglishUs, "zh-CN", "zh-CN (Chinese (Simplified)): /lang=zh-TW, by its primary language"},
      {"zh-Hans-CN", kEnglishUs, "zh-CN", "zh-CN (Chinese (Simplified)): /lang=zh-Hans-CN, by its primary language"},
      {"JA-jp", kEnglishUs, "ja", "ja (Japanese): /lang=JA-jp, by its primary language"},
      {"en-US", 1031, "en", "en (English): /lang=en-US, by its primary language"},
      {"sv", 1031, "en", "en (English): /lang=sv, a language this program does not have"},
      {"xx-unknown", 1031, "en", "en (English): /lang=xx-unknown, a language this program does not have"},
      // /lang= as a Windows language id, as NSIS's $LANGUAGE gives it.
      {"1031", kEnglishUs, "de", "de (German): /lang=1031, exactly"},
      {"3079", kEnglishUs, "de", "de (German): /lang=3079, by its primary language"},
      {"01041", kEnglishUs, "ja", "ja (Japanese): /lang=01041, exactly"},
      {"1033", 1031, "en", "en (English): /lang=1033, exactly"},
      {"1053", 1031, "en", "en (English): /lang=1053, a language this program does not have"},
      // Malformed: neither a tag nor an id in range; the display language
      // is not asked then either.
      {"65536", 1031, "en", "en (English): /lang=65536, which is neither a language tag nor a language id"},
      {"0", 1031, "en", "en (English): /lang=0, which is neither a language tag nor a language id"},
      {"-1", 1031, "en", "en (English): /lang=-1, which is neither a language tag nor a language id"},
      {"d", 1031, "en", "en (English): /lang=d, which is neither a language tag nor a language id"},
      {"deu1", 1031, "en", "en (English): /lang=deu1, which is neither a language tag nor a language id"},
      {"de-", 1031, "en", "en (English): /lang=de-, which is neither a language tag nor a language id"},
      {"de--AT", 1031, "en", "en (English): /lang=de--AT, which is neither a language tag nor a language id"},
      {"de AT", 1031, "en", "en (English): /lang=de AT, which is neither a language tag nor a language id"},
      {"de-verylongpart", 1031, "en",
       "en (English): /lang=de-verylongpart, which is neither a language tag nor a language id"},
      {"Deutsch", 1031, "en", "en (English): /lang=Deutsch, which is neither a language tag nor a language id"},
      {"ру", 1031, "en", "en (English): /lang=ру, which is neither a language tag nor a language id"},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(std::string(c.requested) + " / " + std::to_string(c.display));
    const LanguageChoice choice = ChooseLanguage(TranslationTable(), c.requested, c.display);
    ASSERT_NE(choice.language, nullptr);
    EXPECT_EQ(choice.language->tag, c.tag);
    EXPECT_EQ(choice.reason, c.reason);
  }
}

TEST(LanguageChoiceTest, WithoutATableEverythingIsEnglish) {
  for (const std::string_view requested : {"", "de", "1031"}) {
    const LanguageChoice choice = ChooseLanguage({}, requested, 1031);
    EXPECT_EQ(choice.language, &English());
  }
}

// The whole program: the window gets its title and button and every
// message in the chosen language; the log says which and why; the
// display language is asked only without /lang.
TEST(LanguageChoiceTest, TheWindowSpeaksTheChosenLanguage) {
  struct Case {
    std::vector<std::string_view> arguments;
    std::uint16_t display;
    std::string_view tag;
    bool asksDisplayLanguage;
  };
  const Case cases[] = {
      {{}, 1031, "de", true},
      {{"/lang=ja"}, kEnglishUs, "ja", false},
      {{"/lang=1049"}, 1031, "ru", false},
      {{"/lang=xx"}, 1031, "en", false},
      {{}, kEnglishUs, "en", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag));
    SimulatedMachine m;
    ArrangeFound(m);
    m.RemoveKey(EntryKey(1));
    m.SetUserDefaultUILanguage(c.display);
    Program program(m, ParseLogged(c.arguments));
    program.mod.UseTranslations(TranslationTableBytes());
    program.Run();

    const Language* expected = nullptr;
    for (const Language& language : TranslationTable()) {
      if (language.tag == c.tag) expected = &language;
    }
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(program.form.title, expected->Text(TextId::kTitle));
    EXPECT_EQ(program.form.button, expected->Text(TextId::kButton));
    EXPECT_EQ(program.form.titleCharset, expected->charset);
    EXPECT_EQ(program.form.captions, (std::vector<std::string>{std::string(expected->Text(TextId::kFirst)),
                                                                std::string(expected->Text(TextId::kNotFound))}));
    EXPECT_EQ(std::count(m.Calls().begin(), m.Calls().end(), "GetUserDefaultUILanguage"), c.asksDisplayLanguage ? 1 : 0);
    const auto lines = LogLinesBeginningWith(m.FileContent(kLogPath), "language: ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("language: " + std::string(c.tag) + " (")) << lines[0];
    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kNotFound)});
  }
}

// Without a window there is no one to read a language: none is chosen,
// the display language is not asked and the log does not speak of one.
TEST(LanguageChoiceTest, WindowlessRunsChooseNone) {
  for (const std::string_view mode : {"/silent", "/check"}) {
    SCOPED_TRACE(mode);
    SimulatedMachine m;
    ArrangeFound(m);
    Program program(m, ParseLogged({mode, "/lang=de"}));
    program.mod.UseTranslations(TranslationTableBytes());
    program.Run();
    EXPECT_EQ(std::count(m.Calls().begin(), m.Calls().end(), "GetUserDefaultUILanguage"), 0);
    EXPECT_TRUE(LogLinesBeginningWith(m.FileContent(kLogPath), "language: ").empty());
    EXPECT_EQ(program.mod.WindowLanguage().tag, "en");
  }
}

}  // namespace
}  // namespace tamsel::testing
