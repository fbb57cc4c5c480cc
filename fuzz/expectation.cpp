#include "expectation.h"

#include <algorithm>
#include <string_view>

#include "platform/utf16.h"
#include "platform/windows_api.h"

namespace tamsel::fuzz {
namespace {

constexpr std::string_view kProductName = "Quarbelt";
constexpr std::size_t kWindowsDirBuffer = 100;

// The registry as the arrangement leaves it: later writes win, names are
// compared folded, a denial stays.
struct KeyModel {
  bool writeDenied = false;
  std::map<std::string, ValueSetup> values;
  std::map<std::string, std::string> grownBytes;
};

std::map<std::string, KeyModel> EntryKeys(const Arrangement& arrangement) {
  std::map<std::string, KeyModel> keys;
  for (const auto& entry : arrangement.entries) {
    KeyModel& key = keys[Fold(entry.keyName)];
    key.writeDenied = key.writeDenied || entry.writeDenied;
    for (const auto& value : entry.values) {
      key.values[Fold(value.name)] = value;
      if (value.grownBytes) key.grownBytes[Fold(value.name)] = *value.grownBytes;
    }
  }
  return keys;
}

// A text value's UTF-16 bytes as the program must see them: the units up
// to the first NUL unit (half a unit at the end left out), in UTF-8, a
// surrogate without its partner as U+FFFD.
std::string TextUpToNul(const std::string& bytes) {
  std::u16string units;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return Utf16ToUtf8(units);
}

std::string DwordDigits(const std::string& bytes) {
  std::uint32_t raw = 0;
  for (std::size_t i = 0; i < 4 && i < bytes.size(); ++i) {
    raw |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  return std::to_string(static_cast<std::int32_t>(raw));
}

// The texts that reading valueName of an entry key may give. A key that
// does not open (missing, or denied the write rights that every open asks
// for), a missing value and a refused type read as empty. The size query
// reports the stored size; a value that grows beyond it fails the data
// query and a text then reads as empty.
std::vector<std::string> ReadAsText(const KeyModel* key, std::string_view valueName) {
  if (key == nullptr || key->writeDenied) return {""};
  const auto value = key->values.find(Fold(valueName));
  if (value == key->values.end()) return {""};
  const std::size_t reported = value->second.bytes.size();
  const auto grown = key->grownBytes.find(Fold(valueName));
  const std::string& data = grown == key->grownBytes.end() ? value->second.bytes : grown->second;

  switch (value->second.type) {
    case kRegSz:
      if (data.size() > reported) return {""};
      return {TextUpToNul(data)};
    case kRegDword:
      // The number's buffer holds four bytes; shorter data fills its low
      // bytes. Reported larger than four bytes is the reader's to decide.
      if (reported > 4) return {"", DwordDigits(data)};
      if (data.size() > 4) return {""};
      return {DwordDigits(data)};
    default:
      return {""};
  }
}

bool BeginsWithProductName(const std::string& text) { return text.substr(0, kProductName.size()) == kProductName; }

bool StartsWith(const std::string& text, const std::string& head) { return text.compare(0, head.size(), head) == 0; }

// What each argument of kArguments means, written out by hand.
enum class Kind { kSilent, kWait, kLog, kHelp, kBad, kBadButSilent, kUninstallArgs, kCheck, kBadButCheck };
struct Meaning {
  std::string_view argument;
  Kind kind;
  std::uint32_t timeoutMs = 0;
  std::string_view logPath = {};
};
constexpr Meaning kMeanings[] = {
    {"/silent", Kind::kSilent},
    {"-SiLeNt", Kind::kSilent},
    {"/wait", Kind::kWait, kInfiniteWait},
    {"/wait=2", Kind::kWait, 2000},
    {"-WAIT:600", Kind::kWait, 600000},
    {"/log=C:\\tamsel.log", Kind::kLog, 0, "C:\\tamsel.log"},
    {"/help", Kind::kHelp},
    {"/?", Kind::kHelp},
    {"/wait=0", Kind::kBad},
    {"/wait=abc", Kind::kBad},
    {"/log=", Kind::kBad},
    {"/silent=x", Kind::kBadButSilent},
    {"word", Kind::kBad},
    {"/unknown", Kind::kBad},
    {"/wait=86401", Kind::kBad},
    {"", Kind::kBad},
    {"/wait:2", Kind::kWait, 2000},
    {"-log=C:\\Gone\\x.log", Kind::kLog, 0, "C:\\Gone\\x.log"},
    {"/Wait=0600", Kind::kWait, 600000},
    {"/log:C:\\tamsel.log", Kind::kLog, 0, "C:\\tamsel.log"},
    // The text rides in logPath's place.
    {"/uninstall-args=/S", Kind::kUninstallArgs, 0, "/S"},
    {"/uninstall-args=", Kind::kBad},
    {"-UNINSTALL-ARGS:/x /y", Kind::kUninstallArgs, 0, "/x /y"},
    {"/check", Kind::kCheck},
    {"-CHECK", Kind::kCheck},
    {"/check=x", Kind::kBadButCheck},
};
SwitchesExpected ExpectSwitches(const std::vector<std::string>& arguments) {
  SwitchesExpected expect;
  bool waitSeen = false;
  bool logSeen = false;
  bool argsSeen = false;
  for (const auto& argument : arguments) {
    const Meaning* meaning = nullptr;
    for (const auto& candidate : kMeanings) {
      if (candidate.argument == argument) meaning = &candidate;
    }
    if (meaning == nullptr) {
      expect.bad = true;  // not of the alphabet: cannot happen
      continue;
    }
    switch (meaning->kind) {
      case Kind::kSilent:
        expect.silent = true;
        break;
      case Kind::kHelp:
        expect.help = true;
        break;
      case Kind::kBad:
        expect.bad = true;
        break;
      case Kind::kBadButSilent:
        expect.bad = true;
        expect.silent = true;
        break;
      case Kind::kCheck:
        expect.check = true;
        break;
      case Kind::kBadButCheck:
        expect.bad = true;
        expect.check = true;
        break;
      case Kind::kWait:
        // Given twice, the values must agree.
        if (waitSeen && expect.timeoutMs != meaning->timeoutMs) expect.bad = true;
        waitSeen = true;
        expect.wait = true;
        expect.timeoutMs = meaning->timeoutMs;
        break;
      case Kind::kUninstallArgs:
        // Given twice it is refused, whatever the texts.
        if (argsSeen) expect.bad = true;
        argsSeen = true;
        expect.uninstallArgs = std::string(meaning->logPath);
        break;
      case Kind::kLog:
        if (logSeen && expect.logPath != meaning->logPath) expect.bad = true;
        logSeen = true;
        expect.logPath = std::string(meaning->logPath);
        break;
    }
  }
  expect.logOpens = expect.logPath == kOpenableLog;
  return expect;
}

// The wait on the found entry's started command: the tree's processes end
// on the clock; the wait covers them all, or without a job the started one
// alone. What has ended by the wait's end has removed what it removes.
// A program the uninstall opened is not waited for once the started
// process and its copy have ended, the entry is gone, and it shows a
// window while its program lies outside the uninstall's folders (the
// temporary folder among them only when it is known) and is not
// msiexec.exe: the wait ends at the moment the last of them ends when the
// window is there by then, else at the first look after the window came
// (one each second, while the time left is more than a second).
void ExpectWait(const TreeSetup& tree, std::uint32_t timeoutMs, bool temporaryKnown, Expectation& expect) {
  constexpr std::uint64_t kLookEachMs = 1000;
  if (tree.waitFails) {
    expect.waitAllEnded = false;
    expect.waitExitCode = 7;
    expect.waitEndsAtMs = 0;
    return;
  }
  const bool job = !tree.jobRefused;
  const std::uint64_t last = job ? tree.LastEndMs() : tree.runsMs;
  std::optional<std::uint64_t> gone;
  if (tree.startedRemovesEntry) gone = tree.runsMs;
  if (tree.copyRemovesEntry && tree.copyRunsMs) gone = std::min<std::uint64_t>(gone.value_or(*tree.copyRunsMs), *tree.copyRunsMs);
  std::uint64_t covered = last;
  bool over = false;
  if (job && tree.opened) {
    const OpenedSetup& opened = *tree.opened;
    const std::uint64_t ends = last + opened.runsMs;
    const bool outside = opened.place == OpenedPlace::kOutside ||
                         (opened.place == OpenedPlace::kTemporary && !temporaryKnown);
    covered = std::max(covered, ends);
    if (outside && opened.windowAfterMs && gone) {
      // The looks: at the last end, then each second after it.
      const std::uint64_t shown = last + *opened.windowAfterMs;
      const std::uint64_t looks = shown <= last ? 0 : (shown - last + kLookEachMs - 1) / kLookEachMs;
      const std::uint64_t seen = last + looks * kLookEachMs;
      const bool inTime = timeoutMs == kInfiniteWait || (looks == 0 ? seen <= timeoutMs : seen < timeoutMs);
      if (seen < ends && inTime) {
        over = true;
        covered = seen;
      }
    }
  }
  expect.waitOver = over;
  if (timeoutMs != kInfiniteWait && covered > timeoutMs) {
    expect.waitAllEnded = false;
    expect.waitExitCode = 7;
    expect.waitEndsAtMs = timeoutMs;
    return;
  }
  expect.waitAllEnded = true;
  expect.waitEndsAtMs = covered;
  // Not removed, the entry reads as it did when it was found: Quarbelt.
  expect.waitExitCode = gone && *gone <= covered ? 0 : 6;
}

// A path without the "\\??\\" that marks an NT path.
std::string WithoutNtPrefix(const std::string& path) { return StartsWith(path, "\\??\\") ? path.substr(4) : path; }

bool InTemporaryFolder(const std::string& path) {
  const std::string folder = Fold(kTemporaryFolder);
  const std::string folded = Fold(WithoutNtPrefix(path));
  return folded.size() > folder.size() && StartsWith(folded, folder);
}

// The check of the work left for the restart, once the wait ended with
// everything ended and the entry gone (exit code 0 so far).
void ExpectRestartCheck(const RestartSetup& restart, Expectation& expect) {
  const auto readable = [](RestartValueForm form) {
    return HoldsPairs(form) || form == RestartValueForm::kListWithExtraNul;
  };
  if (restart.keyExists && !(readable(restart.forms[0]) && readable(restart.forms[1]))) {
    expect.restartNotChecked = true;
    expect.restartLines = 1;
    return;
  }
  expect.restartReadAfter = true;
  // Every pair the uninstaller leaves is new: none of them was there in
  // the same number before (the model's values add, never remove).
  expect.restartLines = std::max<std::size_t>(restart.left.size(), 1);
  expect.temporaryFolderAsked = !restart.left.empty();
  for (const auto& pair : restart.left) {
    std::string target = pair.target;
    if (StartsWith(target, "!")) target.erase(0, 1);
    const bool harmless =
        !restart.tempPathFails && InTemporaryFolder(pair.source) && (pair.target.empty() || InTemporaryFolder(target));
    if (!harmless) expect.waitExitCode = 10;
  }
}

}  // namespace

Expectation Expect(const Arrangement& arrangement) {
  Expectation expect;
  expect.switches = ExpectSwitches(arrangement.arguments);
  expect.logWritesFail = arrangement.logWritesFail;
  if (expect.switches.wait) {
    ExpectWait(arrangement.tree, expect.switches.timeoutMs, !arrangement.restart.tempPathFails, expect);
  }
  for (const auto& file : arrangement.files) expect.files[Fold(file.path)] = file;

  const bool rootOpens = arrangement.uninstallKey == UninstallKeyState::kPresent ||
                         arrangement.uninstallKey == UninstallKeyState::kPresentLowerCase;
  if (!rootOpens) {
    expect.outcome = Outcome::kHkeyError;
  } else {
    const auto keys = EntryKeys(arrangement);
    const auto keyOf = [&keys](int number) -> const KeyModel* {
      const auto it = keys.find(Fold("ST5UNST #" + std::to_string(number)));
      return it == keys.end() ? nullptr : &it->second;
    };
    for (int number = 1; number <= 100; ++number) {
      const auto names = ReadAsText(keyOf(number), "DisplayName");
      if (std::all_of(names.begin(), names.end(), BeginsWithProductName)) {
        expect.outcome = Outcome::kFound;
        expect.foundNumber = number;
        break;
      }
    }
    if (expect.outcome == Outcome::kFound) {
      // With /silent a quiet command that reads as text that is not empty
      // is started instead; the reader may answer some values either way.
      std::vector<std::string> commands;
      std::vector<std::string> values;
      bool quietMayBeEmpty = true;
      bool quietMayBeText = false;
      if (expect.switches.silent) {
        expect.readsQuiet = true;
        quietMayBeEmpty = false;
        for (const auto& quiet : ReadAsText(keyOf(expect.foundNumber), "QuietUninstallString")) {
          if (quiet.empty()) {
            quietMayBeEmpty = true;
          } else {
            quietMayBeText = true;
            commands.push_back(quiet);
            values.push_back(quiet);
          }
        }
      }
      expect.mayReadCommand = quietMayBeEmpty;
      expect.mustReadCommand = !quietMayBeText;
      if (quietMayBeEmpty) {
        for (const auto& command : ReadAsText(keyOf(expect.foundNumber), "UninstallString")) {
          commands.push_back(command);
          values.push_back(command);
        }
      }
      if (!expect.switches.uninstallArgs.empty()) {
        for (auto& command : commands) command += " " + expect.switches.uninstallArgs;
      }
      expect.commands = commands;
      expect.values = values;
      // /check reads none of it: it starts nothing.
      if (expect.switches.wait && !expect.switches.check) {
        expect.restartReadBefore = true;
        if (expect.waitAllEnded && expect.waitExitCode == 0) ExpectRestartCheck(arrangement.restart, expect);
      }
      // A watched start is the machine's own, and /check's look at the
      // program too; StartProgram's answer may be forced.
      if (!arrangement.startAnswer || expect.switches.wait || expect.switches.check) {
        const std::string program = ProgramPath(expect.foundNumber);
        const auto file = expect.files.find(Fold(program));
        const bool programRuns =
            file != expect.files.end() && (file->second.attributes & kFileAttributeDirectory) == 0;
        const auto namesProgram = [&program](const std::string& command) {
          return command == program || StartsWith(command, program + " ") || StartsWith(command, "\"" + program + "\"");
        };
        const auto blank = [](const std::string& command) {
          return command.find_first_not_of(' ') == std::string::npos;
        };
        expect.mustStart = programRuns && std::all_of(expect.commands.begin(), expect.commands.end(), namesProgram);
        expect.mustNotStart = std::all_of(expect.commands.begin(), expect.commands.end(), blank);
      } else {
        expect.mustStart = *arrangement.startAnswer == kErrorSuccess;
        expect.mustNotStart = !expect.mustStart;
      }
    }
  }

  expect.shortcutLookedFor = expect.outcome != Outcome::kNotFound;
  expect.shortcutPath = ShortcutPath(arrangement.windowsDirectory);
  const std::string directory = arrangement.windowsDirectory.value_or("");
  // An empty directory answers 0, as a failing call does.
  expect.windowsDirUnreadable = directory.empty() || directory.size() >= kWindowsDirBuffer;
  // The directory GetWindowsDirectoryW wrote, then a backslash.
  expect.windowsDir = directory + "\\";
  return expect;
}

}  // namespace tamsel::fuzz
