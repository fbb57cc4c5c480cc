// What the program relies on from each Windows call, checked the same way
// on every WindowsApi: the simulated machine natively, the real calls under
// Wine. A case that fails on one side only is a place where the simulation
// and Windows disagree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "contract_machine.h"
#include "platform/utf16.h"
#include "platform/windows_api.h"

namespace tamsel::contract {
namespace {

using namespace std::string_literals;

// The access mask the program opens its keys with: the six specific rights.
constexpr std::uint32_t kProgramAccess = 0x3F;
// KEY_READ: READ_CONTROL with query, enumerate and notify.
constexpr std::uint32_t kKeyRead = 0x20019;
// Fills buffers so that every byte a call writes can be told apart.
constexpr std::uint8_t kGuard = 0xCD;
// Guard bytes kept after the size handed to a call.
constexpr std::size_t kGuardTail = 8;
// UTF-8 text (NULs included) as the UTF-16 little-endian bytes Windows
// keeps for a text value.
std::string W(const std::string& text) {
  // Two bytes per UTF-16 unit, the low one first: "a" becomes 61 00, and a character outside the
  // basic plane becomes two units, so four bytes. The string carries its own length, so a NUL in
  // the text turns into 00 00 like any other unit; callers write their literals with the s suffix
  // to keep those NULs.
  std::string bytes;
  for (const char16_t unit : Utf8ToUtf16(text)) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}
// Something no call under test answers, to see that an out value was set.
constexpr RegKey kUnsetKey = 0xBADBAD;
// Preset for the type result. No expected type equals it, so a call that forgets to report the
// type cannot pass by accident.
constexpr std::uint32_t kUnset = 0xDEADBEEF;

// GoogleTest builds a new fixture object for each test, so each test, and each row of a table,
// gets a machine of its own through the member initialiser. Whatever one test arranges is out of
// the way of the next, and the machine goes when the fixture does.
class PlatformContract : public ::testing::Test {
 protected:
  // Tests act through Api() and arrange or inspect through Machine(). Keeping the two apart means
  // that a wrong answer from a call under test cannot hide itself by also being used to check the
  // result.
  WindowsApi& Api() { return machine_->Api(); }
  ContractMachine& Machine() { return *machine_; }
  // An empty sub would leave a trailing backslash, so the test that opens the root key uses
  // KeyRoot() directly.
  std::string Key(const std::string& sub) const { return machine_->KeyRoot() + "\\" + sub; }
  // Root() comes without a trailing backslash, so exactly one is put in between.
  std::string InRoot(const std::string& name) const { return machine_->Root() + "\\" + name; }
  // A command line with every '@' standing for Root().
  std::string WithRoot(const char* command) const {
    // With the root C:\r, "@\quick.exe /S" becomes "C:\r\quick.exe /S". Only the command is
    // scanned, not the text put in, so an '@' in the root itself does no harm. There is no escape:
    // a table's command cannot hold a literal '@'.
    std::string expanded;
    for (const char* p = command; *p != '\0'; ++p) {
      if (*p == '@') {
        expanded += machine_->Root();
      } else {
        expanded += *p;
      }
    }
    return expanded;
  }

  // Opens a key of this machine as the program does; the test fails at once
  // when it cannot.
  RegKey OpenForTest(const std::string& path, std::uint32_t access = kProgramAccess) {
    // The caller owns the key and closes it. EXPECT is used because ASSERT works only in functions
    // that return nothing; after a failure the function still returns what the open left in key,
    // so a test that cannot go on without a key has to check it.
    RegKey key = 0;
    const Status status = Api().RegOpenKeyExW(kHkeyLocalMachine, path.c_str(), 0, access, &key);
    EXPECT_EQ(status, kErrorSuccess) << "opening " << path;
    return key;
  }

 private:
  std::unique_ptr<ContractMachine> machine_ = MakeContractMachine();
};

// Joins the shared fixture to a table of cases. WithParamInterface is used instead of
// TestWithParam because the fixture already derives from Test, and a second Test base would make
// the class ambiguous. Each call under test names its own alias, which becomes the suite name in
// the results.
template <typename Case>
class PlatformContractTable : public PlatformContract,
                              public ::testing::WithParamInterface<Case> {};

// Cases print as their names in GoogleTest's messages.
struct OpenCase;
struct QueryCase;
struct ExecCase;
struct ExistsCase;
struct RemoveCase;
struct StartFailureCase;
struct WatchedRunCase;
struct LogOpenCase;
struct AttributesCase;
struct SearchCase;
// --- GetUserDefaultUILanguage ------------------------------------------------

// A language id with a primary language (its low ten bits are not 0,
// "neutral"), the same at every call: the window's language is chosen by it.
TEST_F(PlatformContract, TheDisplayLanguageIsALanguageIdThatStays) {
  // The upper six bits hold the sublanguage. For 0x0409 the mask leaves 9, English; for 0x0400 it
  // leaves 0, which names no language to choose a text by.
  constexpr std::uint16_t kPrimaryLanguageMask = 0x3FF;
  const std::uint16_t language = Api().GetUserDefaultUILanguage();
  EXPECT_NE(language & kPrimaryLanguageMask, 0);
  EXPECT_EQ(Api().GetUserDefaultUILanguage(), language);
}

// GoogleTest finds these through argument-dependent lookup, so they stand in the namespace of the
// cases and ahead of the first suite. Without them a failing case would be printed as the raw
// bytes of its struct. The bodies follow at the end, where the structs are complete.
struct CompareCase;
void PrintTo(const CompareCase& c, std::ostream* os);
void PrintTo(const AttributesCase& c, std::ostream* os);
void PrintTo(const SearchCase& c, std::ostream* os);
void PrintTo(const OpenCase& c, std::ostream* os);
void PrintTo(const QueryCase& c, std::ostream* os);
void PrintTo(const ExecCase& c, std::ostream* os);
void PrintTo(const ExistsCase& c, std::ostream* os);
void PrintTo(const RemoveCase& c, std::ostream* os);
void PrintTo(const StartFailureCase& c, std::ostream* os);
void PrintTo(const WatchedRunCase& c, std::ostream* os);
void PrintTo(const LogOpenCase& c, std::ostream* os);

template <typename Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  // The name becomes the last part of the test's name, as in
  // Cases/RegOpenKeyExWContract.AnswersAndSetsTheHandle/ExistingKey. GoogleTest takes only
  // letters, digits and underscores there and wants each name once per suite, so a new row needs a
  // name without spaces that its table does not use yet.
  return info.param.name;
}

// --- RegOpenKeyExW ------------------------------------------------------------

enum class KeyArrangement {
  // KeyRoot() itself is then missing too, since nothing has been arranged at it or below it.
  kNone,
  kKey,          // Uninstall
  kWriteDenied,  // Uninstall, everyone may only read it
  // Uninstall\ST5UNST #1, then everyone may only read Uninstall
  kWriteDeniedParent,
};

struct OpenCase {
  const char* name;
  KeyArrangement arrangement;  // what exists at KeyRoot()\Uninstall
  // Empty stands for KeyRoot() itself, which exists as soon as a key has been arranged below it.
  const char* opened;          // path opened, below KeyRoot()
  std::uint32_t access;
  Status status;
};

// An open is granted whole or not at all. A key that may only be read grants 0x20019; the
// program's 0x3F also asks for 0x26 (set a value, create a subkey, create a link), so the open
// fails with access denied although reading alone would have been allowed. The same key opens with
// kKeyRead or with the query right only. Missing keys answer file not found, even when the key
// above is missing too.
const OpenCase kOpenCases[] = {
    {"ExistingKey", KeyArrangement::kKey, "Uninstall", kProgramAccess, kErrorSuccess},
    {"ExistingKeyInOtherLetterCase", KeyArrangement::kKey, "uNINSTALL", kProgramAccess,
     kErrorSuccess},
    {"MissingKey", KeyArrangement::kNone, "Uninstall", kProgramAccess, kErrorFileNotFound},
    {"MissingSubKeyOfExistingKey", KeyArrangement::kKey, "Uninstall\\ST5UNST #1", kProgramAccess,
     kErrorFileNotFound},
    {"MissingKeyBelowMissingKey", KeyArrangement::kNone, "Uninstall\\ST5UNST #1", kProgramAccess,
     kErrorFileNotFound},
    {"ParentOfExistingKey", KeyArrangement::kKey, "", kProgramAccess, kErrorSuccess},
    {"WriteDeniedKeyWithProgramAccess", KeyArrangement::kWriteDenied, "Uninstall",
     kProgramAccess, kErrorAccessDenied},
    {"WriteDeniedKeyWithSetValueOnly", KeyArrangement::kWriteDenied, "Uninstall", kKeySetValue,
     kErrorAccessDenied},
    {"WriteDeniedKeyWithKeyRead", KeyArrangement::kWriteDenied, "Uninstall", kKeyRead,
     kErrorSuccess},
    {"WriteDeniedKeyWithQueryValueOnly", KeyArrangement::kWriteDenied, "Uninstall",
     kKeyQueryValue, kErrorSuccess},
    // A key's rights are its own: a subkey made before its parent lost the
    // write rights keeps them.
    {"SubKeyOfWriteDeniedKey", KeyArrangement::kWriteDeniedParent, "Uninstall\\ST5UNST #1",
     kProgramAccess, kErrorSuccess},
    {"WriteDeniedParentItself", KeyArrangement::kWriteDeniedParent, "Uninstall", kProgramAccess,
     kErrorAccessDenied},
};

using RegOpenKeyExWContract = PlatformContractTable<OpenCase>;

TEST_P(RegOpenKeyExWContract, AnswersAndSetsTheHandle) {
  const OpenCase& c = GetParam();
  // Arranging goes through the machine and ends before the open, so that the open is the first
  // registry call under test.
  switch (c.arrangement) {
    case KeyArrangement::kNone: break;
    case KeyArrangement::kKey: Machine().AddKey(Key("Uninstall")); break;
    case KeyArrangement::kWriteDenied: Machine().DenyWriteRights(Key("Uninstall")); break;
    case KeyArrangement::kWriteDeniedParent:
      // The subkey has to come first: creating it needs a right on the parent that the next line
      // takes away.
      Machine().AddKey(Key("Uninstall\\ST5UNST #1"));
      Machine().DenyWriteRights(Key("Uninstall"));
      break;
  }
  const std::string path = *c.opened == '\0' ? Machine().KeyRoot() : Key(c.opened);

  // Preset to a value that is neither 0 nor a handle, so that both outcomes can be seen: a success
  // has to replace it with a key, a failure has to replace it with 0.
  RegKey key = kUnsetKey;
  const Status status = Api().RegOpenKeyExW(kHkeyLocalMachine, path.c_str(), 0, c.access, &key);

  EXPECT_EQ(status, c.status);
  if (c.status == kErrorSuccess) {
    EXPECT_NE(key, 0u);
    EXPECT_NE(key, kUnsetKey);
    // A close that succeeds shows that the handle belongs to a key that is really open, and gives
    // it back.
    EXPECT_EQ(Api().RegCloseKey(key), kErrorSuccess);
  } else {
    // Code that closes or tests the key after a failed open can therefore rely on 0 instead of on
    // whatever the variable held before.
    EXPECT_EQ(key, 0u) << "a failed open leaves no key in the result";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RegOpenKeyExWContract, ::testing::ValuesIn(kOpenCases),
                         CaseName<OpenCase>);

// --- RegQueryValueExW ---------------------------------------------------------

struct QueryCase {
  const char* name;
  std::uint32_t storedType;
  // The exact bytes put into the registry, with or without a closing NUL. The string's length
  // decides, so NULs inside and at the end count.
  std::string storedBytes;
  // Bytes handed over as the data buffer; none: the size query (data NULL).
  std::optional<std::uint32_t> buffer;
  Status status;
  // Reported even when the data do not fit, so a reader can refuse a type after the size query
  // alone.
  std::uint32_t type;
  // The size of the stored data in bytes, on success and on kErrorMoreData alike. A NUL that the
  // call adds is not counted: "abc" stored without one reports 6, although 8 bytes of a larger
  // buffer are written.
  std::uint32_t size;
  // What the buffer's first bytes hold afterwards; every later byte of the
  // buffer and after it is untouched. None: the buffer's own bytes are not
  // defined (only the bytes after it are checked).
  std::optional<std::string> written;
};

// Sizes are in bytes, not characters: "Quarbelt 2.4" has 12 characters and a NUL, so 13 units and
// 26 bytes, and a buffer of 7 is one byte short for "abc" with its NUL, which takes 8. The emoji
// counts as two units: 9 + 2 + 1 gives 12 units, 24 bytes. Text types get one NUL added when the
// stored data end without it and the buffer has room; with an exact buffer none is added and the
// call still succeeds, so a reader must not count on one. Binary data and numbers get nothing
// added.
const QueryCase kQueryCases[] = {
    // Text as Windows' own writers store it, with its NUL.
    {"TextSizeQueryCountsTheNul", kRegSz, W("Quarbelt 2.4\0"s), std::nullopt, kErrorSuccess, kRegSz, 26, std::nullopt},
    {"TextIntoExactBuffer", kRegSz, W("Quarbelt 2.4\0"s), 26, kErrorSuccess, kRegSz, 26, W("Quarbelt 2.4\0"s)},
    {"TextIntoLargerBuffer", kRegSz, W("abc\0"s), 20, kErrorSuccess, kRegSz, 8, W("abc\0"s)},
    {"TextIntoBufferOneShort", kRegSz, W("abc\0"s), 7, kErrorMoreData, kRegSz, 8, std::nullopt},
    {"TextIntoTooSmallBuffer", kRegSz, W("Quarbelt 2.4\0"s), 8, kErrorMoreData, kRegSz, 26, std::nullopt},
    {"TextIntoEmptyBuffer", kRegSz, W("abc\0"s), 0, kErrorMoreData, kRegSz, 8, std::nullopt},
    // Text stored without its NUL, as some installers write it.
    {"TextWithoutNulSizeQuery", kRegSz, W("abc"s), std::nullopt, kErrorSuccess, kRegSz, 6, std::nullopt},
    {"TextWithoutNulIntoExactBuffer", kRegSz, W("abc"s), 6, kErrorSuccess, kRegSz, 6, W("abc"s)},
    {"TextWithoutNulIntoLargerBufferGetsANul", kRegSz, W("abc"s), 16, kErrorSuccess, kRegSz, 6, W("abc\0"s)},
    {"TextWithoutNulIntoTooSmallBuffer", kRegSz, W("abc"s), 4, kErrorMoreData, kRegSz, 6, std::nullopt},
    {"EmptyTextSizeQuery", kRegSz, W(""s), std::nullopt, kErrorSuccess, kRegSz, 0, std::nullopt},
    {"EmptyTextIntoBuffer", kRegSz, W(""s), 8, kErrorSuccess, kRegSz, 0, W(""s)},
    {"NulOnlyTextSizeQuery", kRegSz, W("\0"s), std::nullopt, kErrorSuccess, kRegSz, 2, std::nullopt},
    {"TextWithInnerNulIntoExactBuffer", kRegSz, W("ab\0cd\0"s), 12, kErrorSuccess, kRegSz, 12, W("ab\0cd\0"s)},
    // Text beyond ASCII and beyond any ANSI code page comes back as the
    // same UTF-16 units: Latin-1, Greek, CJK, a pair of surrogates.
    {"LatinTextIntoExactBuffer", kRegSz, W("Quarbelt Español é\0"s), 38, kErrorSuccess, kRegSz, 38, W("Quarbelt Español é\0"s)},
    {"GreekTextIntoExactBuffer", kRegSz, W("C:\\Quarbelt Ωμέγα\\uninst.exe\0"s), 58, kErrorSuccess, kRegSz, 58, W("C:\\Quarbelt Ωμέγα\\uninst.exe\0"s)},
    {"CjkTextIntoExactBuffer", kRegSz, W("C:\\Quarbelt 软件\\uninst.exe\0"s), 52, kErrorSuccess, kRegSz, 52, W("C:\\Quarbelt 软件\\uninst.exe\0"s)},
    {"EmojiTextIntoExactBuffer", kRegSz, W("Quarbelt 😀\0"s), 24, kErrorSuccess, kRegSz, 24, W("Quarbelt 😀\0"s)},
    // A surrogate without its partner, which no UTF-8 text can hold.
    {"UnpairedSurrogateIntoExactBuffer", kRegSz, "a\0\x00\xD8" "b\0\0\0"s, 8, kErrorSuccess, kRegSz, 8, "a\0\x00\xD8" "b\0\0\0"s},
    // Numbers.
    {"DwordSizeQuery", kRegDword, "\x05\0\0\0"s, std::nullopt, kErrorSuccess, kRegDword, 4, std::nullopt},
    {"DwordIntoFourBytes", kRegDword, "\xFF\xFF\xFF\xFF"s, 4, kErrorSuccess, kRegDword, 4, "\xFF\xFF\xFF\xFF"s},
    {"TwoByteDwordSizeQuery", kRegDword, "\x05\x01"s, std::nullopt, kErrorSuccess, kRegDword, 2, std::nullopt},
    {"TwoByteDwordIntoFourBytes", kRegDword, "\x05\x01"s, 4, kErrorSuccess, kRegDword, 2, "\x05\x01"s},
    {"EightByteDwordSizeQuery", kRegDword, "\x01\x02\x03\x04\x05\x06\x07\x08"s, std::nullopt, kErrorSuccess, kRegDword, 8, std::nullopt},
    {"EightByteDwordIntoFourBytes", kRegDword, "\x01\x02\x03\x04\x05\x06\x07\x08"s, 4, kErrorMoreData, kRegDword, 8, std::nullopt},
    // Types the reader refuses still report their type and size.
    {"ExpandTextSizeQuery", kRegExpandSz, W("%SystemRoot%\0"s), std::nullopt, kErrorSuccess, kRegExpandSz, 26, std::nullopt},
    {"ExpandTextWithoutNulIntoLargerBufferGetsANul", kRegExpandSz, W("%TEMP%"s), 20, kErrorSuccess, kRegExpandSz, 12, W("%TEMP%\0"s)},
    {"BinarySizeQuery", kRegBinary, "\x01\x00\x02"s, std::nullopt, kErrorSuccess, kRegBinary, 3, std::nullopt},
    {"BinaryIntoLargerBufferGetsNoNul", kRegBinary, "\x01\x02\x03"s, 6, kErrorSuccess, kRegBinary, 3, "\x01\x02\x03"s},
    // Lists of texts, as PendingFileRenameOperations holds them: a delete
    // (an empty target), a replace, and the NUL that closes the list.
    {"MultiTextSizeQuery", kRegMultiSz, W("\\??\\C:\\a\0\0\\??\\C:\\b\0!\\??\\C:\\c\0\0"s), std::nullopt, kErrorSuccess, kRegMultiSz, 60, std::nullopt},
    {"MultiTextIntoExactBuffer", kRegMultiSz, W("\\??\\C:\\a\0\0\\??\\C:\\b\0!\\??\\C:\\c\0\0"s), 60, kErrorSuccess, kRegMultiSz, 60, W("\\??\\C:\\a\0\0\\??\\C:\\b\0!\\??\\C:\\c\0\0"s)},
    {"MultiTextIntoLargerBuffer", kRegMultiSz, W("a\0b\0\0"s), 24, kErrorSuccess, kRegMultiSz, 10, W("a\0b\0\0"s)},
    {"MultiTextIntoTooSmallBuffer", kRegMultiSz, W("a\0b\0\0"s), 8, kErrorMoreData, kRegMultiSz, 10, std::nullopt},
    {"EmptyMultiTextIntoBuffer", kRegMultiSz, W(""s), 8, kErrorSuccess, kRegMultiSz, 0, W(""s)},
    {"MultiTextWithoutClosingNulsIntoLargerBuffer", kRegMultiSz, W("a\0b"s), 16, kErrorSuccess, kRegMultiSz, 6, W("a\0b\0"s)},
};

using RegQueryValueExWContract = PlatformContractTable<QueryCase>;

TEST_P(RegQueryValueExWContract, AnswersAndWritesOnlyWhatFits) {
  const QueryCase& c = GetParam();
  // Stored byte for byte through the machine, since a regular writer could add the very NUL that
  // some rows leave out.
  Machine().SetValue(Key("Entry"), "Value", c.storedType, c.storedBytes);
  const RegKey key = OpenForTest(Key("Entry"));
  // Without a key every answer below would be about the handle and not about the value.
  ASSERT_NE(key, 0u);

  // A size query hands in 0, the same as an empty buffer; only the data pointer tells the two
  // apart.
  const std::uint32_t given = c.buffer.value_or(0);
  // The extra bytes belong to the vector but not to the size handed over, so a call that writes
  // too far hits memory the test owns and can look at.
  std::vector<std::uint8_t> buffer(given + kGuardTail, kGuard);
  std::uint32_t type = kUnset;
  std::uint32_t size = given;
  // Null data asks for the size and succeeds. A real pointer with size 0 is a buffer too small for
  // anything, so "abc" with its NUL then answers kErrorMoreData. The vector is never empty, thanks
  // to the guard bytes, so its pointer is not null in that row.
  const Status status = Api().RegQueryValueExW(key, "Value", nullptr, &type,
                                               c.buffer ? buffer.data() : nullptr, &size);

  EXPECT_EQ(status, c.status);
  EXPECT_EQ(type, c.type);
  EXPECT_EQ(size, c.size);
  // Starts as all guard bytes; what the row says is written is laid over the front. For "abc"
  // without NUL into 16 bytes, the vector has 24: eight bytes of text and added NUL, then sixteen
  // that must still be 0xCD.
  std::vector<std::uint8_t> expected(buffer.size(), kGuard);
  // When the row does not define the buffer's content, comparing starts behind it. With a buffer
  // of 7 that leaves the eight guard bytes from index 7 to 14.
  std::size_t checkedFrom = given;
  if (c.written) {
    // Stays inside expected as long as a row's written bytes are no more than its buffer, which
    // holds for a call that keeps to the size given.
    std::copy(c.written->begin(), c.written->end(), expected.begin());
    checkedFrom = 0;
  }
  EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin() + checkedFrom, buffer.end()),
            std::vector<std::uint8_t>(expected.begin() + checkedFrom, expected.end()));
  EXPECT_EQ(Api().RegCloseKey(key), kErrorSuccess);
}

INSTANTIATE_TEST_SUITE_P(Cases, RegQueryValueExWContract, ::testing::ValuesIn(kQueryCases),
                         CaseName<QueryCase>);

TEST_F(PlatformContract, ValueNamesAreComparedWithoutLetterCase) {
  Machine().SetValue(Key("Entry"), "DisplayName", kRegSz, W("Quarbelt\0"s));
  // The key was made as Entry, so this open covers letter case in key names as well.
  const RegKey key = OpenForTest(Key("ENTRY"));
  std::uint32_t type = kUnset, size = 0;
  EXPECT_EQ(Api().RegQueryValueExW(key, "DISPLAYNAME", nullptr, &type, nullptr, &size),
            kErrorSuccess);
  EXPECT_EQ(type, kRegSz);
  // Eight characters and the NUL, two bytes each.
  EXPECT_EQ(size, 18u);
  EXPECT_EQ(Api().RegQueryValueExW(key, "displayname", nullptr, &type, nullptr, &size),
            kErrorSuccess);
  EXPECT_EQ(Api().RegCloseKey(key), kErrorSuccess);
}

TEST_F(PlatformContract, MissingValueIsFileNotFound) {
  Machine().SetValue(Key("Entry"), "DisplayName", kRegSz, W("Quarbelt\0"s));
  const RegKey key = OpenForTest(Key("Entry"));
  std::uint32_t type = kUnset, size = 0;
  // Asked both ways, as a size query and with a buffer, because a reader may go straight to the
  // buffer. The answer must not depend on which it does.
  EXPECT_EQ(Api().RegQueryValueExW(key, "UninstallString", nullptr, &type, nullptr, &size),
            kErrorFileNotFound);
  std::uint8_t data[16] = {};
  // Set again, because the query before may have changed it; the buffer's real size has to go in.
  size = sizeof data;
  EXPECT_EQ(Api().RegQueryValueExW(key, "UninstallString", nullptr, &type, data, &size),
            kErrorFileNotFound);
  EXPECT_EQ(Api().RegCloseKey(key), kErrorSuccess);
}

TEST_F(PlatformContract, ValueOfAKeyWithoutValuesIsFileNotFound) {
  Machine().AddKey(Key("Entry"));
  // The open itself succeeds, so the answer below is about the missing value and not about a
  // missing key, which has the same code at RegOpenKeyExW.
  const RegKey key = OpenForTest(Key("Entry"));
  std::uint32_t type = kUnset, size = 0;
  EXPECT_EQ(Api().RegQueryValueExW(key, "DisplayName", nullptr, &type, nullptr, &size),
            kErrorFileNotFound);
  EXPECT_EQ(Api().RegCloseKey(key), kErrorSuccess);
}

TEST_F(PlatformContract, QueryThroughAHandleWithoutQueryRightIsAccessDenied) {
  Machine().SetValue(Key("Entry"), "DisplayName", kRegSz, W("Quarbelt\0"s));
  // The rights are fixed when the key is opened. The value exists and the key could be opened for
  // reading, yet this handle carries only the right to set values, so the query is refused.
  const RegKey key = OpenForTest(Key("Entry"), kKeySetValue);
  std::uint32_t type = kUnset, size = 0;
  EXPECT_EQ(Api().RegQueryValueExW(key, "DisplayName", nullptr, &type, nullptr, &size),
            kErrorAccessDenied);
  EXPECT_EQ(Api().RegCloseKey(key), kErrorSuccess);
}

TEST_F(PlatformContract, QueryOnHandleZeroIsInvalidHandle) {
  std::uint32_t type = kUnset, size = 0;
  // Zero is what a failed open leaves behind. Using it has to give an error of its own, which
  // cannot be mistaken for a missing value.
  EXPECT_EQ(Api().RegQueryValueExW(0, "DisplayName", nullptr, &type, nullptr, &size),
            kErrorInvalidHandle);
  std::uint8_t data[16] = {};
  size = sizeof data;
  EXPECT_EQ(Api().RegQueryValueExW(0, "DisplayName", nullptr, &type, data, &size),
            kErrorInvalidHandle);
}

TEST_F(PlatformContract, QueryOnAClosedHandleIsInvalidHandle) {
  Machine().SetValue(Key("Entry"), "DisplayName", kRegSz, W("Quarbelt\0"s));
  const RegKey key = OpenForTest(Key("Entry"));
  // The rest of the test means nothing unless the key is really closed. No other key may be opened
  // between here and the query: the system can hand out the freed handle number again, and the
  // query would then reach that key.
  ASSERT_EQ(Api().RegCloseKey(key), kErrorSuccess);
  std::uint32_t type = kUnset, size = 0;
  EXPECT_EQ(Api().RegQueryValueExW(key, "DisplayName", nullptr, &type, nullptr, &size),
            kErrorInvalidHandle);
}

// --- RegCloseKey --------------------------------------------------------------

TEST_F(PlatformContract, CloseOfHandleZeroIsInvalidHandle) {
  EXPECT_EQ(Api().RegCloseKey(0), kErrorInvalidHandle);
}

TEST_F(PlatformContract, SecondCloseOfAKeyIsInvalidHandle) {
  Machine().AddKey(Key("Entry"));
  const RegKey key = OpenForTest(Key("Entry"));
  EXPECT_EQ(Api().RegCloseKey(key), kErrorSuccess);
  // The first close must have taken the handle out of use. As above, no open may come in between,
  // or the number could be valid again.
  EXPECT_EQ(Api().RegCloseKey(key), kErrorInvalidHandle);
}

TEST_F(PlatformContract, EachOpenGivesAHandleOfItsOwn) {
  Machine().SetValue(Key("Entry"), "DisplayName", kRegSz, W("Quarbelt\0"s));
  const RegKey first = OpenForTest(Key("Entry"));
  const RegKey second = OpenForTest(Key("Entry"));
  // Compared while both are open, since a number that was closed may be given out again.
  EXPECT_NE(first, second);
  EXPECT_EQ(Api().RegCloseKey(first), kErrorSuccess);
  std::uint32_t type = kUnset, size = 0;
  // Closing one handle must leave the other usable, so a simulation may not keep a single open
  // state per key.
  EXPECT_EQ(Api().RegQueryValueExW(second, "DisplayName", nullptr, &type, nullptr, &size),
            kErrorSuccess);
  EXPECT_EQ(Api().RegCloseKey(second), kErrorSuccess);
}

// --- StartProgram -------------------------------------------------------------

struct ExecCase {
  const char* name;
  // A name with folders in it is fine: the machine makes the folders above a program.
  const char* program;  // put below Root() before the call, or none
  // The command line; every '@' stands for Root().
  const char* command;
  // The answers allowed when the program must not start; none: started
  // (above 31).
  std::vector<std::uint32_t> failures;
};

// An unquoted path with spaces is tried piece by piece: for "@\Old Quarbelt\quick.exe /S" first
// "@\Old", then the text up to the next space, which is the program. A name without an extension
// gets .exe. The full-width quote is a character of its own; turned into a plain quote, it would
// end the quoted path too early.
const ExecCase kExecCases[] = {
    {"QuotedProgram", "quick.exe", "\"@\\quick.exe\"", {}},
    {"UnquotedProgram", "quick.exe", "@\\quick.exe", {}},
    {"ProgramWithArguments", "quick.exe", "\"@\\quick.exe\" /S /uninstall", {}},
    {"UnquotedProgramWithArguments", "quick.exe", "@\\quick.exe /S", {}},
    {"UnquotedProgramInFolderWithSpace", "Old Quarbelt\\quick.exe",
     "@\\Old Quarbelt\\quick.exe /S", {}},
    {"QuotedProgramInFolderWithSpace", "Old Quarbelt\\quick.exe",
     "\"@\\Old Quarbelt\\quick.exe\" /S", {}},
    {"UnquotedProgramWithQuotedArgumentWithSpaces", "quick.exe",
     "@\\quick.exe -n \"@\\Old Quarbelt\\ST5UNST.LOG\"", {}},
    {"ProgramNamedWithoutExe", "quick.exe", "\"@\\quick\"", {}},
    {"ProgramInOtherLetterCase", "quick.exe", "\"@\\QUICK.EXE\"", {}},
    // Names beyond any ANSI code page reach CreateProcessW as they are.
    {"QuotedProgramInGreekAndCjkFolder", "Quarbelt Ωμέγα 软件\\uninst.exe",
     "\"@\\Quarbelt Ωμέγα 软件\\uninst.exe\" /S", {}},
    {"UnquotedProgramInGreekFolder", "Quarbelt Ωmega\\uninst.exe", "@\\Quarbelt Ωmega\\uninst.exe /S", {}},
    {"ProgramWithFullWidthQuoteInItsName", "Quarbelt\uFF02x\\uninst.exe", "\"@\\Quarbelt\uFF02x\\uninst.exe\"", {}},
    {"MissingProgram", nullptr, "\"@\\missing.exe\"", {kErrorFileNotFound}},
    {"MissingProgramWithArguments", nullptr, "@\\missing.exe /S", {kErrorFileNotFound}},
    // Wine answers 2 here, as for a missing program in an existing folder;
    // CreateProcessW may also answer 3 (path not found) for it.
    {"MissingFolder", nullptr, "\"@\\No Such Folder\\missing.exe\"",
     {kErrorFileNotFound, kErrorPathNotFound}},
    {"MissingProgramInMissingFolderWithSpace", nullptr, "@\\Old Quarbelt\\missing.exe /S",
     {kErrorFileNotFound, kErrorPathNotFound}},
    {"EmptyCommand", nullptr, "", {kErrorFileNotFound}},
};

using StartProgramContract = PlatformContractTable<ExecCase>;

TEST_P(StartProgramContract, StartsOrSaysWhy) {
  const ExecCase& c = GetParam();
  // Rows without a program leave the folder empty, so that nothing can be started by mistake.
  if (c.program != nullptr) Machine().AddProgram(InRoot(c.program));
  const std::string command = WithRoot(c.command);

  const Status result = Api().StartProgram(command.c_str(), kSwShowNormal);
  // Kept in the test report, because a row may allow two answers and a passing test would not tell
  // which of them this machine gave.
  RecordProperty("answer", static_cast<int>(result));

  if (c.failures.empty()) {
    EXPECT_EQ(result, kErrorSuccess) << command;
  } else {
    EXPECT_NE(std::find(c.failures.begin(), c.failures.end(), result), c.failures.end())
        << command << " answered " << result;
  }
}

TEST_F(PlatformContract, ProgramInTheWindowsDirectoryIsFoundByItsNameAlone) {
  // Outside Root(), but the machine removes it again when it goes. The distinct name keeps it from
  // meeting a real program.
  Machine().AddProgram(Machine().WindowsDirectory() + "\\tamsel_contract_quick.exe");
  EXPECT_EQ(Api().StartProgram("tamsel_contract_quick.exe /S", kSwShowNormal), kErrorSuccess);
  // Without the extension the search has to add .exe before it looks through the folders.
  EXPECT_EQ(Api().StartProgram("tamsel_contract_quick /S", kSwShowNormal), kErrorSuccess);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartProgramContract, ::testing::ValuesIn(kExecCases),
                         CaseName<ExecCase>);

// --- GetWindowsDirectoryW -----------------------------------------------------

TEST_F(PlatformContract, WindowsDirectoryIntoTheProgramsBuffer) {
  const std::string expected = Machine().WindowsDirectory();
  ASSERT_FALSE(expected.empty());
  // Fewer than 100 characters leave room for the NUL, so the full path fits and the index of the
  // NUL below lies inside the size handed over.
  ASSERT_LT(expected.size(), 100u);
  std::vector<char> buffer(100 + kGuardTail, static_cast<char>(kGuard));

  const std::uint32_t length = Api().GetWindowsDirectoryW(buffer.data(), 100);

  // On success the answer leaves out the NUL. When the buffer is too small the NUL is counted, so
  // success is an answer smaller than the size given and failure one that is larger.
  EXPECT_EQ(length, expected.size());
  EXPECT_EQ(std::string(buffer.data(), expected.size()), expected);
  EXPECT_EQ(buffer[expected.size()], '\0');
  // Code that builds a path from this folder has to add the backslash itself.
  EXPECT_NE(expected.back(), '\\');
  for (std::size_t i = 100; i < buffer.size(); ++i) {
    EXPECT_EQ(buffer[i], static_cast<char>(kGuard)) << "byte " << i;
  }
}

TEST_F(PlatformContract, WindowsDirectoryIntoABufferWithRoomForTheNul) {
  const std::string expected = Machine().WindowsDirectory();
  // The smallest size that succeeds: for C:\Windows, 10 characters, it is 11 and the answer is 10.
  const auto size = static_cast<std::uint32_t>(expected.size() + 1);
  std::vector<char> buffer(size + kGuardTail, static_cast<char>(kGuard));

  EXPECT_EQ(Api().GetWindowsDirectoryW(buffer.data(), size), expected.size());
  // Reads up to the first NUL. As the buffer was filled with a byte that is not zero, the texts
  // match only if the call put the NUL right after the path.
  EXPECT_EQ(std::string(buffer.data()), expected);
  for (std::size_t i = size; i < buffer.size(); ++i) {
    EXPECT_EQ(buffer[i], static_cast<char>(kGuard)) << "byte " << i;
  }
}

TEST_F(PlatformContract, WindowsDirectoryIntoABufferWithoutRoomForTheNul) {
  const std::string expected = Machine().WindowsDirectory();
  // One less than needed: for C:\Windows a size of 10 answers 11. A caller that took this answer
  // for a length would read past its buffer, so it has to compare it with the size it gave.
  const auto size = static_cast<std::uint32_t>(expected.size());
  std::vector<char> buffer(size + kGuardTail, static_cast<char>(kGuard));

  EXPECT_EQ(Api().GetWindowsDirectoryW(buffer.data(), size), expected.size() + 1)
      << "the size needed, NUL counted";
  EXPECT_EQ(buffer, std::vector<char>(buffer.size(), static_cast<char>(kGuard)))
      << "the buffer stays untouched";
}

TEST_F(PlatformContract, WindowsDirectorySizeQuery) {
  const std::string expected = Machine().WindowsDirectory();
  // The same answer as for a buffer that is too small, so a caller can ask first and then allocate
  // exactly this many characters.
  EXPECT_EQ(Api().GetWindowsDirectoryW(nullptr, 0), expected.size() + 1);
}

// --- GetTempPathW ------------------------------------------------------------

TEST_F(PlatformContract, TemporaryFolderIntoABufferOfMaxPathAndOne) {
  const std::string expected = Machine().TemporaryFolder();
  ASSERT_FALSE(expected.empty());
  // 260 characters, the classic longest path, and one more.
  constexpr std::uint32_t kSize = 261;
  std::vector<char> buffer(kSize + kGuardTail, static_cast<char>(kGuard));

  // Size first and buffer second, the other way round from GetWindowsDirectoryW.
  const std::uint32_t length = Api().GetTempPathW(kSize, buffer.data());

  EXPECT_EQ(length, expected.size());
  // A failed call answers the size it needs, which can be more than the buffer holds. Taking the
  // smaller number keeps the string inside the buffer, so the test reports a difference instead of
  // reading past the end.
  EXPECT_EQ(std::string(buffer.data(), std::min<std::size_t>(length, kSize)), expected);
  EXPECT_EQ(buffer[expected.size()], '\0');
  // Unlike the Windows directory, this folder ends with a backslash, so a file name is appended
  // directly.
  EXPECT_EQ(expected.back(), '\\');
  for (std::size_t i = kSize; i < buffer.size(); ++i) {
    EXPECT_EQ(buffer[i], static_cast<char>(kGuard)) << "byte " << i;
  }
}

TEST_F(PlatformContract, TemporaryFolderIntoABufferWithRoomForTheNul) {
  const std::string expected = Machine().TemporaryFolder();
  // The trailing backslash is part of the length, so this is the path with it and the NUL.
  const auto size = static_cast<std::uint32_t>(expected.size() + 1);
  std::vector<char> buffer(size + kGuardTail, static_cast<char>(kGuard));

  EXPECT_EQ(Api().GetTempPathW(size, buffer.data()), expected.size());
  EXPECT_EQ(std::string(buffer.data()), expected);
  for (std::size_t i = size; i < buffer.size(); ++i) {
    EXPECT_EQ(buffer[i], static_cast<char>(kGuard)) << "byte " << i;
  }
}

TEST_F(PlatformContract, TemporaryFolderIntoABufferWithoutRoomForTheNul) {
  const std::string expected = Machine().TemporaryFolder();
  const auto size = static_cast<std::uint32_t>(expected.size());
  std::vector<char> buffer(size + kGuardTail, static_cast<char>(kGuard));

  EXPECT_EQ(Api().GetTempPathW(size, buffer.data()), expected.size() + 1) << "the size needed, NUL counted";
  // Starts at the size given, not at 0: what a failed call leaves inside the buffer is not
  // promised here, while GetWindowsDirectoryW is held to leaving it untouched.
  for (std::size_t i = size; i < buffer.size(); ++i) {
    EXPECT_EQ(buffer[i], static_cast<char>(kGuard)) << "nothing is written past the size given, byte " << i;
  }
}

TEST_F(PlatformContract, TemporaryFolderSizeQuery) {
  EXPECT_EQ(Api().GetTempPathW(0, nullptr), Machine().TemporaryFolder().size() + 1);
}

// --- PlainFileExists ----------------------------------------------------------

struct ExistsCase {
  const char* name;
  const char* arranged;  // below Root(), or none
  std::uint32_t attributes;
  const char* asked;  // below Root()
  // True only for a file that is neither hidden nor a system file nor a folder; read-only makes no
  // difference.
  bool exists;
};

// Any one of hidden, system or folder is enough for a no, also when combined with read-only.
// Letter case is ignored beyond ASCII too, as the Greek row shows, so a simulation that folds only
// A to Z fails there. The .bak row makes sure that a name which merely begins with the one asked
// for does not count.
const ExistsCase kExistsCases[] = {
    {"ArchiveFile", "a.lnk", kFileAttributeArchive, "a.lnk", true},
    {"NormalFile", "a.lnk", kFileAttributeNormal, "a.lnk", true},
    {"ReadOnlyFile", "a.lnk", kFileAttributeReadonly, "a.lnk", true},
    {"HiddenFile", "a.lnk", kFileAttributeHidden, "a.lnk", false},
    {"SystemFile", "a.lnk", kFileAttributeSystem, "a.lnk", false},
    {"HiddenReadOnlyFile", "a.lnk", kFileAttributeHidden | kFileAttributeReadonly, "a.lnk",
     false},
    {"Folder", "a.lnk", kFileAttributeDirectory, "a.lnk", false},
    {"MissingFile", nullptr, 0, "a.lnk", false},
    {"FileInMissingFolder", nullptr, 0, "Startup\\a.lnk", false},
    {"FileInFolder", "Start Menu\\Programs\\Startup\\Quarbelt Autostart.lnk",
     kFileAttributeArchive, "Start Menu\\Programs\\Startup\\Quarbelt Autostart.lnk", true},
    {"FileInOtherLetterCase", "Quarbelt Autostart.lnk", kFileAttributeArchive,
     "QUARBELT AUTOSTART.LNK", true},
    {"FileInGreekAndCjkFolder", "Ωμέγα 软件\\Quarbelt Autostart.lnk", kFileAttributeArchive,
     "Ωμέγα 软件\\Quarbelt Autostart.lnk", true},
    {"GreekFileInOtherLetterCase", "ωμέγα.lnk", kFileAttributeArchive, "ΩΜΈΓΑ.LNK", true},
    {"OtherFileOnly", "Quarbelt Autostart.lnk.bak", kFileAttributeArchive,
     "Quarbelt Autostart.lnk", false},
};

using PlainFileExistsContract = PlatformContractTable<ExistsCase>;

TEST_P(PlainFileExistsContract, FindsOnlyPlainFiles) {
  const ExistsCase& c = GetParam();
  // With the directory bit set this makes a folder, which is how the Folder row gets one under a
  // file's name.
  if (c.arranged != nullptr) Machine().AddFile(InRoot(c.arranged), c.attributes);
  EXPECT_EQ(Api().PlainFileExists(InRoot(c.asked).c_str()), c.exists);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlainFileExistsContract, ::testing::ValuesIn(kExistsCases),
                         CaseName<ExistsCase>);

// --- RemoveFile ---------------------------------------------------------------

struct RemoveCase {
  const char* name;
  const char* arranged;  // below Root(), or none
  std::uint32_t attributes;
  const char* removed;  // below Root()
  // A missing file in an existing folder and a missing folder have different codes, so the caller
  // can tell them apart.
  Status status;
  bool stillThere;  // whether the arranged entry exists afterwards
};

// Hidden and system files are deleted here although PlainFileExists answers no for them; the two
// calls do not apply the same test. Read-only files and folders are both refused with access
// denied and have to survive the attempt.
const RemoveCase kRemoveCases[] = {
    {"ArchiveFile", "a.lnk", kFileAttributeArchive, "a.lnk", kErrorSuccess, false},
    {"NormalFile", "a.lnk", kFileAttributeNormal, "a.lnk", kErrorSuccess, false},
    {"HiddenFile", "a.lnk", kFileAttributeHidden, "a.lnk", kErrorSuccess, false},
    {"SystemFile", "a.lnk", kFileAttributeSystem, "a.lnk", kErrorSuccess, false},
    {"FileInOtherLetterCase", "a.lnk", kFileAttributeArchive, "A.LNK", kErrorSuccess, false},
    {"CyrillicFileInOtherLetterCase", "журнал.lnk", kFileAttributeArchive, "ЖУРНАЛ.LNK", kErrorSuccess, false},
    {"ReadOnlyFile", "a.lnk", kFileAttributeReadonly, "a.lnk", kErrorAccessDenied, true},
    {"Folder", "a.lnk", kFileAttributeDirectory, "a.lnk", kErrorAccessDenied, true},
    {"MissingFile", nullptr, 0, "a.lnk", kErrorFileNotFound, false},
    {"FileInMissingFolder", nullptr, 0, "Startup\\a.lnk", kErrorPathNotFound, false},
};

using RemoveFileContract = PlatformContractTable<RemoveCase>;

TEST_P(RemoveFileContract, DeletesOrSaysWhy) {
  const RemoveCase& c = GetParam();
  if (c.arranged != nullptr) Machine().AddFile(InRoot(c.arranged), c.attributes);
  EXPECT_EQ(Api().RemoveFile(InRoot(c.removed).c_str()), c.status);
  if (c.arranged != nullptr) {
    // Looks at the machine instead of trusting the status: a success must really have removed the
    // entry, and a refusal must have left it. Rows that arrange nothing have nothing to look for.
    EXPECT_EQ(Machine().Exists(InRoot(c.arranged)), c.stillThere);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoveFileContract, ::testing::ValuesIn(kRemoveCases),
                         CaseName<RemoveCase>);

// --- StartWatched, WaitWatched, CloseWatch ------------------------------------

// Only there to end a test whose programs never end; they end long before.
constexpr std::uint32_t kHungTestMs = 60000;
// A wait that ends while something still runs.
constexpr std::uint32_t kShortWaitMs = 50;
// Short waits made at most for the started process to end; together far
// longer than it takes.
constexpr int kShortWaitsAtMost = 1200;

struct StartFailureCase {
  const char* name;
  // The command line; every '@' stands for Root().
  const char* command;
  // More than one where systems may differ; any of them passes.
  std::vector<Status> errors;  // the answers allowed
};

// An empty command may answer either code here, while StartProgram is held to file not found
// alone.
const StartFailureCase kStartFailureCases[] = {
    {"MissingProgram", "\"@\\missing.exe\"", {kErrorFileNotFound}},
    {"MissingProgramWithArguments", "@\\missing.exe /S", {kErrorFileNotFound}},
    {"MissingFolder", "\"@\\No Such Folder\\missing.exe\"",
     {kErrorFileNotFound, kErrorPathNotFound}},
    {"MissingProgramInMissingFolderWithSpace", "@\\Old Quarbelt\\missing.exe /S",
     {kErrorFileNotFound, kErrorPathNotFound}},
    {"EmptyCommand", "", {kErrorFileNotFound, kErrorPathNotFound}},
};

using StartWatchedFailureContract = PlatformContractTable<StartFailureCase>;

TEST_P(StartWatchedFailureContract, StartsNothingAndSaysWhy) {
  const StartFailureCase& c = GetParam();
  const std::string command = WithRoot(c.command);

  const WatchedStart start = Api().StartWatched(command.c_str(), kSwShowNormal);
  // Shows in the report which of the allowed errors this machine gave.
  RecordProperty("error", start.error);

  EXPECT_NE(std::find(c.errors.begin(), c.errors.end(), start.error), c.errors.end())
      << command << " answered " << start.error;
  // Nothing was started, so there is no watch to wait on. The close that follows is allowed all
  // the same, which lets callers close without checking for a failed start.
  EXPECT_EQ(start.watch, 0u);
  Api().CloseWatch(start.watch);
}

INSTANTIATE_TEST_SUITE_P(Cases, StartWatchedFailureContract,
                         ::testing::ValuesIn(kStartFailureCases), CaseName<StartFailureCase>);

struct WatchedRunCase {
  const char* name;
  const char* program;  // put below Root()
  const char* command;  // every '@' stands for Root()
  // The rows use different codes, so an implementation that answers a constant cannot pass them
  // all.
  std::uint32_t exitCode;
};

// An exit code has 32 bits. Cut down to one byte, 1603 would come out as 67, which is why a value
// above 255 is in the table.
const WatchedRunCase kWatchedRunCases[] = {
    {"QuotedProgram", "quick.exe", "\"@\\quick.exe\"", 0},
    {"UnquotedProgramInFolderWithSpace", "Old Quarbelt\\quick.exe",
     "@\\Old Quarbelt\\quick.exe /S", 5},
    {"ProgramNamedWithoutExe", "quick.exe", "\"@\\quick\" -n \"@\\ST5UNST.LOG\"", 1},
    // Windows Installer's "fatal error during installation".
    {"ExitCodeAbove255", "quick.exe", "\"@\\quick.exe\"", 1603},
};

using WatchedRunContract = PlatformContractTable<WatchedRunCase>;

TEST_P(WatchedRunContract, WaitEndsWithTheProgramAndItsExitCode) {
  const WatchedRunCase& c = GetParam();
  Machine().AddWatchedProgram(InRoot(c.program), ProgramRun::kEndsAtOnce, c.exitCode);
  const std::string command = WithRoot(c.command);

  const WatchedStart start = Api().StartWatched(command.c_str(), kSwShowNormal);
  // The watch is only valid after a successful start, so everything below depends on this.
  ASSERT_EQ(start.error, kErrorSuccess) << command;
  EXPECT_NE(start.watch, 0u);
  // The watch covers the processes that the program starts as well, not just the program. The
  // tests with a copy that lives longer rely on it.
  EXPECT_TRUE(start.wholeTree);
  EXPECT_EQ(start.jobError, kErrorSuccess);

  // The long limit is not expected to pass; the wait returns as soon as the program has ended.
  const WaitResult result = Api().WaitWatched(start.watch, kHungTestMs);
  EXPECT_EQ(result.end, WaitEnd::AllEnded);
  EXPECT_EQ(result.error, kErrorSuccess);
  EXPECT_TRUE(result.exitCodeKnown);
  EXPECT_EQ(result.exitCode, c.exitCode);

  // Once everything has ended, a wait answers at once, and the same.
  const WaitResult again = Api().WaitWatched(start.watch, 0);
  EXPECT_EQ(again.end, WaitEnd::AllEnded);
  EXPECT_TRUE(again.exitCodeKnown);
  EXPECT_EQ(again.exitCode, c.exitCode);
  Api().CloseWatch(start.watch);
}

INSTANTIATE_TEST_SUITE_P(Cases, WatchedRunContract, ::testing::ValuesIn(kWatchedRunCases),
                         CaseName<WatchedRunCase>);

TEST_F(PlatformContract, WaitTimesOutWhileTheProgramRunsAndEndsWithIt) {
  // Exit code 3 instead of 0, so that a result nobody filled in cannot look like the right one.
  Machine().AddWatchedProgram(InRoot("uninstall.exe"), ProgramRun::kRunsUntilReleased, 3);
  const std::string command = WithRoot("\"@\\uninstall.exe\" /S");
  const WatchedStart start = Api().StartWatched(command.c_str(), kSwShowNormal);
  ASSERT_EQ(start.error, kErrorSuccess);

  const WaitResult running = Api().WaitWatched(start.watch, kShortWaitMs);
  // Running out of time is a result of its own and leaves the watch usable: the same one is waited
  // on again below.
  EXPECT_EQ(running.end, WaitEnd::TimedOut);
  EXPECT_FALSE(running.exitCodeKnown) << "the program still runs";

  // Has to come before the long wait. Until then the program does not end, and the wait would use
  // up its full minute.
  Machine().ReleasePrograms();
  const WaitResult ended = Api().WaitWatched(start.watch, kHungTestMs);
  EXPECT_EQ(ended.end, WaitEnd::AllEnded);
  EXPECT_TRUE(ended.exitCodeKnown);
  EXPECT_EQ(ended.exitCode, 3u);
  Api().CloseWatch(start.watch);
}

// The uninstaller that copies itself, starts the copy and ends at once: the
// wait covers the copy, which outlives the started process.
TEST_F(PlatformContract, WaitCoversTheCopyThatOutlivesTheStartedProgram) {
  // The started program ends with 4 and its copy with 0, so the exit code tells whose end was
  // reported.
  Machine().AddWatchedProgram(InRoot("uninstall.exe"), ProgramRun::kStartsCopyRunningUntilReleased,
                              4);
  const std::string command = WithRoot("\"@\\uninstall.exe\" /S");
  const WatchedStart start = Api().StartWatched(command.c_str(), kSwShowNormal);
  ASSERT_EQ(start.error, kErrorSuccess);
  EXPECT_TRUE(start.wholeTree);

  WaitResult result;
  // The first waits may find the started program still running and its exit code unknown. The loop
  // goes on until that changes, at most 1200 times 50 ms, the same minute that the long wait
  // allows, so it does not depend on how fast processes start.
  for (int wait = 0; wait < kShortWaitsAtMost; ++wait) {
    result = Api().WaitWatched(start.watch, kShortWaitMs);
    // Leaves early as well when the wait ended some other way than by running out of time; the
    // checks below then fail at once.
    if (result.end != WaitEnd::TimedOut || result.exitCodeKnown) break;
  }
  // Both at once are the point: the exit code is known, yet the wait has not ended, because the
  // copy still counts. A caller must not take a known exit code to mean that all is over.
  EXPECT_EQ(result.end, WaitEnd::TimedOut) << "the copy still runs";
  EXPECT_TRUE(result.exitCodeKnown) << "the started program has ended";
  EXPECT_EQ(result.exitCode, 4u);

  Machine().ReleasePrograms();
  result = Api().WaitWatched(start.watch, kHungTestMs);
  // Reached only when the copy has gone too.
  EXPECT_EQ(result.end, WaitEnd::AllEnded);
  EXPECT_TRUE(result.exitCodeKnown);
  EXPECT_EQ(result.exitCode, 4u) << "the started program's own exit code, not the copy's";
  Api().CloseWatch(start.watch);
}

// Zero is what a failed start answers, so closing it has to be harmless.
TEST_F(PlatformContract, ClosingAWatchOfNothingDoesNothing) { Api().CloseWatch(0); }

// --- ListWatchedProcesses ------------------------------------------------------

// Windows keeps a path's letter case as created; the folders above Root()
// may be spelt otherwise by the machine than by the call.
bool SamePath(const std::string& a, const std::string& b) {
  // The form with both ends compares lengths too, so a path is not equal to a longer one that
  // begins with it. Only A to Z are folded, 'C' to 'c'; the bytes of other UTF-8 characters lie
  // outside that range and have to match exactly.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return fold(x) == fold(y);
  });
}

TEST_F(PlatformContract, ListNamesTheRunningProgramThenNothingOnceItEnded) {
  const std::string program = InRoot("Old Quarbelt\\uninstall.exe");
  Machine().AddWatchedProgram(program, ProgramRun::kRunsUntilReleased, 0);
  // Quoted because the folder's name has a space in it.
  const std::string command = "\"" + program + "\" /S";
  const WatchedStart start = Api().StartWatched(command.c_str(), kSwShowNormal);
  ASSERT_EQ(start.error, kErrorSuccess);
  ASSERT_TRUE(start.wholeTree);

  const WatchedProcesses running = Api().ListWatchedProcesses(start.watch);
  EXPECT_EQ(running.error, kErrorSuccess);
  // Exactly one, since this program starts no copy; stops before the first entry is read if there
  // is none.
  ASSERT_EQ(running.processes.size(), 1u);
  EXPECT_NE(running.processes[0].id, 0u);
  // The tests that wait for processes build ids that cannot exist on this same rule.
  EXPECT_EQ(running.processes[0].id % 4, 0u) << "process ids are multiples of four";
  EXPECT_EQ(running.processes[0].error, kErrorSuccess);
  EXPECT_TRUE(SamePath(running.processes[0].imagePath, program)) << running.processes[0].imagePath;

  Machine().ReleasePrograms();
  // Releasing only allows the program to end. Listing before the wait has confirmed the end could
  // still find it.
  ASSERT_EQ(Api().WaitWatched(start.watch, kHungTestMs).end, WaitEnd::AllEnded);
  const WatchedProcesses ended = Api().ListWatchedProcesses(start.watch);
  EXPECT_EQ(ended.error, kErrorSuccess);
  // An empty list with success means that all have ended, which is not the same as a list that
  // could not be read.
  EXPECT_TRUE(ended.processes.empty());
  Api().CloseWatch(start.watch);
}

// The copy that outlives the started program is what a wait that ran out
// of time has to name.
TEST_F(PlatformContract, ListNamesTheCopyThatOutlivesTheStartedProgram) {
  const std::string program = InRoot("uninstall.exe");
  Machine().AddWatchedProgram(program, ProgramRun::kStartsCopyRunningUntilReleased, 0);
  const std::string command = "\"" + program + "\"";
  const WatchedStart start = Api().StartWatched(command.c_str(), kSwShowNormal);
  ASSERT_EQ(start.error, kErrorSuccess);
  const WatchedProcesses both = Api().ListWatchedProcesses(start.watch);
  EXPECT_EQ(both.error, kErrorSuccess);
  // Taken at any moment after the start: the program alone before it has made its copy, both of
  // them, or the copy alone. It is never zero, because the copy is started before the program
  // ends.
  EXPECT_GE(both.processes.size(), 1u);
  EXPECT_LE(both.processes.size(), 2u);

  WaitResult result;
  for (int wait = 0; wait < kShortWaitsAtMost; ++wait) {
    result = Api().WaitWatched(start.watch, kShortWaitMs);
    // Only the end of the started program matters here. From then on the list must hold the copy
    // and nothing else.
    if (result.exitCodeKnown) break;
  }
  ASSERT_TRUE(result.exitCodeKnown) << "the started program has ended";
  const WatchedProcesses copy = Api().ListWatchedProcesses(start.watch);
  EXPECT_EQ(copy.error, kErrorSuccess);
  // A process that has ended must drop out of the list, or the started program would still be
  // named beside its copy.
  ASSERT_EQ(copy.processes.size(), 1u);
  EXPECT_EQ(copy.processes[0].error, kErrorSuccess);
  EXPECT_TRUE(SamePath(copy.processes[0].imagePath, program)) << copy.processes[0].imagePath;

  // Lets the copy end, so that the watch is closed with nothing left running.
  Machine().ReleasePrograms();
  EXPECT_EQ(Api().WaitWatched(start.watch, kHungTestMs).end, WaitEnd::AllEnded);
  Api().CloseWatch(start.watch);
}

TEST_F(PlatformContract, ListOfAWatchOfNothingIsInvalidHandle) {
  const WatchedProcesses none = Api().ListWatchedProcesses(0);
  // Zero has to give an error, as an empty list with success would claim that everything has
  // ended.
  EXPECT_EQ(none.error, kErrorInvalidHandle);
  EXPECT_TRUE(none.processes.empty());
}

// --- OpenLogFile, AppendLogFile, CloseLogFile -----------------------------------

struct LogOpenCase {
  const char* name;
  const char* arranged;  // below Root(), or none
  std::uint32_t attributes;
  std::string content;  // the arranged file's; not empty: a plain file
  const char* opened;   // below Root()
  Status status;
};

// A missing folder is not made by the open: it answers path not found. A folder in the file's
// place answers access denied. Rows with content must open the file without emptying it, which the
// comparison of the whole content shows.
const LogOpenCase kLogOpenCases[] = {
    {"NewFile", nullptr, 0, "", "tamsel.log", kErrorSuccess},
    {"NewFileInFolderWithSpace", "My Logs", kFileAttributeDirectory, "", "My Logs\\tamsel.log",
     kErrorSuccess},
    {"ExistingFileIsKept", "tamsel.log", 0, "earlier run\r\n", "tamsel.log", kErrorSuccess},
    {"ExistingFileInOtherLetterCase", "tamsel.log", 0, "earlier run\r\n", "TAMSEL.LOG",
     kErrorSuccess},
    {"FileInMissingFolder", nullptr, 0, "", "No Such Folder\\tamsel.log", kErrorPathNotFound},
    // Names beyond any ANSI code page.
    {"NewFileInGreekAndCjkFolder", "Ωμέγα 软件", kFileAttributeDirectory, "", "Ωμέγα 软件\\журнал.log", kErrorSuccess},
    {"ExistingGreekFileInOtherLetterCase", "ωμέγα.log", 0, "earlier run\r\n", "ΩΜΈΓΑ.LOG", kErrorSuccess},
    {"Folder", "tamsel.log", kFileAttributeDirectory, "", "tamsel.log", kErrorAccessDenied},
    // (A read-only file is refused by Windows with 5 as well; Wine keeps
    // read-only in the file's permission bits, which do not stop root, so
    // under Wine run as root the open succeeds. Not a case here.)
};

using OpenLogFileContract = PlatformContractTable<LogOpenCase>;

TEST_P(OpenLogFileContract, OpensForAppendingOrSaysWhy) {
  const LogOpenCase& c = GetParam();
  if (c.arranged != nullptr) {
    // AddFileWithContent takes no attributes, so rows with content leave theirs at 0, and a folder
    // is always a row without content.
    if (c.content.empty()) {
      Machine().AddFile(InRoot(c.arranged), c.attributes);
    } else {
      Machine().AddFileWithContent(InRoot(c.arranged), c.content);
    }
  }

  // Asked before the open, which may create the file and so change the answer.
  const bool existed = Machine().Exists(InRoot(c.opened));
  LogFile log = kUnsetKey;
  // Preset to the wrong answer for existing files and failed opens, so that the call has to clear
  // it itself.
  bool created = true;
  const Status status = Api().OpenLogFile(InRoot(c.opened).c_str(), &log, &created);

  EXPECT_EQ(status, c.status);
  // For a new file success and not existing give true. An existing file gives false, and so does a
  // missing folder, where the file did not exist but the open failed.
  EXPECT_EQ(created, c.status == kErrorSuccess && !existed) << "made by this open";
  if (c.status != kErrorSuccess) {
    EXPECT_EQ(log, 0u) << "a failed open leaves no log in the result";
    // If a failed open wrongly hands out a log, it is closed again, so that no open file gets in
    // the way of the machine's removal.
    if (log != 0 && log != kUnsetKey) Api().CloseLogFile(log);
    return;
  }
  EXPECT_NE(log, 0u);
  EXPECT_NE(log, kUnsetKey);
  const std::string line = "2024-05-06 07:08:09.010 tamsel 1.0.0\r\n";
  // The length is passed separately, so the text needs no closing NUL and none ends up in the
  // file.
  EXPECT_EQ(Api().AppendLogFile(log, line.data(), static_cast<std::uint32_t>(line.size())),
            kErrorSuccess);
  // Closed before the content is read, so that the check sees what a later reader of the file
  // would see.
  Api().CloseLogFile(log);
  EXPECT_EQ(Machine().FileContent(InRoot(c.opened)), c.content + line);
}

INSTANTIATE_TEST_SUITE_P(Cases, OpenLogFileContract, ::testing::ValuesIn(kLogOpenCases),
                         CaseName<LogOpenCase>);

// Two programs writing the same log: each line lands after everything
// either wrote before, none overwrites another.
TEST_F(PlatformContract, TwoWritersAppendAfterEachOther) {
  const std::string path = InRoot("tamsel.log");
  LogFile first = 0, second = 0;
  bool created = false;
  ASSERT_EQ(Api().OpenLogFile(path.c_str(), &first, &created), kErrorSuccess);
  EXPECT_TRUE(created);
  // Opened while the first is still open, so the open must let others write to the file. The file
  // already exists by now, hence created has to turn false.
  ASSERT_EQ(Api().OpenLogFile(path.c_str(), &second, &created), kErrorSuccess);
  EXPECT_FALSE(created);

  // The order first, second, first is what matters. With a write position kept by each log, the
  // second would still stand at 0 and write over "first 1", and the third line would land on top
  // of the second. All three survive only if each write goes to the current end of the file.
  for (const auto& [log, line] : {std::pair{first, "first 1\r\n"s}, std::pair{second, "second 1\r\n"s},
                                  std::pair{first, "first 2\r\n"s}}) {
    EXPECT_EQ(Api().AppendLogFile(log, line.data(), static_cast<std::uint32_t>(line.size())),
              kErrorSuccess);
  }
  Api().CloseLogFile(first);
  Api().CloseLogFile(second);

  EXPECT_EQ(Machine().FileContent(path), "first 1\r\nsecond 1\r\nfirst 2\r\n");
}

TEST_F(PlatformContract, AppendingWithoutALogFails) {
  // Only that it fails is checked; the code is left open.
  EXPECT_NE(Api().AppendLogFile(0, "x", 1), kErrorSuccess);
  // Zero is also what a failed open leaves, so closing it must do nothing.
  Api().CloseLogFile(0);
}

// --- GetLocalTime -------------------------------------------------------------

TEST_F(PlatformContract, LocalTimeIsADateAndATimeOfDay) {
  const LocalTime now = Api().GetLocalTime();
  // 1601 is the first year that Windows file times can express. Months and days count from 1,
  // hours, minutes and seconds from 0.
  EXPECT_GE(now.year, 1601);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.day, 1);
  EXPECT_LE(now.day, 31);
  EXPECT_LT(now.hour, 24);
  EXPECT_LT(now.minute, 60);
  EXPECT_LT(now.second, 60);
  EXPECT_LT(now.milliseconds, 1000);
}


// --- GetFileAttributesW -------------------------------------------------------

struct AttributesCase {
  const char* name;
  const char* arranged;  // below Root(), or none
  std::uint32_t attributes;
  const char* asked;     // below Root(), or relative to Root() made current
  // Then the name is passed as it stands, and the call has to resolve it against the current
  // folder.
  bool relative;
  // The attributes that matter to the program, or kInvalidFileAttributes.
  std::uint32_t answer;
};

// The bits compared; Windows and Wine set others (archive, normal) as they
// please.
constexpr std::uint32_t kComparedAttributes =
    kFileAttributeReadonly | kFileAttributeHidden | kFileAttributeSystem | kFileAttributeDirectory;

// A plain file answers 0 because its archive bit is not among those compared. The path is taken
// literally: "unins" does not find unins.exe, although StartProgram would add the extension. A
// trailing backslash on a folder is allowed. Missing files and missing folders give the same
// answer.
const AttributesCase kAttributesCases[] = {
    {"PlainFile", "unins.exe", kFileAttributeArchive, "unins.exe", false, 0},
    {"FileInOtherLetterCase", "unins.exe", kFileAttributeArchive, "UNINS.EXE", false, 0},
    {"ReadOnlyFile", "unins.exe", kFileAttributeReadonly, "unins.exe", false, kFileAttributeReadonly},
    {"HiddenFile", "unins.exe", kFileAttributeHidden, "unins.exe", false, kFileAttributeHidden},
    {"Folder", "unins.exe", kFileAttributeDirectory, "unins.exe", false, kFileAttributeDirectory},
    {"FolderWithTrailingBackslash", "Quarbelt", kFileAttributeDirectory, "Quarbelt\\", false,
     kFileAttributeDirectory},
    {"FolderOfAFile", "Old Quarbelt\\unins.exe", kFileAttributeArchive, "Old Quarbelt", false,
     kFileAttributeDirectory},
    {"MissingFile", nullptr, 0, "unins.exe", false, kInvalidFileAttributes},
    {"FileInMissingFolder", nullptr, 0, "Gone\\unins.exe", false, kInvalidFileAttributes},
    {"NameWithoutExe", "unins.exe", kFileAttributeArchive, "unins", false, kInvalidFileAttributes},
    {"RelativeFile", "unins.exe", kFileAttributeArchive, "unins.exe", true, 0},
    {"RelativeFileInFolder", "Old Quarbelt\\unins.exe", kFileAttributeArchive, "Old Quarbelt\\unins.exe", true, 0},
    {"RelativeMissingFile", nullptr, 0, "unins.exe", true, kInvalidFileAttributes},
};

using GetFileAttributesWContract = PlatformContractTable<AttributesCase>;

TEST_P(GetFileAttributesWContract, TellsFilesFromFoldersAndNothing) {
  const AttributesCase& c = GetParam();
  if (c.arranged != nullptr) Machine().AddFile(InRoot(c.arranged), c.attributes);
  // Has to precede the call for relative rows, and changes the current folder of the whole test
  // process until the machine goes.
  if (c.relative) Machine().MakeRootCurrent();
  const std::string path = c.relative ? std::string(c.asked) : InRoot(c.asked);

  const std::uint32_t attributes = Api().GetFileAttributesW(path.c_str());

  // Compared whole, without the mask: the invalid value has all its bits set, so masked it would
  // look like a hidden, read-only system folder.
  if (c.answer == kInvalidFileAttributes) {
    EXPECT_EQ(attributes, kInvalidFileAttributes) << path;
  } else {
    // Checked before the bits, so that a failed call is reported as such and not as a set of wrong
    // attributes.
    EXPECT_NE(attributes, kInvalidFileAttributes) << path;
    EXPECT_EQ(attributes & kComparedAttributes, c.answer) << path;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GetFileAttributesWContract, ::testing::ValuesIn(kAttributesCases),
                         CaseName<AttributesCase>);

// --- GetProgramFolders --------------------------------------------------------

TEST_F(PlatformContract, ProgramFoldersAreTheOnesTheSystemNames) {
  Machine().MakeRootCurrent();
  // Neither folder has been made; PATH is only text here, and a space in it needs no quotes.
  const std::string path = InRoot("bin") + ";" + InRoot("Old Quarbelt");
  Machine().SetPath(path);

  const ProgramFolders folders = Api().GetProgramFolders();

  // Compared without ASCII letter case, as the system may spell a folder differently from one call
  // to the next.
  EXPECT_TRUE(SamePath(folders.program, Machine().ProgramFolder())) << folders.program;
  EXPECT_TRUE(SamePath(folders.current, Machine().Root())) << folders.current;
  EXPECT_TRUE(SamePath(folders.system, Machine().WindowsDirectory() + "\\system32")) << folders.system;
  EXPECT_TRUE(SamePath(folders.windows, Machine().WindowsDirectory())) << folders.windows;
  // The variable comes back as it was set, neither split nor tidied, so this comparison is exact.
  EXPECT_EQ(folders.path, path);
}

// --- Where StartProgram finds a program named without a folder --------------

enum class Place { kProgramFolder, kCurrentFolder, kSystemFolder, kSystem16Folder, kWindowsFolder, kPathFolder };

struct SearchCase {
  const char* name;
  Place place;
};

const SearchCase kSearchCases[] = {
    {"ProgramFolder", Place::kProgramFolder},   {"CurrentFolder", Place::kCurrentFolder},
    {"SystemFolder", Place::kSystemFolder},     {"System16Folder", Place::kSystem16Folder},
    {"WindowsFolder", Place::kWindowsFolder},   {"PathFolder", Place::kPathFolder},
};

using ProgramSearchContract = PlatformContractTable<SearchCase>;

// What the dry run predicts from GetProgramFolders, StartProgram does: a
// program named without a folder is started from each of these folders.
TEST_P(ProgramSearchContract, StartProgramFindsTheProgramByItsNameAlone) {
  // One table row per place in the search, so a simulation that leaves one out fails under that
  // place's name.
  const SearchCase& c = GetParam();
  Machine().MakeRootCurrent();
  // The first entry does not exist, so the search has to pass over it and go on to the second.
  Machine().SetPath(InRoot("No Such Folder") + ";" + InRoot("bin"));
  std::string folder;
  switch (c.place) {
    case Place::kProgramFolder: folder = Machine().ProgramFolder(); break;
    case Place::kCurrentFolder: folder = Machine().Root(); break;
    case Place::kSystemFolder: folder = Machine().WindowsDirectory() + "\\system32"; break;
    case Place::kSystem16Folder: folder = Machine().WindowsDirectory() + "\\system"; break;
    case Place::kWindowsFolder: folder = Machine().WindowsDirectory(); break;
    case Place::kPathFolder: folder = InRoot("bin"); break;
  }
  // The name differs for each place, such as tamsel_contract_in_SystemFolder, so a program left in
  // another folder cannot make the row pass.
  const std::string name = std::string("tamsel_contract_in_") + c.name;
  // A fresh Wine prefix has no 16-bit system folder; Windows always has
  // one. Made here, it stays (empty) with the prefix.
  if (!Machine().Exists(folder)) Machine().AddFile(folder, kFileAttributeDirectory);
  // The .exe is added only here; both starts below use the bare name.
  Machine().AddProgram(folder + "\\" + name + ".exe");

  // With and without arguments, because the name ends at the space in one and at the end of the
  // text in the other. The third start is the counter-check: a name that is in none of the folders
  // has to fail, so the successes really come from the program put in place.
  EXPECT_EQ(Api().StartProgram((name + " /S").c_str(), kSwShowNormal), kErrorSuccess);
  EXPECT_EQ(Api().StartProgram(name.c_str(), kSwShowNormal), kErrorSuccess);
  EXPECT_EQ(Api().StartProgram("tamsel_contract_nowhere /S", kSwShowNormal), kErrorFileNotFound);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgramSearchContract, ::testing::ValuesIn(kSearchCases), CaseName<SearchCase>);

// --- CompareStringOrdinal -----------------------------------------------------

struct CompareCase {
  const char* name;
  const char* a;
  const char* b;
  // Compares the UTF-16 units by number. Lower case ASCII letters have the higher numbers, so "c:"
  // is greater than "C:".
  int exact;       // the answer without ignoreCase
  int ignoreCase;  // the answer with it
};

// The first difference decides: "Temp" is less than "Tmp" because e comes before m. When one text
// is the start of the other, the longer one is greater. In CyrillicDifferent one letter of the
// second text is a Latin a, which looks the same but has a far lower number, so the texts differ
// with and without letter case.
const CompareCase kCompareCases[] = {
    {"AsciiSame", "C:\\Temp\\", "C:\\Temp\\", kCstrEqual, kCstrEqual},
    {"AsciiOtherCase", "c:\\temp\\", "C:\\TEMP\\", kCstrGreaterThan, kCstrEqual},
    {"AsciiDifferent", "C:\\Temp", "C:\\Tmp", kCstrLessThan, kCstrLessThan},
    {"Latin1OtherCase", "C:\\Benutzer\\jörg\\é", "C:\\BENUTZER\\JÖRG\\É", kCstrGreaterThan, kCstrEqual},
    {"GreekOtherCase", "C:\\Quarbelt Ωμέγα", "C:\\QUARBELT ΩΜΈΓΑ", kCstrGreaterThan, kCstrEqual},
    {"CyrillicOtherCase", "C:\\Пользователи\\журнал", "C:\\ПОЛЬЗОВАТЕЛИ\\ЖУРНАЛ", kCstrGreaterThan,
     kCstrEqual},
    {"CyrillicDifferent", "журнал", "журнaл", kCstrGreaterThan, kCstrGreaterThan},
    {"LongerIsGreater", "Ωμέγα\\", "Ωμέγα", kCstrGreaterThan, kCstrGreaterThan},
    {"CjkHasNoCase", "软件", "软件", kCstrEqual, kCstrEqual},
};

using CompareStringOrdinalContract = PlatformContractTable<CompareCase>;

TEST_P(CompareStringOrdinalContract, ComparesAsTheFileSystemDoes) {
  const CompareCase& c = GetParam();
  // The Windows answers are 1, 2 and 3, not the usual sign around 0. Swapping the texts must
  // mirror the answer: 1 + 3 - 1 gives 3, and equal stays 1 + 3 - 2, so 2.
  EXPECT_EQ(Api().CompareStringOrdinal(c.a, c.b, false), c.exact);
  EXPECT_EQ(Api().CompareStringOrdinal(c.a, c.b, true), c.ignoreCase);
  // The other way round, the other answer.
  EXPECT_EQ(Api().CompareStringOrdinal(c.b, c.a, true), kCstrLessThan + kCstrGreaterThan - c.ignoreCase);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompareStringOrdinalContract, ::testing::ValuesIn(kCompareCases),
                         CaseName<CompareCase>);

// --- SetWindowPos -------------------------------------------------------------

TEST_F(PlatformContract, SetWindowPosWithoutAWindowFails) {
  // Window 0 has to be refused, so code without a window gets a failure that it can see.
  EXPECT_FALSE(Api().SetWindowPos(0, kHwndTopmost, 0, 0, 0, 0, kSwpNoSize));
}

// --- The previous version's running programs -----------------------------------

TEST_F(PlatformContract, TheListOfProcessesHoldsThisOneWithItsProgramsPath) {
  const RunningProcesses list = Api().ListRunningProcesses();
  ASSERT_EQ(list.error, kErrorSuccess);
  // The test process is the one program that is sure to be running on both machines, so it serves
  // as the known entry.
  const std::uint32_t own = Api().GetCurrentProcessId();
  const auto found = std::find_if(list.processes.begin(), list.processes.end(),
                                  [own](const RunningProcess& process) { return process.id == own; });
  // Stops before the iterator is read when the process is not in the list.
  ASSERT_NE(found, list.processes.end());
  EXPECT_EQ(found->error, kErrorSuccess);
  // Uses the system's own comparison, which ignores letter case beyond ASCII as well; SamePath
  // folds only A to Z.
  EXPECT_EQ(Api().CompareStringOrdinal(found->imagePath, Machine().OwnProgramPath(), true), kCstrEqual)
      << found->imagePath;
}

TEST_F(PlatformContract, AHiddenWindowIsListedAskedAndGoneOnceDestroyed) {
  const std::uint32_t own = Api().GetCurrentProcessId();
  const WindowHandle window = Machine().AddOwnWindow();
  // The contract runner under Wine has no display to make windows on; the
  // end-to-end scenarios (which have one) ask a real program's window.
  if (window == 0) GTEST_SKIP() << "no window can be made here";
  // Only the window itself: not the input method's window that Windows
  // makes for the thread.
  EXPECT_EQ(Api().ListProcessWindows(own), std::vector<WindowHandle>{window});

  // Asks whether the window would let the session end. Time is limited to 1000 ms, so a window
  // that does not respond cannot hold up the test.
  const MessageAnswer query =
      Api().SendMessageTimeoutW(window, kWmQueryEndSession, 0, kEndSessionCloseApp, kSmtoAbortIfHung, 1000);
  // answered tells that the window replied at all, result what it said. Only together do they mean
  // consent, as a refusal is also an answer.
  EXPECT_TRUE(query.answered);
  EXPECT_EQ(query.result, 1);
  // The 1 says that the session really ends. Only the delivery is checked, since this message has
  // no meaningful result.
  EXPECT_TRUE(Api().SendMessageTimeoutW(window, kWmEndSession, 1, kEndSessionCloseApp, kSmtoAbortIfHung, 1000).answered);

  Machine().DestroyOwnWindow(window);
  // No window is left for the process, so the list has to follow the change and not repeat an
  // earlier answer.
  EXPECT_TRUE(Api().ListProcessWindows(own).empty());
  const MessageAnswer gone =
      Api().SendMessageTimeoutW(window, kWmQueryEndSession, 0, kEndSessionCloseApp, kSmtoAbortIfHung, 1000);
  EXPECT_FALSE(gone.answered);
  // The Windows code for an invalid window handle. It sets a window that has gone apart from one
  // that is there but did not answer in time.
  EXPECT_EQ(gone.error, 1400);
}

TEST_F(PlatformContract, WaitingForProcessesAnswersThoseThatStillRun) {
  const std::uint32_t own = Api().GetCurrentProcessId();
  // An id no process has (ids are multiples of four).
  const std::uint32_t none = 0xFFFFFFF1u;
  // An id without a process counts as ended. The test's own process cannot end here, so it is what
  // remains after the 50 ms, and the answer holds just the ids still running.
  EXPECT_EQ(Api().WaitForProcessesToEnd({none, own}, 50), std::vector<std::uint32_t>{own});
  EXPECT_TRUE(Api().WaitForProcessesToEnd({none}, 50).empty());
  // Nothing to wait for is not an error and leaves nothing running.
  EXPECT_TRUE(Api().WaitForProcessesToEnd({}, 50).empty());
}

// More ids than one wait on many handles could take (64 with the place of
// the window's messages): the last is waited for as the first.
TEST_F(PlatformContract, WaitingForProcessesTakesAnyNumberOfIds) {
  const std::uint32_t own = Api().GetCurrentProcessId();
  // The ids begin at 0xFFFFFF01 and go up by 4. From the 65th on the sum passes 32 bits and wraps
  // around to 1, 5 and so on up to 21; these too are one above a multiple of four, so still no
  // process has them.
  std::vector<std::uint32_t> ids;
  // Ids no process has (ids are multiples of four).
  for (std::uint32_t i = 0; i < 70; ++i) ids.push_back(0xFFFFFF01u + 4 * i);
  EXPECT_TRUE(Api().WaitForProcessesToEnd(ids, 50).empty());
  // Added last, as number 71, so it lies beyond the first 64 and is missed by code that looks only
  // at those.
  ids.push_back(own);
  EXPECT_EQ(Api().WaitForProcessesToEnd(ids, 50), std::vector<std::uint32_t>{own});
}

// Only the name is printed, which is enough to find the row in its table. A new case type needs
// its declaration above and its body here.
void PrintTo(const AttributesCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const QueryCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const ExecCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const ExistsCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const StartFailureCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const WatchedRunCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const LogOpenCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const CompareCase& c, std::ostream* os) { *os << c.name; }

}  // namespace
}  // namespace tamsel::contract
