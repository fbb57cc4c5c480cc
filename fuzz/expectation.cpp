#include "expectation.h"

#include <algorithm>
#include <string_view>

#include "platform/windows_api.h"

namespace tamsel::fuzz {
namespace {

constexpr std::string_view kProductName = "Quarbelt";
constexpr std::size_t kWindowsDirBuffer = 100;
constexpr std::uint32_t kStartedAbove = 32;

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

std::string UpToNul(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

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
      return {UpToNul(data)};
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

}  // namespace

Expectation Expect(const Arrangement& arrangement) {
  Expectation expect;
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
      expect.commands = ReadAsText(keyOf(expect.foundNumber), "UninstallString");
      if (!arrangement.winExecResult) {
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
        expect.mustStart = static_cast<std::int32_t>(*arrangement.winExecResult) > static_cast<std::int32_t>(kStartedAbove);
        expect.mustNotStart = !expect.mustStart;
      }
    }
  }

  expect.shortcutLookedFor = expect.outcome != Outcome::kNotFound;
  expect.shortcutPath = ShortcutPath(arrangement.windowsDirectory);
  const std::string directory = arrangement.windowsDirectory.value_or("");
  // An empty directory answers 0, as a failing call does.
  expect.windowsDirUnreadable = directory.empty() || directory.size() >= kWindowsDirBuffer;
  // The directory GetWindowsDirectoryA wrote, then a backslash.
  expect.windowsDir = directory + "\\";
  return expect;
}

}  // namespace tamsel::fuzz
