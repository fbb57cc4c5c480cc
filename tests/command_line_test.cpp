// What the program does with arguments it does not understand, and with
// /? and /help: it shows at most a message box and ends, touching nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/usage.h"
#include "program_fixture.h"

namespace tamsel::testing {
namespace {

// Each row is one command line: Parse reads it, Program runs it on a fresh simulated machine, and
// the form records the exit codes, events and message boxes that the checks compare. ArrangeFound
// comes first so that there is something to act on, which gives the empty call list its meaning.
// Bad arguments and requests for help both end before the first machine call. The last test runs
// no program and checks the usage text alone.
TEST(CommandLineTest, BadArgumentsEndWith8AndTouchNothing) {
  const struct {
    std::vector<std::string_view> arguments;
    std::string_view named;  // the argument the message names
    bool silent;             // /silent or /check: then there is no message box
  } cases[] = {
      {{"/x"}, "/x", false},
      {{"word"}, "word", false},
      {{"/wait=abc"}, "/wait=abc", false},
      {{"/wait=0"}, "/wait=0", false},
      {{"/wait=86401"}, "/wait=86401", false},
      {{"/log="}, "/log=", false},
      {{"/wait=5", "/wait=6"}, "/wait=6", false},
      {{"/log=C:\\Setup Logs\\tamsel.log", "/unknown"}, "/unknown", false},
      {{"/help", "/x"}, "/x", false},
      {{"/silent=yes"}, "/silent=yes", true},
      {{"/x", "/silent"}, "/x", true},
      {{"/silent", "/wait", "/log=C:\\Setup Logs\\tamsel.log", "-z"}, "-z", true},
      {{"/check=yes"}, "/check=yes", true},
      {{"/check", "/wait=0"}, "/wait=0", true},
      {{"/frobnicate", "-CHECK"}, "/frobnicate", true},
  };
  // The wait rows sit just outside the range 1 to 86400. Of two waits the second is named, a bad
  // argument wins over /help, and /silent counts even when it follows the bad argument.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.named));
    SimulatedMachine m;
    ArrangeFound(m);
    Program program(m, Parse(c.arguments));
    program.Run();

    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kBadArguments)});
    // No registry read, no start, no deletion, no log: no call at all.
    EXPECT_TRUE(m.Calls().empty());
    EXPECT_TRUE(m.FileExists(kShortcut));
    EXPECT_FALSE(m.FileExists(kLogPath));
    if (c.silent) {
      EXPECT_EQ(program.form.events, std::vector<std::string>{"end"});
      continue;
    }
    EXPECT_EQ(program.form.events, (std::vector<std::string>{"error box", "end"}));
    // Stops here when there is no box, because the next line reads the first one.
    ASSERT_EQ(program.form.messageBoxes.size(), 1u);
    const std::string& text = program.form.messageBoxes[0];
    // The quotes matter: the box also lists the switches, so a bare name could be found there
    // without being the one complained about.
    EXPECT_NE(text.find("\"" + std::string(c.named) + "\""), std::string::npos) << text;
    for (const char* name : {"/silent", "/wait", "/log=PATH", "/help"}) {
      EXPECT_NE(text.find(name), std::string::npos) << name;
    }
  }
}

TEST(CommandLineTest, HelpShowsTheUsageAndEndsWith0) {
  const struct {
    std::vector<std::string_view> arguments;
    // False as soon as /silent or /check stands anywhere on the line, before or after the request
    // for help.
    bool box;
  } cases[] = {
      {{"/?"}, true},
      {{"-?"}, true},
      {{"/help"}, true},
      {{"/HELP"}, true},
      {{"/wait", "/log=C:\\Setup Logs\\tamsel.log", "/?"}, true},
      {{"/help", "/silent"}, false},
      {{"/check", "/?"}, false},
      {{"/help", "/check"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.arguments.front()));
    SimulatedMachine m;
    ArrangeFound(m);
    Program program(m, Parse(c.arguments));
    program.Run();

    EXPECT_EQ(program.form.exitCodes, std::vector<unsigned>{Number(ExitCode::kUsageShown)});
    EXPECT_TRUE(m.Calls().empty());
    EXPECT_FALSE(m.FileExists(kLogPath));
    if (c.box) {
      EXPECT_EQ(program.form.events, (std::vector<std::string>{"box", "end"}));
      EXPECT_EQ(program.form.messageBoxes, std::vector<std::string>{std::string(kUsageText)});
    } else {
      EXPECT_EQ(program.form.events, std::vector<std::string>{"end"});
    }
  }
}

TEST(CommandLineTest, UsageListsEverySwitchAndExitCode) {
  const std::string usage(kUsageText);
  for (const char* name : {"/silent", "/wait[=SECONDS]", "1 to 86400", "/log=PATH", "/?", "/help", "/check"}) {
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  }
  // The line break before the number and the two spaces after it keep 1 from being found inside
  // 11.
  for (const int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11}) {
    EXPECT_NE(usage.find("\n" + std::to_string(code) + "  "), std::string::npos) << code;
  }
  EXPECT_NE(usage.find("9  the program failed: out of memory"), std::string::npos);
  // Lines end with a line feed alone.
  EXPECT_EQ(usage.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace tamsel::testing
