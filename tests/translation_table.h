// The translation table as the program carries it (with English), made by
// the build from res/translations.txt, read once for all tests.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "flow/translations.h"

namespace tamsel::testing {

inline std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The table packed, as the program carries it.
inline const std::string& TranslationTableBytes() {
  static const std::string bytes = FileBytes(TAMSEL_TEST_TRANSLATIONS);
  return bytes;
}

// The same unpacked by the script that packed it.
inline const std::string& PlainTranslationTable() {
  static const std::string bytes = FileBytes(std::string(TAMSEL_TEST_TRANSLATIONS) + ".plain");
  return bytes;
}

// Every language of the table, English first.
inline const std::vector<Language>& TranslationTable() {
  static const std::string table = Unpack(TranslationTableBytes());
  static const std::vector<Language> languages = ReadTranslations(table);
  return languages;
}

// The table's language of tag; English when there is none.
inline const Language& TableLanguage(std::string_view tag) {
  for (const Language& language : TranslationTable()) {
    if (language.tag == tag) return language;
  }
  return TranslationTable().front();
}

}  // namespace tamsel::testing
