// The upper case that the simulated machine gives a UTF-16 unit when it
// compares file names without regard to case, as Windows does with its
// upper-case table: one unit to one unit, a surrogate unchanged. It covers
// the scripts the tests use (ASCII, Latin-1 and Latin Extended-A, Greek,
// Cyrillic, the full-width Latin letters); every other unit is its own
// upper case here.
#pragma once

namespace tamsel {

char16_t FileNameUpperCase(char16_t unit);

}  // namespace tamsel
