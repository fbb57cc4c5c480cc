// Reads the command line's switches. Each argument is one switch: "/" or
// "-", a name matched without regard to letter case, and for some a value
// after "=" or ":". The C runtime has already split the command line and
// undone its quoting, so a value may hold spaces.
#include "flow/options.h"

#include <optional>

namespace tamsel {
namespace {

constexpr std::string_view kSilentSwitch = "silent";
constexpr std::string_view kCheckSwitch = "check";
constexpr std::string_view kWaitSwitch = "wait";
constexpr std::string_view kLogSwitch = "log";
constexpr std::string_view kUninstallArgsSwitch = "uninstall-args";
constexpr std::string_view kCloseWaitSwitch = "close-wait";
constexpr std::string_view kNoCloseSwitch = "no-close";
constexpr std::string_view kHelpSwitch = "help";
constexpr std::string_view kShortHelpSwitch = "?";
constexpr std::string_view kLangSwitch = "lang";

// /wait's limit in seconds: one second to one day.
constexpr std::uint32_t kShortestWait = 1;
constexpr std::uint32_t kLongestWait = 86400;

constexpr std::string_view kValueSeparators = "=:";

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view given, std::string_view name) {
  if (given.size() != name.size()) return false;
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (Fold(given[i]) != name[i]) return false;
  }
  return true;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

// Decimal digits only, no sign or spaces, within /wait's limits.
std::optional<std::uint32_t> WaitSeconds(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t seconds = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    seconds = seconds * 10 + static_cast<std::uint32_t>(c - '0');
    // Past the limit already: stop before the number can overflow.
    if (seconds > kLongestWait) return std::nullopt;
  }
  if (seconds < kShortestWait) return std::nullopt;
  return seconds;
}

// One switch taken apart: its name, and its value when a separator follows
// the name (an empty value is still a value).
struct Switch {
  std::string_view name;
  std::optional<std::string_view> value;
};

std::optional<Switch> Split(std::string_view argument) {
  if (argument.empty() || (argument.front() != '/' && argument.front() != '-')) return std::nullopt;
  argument.remove_prefix(1);
  const auto cut = argument.find_first_of(kValueSeparators);
  if (cut == std::string_view::npos) return Switch{argument, std::nullopt};
  return Switch{argument.substr(0, cut), argument.substr(cut + 1)};
}

// What the switches seen so far have set, so that a switch given again
// with another value is caught.
struct Seen {
  bool wait = false;
  bool log = false;
  bool uninstallArgs = false;
  bool closeWait = false;
  bool noClose = false;
  bool lang = false;
};

// /lang=VALUE: a value is needed; given twice, the values must name the
// same thing (letter case aside). Whether the value names a language is
// not the parser's question: one the program does not know gives English.
bool ApplyLang(std::optional<std::string_view> value, Options& options, Seen& seen) {
  if (!value || value->empty()) return false;
  if (seen.lang && !SameIgnoringCase(*value, options.language)) return false;
  if (!seen.lang) options.language = std::string(*value);
  seen.lang = true;
  return true;
}

// Applies one argument to options; false when it is not understood.
bool Apply(std::string_view argument, Options& options, Seen& seen) {
  const std::optional<Switch> given = Split(argument);
  if (!given) return false;

  if (SameName(given->name, kSilentSwitch)) {
    // Misspelt with a value it is refused, but still keeps every message
    // box away: whoever wrote it wanted no one to be asked.
    options.silent = true;
    return !given->value;
  }
  if (SameName(given->name, kCheckSwitch)) {
    // As /silent: misspelt with a value it is refused, without a box.
    options.check = true;
    return !given->value;
  }
  if (SameName(given->name, kHelpSwitch) || SameName(given->name, kShortHelpSwitch)) {
    if (given->value) return false;
    options.help = true;
    return true;
  }
  if (SameName(given->name, kWaitSwitch)) {
    std::uint32_t seconds = 0;  // without a value: no limit
    if (given->value) {
      const std::optional<std::uint32_t> parsed = WaitSeconds(*given->value);
      if (!parsed) return false;
      seconds = *parsed;
    }
    if (seen.wait && seconds != options.waitSeconds) return false;
    seen.wait = true;
    options.wait = true;
    options.waitSeconds = seconds;
    return true;
  }
  // The two ways with the previous version's running programs: the time
  // they are given to close, or not asking them. Both together contradict
  // each other; either given twice is refused.
  if (SameName(given->name, kCloseWaitSwitch)) {
    const std::optional<std::uint32_t> parsed = given->value ? WaitSeconds(*given->value) : std::nullopt;
    if (!parsed || seen.closeWait || seen.noClose) return false;
    seen.closeWait = true;
    options.closeWaitSeconds = *parsed;
    return true;
  }
  if (SameName(given->name, kNoCloseSwitch)) {
    if (given->value || seen.noClose || seen.closeWait) return false;
    seen.noClose = true;
    options.noClose = true;
    return true;
  }
  if (SameName(given->name, kLogSwitch)) {
    if (!given->value || given->value->empty()) return false;
    if (seen.log && *given->value != options.logPath) return false;
    seen.log = true;
    options.logPath = std::string(*given->value);
    return true;
  }
  if (SameName(given->name, kLangSwitch)) return ApplyLang(given->value, options, seen);
  if (SameName(given->name, kUninstallArgsSwitch)) {
    // Given twice it is refused even with the same text: whether both
    // would be appended is not something a reader of the setup could tell.
    if (!given->value || given->value->empty() || seen.uninstallArgs) return false;
    seen.uninstallArgs = true;
    options.uninstallArgs = std::string(*given->value);
    return true;
  }
  return false;
}

}  // namespace

ParsedOptions ParseOptions(std::span<const std::string_view> arguments) {
  ParsedOptions parsed;
  Seen seen;
  // Every argument is read, also after a bad one, so that /silent and
  // /check keep the message box away wherever they stand.
  for (const std::string_view argument : arguments) {
    if (Apply(argument, parsed.options, seen) || !parsed.ok) continue;
    parsed.ok = false;
    parsed.badArgument = std::string(argument);
  }
  return parsed;
}

}  // namespace tamsel
