// Prints the machine that fuzz inputs arrange and what the program must do
// on it, for reading a crash input or checking a seed:
//   describe_input FILE...
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "arrangement.h"
#include "expectation.h"

namespace {

// Only a found entry goes on to the command text; the other two outcomes return at once, since
// Expect fills in no number or commands for them.
std::string OutcomeText(const tamsel::fuzz::Expectation& expect) {
  switch (expect.outcome) {
    case tamsel::fuzz::Outcome::kHkeyError:
      return "HKEY Error";
    case tamsel::fuzz::Outcome::kNotFound:
      return "Not Found";
    case tamsel::fuzz::Outcome::kFound:
      break;
  }
  std::string text = "Found \"ST5UNST #" + std::to_string(expect.foundNumber) + "\", command";
  // More than one command means that either is accepted: an UninstallString stored as an 8-byte
  // REG_DWORD lists "" and the number in its low four bytes.
  for (const auto& command : expect.commands) text += " \"" + command + "\"";
  // When neither flag is set, the model leaves open whether the command starts, and the text says
  // nothing.
  if (expect.mustStart) text += ", must start";
  if (expect.mustNotStart) text += ", must not start";
  return text;
}

std::string SwitchesText(const tamsel::fuzz::Expectation& expect) {
  const auto& switches = expect.switches;
  // Bad arguments win over help, so "/help word" is reported as exit 8. "/silent=x" is bad but
  // still silences the box.
  if (switches.bad) return std::string("bad arguments: exit 8, nothing done") + (switches.silent ? ", no box" : "");
  if (switches.help) return std::string("help: exit 0, nothing done") + (switches.silent ? ", no box" : "");
  std::string text = switches.silent ? "silent" : "window";
  if (switches.wait) {
    text += ", wait " + (switches.timeoutMs == tamsel::kInfiniteWait ? std::string("without a limit")
                                                                       : std::to_string(switches.timeoutMs) + " ms");
    text += expect.waitAllEnded ? ", everything ends" : ", does not see everything end";
    // Expect works this code out even when no entry is found, so it holds only if a command was
    // started.
    text += ", exit " + std::to_string(expect.waitExitCode) + " once started";
  }
  if (!switches.logPath.empty()) text += ", log \"" + switches.logPath + (switches.logOpens ? "\"" : "\" (does not open)");
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::ifstream file(argv[i], std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "describe_input: cannot read %s\n", argv[i]);
      return 1;
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. An empty file is valid input: missing bytes read as 0.
    const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto arrangement = tamsel::fuzz::Decode(data.data(), data.size());
    const auto expect = tamsel::fuzz::Expect(arrangement);
    // The outcome is printed even beside "nothing done", because Expect models the machine
    // regardless of bad or help switches. Not Found is tested first and so hides an unreadable
    // Windows directory.
    std::printf("== %s (%zu bytes)\n%sExpected: %s; %s; shortcut %s at \"%s\"\n", argv[i], data.size(),
                tamsel::fuzz::Describe(arrangement).c_str(), SwitchesText(expect).c_str(), OutcomeText(expect).c_str(),
                !expect.shortcutLookedFor           ? "not looked for"
                : expect.windowsDirUnreadable ? "not looked for (Windows directory unreadable)"
                                                : "looked for",
                expect.shortcutPath.c_str());
  }
  return 0;
}
