// The translation table: every language has every text, in the English's
// line structure; the table's English is the program's; the compact form
// is read back field by field.
#include "flow/translations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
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

// Every language with its tags, Windows language ids, title font's
// character set, direction and Inno Setup wizard name, as Windows and Inno
// Setup know them; English first, the fallback; pt-BR before pt-PT and
// zh-CN before zh-TW, which the primary language's fallback takes.
TEST(TranslationsTest, TheTableHasEveryLanguageWithItsWindowsFacts) {
  struct Fact {
    std::string_view tag;
    std::string_view otherTags;
    std::string_view ids;
    unsigned charset;
    bool rightToLeft;
    std::string_view wizardName;
  };
  constexpr unsigned kWestern = 0, kDefault = 1, kJapanese = 128, kHangul = 129, kSimplified = 134,
                     kBig5 = 136, kTurkish = 162, kHebrew = 177, kArabic = 178, kCyrillic = 204,
                     kCentralEuropean = 238;
  const Fact facts[] = {
      {"en", "", "1033", kWestern, false, "english"},
      {"de", "", "1031", kWestern, false, "german"},
      {"fr", "", "1036", kWestern, false, "french"},
      {"es", "", "3082,1034", kWestern, false, "spanish"},
      {"it", "", "1040", kWestern, false, "italian"},
      {"pt-BR", "", "1046", kWestern, false, "brazilianportuguese"},
      {"pt-PT", "", "2070", kWestern, false, "portuguese"},
      {"nl", "", "1043", kWestern, false, "dutch"},
      {"pl", "", "1045", kCentralEuropean, false, "polish"},
      {"ru", "", "1049", kCyrillic, false, "russian"},
      {"ja", "", "1041", kJapanese, false, "japanese"},
      {"zh-CN", "zh-SG,zh-Hans", "2052,4100", kSimplified, false, "chinesesimplified"},
      {"zh-TW", "zh-HK,zh-MO,zh-Hant", "1028,3076,5124,31748", kBig5, false, "chinesetraditional"},
      {"ar", "", "1025", kArabic, true, "arabic"},
      {"he", "iw", "1037", kHebrew, true, "hebrew"},
      {"hy", "", "1067", kDefault, false, "armenian"},
      {"bg", "", "1026", kCyrillic, false, "bulgarian"},
      {"ca", "", "1027", kWestern, false, "catalan"},
      {"co", "", "1155", kWestern, false, "corsican"},
      {"cs", "", "1029", kCentralEuropean, false, "czech"},
      {"da", "", "1030", kWestern, false, "danish"},
      {"fi", "", "1035", kWestern, false, "finnish"},
      {"hu", "", "1038", kCentralEuropean, false, "hungarian"},
      {"is", "", "1039", kWestern, false, "icelandic"},
      {"ko", "", "1042", kHangul, false, "korean"},
      {"nb", "no,nn", "1044,2068", kWestern, false, "norwegian"},
      {"sk", "", "1051", kCentralEuropean, false, "slovak"},
      {"sl", "", "1060", kCentralEuropean, false, "slovenian"},
      {"sv", "", "1053", kWestern, false, "swedish"},
      {"ta", "", "1097", kDefault, false, "tamil"},
      {"tr", "", "1055", kTurkish, false, "turkish"},
      {"uk", "", "1058", kCyrillic, false, "ukrainian"},
  };
  const auto& table = TranslationTable();
  ASSERT_EQ(table.size(), std::size(facts));
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(facts[i].tag);
    EXPECT_EQ(table[i].tag, facts[i].tag);
    EXPECT_EQ(table[i].otherTags, facts[i].otherTags);
    EXPECT_EQ(table[i].ids, facts[i].ids);
    EXPECT_EQ(table[i].charset, facts[i].charset);
    EXPECT_EQ(table[i].rightToLeft, facts[i].rightToLeft);
    EXPECT_EQ(table[i].wizardName, facts[i].wizardName);
  }
}

// The window is mirrored for exactly the two languages written right to
// left.
TEST(TranslationsTest, ExactlyArabicAndHebrewAreRightToLeft) {
  std::vector<std::string_view> rightToLeft;
  for (const Language& language : TranslationTable()) {
    if (language.rightToLeft) rightToLeft.push_back(language.tag);
  }
  EXPECT_EQ(rightToLeft, (std::vector<std::string_view>{"ar", "he"}));
}

// {programs} as often as in the English (once, or not at all), and no
// other {...} that the program would show as it is.
TEST(TranslationsTest, EveryTextHasTheEnglishPlaceholders) {
  const auto count = [](std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
    return n;
  };
  for (const Language& language : TranslationTable()) {
    for (std::size_t i = 0; i < kTextCount; ++i) {
      SCOPED_TRACE(std::string(language.tag) + " " + std::string(kTextNames[i]));
      const std::string_view text = language.texts[i];
      const std::string_view english = English().texts[i];
      EXPECT_FALSE(text.empty());
      EXPECT_EQ(count(text, kProgramsPlaceholder), count(english, kProgramsPlaceholder));
      EXPECT_EQ(count(text, "{"), count(text, kProgramsPlaceholder));
      EXPECT_EQ(count(text, "}"), count(text, kProgramsPlaceholder));
    }
  }
}

TEST(TranslationsTest, TheTablesEnglishIsTheProgramsEnglish) {
  ASSERT_FALSE(TranslationTable().empty());
  const Language& table = TranslationTable().front();
  EXPECT_EQ(table.tag, English().tag);
  EXPECT_EQ(table.otherTags, English().otherTags);
  EXPECT_EQ(table.ids, English().ids);
  EXPECT_EQ(table.charset, English().charset);
  EXPECT_EQ(table.rightToLeft, English().rightToLeft);
  EXPECT_EQ(table.wizardName, English().wizardName);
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

// Each tag, id and wizard name chooses one language; every language has
// ids and a name for the log.
TEST(TranslationsTest, EveryLanguageHasItsOwnTagsIdsAndNames) {
  std::vector<std::string> keys;
  const auto split = [&keys](std::string_view list, std::string_view kind) {
    while (!list.empty()) {
      const auto comma = list.find(',');
      std::string key(kind);
      for (const char c : list.substr(0, comma)) key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      keys.push_back(key);
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
  };
  for (const Language& language : TranslationTable()) {
    SCOPED_TRACE(language.tag);
    EXPECT_FALSE(language.ids.empty());
    EXPECT_FALSE(language.name.empty());
    EXPECT_FALSE(language.wizardName.empty());
    split(language.tag, "tag ");
    split(language.otherTags, "tag ");
    split(language.ids, "id ");
    split(language.wizardName, "wizard ");
  }
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "chosen twice";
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
  const std::string twoTexts =
      Fields({"button", "future_text", "title", "", "de", "1031", "0", "ltr", "german", "German", "&Weiter", "?",
              "Quarbelt entfernen", "he,iw", "1037", "177", "rtl", "hebrew", "Hebrew", "&המשך", "?", "הסרת Quarbelt"});
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string_view> tags;
  };
  const Case cases[] = {
      {"whole", twoTexts, {"de", "he"}},
      {"the last field without its NUL", twoTexts.substr(0, twoTexts.size() - 1), {"de"}},
      {"cut inside the second language's head", twoTexts.substr(0, twoTexts.find("1037")), {"de"}},
      {"cut after the second language's wizard name", twoTexts.substr(0, twoTexts.find("Hebrew")), {"de"}},
      {"names without their end", Fields({"title", "button"}), {}},
      // With no text to read, a language is its head alone: cut inside it,
      // it is not one.
      {"no texts, whole", Fields({"", "de", "1031", "0", "ltr", "german", "German"}), {"de"}},
      {"no texts, cut after the ids", Fields({"", "de", "1031"}), {}},
      {"no texts, cut after the character set", Fields({"", "de", "1031", "0"}), {}},
      {"no texts, cut after the direction", Fields({"", "de", "1031", "0", "ltr"}), {}},
      {"no texts, cut after the wizard name", Fields({"", "de", "1031", "0", "ltr", "german"}), {}},
      {"empty", "", {}},
      {"a character set that is no number",
       Fields({"title", "", "de", "1031", "x", "ltr", "german", "German", "Quarbelt entfernen"}),
       {}},
      {"a direction that is neither ltr nor rtl",
       Fields({"title", "", "de", "1031", "0", "up", "german", "German", "Quarbelt entfernen"}),
       {}},
      {"an empty tag", Fields({"title", "", "", "1031", "0", "ltr", "german", "German", "Quarbelt entfernen"}), {}},
      {"an empty tag before others",
       Fields({"title", "", ",de-AT", "1031", "0", "ltr", "german", "German", "Quarbelt entfernen"}),
       {}},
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
  EXPECT_EQ(languages[0].otherTags, "");
  EXPECT_FALSE(languages[0].rightToLeft);
  EXPECT_EQ(languages[0].wizardName, "german");
  EXPECT_EQ(languages[1].Text(TextId::kTitle), "הסרת Quarbelt");
  EXPECT_EQ(languages[1].tag, "he");
  EXPECT_EQ(languages[1].otherTags, "iw");
  EXPECT_EQ(languages[1].ids, "1037");
  EXPECT_EQ(languages[1].charset, 177u);
  EXPECT_TRUE(languages[1].rightToLeft);
  EXPECT_EQ(languages[1].wizardName, "hebrew");
  EXPECT_EQ(languages[1].name, "Hebrew");
  // A text this program does not know, after every one it knows, goes nowhere.
  const std::string unknownLast = Fields(
      {"title", "button", "future_text", "", "de", "1031", "0", "ltr", "german", "German", "Quarbelt entfernen", "&Weiter", "?"});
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
    const std::string bytes = Fields({"title", "", "de", "1031", c.field, "ltr", "german", "German", "Quarbelt entfernen"});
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
  constexpr unsigned kAnsi = 0, kDefault = 1, kShiftJis = 128, kHangul = 129, kGb2312 = 134, kBig5 = 136,
                     kTurkish = 162, kHebrew = 177, kArabic = 178, kRussian = 204, kEastEurope = 238;
  const struct {
    std::string_view tag;
    unsigned charset;
  } expected[] = {{"en", kAnsi},       {"de", kAnsi},       {"fr", kAnsi},       {"es", kAnsi},
                  {"it", kAnsi},       {"pt-BR", kAnsi},    {"nl", kAnsi},       {"pl", kEastEurope},
                  {"ru", kRussian},    {"ja", kShiftJis},   {"zh-CN", kGb2312},  {"zh-TW", kBig5},
                  {"pt-PT", kAnsi},    {"ar", kArabic},     {"he", kHebrew},     {"hy", kDefault},
                  {"bg", kRussian},    {"ca", kAnsi},       {"co", kAnsi},       {"cs", kEastEurope},
                  {"da", kAnsi},       {"fi", kAnsi},       {"hu", kEastEurope}, {"is", kAnsi},
                  {"ko", kHangul},     {"nb", kAnsi},       {"sk", kEastEurope}, {"sl", kEastEurope},
                  {"sv", kAnsi},       {"ta", kDefault},    {"tr", kTurkish},    {"uk", kRussian}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.tag);
    const auto& table = TranslationTable();
    const auto language =
        std::find_if(table.begin(), table.end(), [&](const Language& l) { return l.tag == e.tag; });
    ASSERT_NE(language, table.end());
    EXPECT_EQ(language->charset, e.charset);
  }
}

// A right-to-left window's texts: each line an embedding that reads from
// the right, and in it each run from an ASCII letter or digit to the last
// one before anything that is not printable ASCII between left-to-right
// marks; empty lines, line feeds and the punctuation around a run stay as
// they are, and an access key's & goes in with the letter it marks.
TEST(TranslationsTest, RightToLeftTextsAreMarked) {
  const std::string rle = "\xE2\x80\xAB";
  const std::string pdf = "\xE2\x80\xAC";
  const std::string lrm = "\xE2\x80\x8E";
  const auto line = [&](const std::string& text) { return rle + text + pdf; };
  const auto run = [&](const std::string& text) { return lrm + text + lrm; };
  struct Case {
    std::string text;
    std::string marked;
  };
  const Case cases[] = {
      {"הסרת Quarbelt", line("הסרת " + run("Quarbelt"))},
      {"\nשגיאה בגישה אל HKEY_LOCAL_MACHINE\n\nלחץ",
       "\n" + line("שגיאה בגישה אל " + run("HKEY_LOCAL_MACHINE")) + "\n\n" + line("לחץ")},
      {"Quarbelt...", line(run("Quarbelt") + "...")},
      {"(Quarbelt)", line("(" + run("Quarbelt") + ")")},
      {"quarbelt.exe, qbtray.exe, ...", line(run("quarbelt.exe, qbtray.exe") + ", ...")},
      {"C:\\Program Files\\Quarbelt\\qb.exe", line(run("C:\\Program Files\\Quarbelt\\qb.exe"))},
      {"&המשך", line("&המשך")},
      {"&Go", line(run("&Go"))},
      {"A&B", line(run("A&B"))},
      {"ב&Go", line("ב" + run("&Go"))},
      {"a\nb", line(run("a")) + "\n" + line(run("b"))},
      {"Windows 10 של", line(run("Windows 10") + " של")},
      // A run ends with its last letter or digit, the last of each range
      // too; a tilde (an 8.3 name) is printable.
      {"אב XYZ", line("אב " + run("XYZ"))},
      {"אב xyz", line("אב " + run("xyz"))},
      {"אב 2019", line("אב " + run("2019"))},
      {"C:\\PROGRA~1\\qb.exe", line(run("C:\\PROGRA~1\\qb.exe"))},
      // An & at the end, or before what is no letter, marks nothing.
      {"ב&", line("ב&")},
      {"&G", line(run("&G"))},
      {"&G.", line(run("&G") + ".")},
      {"&.", line("&.")},
      {"\n", "\n"},
      {"", ""},
      {"...", line("...")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MarkedRightToLeft(c.text), c.marked);
  }
}

}  // namespace
}  // namespace tamsel::testing
