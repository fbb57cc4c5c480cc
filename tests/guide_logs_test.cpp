// The logs that the integration guide shows are what the program writes:
// each sample in docs/integration.md is the log of a run made here on the
// simulated machine, arranged as the guide's run was, line for line but
// for the time stamps and process ids. A change of a log line that the
// guide does not follow fails here.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "flow/program_version.h"
#include "program_fixture.h"

namespace tamsel::testing {
namespace {

// A stamp as the guide shows it and as the program writes it.
const std::regex kStamp(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3} [+-]\d{2}:\d{2} \[pid (\d+)\] )");

std::string ReadGuide() {
  std::ifstream file(TAMSEL_SOURCE_DIR "/docs/integration.md", std::ios::binary);
  EXPECT_TRUE(file.good()) << "docs/integration.md";
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The guide's fenced blocks whose first line begins with a stamp, each as
// its lines.
std::vector<std::vector<std::string>> LogSamples(const std::string& guide) {
  std::vector<std::vector<std::string>> samples;
  std::istringstream lines(guide);
  std::vector<std::string> block;
  bool inBlock = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("```")) {
      if (inBlock && !block.empty() && std::regex_search(block.front(), kStamp)) samples.push_back(block);
      inBlock = !inBlock;
      block.clear();
    } else if (inBlock) {
      block.push_back(line);
    }
  }
  return samples;
}

// A line's text with every process id made one: the guide's run had ids of
// its own.
std::string WithoutIds(const std::string& text) {
  static const std::regex kProcess(R"(process \d+)");
  return std::regex_replace(text, kProcess, "process N");
}

struct GuideRun {
  const char* name;
  // The command line as the guide's first line shows it, and its arguments.
  std::string commandLine;
  std::vector<std::string_view> arguments;
  std::function<void(SimulatedMachine&)> arrange;
};

const std::string kWindows = "C:\\windows";
const std::string kGuideShortcut = kWindows + "\\Start Menu\\Programs\\Startup\\Quarbelt Autostart.lnk";
// The stand-in uninstaller of the guide's runs, which copies itself to the
// temporary folder and starts the copy.
const std::string kStandIn = "C:\\Quarbelt\\uninstall.exe";
const std::string kStandInCommand = kStandIn + " /S --state=C:\\e2e\\uninstaller";
const std::string kStandInCopy = "C:\\users\\root\\Temp\\quarbelt-uninstall-copy.exe";

const GuideRun kGuideRuns[] = {
    {"6: the copy ended, the entry is still there",
     "\"C:\\setup\\tamsel.exe\" /silent /wait \"/log=C:\\My Logs\\tamsel run.log\"",
     {"/silent", "/wait", "/log=C:\\My Logs\\tamsel run.log"},
     [](SimulatedMachine& m) {
       m.AddFile("C:\\My Logs", kFileAttributeDirectory);
       m.SetText(EntryKey(4), "DisplayName", "Quarbelt");
       m.SetText(EntryKey(4), "UninstallString", kStandInCommand);
       m.AddFile(kStandIn);
       m.SetProgramBehaviour(kStandIn, {.exitCode = 0, .copies = {{.runsMs = 150, .imagePath = kStandInCopy}}});
     }},
    {"7: the copy still ran when the time was up",
     "\"C:\\setup\\tamsel.exe\" /silent /wait=2 /log=C:\\e2e\\quiet.log",
     {"/silent", "/wait=2", "/log=C:\\e2e\\quiet.log"},
     [](SimulatedMachine& m) {
       m.AddFile("C:\\e2e", kFileAttributeDirectory);
       m.SetText(EntryKey(5), "DisplayName", "Quarbelt 2.4");
       m.SetText(EntryKey(5), "UninstallString", kStandInCommand);
       m.SetText(EntryKey(5), "QuietUninstallString", kStandInCommand);
       m.AddFile(kStandIn);
       m.SetProgramBehaviour(kStandIn, {.exitCode = 0, .copies = {{.runsMs = 60000, .imagePath = kStandInCopy}}});
     }},
    {"/check: the quiet command's program is there",
     "\"C:\\setup\\tamsel.exe\" /check /silent /wait=120 /log=C:\\e2e\\check.log",
     {"/check", "/silent", "/wait=120", "/log=C:\\e2e\\check.log"},
     [](SimulatedMachine& m) {
       m.AddFile("C:\\e2e", kFileAttributeDirectory);
       m.SetText(EntryKey(7), "DisplayName", "Quarbelt 2.4");
       m.SetText(EntryKey(7), "UninstallString", "\"C:\\Program Files\\Quarbelt\\uninstall.exe\"");
       m.SetText(EntryKey(7), "QuietUninstallString", "\"C:\\Program Files\\Quarbelt\\uninstall.exe\" /S");
       m.AddFile("C:\\Program Files\\Quarbelt\\uninstall.exe");
       m.AddFile(kGuideShortcut);
     }},
};

// The run's log lines, without the byte order mark and the stamps.
std::vector<std::string> RunLines(const GuideRun& run) {
  SimulatedMachine m;
  m.SetWindowsDirectory(kWindows);
  m.AddKey(kUninstallKey);
  run.arrange(m);
  ParsedOptions parsed = ParseOptions(run.arguments);
  EXPECT_TRUE(parsed.ok);
  parsed.options.commandLine = run.commandLine;
  const std::string logPath = parsed.options.logPath;
  Program program(m, std::move(parsed));
  program.Run();
  std::string log = m.FileContent(logPath);
  EXPECT_TRUE(log.starts_with(kByteOrderMark));
  return LogLinesBeginningWith(log.substr(kByteOrderMark.size()), "");
}

// Whether the guide's sample is the run's log: each line a stamp (one
// process id throughout) and the run's line, and "..." for one or more of
// the run's lines left out.
void ExpectSampleIsTheRun(const std::vector<std::string>& sample, const std::vector<std::string>& run) {
  std::string processId;
  std::size_t at = 0;
  bool skipping = false;
  for (const std::string& line : sample) {
    if (line == "...") {
      skipping = true;
      continue;
    }
    std::smatch stamp;
    ASSERT_TRUE(std::regex_search(line, stamp, kStamp)) << "a line without its stamp: " << line;
    if (processId.empty()) processId = stamp[1];
    EXPECT_EQ(stamp[1], processId) << "one run, one process: " << line;
    const std::string text = WithoutIds(stamp.suffix());
    if (skipping) {
      const std::size_t left = at;
      while (at < run.size() && WithoutIds(run[at]) != text) ++at;
      EXPECT_GT(at, left) << "\"...\" stands for lines left out: " << line;
      skipping = false;
    }
    ASSERT_LT(at, run.size()) << "the run wrote no more lines; the guide has: " << line;
    EXPECT_EQ(text, WithoutIds(run[at])) << "line " << at + 1 << " of the run";
    ++at;
  }
  EXPECT_FALSE(skipping) << "a sample ends with a line of its own";
  EXPECT_EQ(at, run.size()) << "the guide leaves out the run's last lines, from: "
                            << (at < run.size() ? run[at] : std::string());
}

TEST(GuideLogsTest, EachSampleIsTheLogOfItsRun) {
  const std::vector<std::vector<std::string>> samples = LogSamples(ReadGuide());
  EXPECT_EQ(samples.size(), std::size(kGuideRuns)) << "a sample of the guide without its run here, or one gone";
  for (const GuideRun& run : kGuideRuns) {
    SCOPED_TRACE(run.name);
    const std::string firstLine = "tamsel " + std::string(kProgramVersion) + ", command line: " + run.commandLine;
    const auto sample = std::find_if(samples.begin(), samples.end(), [&](const std::vector<std::string>& lines) {
      return std::regex_replace(lines.front(), kStamp, "") == firstLine;
    });
    ASSERT_NE(sample, samples.end()) << "the guide shows no log that begins with " << firstLine;
    ExpectSampleIsTheRun(*sample, RunLines(run));
  }
}

// The comparison itself: a sample that differs from the run in one line, in
// a stamp, or in what "..." may stand for is told apart.
TEST(GuideLogsTest, ASampleThatDiffersFromItsRunIsFound) {
  const std::vector<std::string> run = {"a", "b", "process 7 c", "d"};
  const std::string stamp = "2027-01-02 08:55:01.123 +01:00 [pid 1234] ";
  const std::string other = "2027-01-02 08:55:01.123 +01:00 [pid 99] ";
  const struct {
    const char* name;
    std::vector<std::string> sample;
    bool same;
  } cases[] = {
      {"the same", {stamp + "a", stamp + "b", stamp + "process 300 c", stamp + "d"}, true},
      {"lines left out", {stamp + "a", "...", stamp + "d"}, true},
      {"a line changed", {stamp + "a", stamp + "b", stamp + "process 300 x", stamp + "d"}, false},
      {"a line missing", {stamp + "a", stamp + "process 300 c", stamp + "d"}, false},
      {"the last line missing", {stamp + "a", stamp + "b", stamp + "process 300 c"}, false},
      {"a stamp without the offset", {"2027-01-02 08:55:01.123 [pid 1234] a", "...", stamp + "d"}, false},
      {"two processes", {stamp + "a", "...", other + "d"}, false},
      {"nothing left out", {stamp + "a", "...", stamp + "b", "...", stamp + "d"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::testing::TestPartResultArray failures;
    {
      ::testing::ScopedFakeTestPartResultReporter reporter(
          ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      ExpectSampleIsTheRun(c.sample, run);
    }
    EXPECT_EQ(failures.size() == 0, c.same);
  }
}

}  // namespace
}  // namespace tamsel::testing
