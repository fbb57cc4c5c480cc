#include "testsupport/file_name_case.h"

namespace tamsel {

char16_t FileNameUpperCase(char16_t unit) {
  const auto shifted = [unit](int by) { return static_cast<char16_t>(unit - by); };
  if (unit >= u'a' && unit <= u'z') return shifted(0x20);
  if (unit < 0x80) return unit;
  // à to þ but ÷; ÿ is Ÿ.
  if (unit >= 0xE0 && unit <= 0xFE && unit != 0xF7) return shifted(0x20);
  if (unit == 0xFF) return 0x178;
  // Latin Extended-A: upper case even, lower case odd, in two runs.
  if ((unit >= 0x100 && unit <= 0x137) || (unit >= 0x14A && unit <= 0x177)) return unit & 1 ? shifted(1) : unit;
  if ((unit >= 0x139 && unit <= 0x148) || (unit >= 0x179 && unit <= 0x17E)) return unit & 1 ? unit : shifted(1);
  // Greek: the accented vowels, then α to ω with the final sigma as Σ.
  if (unit == 0x3AC) return 0x386;
  if (unit >= 0x3AD && unit <= 0x3AF) return shifted(0x25);
  if (unit == 0x3CC) return 0x38C;
  if (unit == 0x3CD || unit == 0x3CE) return shifted(0x3F);
  if (unit == 0x3C2) return 0x3A3;
  if (unit >= 0x3B1 && unit <= 0x3CB) return shifted(0x20);
  // Cyrillic: а to я, then ѐ to џ.
  if (unit >= 0x430 && unit <= 0x44F) return shifted(0x20);
  if (unit >= 0x450 && unit <= 0x45F) return shifted(0x50);
  // Full-width a to z.
  if (unit >= 0xFF41 && unit <= 0xFF5A) return shifted(0x20);
  return unit;
}

}  // namespace tamsel
