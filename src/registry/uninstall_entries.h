// Where the previous installation is registered.
#pragma once

#include <string_view>

namespace tamsel {

inline constexpr std::string_view kUninstallKeyPath = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The same path with a trailing backslash, ready for an entry's name.
inline constexpr std::string_view kUninstallEntryPathPrefix =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
// The product's entries are "ST5UNST #1" to "ST5UNST #100".
inline constexpr std::string_view UninstallEntryPrefix = "ST5UNST #";
inline constexpr int kFirstEntryNumber = 1;
inline constexpr int kLastEntryNumber = 100;

// An entry is the product's when its DisplayName begins with this.
inline constexpr std::string_view kProductName = "Quarbelt";

inline constexpr std::string_view kDisplayNameValue = "DisplayName";
inline constexpr std::string_view kUninstallStringValue = "UninstallString";
// The command that removes the product without asking; started instead of
// UninstallString with /silent, when it reads as text that is not empty.
inline constexpr std::string_view kQuietUninstallStringValue = "QuietUninstallString";

}  // namespace tamsel
