// The exit codes are the program's answer to the setup that runs it:
// setups compare them by number, so each keeps its documented number. The
// table in flow/exit_code_table.h is the one source of what each means;
// the usage text (/?), the README, the guide and the include files for
// setups are held to it here, so that none of them can drift.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "flow/exit_code_table.h"
#include "flow/usage.h"

namespace tamsel::testing {
namespace {

struct DocumentedCode {
  const char* name;
  ExitCode code;
  unsigned number;  // as the README, the guide and the usage text give it
};

const DocumentedCode kExitCodes[] = {
    {"uninstall started", ExitCode::kUninstallStarted, 0},
    {"registry failure", ExitCode::kRegistryFailure, 1},
    {"not found", ExitCode::kNotFound, 2},
    {"start failure", ExitCode::kStartFailure, 3},
    {"window closed otherwise", ExitCode::kClosedOtherwise, 4},
    {"window failure", ExitCode::kWindowFailure, 5},
    {"still registered", ExitCode::kStillRegistered, 6},
    {"wait timed out", ExitCode::kWaitTimedOut, 7},
    {"bad arguments", ExitCode::kBadArguments, 8},
    {"runtime failure", ExitCode::kRuntimeFailure, 9},
    {"restart pending", ExitCode::kRestartPending, 10},
    {"program missing", ExitCode::kProgramMissing, 11},
    {"programs still running", ExitCode::kProgramsStillRunning, 12},
    {"usage shown", ExitCode::kUsageShown, 0},
};

std::string ReadSourceFile(const std::string& path) {
  std::ifstream file(TAMSEL_SOURCE_DIR "/" + path, std::ios::binary);
  EXPECT_TRUE(file.good()) << path;
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(ExitCodesTest, EachKeepsItsDocumentedNumber) {
  for (const auto& c : kExitCodes) EXPECT_EQ(Number(c.code), c.number) << c.name;
}

// One row per number, 0 to 12 in order: every code of the enum (the usage's
// 0 shares the started uninstaller's row).
TEST(ExitCodesTest, TheTableHasARowForEveryCodeInOrder) {
  unsigned number = 0;
  for (const ExitCodeRow& row : kExitCodeTable) {
    EXPECT_EQ(Number(row.code), number) << row.name;
    ++number;
  }
  for (const auto& c : kExitCodes) EXPECT_LT(Number(c.code), number) << c.name << " has no row";
  EXPECT_EQ(std::size(kExitCodeTable), 13u);
}

// What the table says of each code, against what the program does: the
// dry run's outcomes, the wait's, and the two ways out without a log.
TEST(ExitCodesTest, TheTableSaysWhatTheProgramDoes) {
  const std::map<unsigned, SetupStep> steps = {{0, SetupStep::kGoOn}, {2, SetupStep::kGoOn},
                                               {10, SetupStep::kRestart}};
  for (const ExitCodeRow& row : kExitCodeTable) {
    const unsigned number = Number(row.code);
    SCOPED_TRACE(number);
    EXPECT_EQ(row.fromCheck, number == 0 || number == 1 || number == 2 || number == 3 || number == 11);
    EXPECT_EQ(row.onlyWithWait, number == 6 || number == 7 || number == 10);
    EXPECT_EQ(row.logged, number != Number(ExitCode::kBadArguments));
    const auto step = steps.find(number);
    EXPECT_EQ(row.setup, step != steps.end() ? step->second : SetupStep::kStop);
    EXPECT_FALSE(row.meaning.empty());
    EXPECT_EQ(row.meaning.find('|'), std::string_view::npos) << "a table cell of the documents";
    EXPECT_TRUE(std::regex_match(std::string(row.name), std::regex("[A-Z]+(_[A-Z]+)*")));
  }
}

// The lines after "Exit codes:" that begin with a number: each number
// with its text.
std::vector<std::pair<unsigned, std::string>> UsageRows(std::string_view usage) {
  const auto start = usage.find("\nExit codes:\n");
  EXPECT_NE(start, std::string_view::npos);
  std::istringstream lines{std::string(usage.substr(start + 1))};
  std::vector<std::pair<unsigned, std::string>> rows;
  for (std::string line; std::getline(lines, line);) {
    const auto digits = line.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string::npos || line.compare(digits, 2, "  ") != 0) continue;
    rows.emplace_back(static_cast<unsigned>(std::stoul(line.substr(0, digits))), line.substr(digits + 2));
  }
  return rows;
}

TEST(ExitCodesTest, TheUsageTextListsEveryOneInOrderWithItsMeaning) {
  std::vector<std::pair<unsigned, std::string>> expected;
  for (const ExitCodeRow& row : kExitCodeTable) expected.emplace_back(Number(row.code), std::string(row.meaning));
  EXPECT_EQ(UsageRows(kUsageText), expected) << kUsageText;
}

// The usage says a range as what it takes, and what no value means: never
// "else", which reads as if a value out of the range fell back to
// something (it is a bad argument, 8).
TEST(ExitCodesTest, TheUsageSaysNoOutOfRangeValueFallsBack) {
  EXPECT_FALSE(std::regex_search(std::string(kUsageText), std::regex(R"(\([^)]*\belse\b)"))) << kUsageText;
  EXPECT_NE(std::string(kUsageText).find("(1 to 86400; none: no limit)"), std::string::npos);
}

// The rows of a Markdown table whose header row begins with head: each
// row's cells, trimmed, without the backquotes around a cell.
std::vector<std::vector<std::string>> MarkdownTable(const std::string& document, const std::string& head) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(document);
  bool inTable = false;
  for (std::string line; std::getline(lines, line);) {
    if (!inTable) {
      inTable = line.starts_with(head);
      continue;
    }
    if (!line.starts_with("|")) break;
    if (line.starts_with("|---")) continue;
    std::vector<std::string> cells;
    std::size_t at = 1;
    for (std::size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1) {
      std::string cell = line.substr(at, bar - at);
      cell.erase(0, cell.find_first_not_of(' '));
      cell.erase(cell.find_last_not_of(' ') + 1);
      if (cell.size() >= 2 && cell.front() == '`' && cell.back() == '`') cell = cell.substr(1, cell.size() - 2);
      cells.push_back(cell);
    }
    rows.push_back(cells);
  }
  EXPECT_FALSE(rows.empty()) << "no table headed " << head;
  return rows;
}

std::string YesNo(bool value) { return value ? "yes" : "no"; }

// The README's and the guide's tables begin with the same six columns:
// code, name, meaning, what a setup does, /check, logged.
void ExpectTableIsTheTable(const std::string& document, const std::string& head) {
  const std::vector<std::vector<std::string>> rows = MarkdownTable(document, head);
  ASSERT_EQ(rows.size(), std::size(kExitCodeTable));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const ExitCodeRow& row = kExitCodeTable[i];
    SCOPED_TRACE(Number(row.code));
    ASSERT_GE(rows[i].size(), 6u);
    EXPECT_EQ(rows[i][0], std::to_string(Number(row.code)));
    EXPECT_EQ(rows[i][1], "TAMSEL_EXIT_" + std::string(row.name));
    EXPECT_EQ(rows[i][2], row.meaning);
    EXPECT_EQ(rows[i][3], SetupStepText(row.setup));
    EXPECT_EQ(rows[i][4], YesNo(row.fromCheck));
    EXPECT_EQ(rows[i][5], YesNo(row.logged));
  }
}

constexpr const char* kTableHead = "| code | name | meaning | the setup | `/check` | logged |";

TEST(ExitCodesTest, TheReadmesTableIsTheTable) { ExpectTableIsTheTable(ReadSourceFile("README.md"), kTableHead); }

TEST(ExitCodesTest, TheGuidesTableIsTheTable) {
  ExpectTableIsTheTable(ReadSourceFile("docs/integration.md"), kTableHead);
}

// The codes a switch's row of the guide names, "0, 6, 7 or 10", as the
// table gives them.
std::string Listed(const std::vector<unsigned>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text += i + 1 == numbers.size() ? " or " : ", ";
    text += std::to_string(numbers[i]);
  }
  return text;
}

TEST(ExitCodesTest, TheGuidesSwitchRowsNameTheCodesTheTableGives) {
  std::vector<unsigned> wait{0}, waitOnly, silent, check;
  for (const ExitCodeRow& row : kExitCodeTable) {
    const unsigned number = Number(row.code);
    if (row.onlyWithWait) wait.push_back(number);
    if (row.onlyWithWait) waitOnly.push_back(number);
    // Without /wait, and in the window's absence: neither its own 4 and
    // 5, nor 8 and 9, which end any run.
    const bool anyRun = number == Number(ExitCode::kBadArguments) || number == Number(ExitCode::kRuntimeFailure);
    if (!row.onlyWithWait && !anyRun && number != Number(ExitCode::kClosedOtherwise) && number != Number(ExitCode::kWindowFailure)) {
      silent.push_back(number);
    }
    if (row.fromCheck) check.push_back(number);
  }
  const std::string guide = ReadSourceFile("docs/integration.md");
  const std::string silentRow = "ends at once with " + Listed(silent) + " (" + Listed(waitOnly) + " with `/wait`)";
  const std::string waitRow = "Then " + Listed(wait) + ", see above.";
  for (const std::string& words : {silentRow, waitRow}) {
    EXPECT_NE(guide.find(words), std::string::npos) << words;
  }
  // The /check row says why after each code, in parentheses.
  const std::size_t checkRow = guide.find("| `/check` |");
  ASSERT_NE(checkRow, std::string::npos);
  const std::size_t ends = guide.find("Ends with ", checkRow);
  ASSERT_NE(ends, std::string::npos);
  const std::string listed = guide.substr(ends + 10, guide.find(". ", ends) - ends - 10);
  EXPECT_EQ(std::regex_replace(listed, std::regex(R"( \([^)]*\))"), ""), Listed(check)) << listed;
  EXPECT_NE(std::string(kUsageText).find("Ends: " + Listed(check) + "."), std::string::npos) << kUsageText;
}

// The include files for setups, shipped beside tamsel.exe: a constant per
// code, named TAMSEL_EXIT_ and the table's name, with its meaning and the
// setup's step above it; nothing else but the files' head and guard.
std::string ExpectedInclude(std::string_view head, std::string_view guardOpen, std::string_view defineWord,
                            std::string_view guardClose) {
  std::string text(head);
  text += guardOpen;
  for (const ExitCodeRow& row : kExitCodeTable) {
    text += "\n; " + std::to_string(Number(row.code)) + ": " + std::string(row.meaning) + ". Setup: " +
            std::string(SetupStepText(row.setup)) + ".\n";
    text += std::string(defineWord) + " TAMSEL_EXIT_" + std::string(row.name) + " " +
            std::to_string(Number(row.code)) + "\n";
  }
  text += guardClose;
  return text;
}

TEST(ExitCodesTest, TheIncludeFilesForSetupsHoldTheTable) {
  const std::string nsis = ExpectedInclude(
      "; tamsel's exit codes as named constants, for NSIS scripts; it ships beside\n"
      "; tamsel.exe and holds what tamsel's own table of its exit codes says.\n"
      ";   !include \"tamsel_exit_codes.nsh\"\n"
      ";   ${If} $0 = ${TAMSEL_EXIT_NOT_FOUND}\n",
      "!ifndef TAMSEL_EXIT_CODES_NSH\n!define TAMSEL_EXIT_CODES_NSH\n", "!define", "\n!endif\n");
  const std::string inno = ExpectedInclude(
      "; tamsel's exit codes as named constants, for Inno Setup scripts; it ships\n"
      "; beside tamsel.exe and holds what tamsel's own table of its exit codes says.\n"
      ";   #include \"tamsel_exit_codes.iss\"\n"
      ";   if Code = {#TAMSEL_EXIT_NOT_FOUND} then ...\n",
      "#ifndef TAMSEL_EXIT_CODES_ISS\n#define TAMSEL_EXIT_CODES_ISS\n", "#define", "\n#endif\n");
  EXPECT_EQ(ReadSourceFile("res/tamsel_exit_codes.nsh"), nsis);
  EXPECT_EQ(ReadSourceFile("res/tamsel_exit_codes.iss"), inno);
}

}  // namespace
}  // namespace tamsel::testing
