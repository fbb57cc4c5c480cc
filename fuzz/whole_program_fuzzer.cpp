// The whole program on a machine that the fuzz input arranges: Main, a
// click, and a second click when the first one left a failure message.
// Every run is judged against what the arrangement says must happen
// (expectation.h), not only against crashing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "arrangement.h"
#include "expectation.h"
#include "flow/frm_tamsel.h"
#include "flow/mod_tamsel.h"
#include "invariant.h"
#include "observing_api.h"
#include "platform/simulated_machine.h"
#include "platform/recording_form.h"

namespace tamsel::fuzz {
namespace {

const std::string kFirstMessage =
    "\nSetup will attempt to uninstall previous version of Quarbelt...\n\nClick button to continue...";
const std::string kRegistryFailure = "\nError accessing HKEY_LOCAL_MACHINE\n\nClick button to continue setup...";
const std::string kNotFound =
    "\nCouldn't find any previous installation of Quarbelt!\n\nClick button to continue setup...";
const std::string kStartFailure =
    "\nError starting uninstall string. You should cancel\nsetup, and uninstall previous version manually.\n"
    "Click button to continue setup...";

constexpr unsigned kExitStarted = 0;
constexpr unsigned kExitRegistryFailure = 1;
constexpr unsigned kExitNotFound = 2;
constexpr unsigned kExitStartFailure = 3;

constexpr std::uint32_t kSetWindowPosNoSize = 1;
constexpr std::uint32_t kStartedAbove = 32;

std::string EntryPath(int number) { return std::string(kUninstallKey) + "\\ST5UNST #" + std::to_string(number); }

std::size_t CountOf(const std::vector<std::string>& calls, const std::string& name) {
  return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), name));
}

std::size_t IndexOf(const std::vector<std::string>& calls, const std::string& name) {
  return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), name) - calls.begin());
}

void RequireState(const ModTamsel& mod, const char* when) {
  Require(mod.ButtonState == kStateContinue || mod.ButtonState == kStateEnd,
          std::string("ButtonState is \"Continue\" or \"End\" ") + when + ", not \"" + mod.ButtonState + "\"");
}

struct Run {
  const Expectation& expect;
  SimulatedMachine& machine;
  ObservingApi& api;
  RecordingForm& form;
  ModTamsel& mod;
  FrmTamsel& frm;
};

void CheckAfterMain(const Run& run) {
  Require(run.form.events == std::vector<std::string>{"load", "caption", "show"},
          "Main loads the window, fills the message, then shows it");
  Require(run.form.captions == std::vector<std::string>{kFirstMessage}, "the first message is shown exactly");
  Require(run.mod.MessageText == kFirstMessage, "MessageText holds the first message");
  Require(run.mod.ButtonState == kStateContinue, "ButtonState is \"Continue\" after Main");
  Require(run.api.Calls() == std::vector<std::string>{"SetWindowPos"}, "Main touches nothing but SetWindowPos");
  const auto& positions = run.machine.WindowPosCalls();
  Require(positions.size() == 1, "SetWindowPos is called once");
  const auto& call = positions.front();
  Require(call.window == RecordingForm::kHandle && call.insertAfter == kHwndTopmost && call.x == 0 &&
              call.y == 0 && call.cx == 0 && call.cy == 0 && call.flags == kSetWindowPosNoSize,
          "SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE)");
}

// The finder opens the Uninstall key, then each entry from 1 upwards until
// one matches; the launcher opens the found entry once more.
void CheckRegistryReads(const Run& run) {
  const Expectation& expect = run.expect;
  std::vector<std::string> expected{std::string(kUninstallKey)};
  if (expect.outcome != Outcome::kHkeyError) {
    const int last = expect.outcome == Outcome::kFound ? expect.foundNumber : 100;
    for (int number = 1; number <= last; ++number) expected.push_back(EntryPath(number));
    if (expect.outcome == Outcome::kFound) expected.push_back(EntryPath(expect.foundNumber));
  }
  Require(run.api.OpenedPaths() == expected,
          "keys opened: the Uninstall key, then entries 1.." +
              std::to_string(expect.outcome == Outcome::kFound ? expect.foundNumber : 100) +
              " in order (and the found one again); " + std::to_string(run.api.OpenedPaths().size()) +
              " opens seen, " + std::to_string(expected.size()) + " expected");

  bool commandRead = false;
  const auto& queries = run.api.Queries();
  for (std::size_t i = 0; i < queries.size(); ++i) {
    const auto& query = queries[i];
    Require(query.path != kUninstallKey, "no value is read through the Uninstall key's own handle");
    if (query.valueName == "UninstallString") {
      Require(expect.outcome == Outcome::kFound, "UninstallString is read only after \"Found\"");
      Require(query.path.empty() || query.path == EntryPath(expect.foundNumber),
              "UninstallString is read from the found entry");
      commandRead = true;
    } else {
      Require(query.valueName == "DisplayName", "only DisplayName and UninstallString are read, not \"" +
                                                    query.valueName + "\"");
      Require(!commandRead, "no DisplayName is read after the UninstallString");
    }
    if (!query.sizeQuery) {
      Require(i > 0 && queries[i - 1].sizeQuery && queries[i - 1].valueName == query.valueName &&
                  queries[i - 1].path == query.path,
              "a value's data is queried right after its size");
    }
  }
}

// The calls of the first click, in order. Each value read is an open, a size
// query, a data query when the size query worked and the type is one the
// reader takes, and a close, also of a key that did not open. After a start
// attempt or "HKEY Error" the shortcut is looked for: the Windows
// directory, the existence test, the deletion.
void CheckCallOrder(const Run& run) {
  const Expectation& expect = run.expect;
  const auto& calls = run.api.Calls();
  std::size_t at = 1;  // past Main's SetWindowPos
  const auto next = [&](const char* name) {
    if (at < calls.size() && calls[at] == name) {
      ++at;
      return true;
    }
    return false;
  };
  const auto expectNext = [&](const char* name, const std::string& where) {
    Require(next(name), std::string(name) + " comes next " + where + " (call " + std::to_string(at) + " is " +
                            (at < calls.size() ? calls[at] : std::string("missing")) + ")");
  };
  const auto read = [&](const std::string& what) {
    expectNext("RegOpenKeyExA", "to read " + what);
    expectNext("RegQueryValueExA", "to read " + what);
    next("RegQueryValueExA");
    expectNext("RegCloseKey", "after reading " + what);
  };

  expectNext("RegOpenKeyExA", "to open the Uninstall key");
  if (expect.outcome != Outcome::kHkeyError) {
    const int last = expect.outcome == Outcome::kFound ? expect.foundNumber : 100;
    for (int number = 1; number <= last; ++number) read("DisplayName of entry " + std::to_string(number));
  }
  if (expect.outcome == Outcome::kFound) {
    read("the UninstallString");
    expectNext("RegCloseKey", "to close the Uninstall key");
    expectNext("WinExec", "to start the command");
  }
  if (expect.shortcutLookedFor) {
    expectNext("GetWindowsDirectoryA", "to find the shortcut");
    if (next("PlainFileExists")) next("RemoveFile");
  }
  Require(at == calls.size(), "the first click makes no call after call " + std::to_string(at) + " (" +
                                  (at < calls.size() ? calls[at] : std::string()) + ")");
}

void CheckStart(const Run& run) {
  const Expectation& expect = run.expect;
  const auto& starts = run.api.Starts();
  if (expect.outcome != Outcome::kFound) {
    Require(starts.empty(), "nothing is started unless an entry is found");
    return;
  }
  Require(starts.size() == 1, "the found entry's command is started once");
  const auto& start = starts.front();
  Require(std::find(expect.commands.begin(), expect.commands.end(), start.commandLine) != expect.commands.end(),
          "the command started is the UninstallString of \"ST5UNST #" + std::to_string(expect.foundNumber) +
              "\" as read, not \"" + start.commandLine + "\"");
  Require(start.keysOpen == 0, "the Uninstall key is closed before the command starts");
  const bool started = static_cast<std::int32_t>(start.answer) > static_cast<std::int32_t>(kStartedAbove);
  Require(!expect.mustStart || started, "a command naming an existing program starts (answer " +
                                             std::to_string(start.answer) + ")");
  Require(!expect.mustNotStart || !started, "a blank command does not start (answer " +
                                                std::to_string(start.answer) + ")");

  if (started) {
    Require(run.form.exitCodes == std::vector<unsigned>{kExitStarted}, "a started command ends the program with 0");
    Require(run.form.captions == std::vector<std::string>{kFirstMessage}, "no second message once started");
    Require(run.mod.ButtonState == kStateContinue, "ButtonState stays \"Continue\" when the program ends at once");
  } else {
    Require(run.form.exitCodes.empty(), "a failed start does not end the program (answer " +
                                            std::to_string(start.answer) + ")");
    Require(run.mod.MessageText == kStartFailure, "a failed start shows the start-failure message");
  }
}

void CheckShortcut(const Run& run) {
  const Expectation& expect = run.expect;
  const auto& calls = run.api.Calls();
  const auto& lookedFor = run.api.LookedFor();
  const auto& removed = run.api.Removed();
  const std::string shortcut = Fold(expect.shortcutPath);

  if (!expect.shortcutLookedFor) {
    Require(CountOf(calls, "GetWindowsDirectoryA") == 0 && lookedFor.empty() && removed.empty(),
            "after \"Not Found\" the shortcut is not touched");
    Require(run.mod.WindowsDir.empty(), "after \"Not Found\" WindowsDir stays empty");
    return;
  }
  Require(CountOf(calls, "GetWindowsDirectoryA") == 1, "the Windows directory is asked for once");
  if (expect.outcome == Outcome::kFound) {
    Require(IndexOf(calls, "GetWindowsDirectoryA") > IndexOf(calls, "WinExec"),
            "the shortcut is removed after the start");
  }
  if (expect.windowsDirUnreadable) {
    Require(lookedFor.empty() && removed.empty(),
            "a Windows directory that cannot be read whole leads to no lookup and no deletion");
    Require(run.mod.WindowsDir.empty(), "WindowsDir stays empty when the Windows directory cannot be read whole");
    return;
  }
  for (const auto& path : lookedFor) {
    Require(Fold(path) == shortcut, "the shortcut is looked for at \"" + expect.shortcutPath + "\", not \"" + path + "\"");
  }
  for (const auto& path : removed) {
    Require(Fold(path) == shortcut, "only the shortcut is ever deleted, not \"" + path + "\"");
  }
  Require(lookedFor.size() <= 1 && removed.size() <= 1, "the shortcut is looked for and deleted at most once");
  Require(lookedFor.size() == 1, "the shortcut is looked for at \"" + expect.shortcutPath + "\"");
  Require(run.mod.WindowsDir == expect.windowsDir,
          "WindowsDir is \"" + expect.windowsDir + "\", not \"" + run.mod.WindowsDir + "\"");
  const auto file = expect.files.find(shortcut);
  const bool plain = file != expect.files.end() &&
                     (file->second.attributes & (kFileAttributeHidden | kFileAttributeSystem | kFileAttributeDirectory)) == 0;
  Require(removed.size() == (lookedFor.size() == 1 && plain ? 1u : 0u),
          "a plain shortcut that was found is deleted; nothing else is");
}

void CheckFiles(const Run& run) {
  const Expectation& expect = run.expect;
  const std::string shortcut = Fold(expect.shortcutPath);
  std::size_t remaining = 0;
  for (const auto& [folded, file] : expect.files) {
    const bool deletable = (file.attributes & (kFileAttributeReadonly | kFileAttributeDirectory)) == 0;
    const bool gone = folded == shortcut && !run.api.Removed().empty() && deletable;
    Require(run.machine.FileExists(file.path) == !gone,
            "\"" + file.path + "\" " + (gone ? "is deleted" : "still exists"));
    if (!gone) ++remaining;
  }
  Require(run.machine.Files().size() == remaining, "no file appears");
}

void CheckKeysClosed(const Run& run) {
  const bool rootStaysOpen = run.expect.outcome == Outcome::kNotFound;
  const std::vector<std::string> expected =
      rootStaysOpen ? std::vector<std::string>{std::string(kUninstallKey)} : std::vector<std::string>{};
  Require(run.api.OpenKeys() == expected && run.machine.OpenKeys() == expected,
          rootStaysOpen ? "after \"Not Found\" only the Uninstall key stays open"
                        : "every key opened is closed");
}

void CheckFirstClick(const Run& run, std::size_t callsAtEnd) {
  RequireState(run.mod, "after the first click");
  CheckRegistryReads(run);
  CheckCallOrder(run);
  CheckStart(run);
  CheckShortcut(run);

  switch (run.expect.outcome) {
    case Outcome::kHkeyError:
      Require(run.mod.MessageText == kRegistryFailure, "\"HKEY Error\" shows the registry-failure message");
      break;
    case Outcome::kNotFound:
      Require(run.mod.MessageText == kNotFound, "\"Not Found\" shows the not-found message");
      break;
    case Outcome::kFound:
      break;
  }
  if (!run.form.exitCodes.empty()) {
    Require(callsAtEnd == run.api.Calls().size(), "nothing runs after the program ends");
    Require(run.form.events.back() == "end", "the window is left alone after the end");
    return;
  }
  Require(run.mod.ButtonState == kStateEnd, "a click that does not end the program leaves \"End\"");
  Require(run.form.captions.size() == 2 && run.form.captions.back() == run.mod.MessageText,
          "the failure message is put into the label once");
}

unsigned ExitCodeAtEnd(const Run& run) {
  if (run.expect.outcome == Outcome::kHkeyError) return kExitRegistryFailure;
  if (run.expect.outcome == Outcome::kNotFound) return kExitNotFound;
  return kExitStartFailure;
}

void CheckSecondClick(const Run& run) {
  const std::size_t callsBefore = run.api.Calls().size();
  const std::vector<std::string> captionsBefore = run.form.captions;
  run.frm.cmdOK_Click();
  RequireState(run.mod, "after the second click");
  Require(run.form.exitCodes == std::vector<unsigned>{ExitCodeAtEnd(run)},
          "the second click ends the program with " + std::to_string(ExitCodeAtEnd(run)));
  Require(run.api.Calls().size() == callsBefore, "the second click calls Windows for nothing");
  Require(run.form.captions == captionsBefore, "the second click shows no message");
}

}  // namespace
}  // namespace tamsel::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tamsel;
  using namespace tamsel::fuzz;

  const Arrangement arrangement = Decode(data, size);
  SetSituation(&arrangement);
  const Expectation expect = Expect(arrangement);

  SimulatedMachine machine;
  Apply(arrangement, machine);
  ObservingApi api(machine, arrangement.winExecResult);
  RecordingForm form;
  ModTamsel mod(api, form);
  FrmTamsel frm(mod, api, form);
  form.onLoad = [&frm] { frm.Form_Load(); };
  std::size_t callsAtEnd = 0;
  form.onEnd = [&] { callsAtEnd = api.Calls().size(); };
  const Run run{expect, machine, api, form, mod, frm};

  mod.Main();
  CheckAfterMain(run);
  frm.cmdOK_Click();
  CheckFirstClick(run, callsAtEnd);
  if (mod.ButtonState == kStateEnd) CheckSecondClick(run);
  CheckFiles(run);
  CheckKeysClosed(run);
  Require(machine.ProcessStarts().size() == api.Starts().size(), "every start went to the machine");

  SetSituation(nullptr);
  return 0;
}
