// A simulated machine as a fuzz input describes it: the Uninstall key, the
// numbered entries with their values, the Windows directory, the shortcut,
// files that must be left alone and programs that an entry may start.
//
// Input layout, front to back (see ByteReader: a missing byte reads as 0):
//   byte   Uninstall key, % 4: 0 present, 1 missing, 2 write-denied,
//          3 present, created in lower-case spelling
//   byte   Windows directory, % 4: 0 "C:\WINDOWS", 1 the call fails,
//          2 and 3 a directory of its own, then:
//            word  length % 301
//            byte  pattern length % 17, then the pattern's bytes (NUL
//                  reads as '_'); the directory is "C:\" and the pattern
//                  repeated, cut to the length
//   byte   shortcut: bits 0-2 its state (absent, archive, normal, read-only,
//          hidden, system, directory, hidden and read-only); bit 3 spelled
//          in upper case
//   byte   files that must survive: one bit per kind (see Bystanders)
//   byte   entry count % 111, then the entries:
//     byte   number % 131
//     byte   bits 0-1 name form (0, 1 "ST5UNST #n", 2 "ST5UNST #0n",
//            3 "ST5UNST#n"); bit 2 write-denied; bit 3 has DisplayName;
//            bit 4 has UninstallString; bit 5 its program exists; bit 6 the
//            program is a directory; bit 7 value names in changed case
//     byte   letter-case mask: bit i % 8 flips the i-th letter of the names
//     value  DisplayName, when present
//     value  UninstallString, when present
//   byte   StartProgram's answer: below 0xF0 the machine's own, otherwise
//          one of sixteen fixed answers (kForcedStartAnswers)
//   byte   argument count % 5, then one byte per argument: an index (mod
//          its size) into kArguments. An input that ends before this byte
//          runs the program without arguments, as it always ran.
//   byte   the uninstall command's process tree, when /wait starts it:
//          bits 0-2 how long the started process runs (kRunTimes); bits
//          3-5 a copy it starts and how long that runs (0: no copy, else
//          kRunTimes[n - 1]); bits 6-7 who removes the entry (none, the
//          started process, the copy, both)
//   byte   bit 0 the job cannot be assigned; bit 1 the wait fails; bit 2
//          the log's writes fail; bits 3-5 the started command's exit code
//   byte   quiet commands, count % 4, then for each:
//     byte   the entry (an index, mod their count, into the entries
//            above) that gets a QuietUninstallString; none without entries
//     value  QuietUninstallString (heads as UninstallString's)
//   byte   the work left for the restart, read with /wait: bit 0 the
//          Session Manager key exists; bit 7 GetTempPathW fails
//   byte   the values' forms (RestartValueForm, each % 9): bits 0-3
//          PendingFileRenameOperations', bits 4-7 ...2's
//   byte   pairs there before the run, count % 8, then one pair byte each
//   byte   pairs the uninstaller leaves as it ends, count % 8, then one
//          pair byte each
// A pair byte: bits 0-2 the source (kRestartSources), bits 3-5 the target
//   (kRestartTargets), bit 6 the value (PendingFileRenameOperations or
//   ...2). A pair goes only into a value of the forms that hold pairs;
//   into any other it is dropped.
// A value:
//   byte   bits 0-2 type (1, 1, 1, 4, 2, 3, 0, 7); bits 3-5 all set: the
//          value name is misspelled
//   byte   head: one of the texts of its kind (kDisplayNameHeads,
//          kUninstallStringHeads)
//   byte   tail length % 32, then the tail's bytes
//   byte   bits 0-1 end (NUL, none, NUL and junk, two NULs); bits 2-4 size
//          of a REG_DWORD (4, 4, 4, 0, 1, 2, 3, 8); bit 5 grows after the
//          size query; bits 6-7 how (appends the extra bytes, becomes
//          "Quarbelt grown", halves, becomes the extra bytes)
//   byte   when it grows: extra length % 32, then the extra bytes
// A REG_DWORD's bytes are the tail's, padded with zeros to its size; every
// other type stores head, tail and end.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testsupport/simulated_machine.h"

namespace tamsel::fuzz {

inline constexpr std::string_view kUninstallKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
inline constexpr std::string_view kShortcutBelowWindows = "Start Menu\\Programs\\Startup\\Quarbelt Autostart.lnk";
inline constexpr std::size_t kMaxEntries = 110;
inline constexpr std::size_t kMaxWindowsDirectory = 300;

// The arguments a fuzz input chooses from: valid and invalid switches.
// Those of the older seeds come first and keep their meaning; new ones are
// added at the end.
inline constexpr std::array<std::string_view, 26> kArguments = {
    "/silent",   "-SiLeNt",  "/wait",     "/wait=2",  "-WAIT:600", "/log=C:\\tamsel.log", "/help",
    "/?",        "/wait=0",  "/wait=abc", "/log=",    "/silent=x", "word",                 "/unknown",
    "/wait=86401", "",       "/wait:2",   "-log=C:\\Gone\\x.log", "/Wait=0600", "/log:C:\\tamsel.log",
    "/uninstall-args=/S",    "/uninstall-args=",      "-UNINSTALL-ARGS:/x /y", "/check", "-CHECK", "/check=x"};
// The one log path among them whose folder exists on every machine.
inline constexpr std::string_view kOpenableLog = "C:\\tamsel.log";
// How long a process of the uninstall command's tree runs, in simulated
// milliseconds: around the 2 s and 600 s limits the arguments can set.
inline constexpr std::array<std::uint32_t, 8> kRunTimes = {0, 1999, 2000, 2001, 5000, 600000, 600001, 900000};

// CreateProcessW's answers: started, no such program or folder, access
// denied, out of memory, not a program (193, 216), a bad name (123), a
// folder (267), and values no call gives.
inline constexpr std::array<Status, 16> kForcedStartAnswers = {0, 2, 3, 5, 8, 193, 216, 123, 267, 0, 2, 3, 1, -1, 0x7FFFFFFF, 11};

struct ValueSetup {
  std::string name;  // as spelled
  std::uint32_t type = kRegNone;
  std::string bytes;
  std::optional<std::string> grownBytes;  // replaces bytes after the first size query
};

struct FileSetup {
  std::string path;
  std::uint32_t attributes = kFileAttributeArchive;
};

struct EntrySetup {
  int number = 0;
  std::string keyName;  // as spelled, such as "st5UNST #7"
  bool writeDenied = false;
  std::vector<ValueSetup> values;
};

enum class UninstallKeyState { kPresent, kMissing, kWriteDenied, kPresentLowerCase };

// What the uninstall command does when /wait starts it.
struct TreeSetup {
  std::uint32_t runsMs = 0;
  std::optional<std::uint32_t> copyRunsMs;  // none: it starts no copy
  bool startedRemovesEntry = false;
  bool copyRemovesEntry = false;  // only with a copy
  bool jobRefused = false;
  bool waitFails = false;
  std::uint32_t exitCode = 0;
};

// The form of a value of the work left for the restart.
enum class RestartValueForm {
  kMissing,
  kList,               // the pairs and the NUL that closes the list
  kListWithExtraNul,   // one NUL more at the end (holds no pairs of the uninstaller)
  kGrowsOnce,          // a list that gains kGrownPair between its size and its data
  // The check cannot be made: another type, not closed by two NULs, a
  // source without a target, growing at every read, a read that fails.
  kText,
  kUnclosed,
  kOddCount,
  kKeepsGrowing,
  kFailsToRead,
};
inline constexpr std::string_view kRestartValueNames[2] = {"PendingFileRenameOperations",
                                                           "PendingFileRenameOperations2"};
inline constexpr std::string_view kSessionManagerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
inline constexpr std::string_view kTemporaryFolder = "C:\\Users\\setup\\AppData\\Local\\Temp\\";
inline constexpr std::array<std::string_view, 8> kRestartSources = {
    "\\??\\C:\\Program Files\\Quarbelt\\quarbelt.dll",
    "\\??\\C:\\Program Files\\Quarbelt",
    "\\??\\C:\\Users\\setup\\AppData\\Local\\Temp\\~nsu.tmp\\Un_A.exe",
    "\\??\\c:\\users\\SETUP\\appdata\\local\\temp\\x.tmp",
    "C:\\Users\\setup\\AppData\\Local\\Temp\\plain.tmp",
    "\\??\\C:\\Users\\setup\\AppData\\Local\\Temporary\\x",
    "\\??\\C:\\Users\\setup\\AppData\\Local\\Temp",
    "\\??\\D:\\Other\\file.txt"};
inline constexpr std::array<std::string_view, 8> kRestartTargets = {
    "",
    "!\\??\\C:\\Program Files\\Quarbelt\\quarbelt.dll",
    "\\??\\C:\\Users\\setup\\AppData\\Local\\Temp\\y.tmp",
    "!\\??\\c:\\USERS\\setup\\AppData\\Local\\Temp\\z.tmp",
    "\\??\\D:\\Other\\moved.txt",
    "",
    "!\\??\\C:\\Users\\setup\\AppData\\Local\\Temp",
    "\\??\\C:\\Program Files\\Quarbelt\\new.dll"};
// What a value that grows once gains: a pair of another program.
inline constexpr std::string_view kGrownPair = std::string_view("\\??\\D:\\Grown\\g.tmp\0\0", 20);

struct RestartPair {
  std::string source;
  std::string target;
  int value = 0;  // 0 or 1
};

struct RestartSetup {
  bool keyExists = false;
  RestartValueForm forms[2] = {RestartValueForm::kMissing, RestartValueForm::kMissing};
  bool tempPathFails = false;
  std::vector<RestartPair> before;  // in values that hold pairs only
  std::vector<RestartPair> left;    // likewise
};

struct Arrangement {
  UninstallKeyState uninstallKey = UninstallKeyState::kPresent;
  std::optional<std::string> windowsDirectory;  // none: the call fails
  std::vector<EntrySetup> entries;
  // Every file on the machine, in the order they are added: the shortcut
  // (when present), files that must survive, the entries' programs.
  std::vector<FileSetup> files;
  std::optional<Status> startAnswer;  // none: the machine answers
  std::vector<std::string> arguments;           // the command line's, in order
  TreeSetup tree;
  bool logWritesFail = false;
  RestartSetup restart;
};

// Whether a value of this form holds pairs (and the uninstaller's).
bool HoldsPairs(RestartValueForm form);
// The texts of pairs as a value holds them: source, NUL, target, NUL each.
std::string PairTexts(const std::vector<RestartPair>& pairs, int value);

Arrangement Decode(const std::uint8_t* data, std::size_t size);
// Builds the arranged machine.
void Apply(const Arrangement& arrangement, SimulatedMachine& machine);
// A readable account of the arrangement, for failure reports.
std::string Describe(const Arrangement& arrangement);

// The program an entry's command names: "C:\Program Files\Quarbelt\unins<n>.exe".
std::string ProgramPath(int number);
// An entry's key as the program reads it: the Uninstall key, "ST5UNST #<n>".
std::string EntryPath(int number);
// Where the program looks for the shortcut below this Windows directory:
// GetWindowsDirectoryW's characters (none when the call fails or the
// directory is empty), a backslash, then the Startup folder and file.
std::string ShortcutPath(const std::optional<std::string>& windowsDirectory);
// Windows compares file and registry names without regard to letter case.
std::string Fold(std::string_view text);

}  // namespace tamsel::fuzz
