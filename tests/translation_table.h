// The translation table as the program carries it (with English), made by
// the build from res/translations.txt, read once for all tests.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "flow/translations.h"

namespace tamsel::testing {

inline const std::string& TranslationTableBytes() {
  static const std::string bytes = [] {
    std::ifstream file(TAMSEL_TEST_TRANSLATIONS, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }();
  return bytes;
}

// Every language of the table, English first.
inline const std::vector<Language>& TranslationTable() {
  static const std::vector<Language> languages = ReadTranslations(TranslationTableBytes());
  return languages;
}

}  // namespace tamsel::testing
