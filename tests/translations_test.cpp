// The translation table: every language has every text, in the English's
// line structure; the table's English is the program's; the compact form
// is read back field by field.
#include "flow/translations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "translation_table.h"

namespace tamsel::testing {
namespace {

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (;;) {
    const auto end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) return lines;
    text.remove_prefix(end + 1);
  }
}

// The program unpacks what the script packed, byte for byte; a packed
// table that is cut short or reaches back too far gives nothing.
TEST(TranslationsTest, UnpackUndoesThePacking) {
  ASSERT_FALSE(PlainTranslationTable().empty());
  EXPECT_LT(TranslationTableBytes().size(), PlainTranslationTable().size() * 6 / 10);
  EXPECT_EQ(Unpack(TranslationTableBytes()), PlainTranslationTable());
  struct Case {
    const char* name;
    std::string packed;
    std::string plain;
  };
  const Case cases[] = {
      {"literals", std::string("\x02" "abc"), "abc"},
      {"a copy that reaches into itself", std::string("\x01" "ab" "\x81\x02\x00", 6), "ababab"},
      {"literals cut short", std::string("\x05" "abc"), ""},
      {"a copy without its distance", std::string("\x01" "ab" "\x81\x02", 5), ""},
      {"a copy from before the start", std::string("\x01" "ab" "\x80\x03\x00", 6), ""},
      {"a copy from no distance", std::string("\x01" "ab" "\x80\x00\x00", 6), ""},
      {"nothing", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Unpack(c.packed), c.plain);
  }
}

TEST(TranslationsTest, TheTableHasTheTenLanguagesAfterEnglish) {
  std::vector<std::string_view> tags;
  for (const Language& language : TranslationTable()) tags.push_back(language.tag);
  EXPECT_EQ(tags, (std::vector<std::string_view>{"en", "de", "fr", "es", "it", "pt-BR", "nl", "pl", "ru", "ja",
                                                 "zh-CN"}));
}

TEST(TranslationsTest, TheTablesEnglishIsTheProgramsEnglish) {
  ASSERT_FALSE(TranslationTable().empty());
  const Language& table = TranslationTable().front();
  EXPECT_EQ(table.tag, English().tag);
  EXPECT_EQ(table.ids, English().ids);
  EXPECT_EQ(table.charset, English().charset);
  EXPECT_EQ(table.name, English().name);
  for (std::size_t i = 0; i < kTextCount; ++i) {
    SCOPED_TRACE(kTextNames[i]);
    EXPECT_EQ(table.texts[i], English().texts[i]);
  }
}

// The same number of lines as the English, empty where the English's are
// empty, {programs} on the English's line, no line with spaces at its ends;
// a message ends with its closing instruction, a line with text.
TEST(TranslationsTest, EveryTextKeepsTheEnglishLineStructure) {
  for (const Language& language : TranslationTable()) {
    for (std::size_t i = 0; i < kTextCount; ++i) {
      SCOPED_TRACE(std::string(language.tag) + " " + std::string(kTextNames[i]));
      const auto english = Lines(English().texts[i]);
      const auto lines = Lines(language.texts[i]);
      ASSERT_EQ(lines.size(), english.size());
      for (std::size_t line = 0; line < lines.size(); ++line) {
        EXPECT_EQ(lines[line].empty(), english[line].empty()) << "line " << line;
        EXPECT_EQ(lines[line] == kProgramsPlaceholder, english[line] == kProgramsPlaceholder) << "line " << line;
        if (!lines[line].empty()) {
          EXPECT_NE(lines[line].front(), ' ') << "line " << line;
          EXPECT_NE(lines[line].back(), ' ') << "line " << line;
        }
      }
      EXPECT_FALSE(lines.back().empty());
      EXPECT_EQ(language.texts[i].find('\r'), std::string_view::npos);
      EXPECT_EQ(language.texts[i].find('\t'), std::string_view::npos);
    }
  }
}

// One & before a letter that is not a space: Alt+that letter presses the
// button. The title shows & as it is (the label takes no access key), and
// has none.
TEST(TranslationsTest, TheButtonHasOneAccessKey) {
  for (const Language& language : TranslationTable()) {
    SCOPED_TRACE(language.tag);
    const std::string_view button = language.Text(TextId::kButton);
    const auto mark = button.find('&');
    ASSERT_NE(mark, std::string_view::npos);
    EXPECT_EQ(button.find('&', mark + 1), std::string_view::npos);
    ASSERT_LT(mark + 1, button.size());
    EXPECT_NE(button[mark + 1], ' ');
    EXPECT_EQ(language.Text(TextId::kTitle).find('&'), std::string_view::npos);
  }
}

TEST(TranslationsTest, EveryLanguageHasItsOwnTagIdsAndName) {
  const auto& table = TranslationTable();
  for (std::size_t a = 0; a < table.size(); ++a) {
    SCOPED_TRACE(table[a].tag);
    EXPECT_FALSE(table[a].ids.empty());
    EXPECT_FALSE(table[a].name.empty());
    for (std::size_t b = a + 1; b < table.size(); ++b) {
      EXPECT_NE(table[a].tag, table[b].tag);
      EXPECT_NE(table[a].ids, table[b].ids);
    }
  }
}

std::string Fields(const std::vector<std::string>& fields) {
  std::string bytes;
  for (const auto& field : fields) bytes += field + '\0';
  return bytes;
}

// The compact form read back: texts by their names (in any order, unknown
// ones passed over, missing ones English), and a table cut short or broken
// keeps the languages complete before the fault.
TEST(TranslationsTest, TheCompactFormIsReadByTheTextsNames) {
  const std::string twoTexts = Fields({"button", "future_text", "title", "", "de", "1031", "0", "German", "&Weiter",
                                       "?", "Quarbelt entfernen", "fr", "1036", "0", "French", "&Continuer", "?",
                                       "Désinstaller Quarbelt"});
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string_view> tags;
  };
  const Case cases[] = {
      {"whole", twoTexts, {"de", "fr"}},
      {"the last field without its NUL", twoTexts.substr(0, twoTexts.size() - 1), {"de"}},
      {"cut inside the second language's head", twoTexts.substr(0, twoTexts.find("1036")), {"de"}},
      {"names without their end", Fields({"title", "button"}), {}},
      // With no text to read, a language is its head alone: cut inside it,
      // it is not one.
      {"no texts, whole", Fields({"", "de", "1031", "0", "German"}), {"de"}},
      {"no texts, cut after the ids", Fields({"", "de", "1031"}), {}},
      {"no texts, cut after the character set", Fields({"", "de", "1031", "0"}), {}},
      {"empty", "", {}},
      {"a character set that is no number", Fields({"title", "", "de", "1031", "x", "German", "Quarbelt entfernen"}), {}},
      {"an empty tag", Fields({"title", "", "", "1031", "0", "German", "Quarbelt entfernen"}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Language> languages = ReadTranslations(c.bytes);
    std::vector<std::string_view> tags;
    for (const Language& language : languages) tags.push_back(language.tag);
    EXPECT_EQ(tags, c.tags);
  }
  const std::vector<Language> languages = ReadTranslations(twoTexts);
  ASSERT_EQ(languages.size(), 2u);
  EXPECT_EQ(languages[0].Text(TextId::kButton), "&Weiter");
  EXPECT_EQ(languages[0].Text(TextId::kTitle), "Quarbelt entfernen");
  EXPECT_EQ(languages[0].Text(TextId::kFirst), English().Text(TextId::kFirst));
  EXPECT_EQ(languages[1].Text(TextId::kTitle), "Désinstaller Quarbelt");
  EXPECT_EQ(languages[1].ids, "1036");
  EXPECT_EQ(languages[0].name, "German");
  EXPECT_EQ(languages[1].name, "French");
  // A text this program does not know, after every one it knows, goes nowhere.
  const std::string unknownLast = Fields(
      {"title", "button", "future_text", "", "de", "1031", "0", "German", "Quarbelt entfernen", "&Weiter", "?"});
  const std::vector<Language> later = ReadTranslations(unknownLast);
  ASSERT_EQ(later.size(), 1u);
  for (std::size_t i = 0; i < kTextCount; ++i) {
    SCOPED_TRACE(kTextNames[i]);
    EXPECT_EQ(later[0].texts[i], i == 0 ? "Quarbelt entfernen" : i == 1 ? "&Weiter" : English().texts[i]);
  }
}

// The character set is decimal digits, at most five; a language whose
// field is anything else ends the table there.
TEST(TranslationsTest, TheCharacterSetIsUpToFiveDecimalDigits) {
  const struct {
    const char* field;
    bool read;
    unsigned charset;
  } cases[] = {
      {"0", true, 0},        {"129", true, 129},   {"204", true, 204},   {"99999", true, 99999},
      {"00238", true, 238},  {"", false, 0},       {"123456", false, 0}, {"000000", false, 0},
      {"12a", false, 0},     {"-1", false, 0},     {"/", false, 0},      {":", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const std::string bytes = Fields({"title", "", "de", "1031", c.field, "German", "Quarbelt entfernen"});
    const std::vector<Language> languages = ReadTranslations(bytes);
    ASSERT_EQ(languages.size(), c.read ? 1u : 0u);
    if (c.read) {
      EXPECT_EQ(languages[0].charset, c.charset);
    }
  }
}

// The title's font asks Windows for each language's own character set:
// the values Windows gives them, written here, not read from the table.
TEST(TranslationsTest, EachLanguageAsksForItsWindowsCharacterSet) {
  constexpr unsigned kAnsi = 0, kShiftJis = 128, kGb2312 = 134, kRussian = 204, kEastEurope = 238;
  const struct {
    std::string_view tag;
    unsigned charset;
  } expected[] = {{"en", kAnsi},       {"de", kAnsi},       {"fr", kAnsi},       {"es", kAnsi},
                  {"it", kAnsi},       {"pt-BR", kAnsi},    {"nl", kAnsi},       {"pl", kEastEurope},
                  {"ru", kRussian},    {"ja", kShiftJis},   {"zh-CN", kGb2312}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.tag);
    const auto& table = TranslationTable();
    const auto language =
        std::find_if(table.begin(), table.end(), [&](const Language& l) { return l.tag == e.tag; });
    ASSERT_NE(language, table.end());
    EXPECT_EQ(language->charset, e.charset);
  }
}

}  // namespace
}  // namespace tamsel::testing
