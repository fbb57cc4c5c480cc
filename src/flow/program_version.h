// The program's version: the one place it is written. res/tamsel.rc reads
// it for VERSIONINFO and the program for its log. The resource compiler
// takes nothing but the preprocessor's definitions, hence the numbers as
// macros; the program reads the constant below them.
#pragma once

#define TAMSEL_VERSION_MAJOR 1
#define TAMSEL_VERSION_MINOR 0
#define TAMSEL_VERSION_PATCH 0

// The numbers as text, "1.0.0"; the file's version adds a fourth, 0.
#define TAMSEL_VERSION_TEXT_OF_(text) #text
#define TAMSEL_VERSION_TEXT_OF(numbers) TAMSEL_VERSION_TEXT_OF_(numbers)
#define TAMSEL_VERSION_TEXT \
  TAMSEL_VERSION_TEXT_OF(TAMSEL_VERSION_MAJOR.TAMSEL_VERSION_MINOR.TAMSEL_VERSION_PATCH)
#define TAMSEL_FILE_VERSION_TEXT \
  TAMSEL_VERSION_TEXT_OF(TAMSEL_VERSION_MAJOR.TAMSEL_VERSION_MINOR.TAMSEL_VERSION_PATCH.0)

#ifndef RC_INVOKED
#include <string_view>

namespace tamsel {

// The program's version, as the run's log reports it.
inline constexpr std::string_view kProgramVersion = TAMSEL_VERSION_TEXT;

}  // namespace tamsel
#endif
