// Reading PendingFileRenameOperations and PendingFileRenameOperations2, and
// telling the pairs of a later reading that were not there before: the
// values as stored in their odd forms, values that change while they are
// read, and the new pairs of many random readings against a plain count.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "testsupport/simulated_machine.h"
#include "registry/pending_operations.h"

namespace tamsel::testing {
namespace {

using namespace std::string_literals;

const std::string kSessionManager(kSessionManagerKeyPath);
const std::string kOperations = "PendingFileRenameOperations";
const std::string kOperations2 = "PendingFileRenameOperations2";

// A pair as a test writes and reads it: source, target.
using Pair = std::pair<std::string, std::string>;

// The pairs' texts, each with its NUL, without the list's closing NUL.
std::string Texts(const std::vector<Pair>& pairs) {
  std::string texts;
  for (const auto& [source, target] : pairs) texts += source + '\0' + target + '\0';
  return texts;
}

std::vector<Pair> PairsOf(const PendingOperations& reading) {
  std::vector<Pair> pairs;
  for (std::size_t i = 0; i < reading.Count(); ++i) {
    pairs.emplace_back(reading.At(i).source, reading.At(i).target);
  }
  return pairs;
}

std::string WhyText(const PendingOperations& reading) {
  const Unusable& why = reading.Why();
  if (why.subject == nullptr) return "";
  return why.subject + std::string(why.problem) + (why.numbered ? std::to_string(why.number) + ")" : "");
}

struct ReadingCase {
  const char* name;
  std::function<void(SimulatedMachine&)> arrange;
  std::vector<Pair> pairs;  // as read, in the values' order
  std::string why;          // empty: read
};

const Pair kA = {"\\??\\C:\\Quarbelt\\a.dll", ""};
const Pair kB = {"\\??\\C:\\Quarbelt\\b.tmp", "!\\??\\C:\\Quarbelt\\b.dll"};

const ReadingCase kReadingCases[] = {
    {"both values with one NUL too many at the end",
     [](auto& m) {
       m.SetValue(kSessionManager, kOperations, kRegMultiSz, Texts({kA}) + "\0\0"s);
       m.SetValue(kSessionManager, kOperations2, kRegMultiSz, Texts({kB}) + "\0\0"s);
     },
     {kA, kB}, ""},
    {"the first value deleted between its size and its data",
     [](auto& m) {
       m.SetValue(kSessionManager, kOperations, kRegMultiSz, Texts({kA}) + '\0');
       m.RemoveAfterSizeQuery(kSessionManager, kOperations);
       m.SetValue(kSessionManager, kOperations2, kRegMultiSz, Texts({kB}) + '\0');
     },
     {kB}, ""},
    {"the second value deleted between its size and its data",
     [](auto& m) {
       m.SetValue(kSessionManager, kOperations, kRegMultiSz, Texts({kA}) + '\0');
       m.SetValue(kSessionManager, kOperations2, kRegMultiSz, Texts({kB, kA}) + '\0');
       m.RemoveAfterSizeQuery(kSessionManager, kOperations2);
     },
     {kA}, ""},
    {"a value that never stops growing",
     [](auto& m) {
       m.SetValue(kSessionManager, kOperations, kRegMultiSz, Texts({kA}) + '\0');
       m.GrowAtEveryDataQuery(kSessionManager, kOperations, Texts({kB}));
     },
     {}, "PendingFileRenameOperations kept growing while it was read"},
    // Taken without its last character, it would be a whole pair.
    {"a last text of one character without its NUL",
     [](auto& m) { m.SetValue(kSessionManager, kOperations, kRegMultiSz, Texts({kA}) + "x"); },
     {}, "PendingFileRenameOperations is not a list of pairs closed by two NULs"},
    {"one source of one character without its target",
     [](auto& m) { m.SetValue(kSessionManager, kOperations2, kRegMultiSz, "x\0\0"s); },
     {}, "PendingFileRenameOperations2 is not a list of pairs closed by two NULs"},
    {"the Session Manager key that does not open",
     [](auto& m) {
       m.SetValue(kSessionManager, kOperations, kRegMultiSz, Texts({kA}) + '\0');
       m.FailKeyOpensWith(kSessionManager, kErrorAccessDenied);
     },
     {}, "the Session Manager key did not open (status 5)"},
};

TEST(PendingOperationsTest, ReadsTheValuesAsStoredAndAsTheyChange) {
  for (const auto& c : kReadingCases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    c.arrange(m);
    PendingOperations reading;
    EXPECT_EQ(reading.Read(m), c.why.empty());
    EXPECT_EQ(WhyText(reading), c.why);
    if (c.why.empty()) {
      EXPECT_EQ(PairsOf(reading), c.pairs);
    }
    EXPECT_TRUE(m.OpenKeys().empty());
  }
}

// A value that grows between every size query and data query is asked for
// its data 8 times, then given up on: the bound the header documents.
TEST(PendingOperationsTest, AValueThatNeverStopsGrowingIsAskedForItsData8Times) {
  SimulatedMachine m;
  m.SetValue(kSessionManager, kOperations, kRegMultiSz, Texts({kA}) + '\0');
  m.GrowAtEveryDataQuery(kSessionManager, kOperations, Texts({kB}));
  PendingOperations reading;
  EXPECT_FALSE(reading.Read(m));
  const auto queries = std::count_if(m.Calls().begin(), m.Calls().end(),
                                     [](const std::string& call) { return call.starts_with("RegQueryValueEx"); });
  EXPECT_EQ(queries, 1 + 8) << "one size query, then 8 data queries";
  // Each data query added one pair: the first pair and 8 more.
  PendingOperations after;
  m.GrowAtEveryDataQuery(kSessionManager, kOperations, "");
  ASSERT_TRUE(after.Read(m));
  EXPECT_EQ(after.Count(), 1u + 8u);
}

// One reading read again holds the values as they are then, not as they
// were, also when the first read failed after the data came.
TEST(PendingOperationsTest, AReadingReadAgainHoldsTheValuesAsTheyAreThen) {
  const struct {
    const char* name;
    std::function<void(SimulatedMachine&)> arrange;
    std::string why;  // of the first read; empty: read
  } cases[] = {
      {"read",
       [](auto& m) { m.SetValue(kSessionManager, kOperations2, kRegMultiSz, Texts({kB}) + '\0'); }, ""},
      {"stored anew as a text between its size and its data",
       [](auto& m) { m.RetypeAfterSizeQuery(kSessionManager, kOperations, kRegSz); },
       "PendingFileRenameOperations is not a list of texts (type 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SimulatedMachine m;
    m.SetValue(kSessionManager, kOperations, kRegMultiSz, Texts({kA}) + '\0');
    c.arrange(m);
    PendingOperations reading;
    EXPECT_EQ(reading.Read(m), c.why.empty());
    EXPECT_EQ(WhyText(reading), c.why);
    // Larger than before: what is held from the first read would not do.
    m.SetValue(kSessionManager, kOperations, kRegMultiSz, Texts({kB, kA}) + '\0');
    m.SetValue(kSessionManager, kOperations2, kRegMultiSz, "");
    ASSERT_TRUE(reading.Read(m));
    EXPECT_EQ(WhyText(reading), "");
    EXPECT_EQ(PairsOf(reading), (std::vector<Pair>{kB, kA}));
  }
}

// --- New pairs against a plain count ------------------------------------------

// A pair of a later reading is new when it is there more often than in the
// earlier one; of equal pairs the later ones are the new ones.
std::vector<bool> NewByCount(const std::vector<Pair>& earlier, const std::vector<Pair>& later) {
  std::map<Pair, int> before;
  for (const auto& pair : earlier) ++before[pair];
  std::map<Pair, int> seen;
  std::vector<bool> isNew;
  for (const auto& pair : later) isNew.push_back(++seen[pair] > before[pair]);
  return isNew;
}

// Random pairs from a few sources and targets, so that equal pairs and
// pairs that differ only in the target are common.
std::vector<Pair> RandomPairs(std::mt19937& random, std::size_t count) {
  static const char* const kSources[] = {"\\??\\C:\\a", "\\??\\C:\\b", "\\??\\C:\\b\\c", "\\??\\C:\\d", "\\??\\D:\\e"};
  static const char* const kTargets[] = {"", "!\\??\\C:\\a", "\\??\\C:\\x", "!\\??\\C:\\y"};
  std::vector<Pair> pairs;
  for (std::size_t i = 0; i < count; ++i) {
    pairs.emplace_back(kSources[random() % std::size(kSources)], kTargets[random() % std::size(kTargets)]);
  }
  return pairs;
}

// Reads the two values holding these pairs.
bool ReadPairs(PendingOperations& reading, const std::vector<Pair>& first, const std::vector<Pair>& second) {
  SimulatedMachine m;
  if (!first.empty()) m.SetValue(kSessionManager, kOperations, kRegMultiSz, Texts(first) + '\0');
  if (!second.empty()) m.SetValue(kSessionManager, kOperations2, kRegMultiSz, Texts(second) + '\0');
  return reading.Read(m);
}

TEST(PendingOperationsTest, NewPairsOfManyRandomReadingsAgreeWithAPlainCount) {
  std::mt19937 random(23);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Up to 60 pairs in each reading, split between the two values.
    std::vector<Pair> earlier = RandomPairs(random, random() % 61);
    std::vector<Pair> later = RandomPairs(random, random() % 61);
    const std::size_t earlierSplit = random() % (earlier.size() + 1);
    const std::size_t laterSplit = random() % (later.size() + 1);
    PendingOperations before, after;
    ASSERT_TRUE(ReadPairs(before, {earlier.begin(), earlier.begin() + earlierSplit},
                          {earlier.begin() + earlierSplit, earlier.end()}));
    ASSERT_TRUE(ReadPairs(after, {later.begin(), later.begin() + laterSplit}, {later.begin() + laterSplit, later.end()}));
    after.MarkNewSince(before);

    ASSERT_EQ(PairsOf(after), later) << "as read, in the values' order";
    std::vector<bool> isNew;
    for (std::size_t i = 0; i < after.Count(); ++i) isNew.push_back(after.At(i).isNew);
    EXPECT_EQ(isNew, NewByCount(earlier, later));
  }
}

}  // namespace
}  // namespace tamsel::testing
