// The program's version, as the run's log reports it.
#pragma once

#include <string_view>

namespace tamsel {

// Kept in step by hand with VERSIONINFO in res/tamsel.rc (FILEVERSION and
// PRODUCTVERSION 1,0,0,0, "1.0.0.0"): change both together.
inline constexpr std::string_view kProgramVersion = "1.0.0";

}  // namespace tamsel
