/*
 * Checks ParseOptions with two tables of argument lists, one that it must accept and one that it
 * must refuse. Each row is parsed by a call of its own, and nothing carries over from row to row.
 * An accepted row is compared with the complete set of options, so a switch that also set
 * something else would show up. A refused row is compared with the argument named as bad and with
 * the options that decide whether windows may appear, because these must hold even when parsing
 * fails.
 */
#include "flow/options.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tamsel {
namespace {

// A row names just the fields that differ from the defaults, and the defaults are what an empty
// argument list must give. Designated initializers have to follow the order of declaration, so
// moving a field here breaks rows that set it together with others.
struct Accepted {
  std::vector<std::string_view> arguments = {};
  bool silent = false;
  bool wait = false;
  // Stays 0 for a plain /wait, which sets no limit in the argument. The two cannot be confused,
  // since /wait=0 is refused; the accepted numbers run from 1 to 86400.
  std::uint32_t waitSeconds = 0;
  // Empty means that the switch was not given, as /log= without a value is refused.
  std::string logPath = {};
  // Empty means not given here too, but a single space is a value and is kept as it is.
  std::string uninstallArgs = {};
  bool help = false;
  bool check = false;
  // Holds the spelling given first: after /lang=de and /lang=DE it is still "de".
  std::string language = {};
};

// A repeated switch is accepted when it says the same thing again, whichever separator it uses, as
// with /wait=5 and /wait:5. The number is read as decimal even with a leading zero: /wait=0600 is
// 600, where an octal reading would give 384.
TEST(OptionsTest, AcceptedSpellingsAndValues) {
  const Accepted cases[] = {
      {.arguments = {}},
      {.arguments = {"/silent"}, .silent = true},
      {.arguments = {"-silent"}, .silent = true},
      {.arguments = {"/SILENT"}, .silent = true},
      {.arguments = {"-SiLeNt"}, .silent = true},
      {.arguments = {"/silent", "/silent"}, .silent = true},
      {.arguments = {"/wait"}, .wait = true},
      {.arguments = {"-WAIT"}, .wait = true},
      {.arguments = {"/wait=600"}, .wait = true, .waitSeconds = 600},
      {.arguments = {"/wait:600"}, .wait = true, .waitSeconds = 600},
      {.arguments = {"/Wait=1"}, .wait = true, .waitSeconds = 1},
      {.arguments = {"/wait=86400"}, .wait = true, .waitSeconds = 86400},
      {.arguments = {"/wait=0600"}, .wait = true, .waitSeconds = 600},
      {.arguments = {"/wait=9"}, .wait = true, .waitSeconds = 9},
      {.arguments = {"/wait=5", "/wait:5"}, .wait = true, .waitSeconds = 5},
      {.arguments = {"/wait", "/wait"}, .wait = true},
      {.arguments = {"/log=C:\\x.log"}, .logPath = "C:\\x.log"},
      {.arguments = {"/log:C:\\x.log"}, .logPath = "C:\\x.log"},
      {.arguments = {"-LOG=x"}, .logPath = "x"},
      // Only the first separator divides: the rest belongs to the value.
      {.arguments = {"/log=a=b:c"}, .logPath = "a=b:c"},
      // The C runtime hands "/log=C:\My Logs\tamsel.log", quoted on the
      // command line, over as one argument without its quotes.
      {.arguments = {"/log=C:\\My Logs\\tamsel.log"}, .logPath = "C:\\My Logs\\tamsel.log"},
      {.arguments = {"/log=C:\\x.log", "/log:C:\\x.log"}, .logPath = "C:\\x.log"},
      {.arguments = {"/uninstall-args=/S"}, .uninstallArgs = "/S"},
      {.arguments = {"-UNINSTALL-ARGS:/S"}, .uninstallArgs = "/S"},
      // Spaces, quotes, separators and switch-like words are the text's own.
      {.arguments = {"/uninstall-args=/VERYSILENT /LOG=\"C:\\x y.txt\" -wait"},
       .uninstallArgs = "/VERYSILENT /LOG=\"C:\\x y.txt\" -wait"},
      {.arguments = {"/uninstall-args= "}, .uninstallArgs = " "},
      {.arguments = {"/silent", "/uninstall-args=/S", "/wait=600"},
       .silent = true, .wait = true, .waitSeconds = 600, .uninstallArgs = "/S"},
      {.arguments = {"/?"}, .help = true},
      {.arguments = {"-?"}, .help = true},
      {.arguments = {"/help"}, .help = true},
      {.arguments = {"/HELP", "/?"}, .help = true},
      {.arguments = {"/silent", "/wait=30", "/log=C:\\t.log"},
       .silent = true, .wait = true, .waitSeconds = 30, .logPath = "C:\\t.log"},
      {.arguments = {"-log:C:\\t.log", "-wait", "-silent"}, .silent = true, .wait = true, .logPath = "C:\\t.log"},
      {.arguments = {"/check"}, .check = true},
      {.arguments = {"-CHECK", "/check"}, .check = true},
      {.arguments = {"/check", "/silent", "/wait=600", "/uninstall-args=/S"},
       .silent = true, .wait = true, .waitSeconds = 600, .uninstallArgs = "/S", .check = true},
      // Whether the value names a language is the language choice's
      // question, not the parser's: any value is taken as given.
      {.arguments = {"/lang=de"}, .language = "de"},
      {.arguments = {"-LANG:pt-BR"}, .language = "pt-BR"},
      {.arguments = {"/lang=1031"}, .language = "1031"},
      {.arguments = {"/lang=xx-unknown"}, .language = "xx-unknown"},
      {.arguments = {"/lang=de", "/lang=DE"}, .language = "de"},
      // Every letter from A to Z folds, Z too.
      {.arguments = {"/lang=zh-CN", "/lang=ZH-CN"}, .language = "zh-CN"},
      {.arguments = {"/lang=AZ", "/lang=az"}, .language = "AZ"},
      {.arguments = {"/lang=1031", "/lang:1031"}, .language = "1031"},
      {.arguments = {"/silent", "/lang=ja"}, .silent = true, .language = "ja"},
  };
  for (const auto& c : cases) {
    std::string trace;
    for (const auto argument : c.arguments) trace += std::string(argument) + " ";
    SCOPED_TRACE(trace);
    const ParsedOptions parsed = ParseOptions(c.arguments);
    // Not an ASSERT, so the fields below are still compared and the trace shows how far a wrongly
    // refused list was read.
    EXPECT_TRUE(parsed.ok);
    // An empty badArgument does not by itself mean success: an empty argument is refused and named
    // as "" in the table below. Callers have to look at ok.
    EXPECT_EQ(parsed.badArgument, "");
    EXPECT_EQ(parsed.options.silent, c.silent);
    EXPECT_EQ(parsed.options.wait, c.wait);
    EXPECT_EQ(parsed.options.waitSeconds, c.waitSeconds);
    EXPECT_EQ(parsed.options.logPath, c.logPath);
    EXPECT_EQ(parsed.options.uninstallArgs, c.uninstallArgs);
    EXPECT_EQ(parsed.options.help, c.help);
    EXPECT_EQ(parsed.options.check, c.check);
    EXPECT_EQ(parsed.options.language, c.language);
    // /check keeps windows away without setting silent, so the two fields stay separate and are
    // joined only in Windowless(). A row with just /help expects false.
    EXPECT_EQ(parsed.options.Windowless(), c.silent || c.check);
    EXPECT_EQ(parsed.options.commandLine, "");  // the program fills it in, not the parser
  }
}

// Rows are written by position, so the order of the fields matters. The last field takes the value
// of silent when left out, and only rows where the two differ, or that spell it out, give it.
struct Refused {
  std::vector<std::string_view> arguments = {};
  std::string_view badArgument;  // the first argument not understood
  // Expected even though the list is refused. /silent=x and /silent= count as silent, since the
  // name before the separator is right, but "/silent " with a space and //silent do not.
  bool silent = false;
  // /check, also misspelt, keeps the message box away as /silent does.
  bool windowless = silent;
};

// When two arguments contradict each other, the later one is named: /wait=5 and then /wait=6 gives
// /wait=6, and /wait against /wait=5 fails in either order. /uninstall-args may not be repeated
// even with the same text, unlike /log. Languages are compared over their full length, so "d" does
// not pass as a repeat of "de". The long row of nines does not fit into 64 bits either, so the
// range has to hold while the digits are being read.
TEST(OptionsTest, EveryKindOfBadArgumentIsNamed) {
  const Refused cases[] = {
      {{"/verysilent"}, "/verysilent", false},
      {{"/s"}, "/s", false},
      {{"/"}, "/", false},
      {{"-"}, "-", false},
      {{""}, "", false},
      {{"silent"}, "silent", false},
      {{"C:\\x.log"}, "C:\\x.log", false},
      {{"\\silent"}, "\\silent", false},
      {{"/ silent"}, "/ silent", false},
      {{"/silent "}, "/silent ", false},
      {{"//silent"}, "//silent", false},
      {{"/silent=x"}, "/silent=x", true},
      {{"/silent="}, "/silent=", true},
      {{"/help=1"}, "/help=1", false},
      {{"/?:x"}, "/?:x", false},
      {{"/wait=abc"}, "/wait=abc", false},
      {{"/wait="}, "/wait=", false},
      {{"/wait=0"}, "/wait=0", false},
      {{"/wait=86401"}, "/wait=86401", false},
      {{"/wait=99999999999999999999"}, "/wait=99999999999999999999", false},
      // 2^32 + 1: taken modulo 32 bits it would be a valid 1.
      {{"/wait=4294967297"}, "/wait=4294967297", false},
      {{"/wait=4294967296"}, "/wait=4294967296", false},
      {{"/wait=-5"}, "/wait=-5", false},
      {{"/wait=+5"}, "/wait=+5", false},
      {{"/wait= 5"}, "/wait= 5", false},
      {{"/wait=5s"}, "/wait=5s", false},
      {{"/wait=5", "/wait=6"}, "/wait=6", false},
      {{"/wait=5", "/wait"}, "/wait", false},
      {{"/wait", "/wait=5"}, "/wait=5", false},
      {{"/log"}, "/log", false},
      {{"/log="}, "/log=", false},
      {{"/log:"}, "/log:", false},
      {{"/log=a.log", "/log=b.log"}, "/log=b.log", false},
      {{"/logfile=a.log"}, "/logfile=a.log", false},
      {{"/uninstall-args"}, "/uninstall-args", false},
      {{"/uninstall-args="}, "/uninstall-args=", false},
      {{"/uninstall-args:"}, "/uninstall-args:", false},
      {{"/uninstall-args=/S", "/uninstall-args=/S"}, "/uninstall-args=/S", false},
      {{"/uninstall-args=/S", "-uninstall-args:/x"}, "-uninstall-args:/x", false},
      {{"/uninstallargs=/S"}, "/uninstallargs=/S", false},
      {{"/uninstall-arg=/S"}, "/uninstall-arg=/S", false},
      {{"/lang"}, "/lang", false},
      {{"/lang="}, "/lang=", false},
      {{"/lang:"}, "/lang:", false},
      {{"/lang=de", "/lang=fr"}, "/lang=fr", false},
      {{"/lang=1031", "/lang=de"}, "/lang=de", false},
      {{"/lang=de", "/lang=d"}, "/lang=d", false},
      {{"/lang=de", "/lang=he"}, "/lang=he", false},
      {{"/language=de"}, "/language=de", false},
      // The first bad argument is named; /silent counts wherever it stands.
      {{"/x", "/y"}, "/x", false},
      {{"/x", "/silent"}, "/x", true},
      {{"/silent", "word", "/wait=0"}, "word", true},
      {{"/help", "/x"}, "/x", false},
      {{"/check=x"}, "/check=x", false, true},
      {{"/check:"}, "/check:", false, true},
      {{"/checks"}, "/checks", false, false},
      {{"/x", "/check"}, "/x", false, true},
  };
  for (const auto& c : cases) {
    std::string trace;
    // The brackets make an empty argument and a leading or trailing space visible in a failure
    // message: "/silent " appears as [/silent ].
    for (const auto argument : c.arguments) trace += "[" + std::string(argument) + "] ";
    SCOPED_TRACE(trace);
    const ParsedOptions parsed = ParseOptions(c.arguments);
    EXPECT_FALSE(parsed.ok);
    // The argument must come back exactly as given, with its prefix, letter case, separator and
    // value, and not just the switch's name.
    EXPECT_EQ(parsed.badArgument, c.badArgument);
    // Parsing has to go on after the first bad argument for this to hold: with /x and then
    // /silent, "/x" is named and silent is still true.
    EXPECT_EQ(parsed.options.silent, c.silent);
    // Differs from silent in the /check rows: /check=x is refused and still windowless, while
    // /checks is another word and is not.
    EXPECT_EQ(parsed.options.Windowless(), c.windowless);
  }
}

}  // namespace
}  // namespace tamsel
