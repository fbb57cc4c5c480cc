/*
 * Turns the bytes of a fuzz input into an arrangement of a simulated machine, sets that machine up
 * and prints the arrangement as text. Decode reads the bytes front to back through one ByteReader
 * and fills a plain Arrangement; Apply then replays it on a SimulatedMachine, and Describe only
 * reads it. Decode itself touches no machine, so one arrangement can be both applied and printed.
 * The path helpers are shared by the steps, because a registry value, a file and a program's
 * behaviour meet only if they spell the same path.
 */
#include "arrangement.h"

#include <cctype>
#include <cstdio>

#include "byte_reader.h"

namespace tamsel::fuzz {
namespace {

// The entry with the NUL needs its explicit length of 9 (4 + 1 + 4); built from the literal alone,
// the view would end after "Quar".
constexpr std::array<std::string_view, 11> kDisplayNameHeads = {
    "Quarbelt", "Quarbelt ", "Quarbelt 2.4", "quarbelt", " Quarbelt", "Quarbel",
    "QUARBELT", std::string_view("Quar\0belt", 9), "", "Other Product 1.0", "QuarbeltX"};

// "%P" stands for the entry's program path.
constexpr std::array<std::string_view, 10> kUninstallStringHeads = {
    "%P", "\"%P\"", "%P /u", "", "C:\\Missing\\unins.exe", "\"C:\\Missing\\unins.exe\" /u",
    " %P", "unins.exe", "Quarbelt", "\"%P"};

// DecodeValue picks with the low three bits of its type byte, so the table has eight places. Three
// of them are kRegSz, which makes text the commonest type.
constexpr std::array<std::uint32_t, 8> kTypes = {kRegSz, kRegSz, kRegSz, kRegDword,
                                                 kRegExpandSz, kRegBinary, kRegNone, 7};
// Data lengths for a kRegDword value. Three of the eight places are the proper 4 bytes, the others
// are too short, empty or too long.
constexpr std::array<std::size_t, 8> kDwordSizes = {4, 4, 4, 0, 1, 2, 3, 8};
constexpr std::array<std::uint32_t, 8> kShortcutAttributes = {
    0,  // absent
    kFileAttributeArchive,
    kFileAttributeNormal,
    kFileAttributeReadonly,
    kFileAttributeHidden,
    kFileAttributeSystem,
    kFileAttributeDirectory,
    kFileAttributeHidden | kFileAttributeReadonly};
// How the data of a value that is no DWORD ends: one NUL, no NUL, a NUL with more text behind it,
// or two NULs. The lengths are explicit because a view made from a literal stops at its first NUL.
constexpr std::array<std::string_view, 4> kEnds = {std::string_view("\0", 1), "",
                                                   std::string_view("\0junk", 5),
                                                   std::string_view("\0\0", 2)};

// Bytes from 0xF0 to 0xFF force an answer, and the distance from 0xF0 is the index: 0xF3 takes
// kForcedStartAnswers[3]. That table therefore needs 16 places. A lower byte leaves the machine
// its own answer.
constexpr std::uint8_t kFirstForcedAnswer = 0xF0;
constexpr std::size_t kMaxArguments = 4;
// ERROR_DISK_FULL, for a log whose writes fail.
constexpr Status kErrorDiskFull = 112;
// ERROR_INVALID_HANDLE, ERROR_ACCESS_DENIED: a failing wait, a refused job.
constexpr Status kWaitFailure = 6;
// Also the error with which ApplyRestart makes the queries of a value fail.
constexpr Status kJobRefusal = 5;

// Flips the letter case of the letters whose index (mod 8) has its bit set.
std::string ChangeCase(std::string_view text, std::uint8_t mask) {
  std::string changed(text);
  // Counts letters only; digits, spaces and signs use up no bit. With mask 0x04 "ST5UNST #1"
  // becomes "ST5uNST #1", as U is the third letter. From the ninth letter on the bits repeat: mask
  // 0x01 turns "DisplayName" into "displayNAme".
  std::size_t letter = 0;
  for (char& c : changed) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalpha(u)) continue;
    if ((mask >> (letter++ % 8)) & 1) {
      c = static_cast<char>(std::isupper(u) ? std::tolower(u) : std::toupper(u));
    }
  }
  return changed;
}

std::string ReplaceProgram(std::string_view head, int number) {
  std::string text(head);
  // Replaces the first "%P" only, which is enough as no head has two. A head without it comes back
  // unchanged.
  if (const auto at = text.find("%P"); at != std::string::npos) text.replace(at, 2, ProgramPath(number));
  return text;
}

// One pick in four gives the usual directory, one the failing call (nullopt), and the other two a
// directory of a chosen length, to reach the limits of path buffers.
std::optional<std::string> DecodeWindowsDirectory(ByteReader& in) {
  switch (in.Pick(4)) {
    case 0:
      return std::string("C:\\WINDOWS");
    case 1:
      return std::nullopt;
    default: {
      // The + 1 makes kMaxWindowsDirectory itself a possible length; 0 is possible too.
      const std::size_t length = in.Word() % (kMaxWindowsDirectory + 1);
      std::string pattern = in.Bytes(in.Pick(17));
      for (char& c : pattern) {
        // A NUL inside would end the path early wherever it is read as a C string, and the length
        // would no longer be the chosen one.
        if (c == '\0') c = '_';
      }
      // The loop below grows the directory by the pattern, so an empty pattern would never let it
      // end.
      if (pattern.empty()) pattern = "W";
      std::string directory = "C:\\";
      while (directory.size() < length) directory += pattern;
      // Cuts the last repetition, or the "C:\" itself when the length is below 3. Length 6 with
      // the pattern "ab" grows to "C:\abab" and is cut to "C:\aba".
      directory.resize(length);
      return directory;
    }
  }
}

// Reads, in this order, the type byte, the head, the tail's length and bytes, the shape byte and,
// if the shape asks for it, the extra bytes. The head is drawn even for a DWORD, which does not
// use it, so the bytes after it keep their meaning whatever the type is.
ValueSetup DecodeValue(ByteReader& in, std::string_view name, bool isDisplayName, int number,
                       std::uint8_t caseMask, bool changeNameCase) {
  ValueSetup value;
  const std::uint8_t typeByte = in.Byte();
  value.type = kTypes[typeByte % kTypes.size()];
  value.name = changeNameCase ? ChangeCase(name, caseMask) : std::string(name);
  // Bits 3 to 5 all set put a space after the name, which makes it another value's name. Type byte
  // 0x38 gives a kRegSz value named "DisplayName ".
  if (((typeByte >> 3) & 7) == 7) value.name += ' ';

  const std::string head = isDisplayName
                               ? std::string(kDisplayNameHeads[in.Pick(kDisplayNameHeads.size())])
                               : ReplaceProgram(kUninstallStringHeads[in.Pick(kUninstallStringHeads.size())], number);
  const std::string tail = in.Bytes(in.Pick(32));
  // Bits 0 and 1 choose the end, bits 2 to 4 the DWORD's length, bit 5 whether the data changes
  // after a size query, and bits 6 and 7 how it changes.
  const std::uint8_t shape = in.Byte();
  // Text is stored as Windows keeps it, UTF-16: the head converted, the
  // tail's bytes taken as they are, so that any unit comes (a surrogate
  // without its partner, half a unit at the end).
  const bool text = value.type == kRegSz || value.type == kRegExpandSz || value.type == kRegMultiSz;
  if (value.type == kRegDword) {
    value.bytes = tail + std::string(8, '\0');
    // With a tail of the single byte 05 and the length 4 the data is 05 00 00 00; a longer tail is
    // cut.
    value.bytes.resize(kDwordSizes[(shape >> 2) & 7]);
  } else if (text) {
    // A tail with an odd number of bytes shifts the end by half a unit: "Quarbelt" (16 bytes), a
    // tail of 3 and one NUL (2 bytes) make 21 bytes, whose last unit is incomplete.
    value.bytes = Utf16Bytes(head) + tail + Utf16Bytes(kEnds[shape & 3]);
  } else {
    value.bytes = head + tail + std::string(kEnds[shape & 3]);
  }
  if (shape & 0x20) {
    // Read before the kind of change is looked at, so the kinds that ignore these bytes use up as
    // much input as the others.
    const std::string extra = in.Bytes(in.Pick(32));
    switch (shape >> 6) {
      case 0:
        value.grownBytes = value.bytes + extra;
        break;
      case 1:
        // The length 15 takes in the closing NUL, which the conversion from a literal would drop.
        value.grownBytes = text ? Utf16Bytes(std::string("Quarbelt grown\0", 15)) : std::string("Quarbelt grown\0", 15);
        break;
      case 2:
        // Here the data shrinks, in spite of the field's name. Half of 22 bytes is 11, which also
        // cuts a UTF-16 unit in two.
        value.grownBytes = value.bytes.substr(0, value.bytes.size() / 2);
        break;
      default:
        value.grownBytes = extra;
        break;
    }
  }
  return value;
}

// Appends the entry's program to programs instead of the arrangement's files; Decode adds these
// after the shortcut and the bystanders.
EntrySetup DecodeEntry(ByteReader& in, std::vector<FileSetup>& programs) {
  EntrySetup entry;
  // 0 to 130. Two entries may draw the same number, and nothing here removes the duplicate.
  entry.number = static_cast<int>(in.Pick(131));
  // Bits 0 and 1 choose the form of the key's name, 0x04 denies writing, 0x08 and 0x10 add the two
  // values, 0x20 adds the program's file, 0x40 makes that a directory, and 0x80 changes the case
  // of the value names too.
  const std::uint8_t flags = in.Byte();
  const std::uint8_t caseMask = in.Byte();
  const std::string digits = std::to_string(entry.number);
  // For number 5 the forms are "ST5UNST #05", "ST5UNST#5" and, for the two remaining picks, the
  // regular "ST5UNST #5".
  switch (flags & 3) {
    case 2:
      entry.keyName = "ST5UNST #0" + digits;
      break;
    case 3:
      entry.keyName = "ST5UNST#" + digits;
      break;
    default:
      entry.keyName = "ST5UNST #" + digits;
      break;
  }
  // Applies whatever the flags are; a mask of 0 keeps the regular spelling.
  entry.keyName = ChangeCase(entry.keyName, caseMask);
  entry.writeDenied = (flags & 0x04) != 0;
  const bool changeNameCase = (flags & 0x80) != 0;
  if (flags & 0x08) {
    entry.values.push_back(DecodeValue(in, "DisplayName", true, entry.number, caseMask, changeNameCase));
  }
  if (flags & 0x10) {
    entry.values.push_back(DecodeValue(in, "UninstallString", false, entry.number, caseMask, changeNameCase));
  }
  // Without this bit the UninstallString may name a program that has no file.
  if (flags & 0x20) {
    programs.push_back(FileSetup{ProgramPath(entry.number),
                                 (flags & 0x40) ? kFileAttributeDirectory : kFileAttributeArchive});
  }
  return entry;
}

// Files near the shortcut that the program must leave alone, one bit each.
std::vector<std::string> Bystanders(std::uint8_t bits, const std::optional<std::string>& directory) {
  // A failing directory call counts as an empty directory, as in ShortcutPath, so the two build
  // comparable paths.
  const std::string dir = directory.value_or("");
  const std::string below = "\\" + std::string(kShortcutBelowWindows);
  std::vector<std::string> paths;
  if (bits & 0x01) paths.push_back(below);  // from the root of the current drive
  if (bits & 0x02) {
    // Cut-off forms of a long directory.
    paths.push_back(dir.substr(0, 99) + below);
    // A directory no longer than the cut stays whole, and the path is then the shortcut's own;
    // Decode drops it. Only longer directories give a real bystander here.
    paths.push_back(dir.substr(0, 100) + below);
  }
  if (bits & 0x04) paths.push_back("C:\\Documents and Settings\\All Users" + below);
  if (bits & 0x08) {
    paths.push_back(dir + below + ".bak");
    paths.push_back(dir + "\\Start Menu\\Programs\\Startup\\Other.lnk");
  }
  if (bits & 0x10) paths.push_back(dir + "\\Quarbelt Autostart.lnk");
  // Equals the shortcut when the Windows directory is C:\WINDOWS, and is then dropped by Decode as
  // well.
  if (bits & 0x20) paths.push_back("C:\\WINDOWS" + below);
  if (bits & 0x40) paths.push_back(dir + "\\Start Menu\\Programs\\Quarbelt Autostart.lnk");
  return paths;
}

}  // namespace

// Lower-cases byte by byte, for comparing paths regardless of case. The cast to unsigned char
// matters, as std::tolower is undefined for negative values other than EOF.
std::string Fold(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}

// The one source of this path for the UninstallString heads, the files and the behaviours that
// Apply sets.
std::string ProgramPath(int number) {
  return "C:\\Program Files\\Quarbelt\\unins" + std::to_string(number) + ".exe";
}

// The regular spelling of the key, whatever form or letter case DecodeEntry gave the entry's own
// name.
std::string EntryPath(int number) { return std::string(kUninstallKey) + "\\ST5UNST #" + std::to_string(number); }

std::string ShortcutPath(const std::optional<std::string>& windowsDirectory) {
  return windowsDirectory.value_or("") + "\\" + std::string(kShortcutBelowWindows);
}

// The order of the reads is the input format. A read added, removed or moved changes the meaning
// of the bytes behind it, so stored inputs would decode into other arrangements.
Arrangement Decode(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  Arrangement arrangement;
  arrangement.uninstallKey = static_cast<UninstallKeyState>(in.Pick(4));
  arrangement.windowsDirectory = DecodeWindowsDirectory(in);

  // Bits 0 to 2 choose the attributes, where 0 means no shortcut; bit 3 spells its path in upper
  // case.
  const std::uint8_t shortcut = in.Byte();
  const std::string shortcutPath = ShortcutPath(arrangement.windowsDirectory);
  if (const std::uint32_t attributes = kShortcutAttributes[shortcut & 7]; attributes != 0) {
    std::string spelled = shortcutPath;
    if (shortcut & 0x08) {
      for (char& c : spelled) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    arrangement.files.push_back(FileSetup{spelled, attributes});
  }
  for (const auto& path : Bystanders(in.Byte(), arrangement.windowsDirectory)) {
    // A bystander that is the shortcut itself is not one.
    if (Fold(path) != Fold(shortcutPath)) arrangement.files.push_back(FileSetup{path, kFileAttributeArchive});
  }

  const std::size_t count = in.Pick(kMaxEntries + 1);
  std::vector<FileSetup> programs;
  for (std::size_t i = 0; i < count; ++i) arrangement.entries.push_back(DecodeEntry(in, programs));
  arrangement.files.insert(arrangement.files.end(), programs.begin(), programs.end());

  if (const std::uint8_t answer = in.Byte(); answer >= kFirstForcedAnswer) {
    arrangement.startAnswer = kForcedStartAnswers[answer - kFirstForcedAnswer];
  }

  const std::size_t argumentCount = in.Pick(kMaxArguments + 1);
  for (std::size_t i = 0; i < argumentCount; ++i) {
    arrangement.arguments.push_back(std::string(kArguments[in.Pick(kArguments.size())]));
  }
  // Bits 0 to 2 are the run time, bits 3 to 5 the copy (0 for none, otherwise one more than its
  // index), bits 6 and 7 say who removes the entry. 0x8A gives kRunTimes[2], a copy with
  // kRunTimes[0], and the copy removing the entry.
  const std::uint8_t tree = in.Byte();
  TreeSetup& setup = arrangement.tree;
  setup.runsMs = kRunTimes[tree & 7];
  if (const std::size_t copy = (tree >> 3) & 7; copy != 0) setup.copyRunsMs = kRunTimes[copy - 1];
  setup.startedRemovesEntry = (tree & 0x40) != 0;
  setup.copyRemovesEntry = (tree & 0x80) != 0 && setup.copyRunsMs.has_value();
  // Three failure bits, then the exit code from 0 to 7 in bits 3 to 5: 0x2A makes the wait fail
  // and the exit code 5.
  const std::uint8_t failures = in.Byte();
  setup.jobRefused = (failures & 0x01) != 0;
  setup.waitFails = (failures & 0x02) != 0;
  arrangement.logWritesFail = (failures & 0x04) != 0;
  setup.exitCode = (failures >> 3) & 7;

  const std::size_t quietCount = in.Pick(4);
  for (std::size_t i = 0; i < quietCount; ++i) {
    const std::uint8_t index = in.Byte();
    // The remainder below would divide by zero without entries. The index byte has been read by
    // then, so this case uses up one byte and no more.
    if (arrangement.entries.empty()) break;
    EntrySetup& entry = arrangement.entries[index % arrangement.entries.size()];
    entry.values.push_back(DecodeValue(in, "QuietUninstallString", false, entry.number, 0, false));
  }

  RestartSetup& restart = arrangement.restart;
  const std::uint8_t flags = in.Byte();
  restart.keyExists = (flags & 0x01) != 0;
  restart.tempPathFails = (flags & 0x80) != 0;
  // One half of the byte for each of the two values. Halves of 9 and more wrap round: 0xA3 gives
  // form 3 to the first value and form 1 to the second. The number of forms must match the enum.
  const std::uint8_t forms = in.Byte();
  constexpr std::size_t kForms = 9;
  restart.forms[0] = static_cast<RestartValueForm>((forms & 0x0F) % kForms);
  restart.forms[1] = static_cast<RestartValueForm>((forms >> 4) % kForms);
  for (auto* pairs : {&restart.before, &restart.left}) {
    const std::size_t pairCount = in.Pick(8);
    for (std::size_t i = 0; i < pairCount; ++i) {
      // Bits 0 to 2 are the source, bits 3 to 5 the target, bit 6 the value: 0x4A is source 2,
      // target 1, value 1.
      const std::uint8_t pair = in.Byte();
      const int value = (pair >> 6) & 1;
      // Only a key that exists holds values before the run; the
      // uninstaller's pairs make the key and the value they go into.
      const bool fits = pairs == &restart.left ? !restart.keyExists || HoldsPairs(restart.forms[value])
                                               : restart.keyExists && HoldsPairs(restart.forms[value]);
      // The pair's byte is already read, so a dropped pair does not shift the ones after it.
      if (!fits) continue;
      pairs->push_back(RestartPair{std::string(kRestartSources[pair & 7]),
                                   std::string(kRestartTargets[(pair >> 3) & 7]), value});
    }
  }
  // Bit 0 says whether a program is opened at all, bits 1 and 2 where it lies, bit 3 whether it
  // shows a window, bits 4 and 5 after what delay, bits 6 and 7 how long it runs. 0x5D is place 2
  // with kWindowDelays[1] and kOpenedRunTimes[1].
  if (const std::uint8_t opened = in.Byte(); (opened & 1) != 0) {
    OpenedSetup& program = setup.opened.emplace();
    program.place = static_cast<OpenedPlace>((opened >> 1) & 3);
    if ((opened & 0x08) != 0) program.windowAfterMs = kWindowDelays[(opened >> 4) & 3];
    program.runsMs = kOpenedRunTimes[(opened >> 6) & 3];
  }
  return arrangement;
}

std::string_view OpenedSetup::Path() const {
  switch (place) {
    case OpenedPlace::kOutside: return kOpenedOutside;
    case OpenedPlace::kTemporary: return kOpenedTemporary;
    case OpenedPlace::kPreviousVersion: return kOpenedPreviousVersion;
    case OpenedPlace::kWindowsInstaller: return kOpenedWindowsInstaller;
  }
  // Reached only by a value outside the enum; the switch has no default.
  return kOpenedOutside;
}

// The forms to which whole pairs can be added; Decode uses it to drop pairs that the value's form
// could not hold.
bool HoldsPairs(RestartValueForm form) {
  return form == RestartValueForm::kMissing || form == RestartValueForm::kList ||
         form == RestartValueForm::kGrowsOnce;
}

// Each pair becomes source, NUL, target, NUL, and an empty target leaves just its NUL. The NUL
// that closes a whole list is not included, so that the result can also be appended; callers that
// write a list add it. Without pairs for this value the result is empty.
std::string PairTexts(const std::vector<RestartPair>& pairs, int value) {
  std::string texts;
  for (const auto& pair : pairs) {
    if (pair.value != value) continue;
    texts += pair.source;
    texts += '\0';
    texts += pair.target;
    texts += '\0';
  }
  return texts;
}

namespace {

void ApplyRestart(const RestartSetup& restart, SimulatedMachine& machine) {
  machine.SetTempPath(kTemporaryFolder);
  if (restart.tempPathFails) machine.FailTempPath();
  // The temporary folder is set up before this, as it does not depend on the key.
  if (!restart.keyExists) return;
  const std::string key(kSessionManagerKey);
  machine.AddKey(key);
  for (int value = 0; value < 2; ++value) {
    const std::string name(kRestartValueNames[value]);
    // Without pairs this is a single NUL, an empty list.
    const std::string list = PairTexts(restart.before, value) + '\0';
    switch (restart.forms[value]) {
      case RestartValueForm::kMissing:
        break;
      case RestartValueForm::kList:
        machine.SetValue(key, name, kRegMultiSz, list);
        break;
      case RestartValueForm::kListWithExtraNul:
        machine.SetValue(key, name, kRegMultiSz, "\\??\\D:\\x.tmp" + std::string(3, '\0'));
        break;
      case RestartValueForm::kGrowsOnce:
        machine.SetValue(key, name, kRegMultiSz, list);
        // The second state is the same list with kGrownPair put before the closing NUL.
        machine.GrowAfterSizeQuery(key, name, PairTexts(restart.before, value) + std::string(kGrownPair) + '\0');
        break;
      case RestartValueForm::kText:
        machine.SetText(key, name, "\\??\\C:\\Program Files\\Quarbelt\\quarbelt.dll");
        break;
      case RestartValueForm::kUnclosed:
        machine.SetValue(key, name, kRegMultiSz, "\\??\\D:\\x.tmp");
        break;
      case RestartValueForm::kOddCount:
        // 28 is twice the 12 characters of a path and its two NULs; without the count the text
        // would end at the first NUL.
        machine.SetValue(key, name, kRegMultiSz, std::string("\\??\\D:\\x.tmp\0\0\\??\\D:\\y.tmp\0\0", 28));
        break;
      case RestartValueForm::kKeepsGrowing:
        machine.SetValue(key, name, kRegMultiSz, list);
        machine.GrowAtEveryDataQuery(key, name, std::string(kGrownPair));
        break;
      case RestartValueForm::kFailsToRead:
        machine.SetValue(key, name, kRegMultiSz, list);
        machine.FailValueQueriesWith(key, name, kJobRefusal);
        break;
    }
  }
}

}  // namespace

// The entries are added below the Uninstall key first and the key's absence is arranged
// afterwards, so kMissing goes through the default branch and gets the key for a while.
void Apply(const Arrangement& arrangement, SimulatedMachine& machine) {
  const std::string uninstallKey(kUninstallKey);
  switch (arrangement.uninstallKey) {
    case UninstallKeyState::kPresentLowerCase:
      machine.AddKey(Fold(uninstallKey));
      break;
    case UninstallKeyState::kWriteDenied:
      machine.DenyWriteRights(uninstallKey);
      break;
    default:
      machine.AddKey(uninstallKey);
      break;
  }
  for (const auto& entry : arrangement.entries) {
    const std::string path = uninstallKey + "\\" + entry.keyName;
    machine.AddKey(path);
    if (entry.writeDenied) machine.DenyWriteRights(path);
    for (const auto& value : entry.values) {
      // The bytes go in as DecodeValue built them, with text already in UTF-16, hence the raw
      // calls here and for the growth.
      machine.SetRawValue(path, value.name, value.type, value.bytes);
      if (value.grownBytes) machine.GrowRawAfterSizeQuery(path, value.name, *value.grownBytes);
    }
  }
  // Removed last, so that adding entries does not bring it back.
  if (arrangement.uninstallKey == UninstallKeyState::kMissing) machine.RemoveKey(uninstallKey);

  for (const auto& file : arrangement.files) machine.AddFile(file.path, file.attributes);
  if (arrangement.windowsDirectory) {
    machine.SetWindowsDirectory(*arrangement.windowsDirectory);
  } else {
    machine.FailWindowsDirectory();
  }

  // Every entry's program behaves alike, removing its own entry.
  const TreeSetup& tree = arrangement.tree;
  // Entries with the same number share a program path and set the same behaviour twice, which
  // changes nothing.
  for (const auto& entry : arrangement.entries) {
    SimulatedMachine::ProgramBehaviour behaviour;
    behaviour.runsMs = tree.runsMs;
    behaviour.exitCode = tree.exitCode;
    // Names the regular key, so an entry spelled "ST5UNST #05" or "ST5UNST#5" is not the one
    // removed.
    if (tree.startedRemovesEntry) behaviour.removesKeyAtEnd = EntryPath(entry.number);
    if (tree.copyRunsMs) {
      behaviour.copies.push_back({*tree.copyRunsMs, tree.copyRemovesEntry ? EntryPath(entry.number) : std::string()});
    }
    if (tree.opened) {
      // The opened program's times count from the same zero as the others, so each is shifted by
      // start. With a start of 3000, a window after 500 and a run of 2000, it starts at 3000,
      // shows the window at 3500 and ends at 5000.
      const std::uint32_t start = tree.LastEndMs();
      SimulatedMachine::SimulatedProcess opened{.runsMs = start + tree.opened->runsMs,
                                                .imagePath = std::string(tree.opened->Path()),
                                                .startsAfterMs = start};
      if (tree.opened->windowAfterMs) opened.windowAfterMs = start + *tree.opened->windowAfterMs;
      behaviour.copies.push_back(std::move(opened));
    }
    // The started process leaves its pairs for the restart as it ends.
    for (int value = 0; value < 2; ++value) {
      const std::string texts = PairTexts(arrangement.restart.left, value);
      // A value without pairs gets no append at all, rather than one of nothing.
      if (!texts.empty()) {
        behaviour.appendsAtEnd.push_back(
            {std::string(kSessionManagerKey), std::string(kRestartValueNames[value]), texts});
      }
    }
    machine.SetProgramBehaviour(ProgramPath(entry.number), behaviour);
  }
  ApplyRestart(arrangement.restart, machine);
  if (tree.jobRefused) machine.RefuseJobsWith(kJobRefusal);
  if (tree.waitFails) machine.FailWaitsWith(kWaitFailure);
  if (arrangement.logWritesFail) machine.FailLogAppendsWith(kErrorDiskFull);
  // A fixed time keeps the run for an input repeatable.
  machine.SetLocalTime({2024, 5, 6, 7, 8, 9, 10, -300});
}

namespace {

// Escapes the quote and the backslash too, so that a real backslash cannot be taken for the start
// of an escape. The bytes 41 00 22 print as "A\x00\"".
std::string Printable(std::string_view bytes) {
  std::string text = "\"";
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (u >= 0x20 && u < 0x7F) {
      text += c;
    } else {
      // Room for the four characters of an escape and the closing NUL.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", u);
      text += escaped;
    }
  }
  return text + "\"";
}

}  // namespace

std::string Describe(const Arrangement& arrangement) {
  // Indexed by the value of UninstallKeyState, so the names must keep the enum's order, and a
  // further state needs a name here.
  constexpr std::array<const char*, 4> kKeyStates = {"present", "missing", "write-denied",
                                                     "present (lower-case spelling)"};
  std::string text = "Uninstall key: ";
  text += kKeyStates[static_cast<std::size_t>(arrangement.uninstallKey)];
  text += "\nWindows directory: ";
  text += arrangement.windowsDirectory
              ? Printable(*arrangement.windowsDirectory) + " (" +
                    std::to_string(arrangement.windowsDirectory->size()) + " characters)"
              : std::string("the call fails");
  text += "\nStartProgram answers: ";
  text += arrangement.startAnswer ? std::to_string(*arrangement.startAnswer) : std::string("the machine's own");
  text += "\nArguments:";
  for (const auto& argument : arrangement.arguments) text += " " + Printable(argument);
  const TreeSetup& tree = arrangement.tree;
  text += "\nWith /wait: the started process runs " + std::to_string(tree.runsMs) + " ms" +
          (tree.startedRemovesEntry ? " and removes its entry" : "") + ", exit code " + std::to_string(tree.exitCode);
  if (tree.copyRunsMs) {
    text += "; a copy runs " + std::to_string(*tree.copyRunsMs) + " ms" +
            (tree.copyRemovesEntry ? " and removes the entry" : "");
  }
  if (tree.opened) {
    text += "; as the last ends it opens " + std::string(tree.opened->Path()) + ", running " +
            std::to_string(tree.opened->runsMs) + " ms, " +
            (tree.opened->windowAfterMs ? "a window after " + std::to_string(*tree.opened->windowAfterMs) + " ms"
                                        : std::string("no window"));
  }
  if (tree.jobRefused) text += "; the job cannot be assigned";
  if (tree.waitFails) text += "; the wait fails";
  if (arrangement.logWritesFail) text += "\nThe log's writes fail";
  const RestartSetup& restart = arrangement.restart;
  text += "\nSession Manager key: ";
  text += restart.keyExists ? "exists" : "missing";
  for (int value = 0; value < 2; ++value) {
    text += "; " + std::string(kRestartValueNames[value]) + " form " +
            std::to_string(static_cast<int>(restart.forms[value]));
  }
  if (restart.tempPathFails) text += "; GetTempPathW fails";
  for (const auto* pairs : {&restart.before, &restart.left}) {
    // Both lists have the same type; the address tells which one this is.
    text += pairs == &restart.before ? "\nPairs before the run:" : "\nPairs the uninstaller leaves:";
    for (const auto& pair : *pairs) {
      text += " [" + std::to_string(pair.value) + "] " + Printable(pair.source) + " -> " + Printable(pair.target);
    }
  }
  text += "\nFiles:\n";
  for (const auto& file : arrangement.files) {
    char attributes[16];
    // At most "0x", eight digits and the NUL, 11 of the 16 characters.
    std::snprintf(attributes, sizeof attributes, "0x%02X", file.attributes);
    text += "  " + Printable(file.path) + " " + attributes + "\n";
  }
  text += "Entries:\n";
  for (const auto& entry : arrangement.entries) {
    text += "  " + Printable(entry.keyName) + (entry.writeDenied ? " write-denied" : "") + "\n";
    for (const auto& value : entry.values) {
      // Text values show their stored UTF-16 bytes, so "Q" appears as "Q\x00".
      text += "    " + Printable(value.name) + " type " + std::to_string(value.type) + " " + Printable(value.bytes);
      if (value.grownBytes) text += " grows to " + Printable(*value.grownBytes);
      text += "\n";
    }
  }
  return text;
}

}  // namespace tamsel::fuzz
