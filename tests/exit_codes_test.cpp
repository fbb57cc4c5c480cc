// The exit codes are the program's answer to the setup that runs it:
// setups compare them by number, so each keeps its documented number, and
// the usage text (/?) lists every one of them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "flow/exit_code.h"
#include "flow/usage.h"

namespace tamsel::testing {
namespace {

struct DocumentedCode {
  const char* name;
  unsigned constant;
  unsigned number;  // as the README, the guide and the usage text give it
};

const DocumentedCode kExitCodes[] = {
    {"uninstall started", Number(ExitCode::kUninstallStarted), 0},
    {"registry failure", Number(ExitCode::kRegistryFailure), 1},
    {"not found", Number(ExitCode::kNotFound), 2},
    {"start failure", Number(ExitCode::kStartFailure), 3},
    {"window closed otherwise", Number(ExitCode::kClosedOtherwise), 4},
    {"window failure", Number(ExitCode::kWindowFailure), 5},
    {"still registered", Number(ExitCode::kStillRegistered), 6},
    {"wait timed out", Number(ExitCode::kWaitTimedOut), 7},
    {"bad arguments", Number(ExitCode::kBadArguments), 8},
    {"runtime failure", Number(ExitCode::kRuntimeFailure), 9},
    {"restart pending", Number(ExitCode::kRestartPending), 10},
    {"program missing", Number(ExitCode::kProgramMissing), 11},
    {"programs still running", Number(ExitCode::kProgramsStillRunning), 12},
};

TEST(ExitCodesTest, EachKeepsItsDocumentedNumber) {
  for (const auto& code : kExitCodes) EXPECT_EQ(code.constant, code.number) << code.name;
  EXPECT_EQ(Number(ExitCode::kUsageShown), 0u);
}

// The numbers that begin the lines after "Exit codes:".
std::vector<unsigned> ListedExitCodes(std::string_view usage) {
  const auto start = usage.find("\nExit codes:\n");
  EXPECT_NE(start, std::string_view::npos);
  std::istringstream lines{std::string(usage.substr(start + 1))};
  std::vector<unsigned> numbers;
  for (std::string line; std::getline(lines, line);) {
    const auto digits = line.find_first_not_of("0123456789");
    if (digits == 0 || digits == std::string::npos || line.compare(digits, 2, "  ") != 0) continue;
    numbers.push_back(static_cast<unsigned>(std::stoul(line.substr(0, digits))));
  }
  return numbers;
}

TEST(ExitCodesTest, TheUsageTextListsEveryOneInOrder) {
  std::vector<unsigned> documented;
  for (const auto& code : kExitCodes) documented.push_back(code.number);
  EXPECT_EQ(ListedExitCodes(kUsageText), documented) << kUsageText;
}

}  // namespace
}  // namespace tamsel::testing
