// Which language the window speaks: /lang= as a tag, an id or an Inno
// Setup wizard name, else the display language; exact, then primary
// language, then English.
#include "flow/language_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "flow/mod_tamsel.h"
#include "program_fixture.h"
#include "translation_table.h"

namespace tamsel::testing {
namespace {

// Windows' id for US English. It is the display language in the cases whose expected answer is
// another language, so a right answer there can have come only from /lang.
constexpr std::uint16_t kEnglishUs = 1033;

// One call of ChooseLanguage and what it must answer. The views point at string literals, so a row
// owns nothing and can be copied freely.
struct ChoiceCase {
  std::string_view requested;  // /lang's value; empty: not given
  std::uint16_t display;
  std::string_view tag;
  std::string_view reason;
};

// Each row is checked for its reason as well as its language, because the steps often agree on the
// language: 1031 and 3079 both give de, and only the reason tells the exact match from the one by
// primary language.
TEST(LanguageChoiceTest, ExactThenPrimaryThenEnglish) {
  // A Windows language id holds the primary language in its low ten bits: 3079 - 3072 = 7 and 1031
  // - 1024 = 7, so 3079 falls to German. Chinese shares 4 between both scripts, so 30724 alone
  // does not decide, and the row fixes zh-CN as the answer. In rows with a /lang value the display
  // id is a language other than the expected one: {"th", 1031} must give en, and would give de if
  // the display language were asked after all.
  const ChoiceCase cases[] = {
      // The display language, as GetUserDefaultUILanguage gives it.
      {"", 1031, "de", "de (German): the display language 1031, exactly"},
      {"", 3079, "de", "de (German): the display language 3079, by its primary language"},  // de-AT
      {"", 2055, "de", "de (German): the display language 2055, by its primary language"},  // de-CH
      {"", 2070, "pt-PT", "pt-PT (Portuguese (Portugal)): the display language 2070, exactly"},
      {"", 1046, "pt-BR", "pt-BR (Portuguese (Brazil)): the display language 1046, exactly"},
      {"", 3082, "es", "es (Spanish): the display language 3082, exactly"},
      {"", 1034, "es", "es (Spanish): the display language 1034, exactly"},  // traditional sort
      {"", 2058, "es", "es (Spanish): the display language 2058, by its primary language"},  // es-MX
      {"", 1028, "zh-TW", "zh-TW (Chinese (Traditional)): the display language 1028, exactly"},
      {"", 3076, "zh-TW", "zh-TW (Chinese (Traditional)): the display language 3076, exactly"},  // zh-HK
      {"", 5124, "zh-TW", "zh-TW (Chinese (Traditional)): the display language 5124, exactly"},  // zh-MO
      {"", 2052, "zh-CN", "zh-CN (Chinese (Simplified)): the display language 2052, exactly"},
      {"", 4100, "zh-CN", "zh-CN (Chinese (Simplified)): the display language 4100, exactly"},  // zh-SG
      {"", 31748, "zh-TW", "zh-TW (Chinese (Traditional)): the display language 31748, exactly"},  // zh-Hant
      {"", 30724, "zh-CN", "zh-CN (Chinese (Simplified)): the display language 30724, by its primary language"},  // zh
      {"", 2068, "nb", "nb (Norwegian (Bokmål)): the display language 2068, exactly"},  // nn-NO
      {"", 14337, "ar", "ar (Arabic): the display language 14337, by its primary language"},  // ar-AE
      {"", 1037, "he", "he (Hebrew): the display language 1037, exactly"},
      {"", 2077, "sv", "sv (Swedish): the display language 2077, by its primary language"},  // sv-FI
      {"", 1041, "ja", "ja (Japanese): the display language 1041, exactly"},
      {"", 1049, "ru", "ru (Russian): the display language 1049, exactly"},
      {"", 2057, "en", "en (English): the display language 2057, by its primary language"},  // en-GB
      {"", 1033, "en", "en (English): the display language 1033, exactly"},
      {"", 1054, "en", "en (English): the display language 1054, a language this program does not have"},  // th
      {"", 0, "en", "en (English): the display language 0, a language this program does not have"},
      // /lang= as a tag: letter case and "_" do not count.
      {"de", kEnglishUs, "de", "de (German): /lang=de, exactly"},
      {"DE", kEnglishUs, "de", "de (German): /lang=DE, exactly"},
      {"de-AT", kEnglishUs, "de", "de (German): /lang=de-AT, by its primary language"},
      {"de_ch", kEnglishUs, "de", "de (German): /lang=de_ch, by its primary language"},
      {"pt-br", kEnglishUs, "pt-BR", "pt-BR (Portuguese (Brazil)): /lang=pt-br, exactly"},
      {"pt-PT", kEnglishUs, "pt-PT", "pt-PT (Portuguese (Portugal)): /lang=pt-PT, exactly"},
      {"pt", kEnglishUs, "pt-BR", "pt-BR (Portuguese (Brazil)): /lang=pt, by its primary language"},
      {"pt-AO", kEnglishUs, "pt-BR", "pt-BR (Portuguese (Brazil)): /lang=pt-AO, by its primary language"},
      {"zh-TW", kEnglishUs, "zh-TW", "zh-TW (Chinese (Traditional)): /lang=zh-TW, exactly"},
      {"zh-hk", kEnglishUs, "zh-TW", "zh-TW (Chinese (Traditional)): /lang=zh-hk, exactly"},
      {"zh_MO", kEnglishUs, "zh-TW", "zh-TW (Chinese (Traditional)): /lang=zh_MO, exactly"},
      {"zh-SG", kEnglishUs, "zh-CN", "zh-CN (Chinese (Simplified)): /lang=zh-SG, exactly"},
      {"zh", kEnglishUs, "zh-CN", "zh-CN (Chinese (Simplified)): /lang=zh, by its primary language"},
      {"zh-Hans-CN", kEnglishUs, "zh-CN", "zh-CN (Chinese (Simplified)): /lang=zh-Hans-CN, by its part zh-Hans"},
      {"zh-Hant-HK", kEnglishUs, "zh-TW", "zh-TW (Chinese (Traditional)): /lang=zh-Hant-HK, by its part zh-Hant"},
      {"zh-Hant-x-a", kEnglishUs, "zh-TW", "zh-TW (Chinese (Traditional)): /lang=zh-Hant-x-a, by its part zh-Hant"},
      {"nn", kEnglishUs, "nb", "nb (Norwegian (Bokmål)): /lang=nn, exactly"},
      {"no", kEnglishUs, "nb", "nb (Norwegian (Bokmål)): /lang=no, exactly"},
      {"nn-NO", kEnglishUs, "nb", "nb (Norwegian (Bokmål)): /lang=nn-NO, by its primary language"},
      {"nb-NO", kEnglishUs, "nb", "nb (Norwegian (Bokmål)): /lang=nb-NO, by its primary language"},
      {"iw", kEnglishUs, "he", "he (Hebrew): /lang=iw, exactly"},
      {"ar-EG", kEnglishUs, "ar", "ar (Arabic): /lang=ar-EG, by its primary language"},
      {"JA-jp", kEnglishUs, "ja", "ja (Japanese): /lang=JA-jp, by its primary language"},
      {"en-US", 1031, "en", "en (English): /lang=en-US, by its primary language"},
      {"th", 1031, "en", "en (English): /lang=th, a language this program does not have"},
      {"xx-unknown", 1031, "en", "en (English): /lang=xx-unknown, a language this program does not have"},
      // /lang= as a Windows language id, as NSIS's $LANGUAGE gives it.
      {"1031", kEnglishUs, "de", "de (German): /lang=1031, exactly"},
      {"3079", kEnglishUs, "de", "de (German): /lang=3079, by its primary language"},
      {"01041", kEnglishUs, "ja", "ja (Japanese): /lang=01041, exactly"},
      {"1033", 1031, "en", "en (English): /lang=1033, exactly"},
      {"1054", 1031, "en", "en (English): /lang=1054, a language this program does not have"},
      {"2070", 1031, "pt-PT", "pt-PT (Portuguese (Portugal)): /lang=2070, exactly"},
      {"1046", 1031, "pt-BR", "pt-BR (Portuguese (Brazil)): /lang=1046, exactly"},
      {"1037", 1031, "he", "he (Hebrew): /lang=1037, exactly"},
      // /lang= as Inno Setup's script wizard names the language ({language}
      // in a generated script), any letter case.
      {"german", kEnglishUs, "de", "de (German): /lang=german, Inno Setup's name for it"},
      {"GERMAN", kEnglishUs, "de", "de (German): /lang=GERMAN, Inno Setup's name for it"},
      {"BrazilianPortuguese", kEnglishUs, "pt-BR",
       "pt-BR (Portuguese (Brazil)): /lang=BrazilianPortuguese, Inno Setup's name for it"},
      {"portuguese", kEnglishUs, "pt-PT", "pt-PT (Portuguese (Portugal)): /lang=portuguese, Inno Setup's name for it"},
      {"english", 1031, "en", "en (English): /lang=english, Inno Setup's name for it"},
      {"norwegian", kEnglishUs, "nb", "nb (Norwegian (Bokmål)): /lang=norwegian, Inno Setup's name for it"},
      {"chinesetraditional", kEnglishUs, "zh-TW",
       "zh-TW (Chinese (Traditional)): /lang=chinesetraditional, Inno Setup's name for it"},
      {"klingon", 1031, "en", "en (English): /lang=klingon, which is neither a language tag nor a language id"},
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
    // Names the row in a failure message, since all rows share the same checks below. An empty
    // text before the slash means that the display language decided.
    SCOPED_TRACE(std::string(c.requested) + " / " + std::to_string(c.display));
    const LanguageChoice choice = ChooseLanguage(TranslationTable(), c.requested, c.display);
    // Must stop here on null, because the next lines read through the pointer. It ends the whole
    // test, so later rows are then not tried.
    ASSERT_NE(choice.language, nullptr);
    EXPECT_EQ(choice.language->tag, c.tag);
    // The whole sentence is compared, so a change of its wording, of a language's name or of how
    // /lang's value is repeated (DE stays DE) needs the rows changed too.
    EXPECT_EQ(choice.reason, c.reason);
  }
}

// Every tag (its own and the others), every id and the wizard name of
// every language choose it exactly, from /lang= and (an id) as the display
// language; a tag in capitals and a wizard name in capitals too.
TEST(LanguageChoiceTest, EveryTagIdAndWizardNameChoosesItsLanguage) {
  // Calls back for each item of a comma-separated list, without copying: "a,b" gives "a", then
  // drops two characters and gives "b". An empty list gives no call, which suits a language
  // without other tags. The items are views into the list and live as long as it does.
  const auto each = [](std::string_view list, auto&& call) {
    while (!list.empty()) {
      const auto comma = list.find(',');
      // For the last item comma is npos, and substr then takes all that is left.
      call(list.substr(0, comma));
      // Needed to end the loop: npos + 1 wraps round to 0, so remove_prefix would drop nothing and
      // the last item would come again for ever.
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
  };
  // Capitals for ASCII letters only, whatever the locale: 'd' is 100, and 100 - 97 + 65 = 68 is
  // 'D'. Digits, hyphens and the bytes of UTF-8 letters stay as they are.
  const auto upper = [](std::string_view text) {
    std::string out(text);
    for (char& c : out) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return out;
  };
  // Counts the choices looked at, so that empty lists or an empty table cannot let the test pass
  // without checking anything.
  std::size_t checked = 0;
  // Taken by reference, because the address of the entry itself is compared below; a copy would
  // never be equal.
  for (const Language& language : TranslationTable()) {
    // Checks one choice. With an empty request the display id decides, otherwise the request does.
    // A failed ASSERT leaves only this lambda, so the remaining names are still tried, but that
    // choice is not counted.
    const auto expect = [&](std::string_view requested, std::uint16_t display, std::string_view how) {
      SCOPED_TRACE(std::string(language.tag) + ": " + std::string(requested) + " / " + std::to_string(display));
      const LanguageChoice choice = ChooseLanguage(TranslationTable(), requested, display);
      ASSERT_NE(choice.language, nullptr);
      // Compares addresses, not tags: the choice must point at this very entry, so every call of
      // TranslationTable() has to give the same entries in the same place.
      EXPECT_EQ(choice.language, &language);
      // Only the end is compared, since the reason begins with the language's name and the
      // request, which differ from call to call.
      EXPECT_TRUE(choice.reason.ends_with(how)) << choice.reason;
      ++checked;
    };
    // Two checks for each tag, as written and in capitals. The temporary string from upper lives
    // until the call has returned, which is long enough for the view made of it.
    const auto asTag = [&](std::string_view tag) {
      expect(tag, kEnglishUs, ", exactly");
      expect(upper(tag), kEnglishUs, ", exactly");
    };
    asTag(language.tag);
    each(language.otherTags, asTag);
    // Each id is tried twice, as the text of /lang and as the number of the display language. An
    // id must fit in 16 bits, or the cast would change it: 65536 would become 0.
    each(language.ids, [&](std::string_view id) {
      expect(id, kEnglishUs, ", exactly");
      expect("", static_cast<std::uint16_t>(std::stoul(std::string(id))), ", exactly");
    });
    // Every language needs a wizard name: an empty one would count as no /lang at all, and the
    // reason would then speak of the display language.
    expect(language.wizardName, kEnglishUs, ", Inno Setup's name for it");
    expect(upper(language.wizardName), kEnglishUs, ", Inno Setup's name for it");
  }
  // A language with one tag, one id and a wizard name gives 2 + 2 + 2 = 6 checks. More than six
  // for each on average therefore also needs some language with a further tag or id.
  EXPECT_GT(checked, 6 * TranslationTable().size());
}

TEST(LanguageChoiceTest, WithoutATableEverythingIsEnglish) {
  // No request, a tag and an id, all with German as the display language: with an empty table none
  // of these may lead anywhere but to English.
  for (const std::string_view requested : {"", "de", "1031"}) {
    const LanguageChoice choice = ChooseLanguage({}, requested, 1031);
    // The answer is the built-in English entry itself, compared by address, so the pointer is
    // never null even without a table.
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
  // The row with /lang=xx matters most: an unknown language gives English without a look at the
  // German display language.
  const Case cases[] = {
      {{}, 1031, "de", true},
      {{"/lang=ja"}, kEnglishUs, "ja", false},
      {{"/lang=1049"}, 1031, "ru", false},
      {{"/lang=german"}, kEnglishUs, "de", false},
      {{"/lang=he"}, kEnglishUs, "he", false},
      {{}, 1025, "ar", true},
      {{"/lang=xx"}, 1031, "en", false},
      {{}, kEnglishUs, "en", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag));
    // A new machine for each row, so the recorded calls and the log hold this run alone.
    SimulatedMachine m;
    ArrangeFound(m);
    // Without this entry the run finds nothing to uninstall, which gives the two captions and the
    // exit code expected below.
    m.RemoveKey(EntryKey(1));
    m.SetUserDefaultUILanguage(c.display);
    Program program(m, ParseLogged(c.arguments));
    // Has to come before Run, which chooses the language and fills the window.
    program.mod.UseTranslations(TranslationTableBytes());
    program.Run();

    // The expected texts come from the table entry with the row's tag, so a changed translation
    // does not touch this test. The null check after the loop catches a tag that the table lacks.
    const Language* expected = nullptr;
    for (const Language& language : TranslationTable()) {
      if (language.tag == c.tag) expected = &language;
    }
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(program.form.title, expected->Text(TextId::kTitle));
    EXPECT_EQ(program.form.button, expected->Text(TextId::kButton));
    EXPECT_EQ(program.form.titleCharset, expected->charset);
    EXPECT_EQ(program.form.rightToLeft, expected->rightToLeft);
    // The exact list in order: the first message, then the one for nothing found, and no other.
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(program.form.captions, (std::vector<std::string>{std::string(expected->Text(TextId::kFirst)),
                                                                std::string(expected->Text(TextId::kNotFound))}));
    // Counts the calls, so asking twice fails as well as asking when /lang was given.
    EXPECT_EQ(std::count(m.Calls().begin(), m.Calls().end(), "GetUserDefaultUILanguage"), c.asksDisplayLanguage ? 1 : 0);
    const auto lines = LogLinesBeginningWith(m.FileContent(kLogPath), "language: ");
    // Exactly one such line, and an ASSERT because the next line reads lines[0].
    ASSERT_EQ(lines.size(), 1u);
    // The " (" closes the tag, so a longer tag that merely begins with the same letters does not
    // pass.
    EXPECT_TRUE(lines[0].starts_with("language: " + std::string(c.tag) + " (")) << lines[0];
    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kNotFound)});
  }
}

// Without a window there is no one to read a language: none is chosen,
// the display language is not asked and the log does not speak of one.
TEST(LanguageChoiceTest, WindowlessRunsChooseNone) {
  // Both modes get /lang=de and the full table, so German could be chosen here if anything did
  // choose.
  for (const std::string_view mode : {"/silent", "/check"}) {
    SCOPED_TRACE(mode);
    SimulatedMachine m;
    ArrangeFound(m);
    Program program(m, ParseLogged({mode, "/lang=de"}));
    program.mod.UseTranslations(TranslationTableBytes());
    program.Run();
    EXPECT_EQ(std::count(m.Calls().begin(), m.Calls().end(), "GetUserDefaultUILanguage"), 0);
    EXPECT_TRUE(LogLinesBeginningWith(m.FileContent(kLogPath), "language: ").empty());
    // The mod still answers with English, its language when none was chosen, although /lang=de was
    // given.
    EXPECT_EQ(program.mod.WindowLanguage().tag, "en");
  }
}

}  // namespace
}  // namespace tamsel::testing
