// The whole program on a machine and a command line that the fuzz input
// arranges: Main, a click, and a second click when the first one left a
// failure message; with /silent, Main alone; with bad arguments or /help,
// Main alone, which must touch nothing. Every run is judged against what
// the arrangement says must happen (expectation.h), not only against
// crashing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arrangement.h"
#include "expectation.h"
#include "flow/exit_code.h"
#include "flow/frm_tamsel.h"
#include "flow/mod_tamsel.h"
#include "flow/options.h"
#include "flow/program_version.h"
#include "flow/translations.h"
#include "invariant.h"
#include "observing_api.h"
#include "testsupport/simulated_machine.h"
#include "testsupport/recording_form.h"

namespace tamsel::fuzz {
namespace {

// The window's messages in English, from the program's own table.
std::string Message(TextId id) { return std::string(English().Text(id)); }
const std::string kFirstMessage = Message(TextId::kFirst);
const std::string kRegistryFailure = Message(TextId::kRegistryFailure);
const std::string kNotFound = Message(TextId::kNotFound);
const std::string kStartFailure = Message(TextId::kStartFailure);
const std::string kWaitingMessage = Message(TextId::kWaiting);
const std::string kRestartPendingMessage = Message(TextId::kRestartNeeded);

constexpr unsigned kExitStarted = Number(ExitCode::kUninstallStarted);
constexpr unsigned kExitRegistryFailure = Number(ExitCode::kRegistryFailure);
constexpr unsigned kExitNotFound = Number(ExitCode::kNotFound);
constexpr unsigned kExitStartFailure = Number(ExitCode::kStartFailure);
constexpr unsigned kExitBadArguments = Number(ExitCode::kBadArguments);
constexpr unsigned kExitProgramMissing = Number(ExitCode::kProgramMissing);
constexpr unsigned kExitHelp = Number(ExitCode::kUsageShown);

const std::string kLogStamp = "2024-05-06 07:08:09.010 ";
const std::string kLogFirstLine = "tamsel " + std::string(kProgramVersion) + ", command line: tamsel.exe";

// With this flag alone, SetWindowPos ignores the zero width and height but applies the zero
// position, so the window moves to the corner and keeps its size.
constexpr std::uint32_t kSetWindowPosNoSize = 1;

std::size_t CountOf(const std::vector<std::string>& calls, const std::string& name) {
  return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), name));
}

// A name that is absent gives calls.size(), which is greater than the index of any call that was
// made. CheckShortcut relies on this: when the start is missing, the Windows directory call cannot
// count as coming after it.
std::size_t IndexOf(const std::vector<std::string>& calls, const std::string& name) {
  return static_cast<std::size_t>(std::find(calls.begin(), calls.end(), name) - calls.begin());
}

// Run after each click. The fuzz entry point decides by ButtonState whether a second click
// follows, so a third value would let a run slip by half judged.
void RequireState(const ModTamsel& mod, const char* when) {
  Require(mod.ButtonState == kStateContinue || mod.ButtonState == kStateEnd,
          std::string("ButtonState is \"Continue\" or \"End\" ") + when + ", not \"" + mod.ButtonState + "\"");
}

// Whether a command's value names a program: not blank, and not quotes
// that hold nothing. Written here apart from the program's own.
bool Names(const std::string& value) {
  const auto start = value.find_first_not_of(' ');
  if (start == std::string::npos) return false;
  // Three cases by example: a value that begins with two quotes names nothing, and neither does a
  // lone quote at the end, where start + 1 equals the size; a quote followed by C:\a.exe names a
  // program. The size is tested before the character is read, so the index stays in range.
  return value[start] != '"' || (start + 1 < value.size() && value[start + 1] != '"');
}

// What a real run with the same switches but /check did on the same
// machine: the dry run's exit code must follow from it.
struct RealRun {
  bool found = false;    // an entry was found and its command read
  bool started = false;  // its command started (the machine's own answer)
  bool named = false;    // the value read names a program
};

// Whether the started command's value names a program.
bool NamedCommand(const Expectation& expect, const std::string& commandLine) {
  // The two lists run in parallel: commands[i] is values[i] with the extra arguments appended. The
  // started line is therefore looked up in commands but judged by its value. A blank value with
  // "/x" appended gives a command line that is no longer blank, and the answer is still false. A
  // line that matches no command also gives false.
  for (std::size_t i = 0; i < expect.commands.size() && i < expect.values.size(); ++i) {
    if (expect.commands[i] == commandLine) return Names(expect.values[i]);
  }
  return false;
}

// One run's parts and what follows from them. The references belong to the fuzz entry point, which
// keeps them alive until the last check. Started and the questions built on it read the recorded
// calls, so their answers are meaningful only once the program has done its work, not right after
// it was built.
struct Run {
  const Expectation& expect;
  SimulatedMachine& machine;
  ObservingApi& api;
  RecordingForm& form;
  ModTamsel& mod;
  FrmTamsel& frm;
  // With /check: the real run's account.
  const RealRun* real;
  // Programs that run outside every previous version's folder.
  std::vector<std::uint32_t> bystanders;

  // No window and no message box: /silent or /check.
  bool Silent() const { return expect.switches.Windowless(); }
  bool Check() const { return expect.switches.check; }
  bool Waits() const { return expect.switches.wait; }
  // The found entry's command started (watched with /wait).
  bool Started() const {
    // What counts is the answer the program was told, so an error imposed on StartProgram makes
    // this false even if the machine started the command. Looking at the first start is enough,
    // because CheckStart demands exactly one. With /check there is none, and the result is false.
    if (Waits()) return !api.WatchedStarts().empty() && api.WatchedStarts().front().answer.error == kErrorSuccess;
    return !api.Starts().empty() && api.Starts().front().answer == kErrorSuccess;
  }
  // The entry is read again after the wait, whatever its end.
  bool ReadsEntryAgain() const { return Waits() && Started(); }
  // The work left for the restart is read again after the wait.
  bool ReadsRestartAgain() const { return Waits() && Started() && expect.restartReadAfter; }
  // The run ends with 10, in the window at the click after the message.
  bool RestartPending() const { return Waits() && Started() && expect.waitExitCode == 10; }
  // The exit code the run must end with.
  unsigned FinalExitCode() const {
    // The outcome comes before the switches: without a found entry the code is 1 or 2, with /check
    // and /wait as well.
    switch (expect.outcome) {
      case Outcome::kHkeyError:
        return kExitRegistryFailure;
      case Outcome::kNotFound:
        return kExitNotFound;
      case Outcome::kFound:
        break;
    }
    if (Check()) {
      // What the real run did: started (0), the program not there (11),
      // or a command that names none (3).
      if (real->started) return kExitStarted;
      // The kind of error is not looked at, because the real run had the machine's own answers: a
      // start that failed there for a command that names a program is taken to mean that the
      // program is not there.
      return real->named ? kExitProgramMissing : kExitStartFailure;
    }
    if (!Started()) {
      // "File not found" or "path not found" for a command that names a
      // program: the entry is left over.
      const bool watched = Waits() && !api.WatchedStarts().empty();
      // The error and the command line must come from the same start, watched with /wait and plain
      // without. If nothing was started at all, the error counts as success and the line is empty,
      // so the result below is 3 and front() is not called on an empty list.
      const Status error = watched ? api.WatchedStarts().front().answer.error
                                   : api.Starts().empty() ? kErrorSuccess
                                                          : api.Starts().front().answer;
      const std::string commandLine = watched ? api.WatchedStarts().front().commandLine
                                              : api.Starts().empty() ? std::string() : api.Starts().front().commandLine;
      const bool missing = error == kErrorFileNotFound || error == kErrorPathNotFound;
      // Both halves are needed for 11. "File not found" for a value that names a program gives 11;
      // the same error for a blank value gives 3; another error, such as access denied, gives 3
      // for either value.
      return missing && NamedCommand(expect, commandLine) ? kExitProgramMissing : kExitStartFailure;
    }
    // Without /wait the program does not learn how the uninstaller ended, so a start that worked
    // settles the code.
    return Waits() ? expect.waitExitCode : kExitStarted;
  }
};

// Must run between Main and the first click: it compares whole recordings for equality, and they
// would no longer match once the click adds to them. It is meant for runs with a window, since a
// silent run does all its work inside Main.
void CheckAfterMain(const Run& run) {
  Require(run.form.events == std::vector<std::string>{"load", "caption", "show"},
          "Main loads the window, fills the message, then shows it");
  Require(run.form.captions == std::vector<std::string>{kFirstMessage}, "the first message is shown exactly");
  Require(run.mod.MessageText == kFirstMessage, "MessageText holds the first message");
  Require(run.mod.ButtonState == kStateContinue, "ButtonState is \"Continue\" after Main");
  // Comparing the whole list also rules out a registry read or a start before the user has
  // clicked. These two calls are the ones that CheckCallOrder later skips when it begins at index
  // 2.
  Require(run.api.Calls() == std::vector<std::string>{"GetUserDefaultUILanguage", "SetWindowPos"},
          "Main asks the display language and touches nothing but SetWindowPos");
  const auto& positions = run.machine.WindowPosCalls();
  Require(positions.size() == 1, "SetWindowPos is called once");
  const auto& call = positions.front();
  Require(call.window == RecordingForm::kHandle && call.insertAfter == kHwndTopmost && call.x == 0 &&
              call.y == 0 && call.cx == 0 && call.cy == 0 && call.flags == kSetWindowPosNoSize,
          "SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE)");
}

// Whether the UninstallString was read (with /silent it may not be).
bool CommandRead(const Run& run) {
  // Goes by the name that was asked for, whatever the answer, so a query through an entry key that
  // did not open counts too. The checks need this because the expectation can leave the reading
  // open; the expected opens then follow what this run did.
  const auto& queries = run.api.Queries();
  return std::any_of(queries.begin(), queries.end(),
                     [](const auto& query) { return query.valueName == "UninstallString"; });
}

// The finder opens the Uninstall key, then each entry from 1 upwards until
// one matches; the launcher opens the found entry once more for each value
// it reads (with /silent the QuietUninstallString first, then the
// UninstallString when the quiet one was empty, then its InstallLocation
// for the previous version's folders), and after a wait again.
void CheckRegistryReads(const Run& run) {
  const Expectation& expect = run.expect;
  const bool commandRead = CommandRead(run);
  if (expect.outcome == Outcome::kFound) {
    // Together the two flags give three cases: both true means the value has to be read, both
    // false that it must not be, and mayReadCommand alone that either is accepted.
    Require(!expect.mustReadCommand || commandRead, "the UninstallString is read when no quiet command is taken");
    Require(expect.mayReadCommand || !commandRead, "the UninstallString is not read when the quiet command is taken");
  }
  // The full list of opens, built in order and compared as a whole. For entry 2 found with
  // /silent, a quiet command taken and no /wait, it is the Uninstall key, entry 1, entry 2 from
  // the search, entry 2 for the quiet command and entry 2 for the InstallLocation: five opens.
  std::vector<std::string> expected{std::string(kUninstallKey)};
  if (expect.outcome != Outcome::kHkeyError) {
    // A search that finds nothing has to go through all 100 entries, which makes 101 opens with
    // the Uninstall key itself.
    const int last = expect.outcome == Outcome::kFound ? expect.foundNumber : 100;
    for (int number = 1; number <= last; ++number) expected.push_back(EntryPath(number));
    if (expect.outcome == Outcome::kFound && expect.readsQuiet) expected.push_back(EntryPath(expect.foundNumber));
    if (expect.outcome == Outcome::kFound && commandRead) expected.push_back(EntryPath(expect.foundNumber));
    if (expect.outcome == Outcome::kFound) expected.push_back(EntryPath(expect.foundNumber));
    // The restart work is read after the entry's values and before the start. After the wait the
    // order is the same: first the entry, then the Session Manager key.
    if (expect.outcome == Outcome::kFound && expect.restartReadBefore) {
      expected.push_back(std::string(kSessionManagerKey));
    }
    if (run.ReadsEntryAgain()) expected.push_back(EntryPath(expect.foundNumber));
    if (run.ReadsRestartAgain()) expected.push_back(std::string(kSessionManagerKey));
  }
  Require(run.api.OpenedPaths() == expected,
          "keys opened: the Uninstall key, then entries 1.." +
              std::to_string(expect.outcome == Outcome::kFound ? expect.foundNumber : 100) +
              " in order (and the found one again); " + std::to_string(run.api.OpenedPaths().size()) +
              " opens seen, " + std::to_string(expected.size()) + " expected");

  // The three flags are set while the queries pass in order, so a test on them asks what had been
  // read up to that query. This is how the loop checks the order and not merely the set of names.
  bool commandSeen = false;
  bool quietSeen = false;
  bool readAgain = false;
  const auto& queries = run.api.Queries();
  for (std::size_t i = 0; i < queries.size(); ++i) {
    const auto& query = queries[i];
    Require(query.path != kUninstallKey, "no value is read through the Uninstall key's own handle");
    if (query.valueName == "QuietUninstallString") {
      Require(expect.outcome == Outcome::kFound && expect.readsQuiet,
              "QuietUninstallString is read only with /silent, after \"Found\"");
      // An empty path is let through here and in the tests like it: the entry's key may fail to
      // open, and the program then queries through a handle that is not open. That the right key
      // was asked for is already settled by the list of opened paths.
      Require(query.path.empty() || query.path == EntryPath(expect.foundNumber),
              "QuietUninstallString is read from the found entry");
      Require(!commandSeen, "QuietUninstallString is read before UninstallString");
      quietSeen = true;
    } else if (query.valueName == "UninstallString") {
      Require(expect.outcome == Outcome::kFound, "UninstallString is read only after \"Found\"");
      Require(query.path.empty() || query.path == EntryPath(expect.foundNumber),
              "UninstallString is read from the found entry");
      // Tested at each UninstallString query: if a quiet command is expected it must have been
      // seen by now, and if none is expected it must not have been.
      Require(quietSeen == expect.readsQuiet, "with /silent the QuietUninstallString is read first");
      commandSeen = true;
    } else if (query.valueName == "InstallLocation") {
      // The previous version's folder, for its running programs: read
      // from the found entry once its command is known.
      Require(expect.outcome == Outcome::kFound, "InstallLocation is read only after \"Found\"");
      Require(query.path.empty() || query.path == EntryPath(expect.foundNumber),
              "InstallLocation is read from the found entry");
      Require(commandSeen || quietSeen, "InstallLocation is read after the command");
    } else if (query.valueName == kRestartValueNames[0] || query.valueName == kRestartValueNames[1]) {
      Require(expect.restartReadBefore, "the work left for the restart is read only with /wait, after \"Found\"");
      Require(query.path.empty() || query.path == kSessionManagerKey,
              "the work left for the restart is read from the Session Manager key");
    } else {
      Require(query.valueName == "DisplayName",
              "only DisplayName, QuietUninstallString, UninstallString and InstallLocation are read, not \"" + query.valueName + "\"");
      // DisplayName queries of the search come before either flag is set. Once a command has been
      // read, a further one can only be the look at the entry after the wait, which needs /wait
      // and a start that worked.
      if (commandSeen || quietSeen) {
        Require(run.ReadsEntryAgain(), "no DisplayName is read after the command, but after the wait");
        Require(query.path.empty() || query.path == EntryPath(expect.foundNumber),
                "after the wait the found entry's DisplayName is read again");
        readAgain = true;
      }
    }
    // A data query may not stand first, and the query before it must be for the same value of the
    // same key. Size then data passes for every key; size, data, data passes only for the Session
    // Manager key.
    if (!query.sizeQuery) {
      // A value that grew since its size was asked is asked for its data
      // again.
      Require(i > 0 && queries[i - 1].valueName == query.valueName && queries[i - 1].path == query.path &&
                  (queries[i - 1].sizeQuery || query.path == kSessionManagerKey),
              "a value's data is queried right after its size");
    }
  }
  // The loop judges only queries that were made. This line catches the opposite case, where the
  // second look at the entry never came.
  Require(!run.ReadsEntryAgain() || readAgain, "after the wait the found entry's DisplayName is read again");
}

// The calls of the first click, in order. Each value read is an open, a size
// query, a data query when the size query worked and the type is one the
// reader takes, and a close, also of a key that did not open. After a start
// attempt or "HKEY Error" the shortcut is looked for: the Windows
// directory, the existence test, the deletion.
void CheckCallOrder(const Run& run) {
  const Expectation& expect = run.expect;
  const auto& calls = run.api.Calls();
  // Past Main's question for the display language and its SetWindowPos.
  std::size_t at = run.Silent() ? 0 : 2;
  // Moves the cursor on only when the call at it has the given name. An optional call is therefore
  // written as a bare next with its result ignored, while expectNext turns its absence into a
  // failure. Both work on the same cursor, so the statements below must stand in the order in
  // which the program makes its calls.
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
    expectNext("RegOpenKeyExW", "to read " + what);
    expectNext("RegQueryValueExW", "to read " + what);
    next("RegQueryValueExW");
    expectNext("RegCloseKey", "after reading " + what);
  };
  // Both values, each size first and data as often as it grew; a missing
  // key is not queried.
  const auto readRestart = [&](const std::string& when) {
    expectNext("RegOpenKeyExW", "to read the work left for the restart " + when);
    // Takes as many queries as there are, even none. Their names and the pairing of size and data
    // were judged by CheckRegistryReads, which has to run before this.
    while (next("RegQueryValueExW")) {
    }
    expectNext("RegCloseKey", "after reading the work left for the restart " + when);
  };

  expectNext("RegOpenKeyExW", "to open the Uninstall key");
  if (expect.outcome != Outcome::kHkeyError) {
    const int last = expect.outcome == Outcome::kFound ? expect.foundNumber : 100;
    for (int number = 1; number <= last; ++number) read("DisplayName of entry " + std::to_string(number));
  }
  if (expect.outcome == Outcome::kFound) {
    if (expect.readsQuiet) read("the QuietUninstallString");
    if (CommandRead(run)) read("the UninstallString");
    read("the InstallLocation");
    // The Uninstall key has stayed open since the first call and must be closed here, after the
    // entry's values and before the start. After "Not Found" no such close is expected, which
    // agrees with CheckKeysClosed.
    expectNext("RegCloseKey", "to close the Uninstall key");
    // A dry run leaves out the restart reading and the start but goes on to the shortcut. As it
    // starts nothing, Started() is false and the part about the wait is passed over as well.
    if (!run.Check()) {
      if (run.Waits()) readRestart("before the start");
      expectNext(run.Waits() ? "StartWatched" : "StartProgram", "to start the command");
    }
  }
  if (expect.shortcutLookedFor) {
    expectNext("GetWindowsDirectoryW", "to find the shortcut");
    // Neither call is demanded here: an unreadable Windows directory leads to no lookup, and not
    // every file found is deleted. This line fixes only the order, with a deletion directly after
    // the lookup; CheckShortcut decides which of the two had to happen.
    if (next("PlainFileExists")) next("RemoveFile");
  }
  if (run.Waits() && run.Started()) {
    // The shortcut has been dealt with by now, so its removal does not depend on how long the wait
    // takes or how it ends.
    if (!run.Silent()) expectNext("SetWindowPos", "to leave the topmost band before the wait");
    expectNext("WaitWatched", "to wait for the uninstall command");
    if (run.ReadsEntryAgain()) read("the found entry's DisplayName again");
    if (run.ReadsRestartAgain()) readRestart("after the wait");
    if (run.ReadsRestartAgain() && expect.temporaryFolderAsked) expectNext("GetTempPathW", "for new pairs");
    // The watch is closed after everything has been read again. Only the window's return to the
    // front, for exit code 10, may still follow.
    expectNext("CloseWatch", "after the wait");
    if (run.RestartPending() && !run.Silent()) expectNext("SetWindowPos", "to bring the window back to the front");
  }
  // The cursor has reached the end only if every recorded call was accounted for. A surplus call,
  // or an optional one in the wrong place, stops it earlier and is named in the message.
  Require(at == calls.size(), "the first click makes no call after call " + std::to_string(at) + " (" +
                                  (at < calls.size() ? calls[at] : std::string()) + ")");
}

void CheckStart(const Run& run) {
  const Expectation& expect = run.expect;
  const auto& starts = run.api.Starts();
  const auto& watchedStarts = run.api.WatchedStarts();
  if (expect.outcome != Outcome::kFound || run.Check()) {
    Require(starts.empty() && watchedStarts.empty(), "nothing is started unless an entry is found, and /check starts nothing");
    return;
  }
  std::string commandLine;
  std::string answer;
  std::size_t keysOpen = 0;
  if (run.Waits()) {
    Require(starts.empty(), "with /wait nothing is started through StartProgram");
    Require(watchedStarts.size() == 1, "with /wait the found entry's command is started watched, once");
    commandLine = watchedStarts.front().commandLine;
    keysOpen = watchedStarts.front().keysOpen;
    answer = "error " + std::to_string(watchedStarts.front().answer.error);
  } else {
    Require(watchedStarts.empty(), "without /wait nothing is started watched");
    Require(starts.size() == 1, "the found entry's command is started once");
    commandLine = starts.front().commandLine;
    keysOpen = starts.front().keysOpen;
    answer = "answer " + std::to_string(starts.front().answer);
  }
  // There can be two acceptable lines, because an oversized REG_DWORD may be read in two ways.
  // Searching the list accepts either without asking which reading the program chose.
  Require(std::find(expect.commands.begin(), expect.commands.end(), commandLine) != expect.commands.end(),
          "the command started is the (Quiet)UninstallString of \"ST5UNST #" + std::to_string(expect.foundNumber) +
              "\" as read, with /uninstall-args, not \"" + commandLine + "\"");
  // The count was taken when the start call arrived, so a close that comes right after the start
  // cannot hide a key that was still open.
  Require(keysOpen == 0, "the Uninstall key is closed before the command starts");
  const bool started = run.Started();
  // Both tests are implications. When neither flag is set, either result passes, and the rest of
  // the function goes by what the start really answered.
  Require(!expect.mustStart || started, "a command naming an existing program starts (" + answer + ")");
  Require(!expect.mustNotStart || !started, "a blank command does not start (" + answer + ")");

  if (run.Silent()) return;  // the window's side is checked below
  if (started) {
    std::vector<std::string> captions =
        run.Waits() ? std::vector<std::string>{kFirstMessage, kWaitingMessage} : std::vector<std::string>{kFirstMessage};
    // Captions add up over the whole run: one without /wait, two with it, and three when the run
    // ends with 10.
    if (run.RestartPending()) captions.push_back(kRestartPendingMessage);
    Require(run.form.captions == captions, run.Waits() ? "once started, the window says that it waits"
                                                       : "no second message once started");
    // ButtonState tells the next click what to do. After the message of 10 the window is still
    // there and the next click has to end the program, hence "End"; in the other started cases the
    // program has already ended and the state was left as it was.
    Require(run.mod.ButtonState == (run.RestartPending() ? kStateEnd : kStateContinue),
            "ButtonState stays \"Continue\" when the program ends at once, \"End\" after the message of 10");
  } else {
    // The user has to be able to read the failure message, so the program may end only at the next
    // click. CheckSecondClick then looks for the 3 or 11.
    Require(run.form.exitCodes.empty(), "a failed start does not end the program (" + answer + ")");
    Require(run.mod.MessageText == kStartFailure, "a failed start shows the start-failure message");
  }
}

// With /wait, once started: the window (without /silent) disables its
// button and leaves the topmost band; the wait has the limit asked for and
// ends as the arranged tree says.
void CheckWait(const Run& run) {
  const Expectation& expect = run.expect;
  const auto& waits = run.api.Waits();
  // Without a watched start that worked there is nothing to wait on, so a recorded wait or a
  // closed watch would mean that the program used a watch it never got.
  if (!(run.Waits() && run.Started())) {
    Require(waits.empty() && run.api.ClosedWatches().empty(), "no wait without a watched start");
    return;
  }
  Require(waits.size() == 1, "the wait happens once");
  Require(waits.front().watch == run.api.WatchedStarts().front().answer.watch, "the wait is on the started watch");
  Require(waits.front().timeoutMs == expect.switches.timeoutMs,
          "the wait's limit is " + std::to_string(expect.switches.timeoutMs) + " ms, not " +
              std::to_string(waits.front().timeoutMs));
  const WaitEnd end = waits.front().result.end;
  // Every end other than AllEnded is accepted for the second case, so this does not tell a time
  // limit from another early end; the exit code is compared separately.
  Require(expect.waitAllEnded ? end == WaitEnd::AllEnded : end != WaitEnd::AllEnded,
          expect.waitAllEnded ? "the wait sees everything end" : "the wait does not see everything end");
  // Comparing the whole list covers three errors at once: a watch left open, one closed twice, and
  // the wrong one closed.
  Require(run.api.ClosedWatches() == std::vector<ProcessWatch>{waits.front().watch}, "the watch is closed once");
  Require(run.machine.OpenWatches() == 0, "no watch stays open");

  const auto& positions = run.machine.WindowPosCalls();
  if (run.Silent()) {
    Require(positions.empty(), "with /silent no window is stacked");
    return;
  }
  // Index 0 is the call made at load, index 1 the one before the wait and index 2, for 10 alone,
  // the return to the front. Once the count is right, back() and positions[1] below name the calls
  // they are meant to.
  Require(positions.size() == (run.RestartPending() ? 3u : 2u),
          "SetWindowPos is called at load and before the wait (and for 10 after it)");
  if (run.RestartPending()) {
    const auto& front = positions.back();
    Require(front.insertAfter == kHwndTopmost && front.flags == (kSwpNoMove | kSwpNoSize),
            "for 10 the window comes back to the front: SetWindowPos(HWND_TOPMOST, SWP_NOMOVE | SWP_NOSIZE)");
    Require(run.form.buttonEnabled, "for 10 the button is enabled again");
  }
  const auto& call = positions[1];
  Require(call.window == RecordingForm::kHandle && call.insertAfter == kHwndNoTopmost && call.x == 0 && call.y == 0 &&
              call.cx == 0 && call.cy == 0 && call.flags == (kSwpNoMove | kSwpNoSize | kSwpNoActivate),
          "SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE)");
  // The wait disables the button, and only the message of 10 needs it again, for the click that
  // ends the program. In the other cases the program ends with the button still disabled.
  Require(run.RestartPending() || !run.form.buttonEnabled, "the button is disabled while the program waits");
}

void CheckShortcut(const Run& run) {
  const Expectation& expect = run.expect;
  const auto& calls = run.api.Calls();
  const auto& lookedFor = run.api.LookedFor();
  const auto& removed = run.api.Removed();
  // The expected files are keyed by folded path, so the shortcut must be folded before it is
  // looked up there. The path comparisons below fold both sides for the same reason.
  const std::string shortcut = Fold(expect.shortcutPath);

  if (!expect.shortcutLookedFor) {
    Require(CountOf(calls, "GetWindowsDirectoryW") == 0 && lookedFor.empty() && removed.empty(),
            "after \"Not Found\" the shortcut is not touched");
    Require(run.mod.WindowsDir.empty(), "after \"Not Found\" WindowsDir stays empty");
    return;
  }
  Require(CountOf(calls, "GetWindowsDirectoryW") == 1, "the Windows directory is asked for once");
  // Left out for /check and for "HKEY Error", where no start was made: IndexOf would then give the
  // list's size for the start, and the comparison would fail for a correct run.
  if (expect.outcome == Outcome::kFound && !run.Check()) {
    Require(IndexOf(calls, "GetWindowsDirectoryW") > IndexOf(calls, run.Waits() ? "StartWatched" : "StartProgram"),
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
  // The two loops above pass for empty lists, so they say nothing about whether a lookup took
  // place. These counts do: one lookup exactly, and one deletion at most.
  Require(lookedFor.size() <= 1 && removed.size() <= 1, "the shortcut is looked for and deleted at most once");
  Require(lookedFor.size() == 1, "the shortcut is looked for at \"" + expect.shortcutPath + "\"");
  Require(run.mod.WindowsDir == expect.windowsDir,
          "WindowsDir is \"" + expect.windowsDir + "\", not \"" + run.mod.WindowsDir + "\"");
  const auto file = expect.files.find(shortcut);
  // Read-only is not among the attributes tested, so a read-only shortcut still counts as plain:
  // the program has to try to delete it, and CheckFiles then expects the file to be there still.
  const bool plain = file != expect.files.end() &&
                     (file->second.attributes & (kFileAttributeHidden | kFileAttributeSystem | kFileAttributeDirectory)) == 0;
  Require(removed.size() == (lookedFor.size() == 1 && plain && !run.Check() ? 1u : 0u),
          "a plain shortcut that was found is deleted (with /check, only looked at); nothing else is");
}

void CheckFiles(const Run& run) {
  const Expectation& expect = run.expect;
  const std::string shortcut = Fold(expect.shortcutPath);
  std::size_t remaining = 0;
  for (const auto& [folded, file] : expect.files) {
    const bool deletable = (file.attributes & (kFileAttributeReadonly | kFileAttributeDirectory)) == 0;
    // Three things have to hold for a file to be gone: it is the shortcut, RemoveFile was called,
    // and its attributes let it be deleted. A read-only shortcut meets the first two but not the
    // third, so it must still exist and counts as remaining.
    const bool gone = folded == shortcut && !run.api.Removed().empty() && deletable;
    Require(run.machine.FileExists(file.path) == !gone,
            "\"" + file.path + "\" " + (gone ? "is deleted" : "still exists"));
    if (!gone) ++remaining;
  }
  const SwitchesExpected& switches = run.expect.switches;
  const bool logMade = switches.logOpens && !switches.bad && !switches.help;
  Require(run.machine.FileExists(kOpenableLog) == logMade, logMade ? "the log is made" : "no log is made");
  // Every arranged file was checked by path above, so an equal count leaves no room for an extra
  // one. With five files arranged, the shortcut deleted and a log made, the machine must hold 4 +
  // 1.
  Require(run.machine.Files().size() == remaining + (logMade ? 1 : 0), "no file appears but the log");
}

// The log: opened after the arguments were accepted, a stamped line per
// AppendLogFile, the version and command line first, one line per entry
// looked at, the exit code last, closed at the end. One that cannot be
// opened or written holds nothing.
void CheckLog(const Run& run) {
  // Belongs after the last click: when a start fails, the program ends only at the second click,
  // and the exit code that the last line must hold is not known before that.
  const SwitchesExpected& switches = run.expect.switches;
  const auto& logCalls = run.api.LogCalls();
  if (switches.logPath.empty() || switches.bad || switches.help) {
    Require(logCalls.empty(), "without an accepted /log nothing is logged");
    return;
  }
  Require(run.api.LogPaths() == std::vector<std::string>{switches.logPath}, "the log is opened once, at its path");
  Require(run.machine.OpenLogs() == 0, "the log is closed at the end");
  if (!switches.logOpens) {
    // An open that failed gives no handle to use, so neither a write nor a close may follow it.
    Require(logCalls == std::vector<std::string>{"OpenLogFile"}, "a log that does not open is left alone");
    return;
  }
  // Includes the write of the byte order mark, which is taken off further down so that the count
  // can be compared with the lines: four writes make three lines.
  auto appends = static_cast<std::size_t>(std::count(logCalls.begin(), logCalls.end(), "AppendLogFile"));
  Require(appends == run.api.LogWrites().size(), "every write is seen");
  std::string content = run.machine.FileContent(kOpenableLog);
  if (run.expect.logWritesFail) {
    Require(content.empty(), "a log whose writes fail holds nothing");
    return;
  }
  // The log is always a new file here: its first write is UTF-8's byte
  // order mark, and no line holds one.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  // The content is tested first, so front() is reached only when something has been written.
  Require(content.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0 &&
              run.api.LogWrites().front() == kByteOrderMark,
          "a new log begins with the byte order mark, written first");
  content.erase(0, kByteOrderMark.size());
  --appends;
  std::size_t entryLines = 0;
  std::size_t stillLines = 0;
  std::size_t restartLines = 0;
  std::size_t notCheckedLines = 0;
  std::size_t afterTimeLines = 0;
  std::string lastText;
  std::size_t lines = 0;
  for (std::size_t at = 0; at < content.size();) {
    const std::size_t end = content.find("\r\n", at);
    // The text is cut at each line end, and the loop stops only when nothing is left over. A last
    // line without its ending is caught here, because no further CR LF is found.
    Require(end != std::string::npos, "every log line ends with CR LF");
    const std::string line = content.substr(at, end - at);
    // A line shorter than the stamp fails this comparison, so the substr that follows never starts
    // beyond the end of the line.
    Require(line.compare(0, kLogStamp.size(), kLogStamp) == 0, "every log line begins with the time stamp");
    const std::string text = line.substr(kLogStamp.size());
    for (const char c : text) {
      // The cast matters where char is signed: the bytes of non-ASCII UTF-8 text would be negative
      // there and would pass for control characters.
      Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "a log line holds no control character");
    }
    if (lines == 0) Require(text.compare(0, kLogFirstLine.size(), kLogFirstLine) == 0, "the log begins with the version");
    // An entry is logged either with its DisplayName or as a key that did not open, and both count
    // as one entry looked at. The numbers given to compare are the lengths of the literals beside
    // them, 9 here, and must change with the text.
    if (text.compare(0, 9, "ST5UNST #") == 0 && text.find(": DisplayName") != std::string::npos) ++entryLines;
    if (text.compare(0, 9, "ST5UNST #") == 0 && text.find(": key did not open") != std::string::npos) ++entryLines;
    if (text.compare(0, 10, "at restart") == 0) ++restartLines;
    // Such a line also begins with "at restart", so it has already been counted in restartLines
    // and the expected number has to include it.
    if (text.rfind("at restart: not checked, ", 0) == 0) ++notCheckedLines;
    if (text.rfind("after the time ran out, ", 0) == 0) ++afterTimeLines;
    if (text.compare(0, 15, "still running: ") == 0) {
      // lastText still holds the line before this one. A "wait" line followed by two "still
      // running" lines passes, since the second follows the first; any other line in between
      // breaks the chain.
      Require(lastText.compare(0, 5, "wait ") == 0 || lastText.compare(0, 15, "still running: ") == 0,
              "what still runs is listed right after the wait's end");
      ++stillLines;
    }
    lastText = text;
    ++lines;
    at = end + 2;
  }
  // A line pieced together from two writes would leave more writes than lines, and a write that
  // holds two lines would leave fewer.
  Require(lines == appends, "one line per write");
  const bool endedWith7 = run.Waits() && run.Started() && !run.expect.waitAllEnded;
  // The test works in both directions: such a wait must list at least one process, and a run
  // without such a wait must list none.
  Require(endedWith7 == (stillLines > 0),
          endedWith7 ? "a wait that ends with 7 lists what still runs" : "only a wait that ends with 7 lists processes");
  Require(afterTimeLines == (endedWith7 ? 1u : 0u), "after a 7 (only) the log says whether the entry is still there");
  // Lines about the restart are expected only when the wait saw everything end and the work was
  // read again or is known to be unreadable. In every other run even one such line is an error.
  const bool checked = run.Waits() && run.Started() && run.expect.waitAllEnded &&
                       (run.expect.restartReadAfter || run.expect.restartNotChecked);
  Require(restartLines == (checked ? run.expect.restartLines : 0u),
          "one \"at restart\" line per new pair (or one saying there is none, or why not checked): " +
              std::to_string(restartLines) + " for " + std::to_string(checked ? run.expect.restartLines : 0u));
  Require(notCheckedLines == (checked && run.expect.restartNotChecked ? 1u : 0u),
          "\"not checked\" exactly when a value cannot be read");
  const unsigned exitCode = run.form.exitCodes.empty() ? 0 : run.form.exitCodes.back();
  Require(lastText == "exit code " + std::to_string(exitCode), "the log ends with the exit code, not \"" + lastText + "\"");
  const Expectation& expect = run.expect;
  // With entry 3 found there must be three such lines, after "Not Found" 100, and after "HKEY
  // Error" none. The later reads of the found entry must not add lines of the same form.
  const std::size_t looked =
      expect.outcome == Outcome::kHkeyError ? 0 : expect.outcome == Outcome::kFound ? expect.foundNumber : 100;
  Require(entryLines == looked,
          "one log line per entry looked at: " + std::to_string(entryLines) + " for " + std::to_string(looked));
}

void CheckKeysClosed(const Run& run) {
  const bool nothingDone = run.expect.switches.bad || run.expect.switches.help;
  // The outcome is "Not Found" unless the expectation sets another, so it alone is not enough: a
  // run with bad arguments or /help opens no key and may not be expected to leave one open.
  const bool rootStaysOpen = run.expect.outcome == Outcome::kNotFound && !nothingDone;
  const std::vector<std::string> expected =
      rootStaysOpen ? std::vector<std::string>{std::string(kUninstallKey)} : std::vector<std::string>{};
  // The observer and the machine each keep their own list of open keys, and both have to agree
  // with the expectation.
  Require(run.api.OpenKeys() == expected && run.machine.OpenKeys() == expected,
          rootStaysOpen ? "after \"Not Found\" only the Uninstall key stays open"
                        : "every key opened is closed");
}

// Judges what one round of work did, whether a click or a silent Main caused it. callsAtEnd is the
// number of calls recorded when the program ended; a call made after that raises the present count
// above it. The registry check comes first because the check of the call order relies on it.
void CheckFirstClick(const Run& run, std::size_t callsAtEnd) {
  RequireState(run.mod, "after the first click");
  CheckRegistryReads(run);
  CheckCallOrder(run);
  CheckStart(run);
  CheckWait(run);
  CheckShortcut(run);

  // A silent run must be over by now, failure or not, since there is no window left to click. The
  // checks further down are about messages and the button and do not apply to it.
  if (run.Silent()) {
    Require(run.form.events == std::vector<std::string>{"end"},
            "with /silent the window is never loaded or shown, and no message box appears");
    Require(run.form.exitCodes == std::vector<unsigned>{run.FinalExitCode()},
            "with /silent the program ends once, with " + std::to_string(run.FinalExitCode()));
    Require(callsAtEnd == run.api.Calls().size(), "nothing runs after the program ends");
    return;
  }
  // With 10 the program is still waiting for a click at this point, so its exit code is left to
  // CheckSecondClick.
  if (run.Started() && !run.RestartPending()) {
    Require(run.form.exitCodes == std::vector<unsigned>{run.FinalExitCode()},
            "a started command ends the program with " + std::to_string(run.FinalExitCode()));
  }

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
  // Whatever the outcome, an end during this click makes the two checks below the last ones. The
  // code after them describes a window that is still waiting for the user.
  if (!run.form.exitCodes.empty()) {
    Require(callsAtEnd == run.api.Calls().size(), "nothing runs after the program ends");
    Require(run.form.events.back() == "end", "the window is left alone after the end");
    return;
  }
  Require(run.mod.ButtonState == kStateEnd, "a click that does not end the program leaves \"End\"");
  // A failure adds one caption to the first message, which makes two. With 10 there are the first
  // message, the one about waiting and the one about the restart, which makes three.
  Require(run.form.captions.size() == (run.RestartPending() ? 3u : 2u) &&
              run.form.captions.back() == run.mod.MessageText,
          "the failure message is put into the label once");
}

void CheckSecondClick(const Run& run) {
  const std::size_t callsBefore = run.api.Calls().size();
  // A copy, because a reference would follow the form's list and end up being compared with
  // itself.
  const std::vector<std::string> captionsBefore = run.form.captions;
  run.frm.cmdOK_Click();
  RequireState(run.mod, "after the second click");
  Require(run.form.exitCodes == std::vector<unsigned>{run.FinalExitCode()},
          "the second click ends the program with " + std::to_string(run.FinalExitCode()));
  // Calls() leaves out the log's calls, so the program may still write its exit code to the log
  // and close it during this click.
  Require(run.api.Calls().size() == callsBefore, "the second click calls Windows for nothing");
  Require(run.form.captions == captionsBefore, "the second click shows no message");
}

// Bad arguments and /help: a message box at most, the exit code, and no
// call at all: no registry read, no start, no deletion, no log.
void CheckNothingDone(const Run& run) {
  const SwitchesExpected& switches = run.expect.switches;
  Require(run.api.Calls().empty() && run.api.LogCalls().empty() && run.api.ProgramLookups().empty(),
          switches.bad ? "bad arguments touch nothing" : "/help touches nothing");
  // Bad arguments outrank /help: if both were given, the run has to end with 8.
  const unsigned code = switches.bad ? kExitBadArguments : kExitHelp;
  Require(run.form.exitCodes == std::vector<unsigned>{code}, "the program ends once with " + std::to_string(code));
  std::vector<std::string> events;
  // The kind of box matters as well: bad arguments without /silent or /check must give "error box"
  // and then "end", /help must give "box" and then "end", and with either of those switches "end"
  // stands alone.
  if (!switches.Windowless()) events.push_back(switches.bad ? "error box" : "box");
  events.push_back("end");
  Require(run.form.events == events, switches.Windowless() ? "with /silent or /check only the end, no message box"
                                                           : "a message box, then the end");
  Require(run.machine.ProcessStarts().empty() && run.machine.WatchedStarts().empty(), "nothing is started");
}

// The program's command that looks for the uninstall command's program:
// with /check after "Found", otherwise only for the log of a start that
// failed because the program is not there.
void CheckProgramLookups(const Run& run) {
  const auto& lookups = run.api.ProgramLookups();
  // This check limits when the program may be looked for but never demands it, so a run without
  // lookups passes.
  if (lookups.empty()) return;
  if (run.Check()) {
    Require(run.expect.outcome == Outcome::kFound, "/check looks for a program only after \"Found\"");
    return;
  }
  Require(run.expect.outcome == Outcome::kFound && !run.Started() && run.FinalExitCode() == kExitProgramMissing &&
              run.expect.switches.logOpens,
          "a real run looks for the program only for the log of a start that found none");
}

// /check, whatever the machine holds: no process started, no wait, no file
// deleted, no window stacked, no registry value written.
void CheckDryRun(const Run& run, const std::string& registryBefore) {
  if (!run.Check()) return;
  // The observer's records and the machine's own are both tested, here and for the deletions, so
  // the result does not rest on one set of notes.
  Require(run.api.Starts().empty() && run.api.WatchedStarts().empty() && run.machine.ProcessStarts().empty() &&
              run.machine.WatchedStarts().empty(),
          "/check starts no process");
  Require(run.api.Waits().empty() && run.api.ClosedWatches().empty(), "/check waits for nothing");
  Require(run.api.Removed().empty() && run.machine.RemoveFileCalls().empty(), "/check deletes no file");
  Require(run.machine.WindowPosCalls().empty(), "/check touches no window");
  // The dump from before Main is compared as a whole, so a value added, changed or removed
  // anywhere in the simulated registry shows up.
  Require(run.machine.DumpRegistry() == registryBefore, "/check writes no registry value");
}

// The machine's running programs all lie outside any previous version's
// folder (see Apply): none is ever asked to close, none ends, none is
// waited for; /check sends no message at all.
void CheckRunningPrograms(const Run& run) {
  Require(run.api.MessagesSent() == 0, "no program outside the previous version's folders is asked to close");
  // Counting messages would miss a program that was ended in some other way, so the machine is
  // asked about each one directly.
  for (const std::uint32_t id : run.bystanders) Require(run.machine.ProcessRunning(id), "no process is ever ended");
  Require(CountOf(run.api.ProcessCalls(), "WaitForProcessesToEnd") == 0, "nothing is waited for that was not asked");
  Require(CountOf(run.api.ProcessCalls(), "ListRunningProcesses") <= 1, "the processes are listed at most once");
}

// Programs beside the previous version's, each with a window and each
// refusing to close: one in a folder whose name only begins with the
// previous version's ("Quarbelt2"), one elsewhere.
std::vector<std::uint32_t> AddBystanders(SimulatedMachine& machine) {
  using Answer = SimulatedMachine::CloseAnswer;
  return {machine.AddRunningProgram({.imagePath = "C:\\Program Files\\Quarbelt2\\quarbelt.exe", .answer = Answer::Refuses}),
          machine.AddRunningProgram({.imagePath = "D:\\Tools\\helper.exe", .windows = 2, .answer = Answer::Refuses})};
}

// The same machine, the same switches but /check, run for real with the
// machine's own answers.
RealRun RunForReal(const Arrangement& arrangement, const Expectation& expect) {
  std::vector<std::string_view> arguments;
  for (const auto& argument : arrangement.arguments) {
    // Drops the dry-run switch in the exact spellings listed. If another spelling were left in,
    // this run would be a dry run too: it would start nothing, found would stay false, and
    // CheckDryRunAnswer would stop the run.
    if (argument != "/check" && argument != "-CHECK") arguments.push_back(argument);
  }
  ParsedOptions parsed = ParseOptions(arguments);
  // A separate machine, because this run starts the command and may delete the shortcut, while the
  // dry run has to meet everything untouched.
  SimulatedMachine machine;
  Apply(arrangement, machine);
  // No answer is imposed, even if the arrangement holds one: the dry run never starts anything and
  // can only be compared with what the machine itself would do.
  ObservingApi api(machine, std::nullopt);
  RecordingForm form;
  ModTamsel mod(api, form, std::move(parsed));
  FrmTamsel frm(mod, api, form);
  form.onLoad = [&frm] { frm.Form_Load(); };
  mod.Main();
  // With a window the first click does the work, and a second one ends the program when a message
  // was left. A silent run has ended inside Main and gets no click.
  for (int click = 0; click < 2 && form.exitCodes.empty(); ++click) frm.cmdOK_Click();
  RealRun real;
  // The account is filled in from the attempt to start, watched or not. Without one all three
  // fields stay false, which CheckDryRunAnswer does not accept once an entry was expected to be
  // found.
  if (!api.WatchedStarts().empty()) {
    real.found = true;
    real.started = api.WatchedStarts().front().answer.error == kErrorSuccess;
    real.named = NamedCommand(expect, api.WatchedStarts().front().commandLine);
  } else if (!api.Starts().empty()) {
    real.found = true;
    real.started = api.Starts().front().answer == kErrorSuccess;
    real.named = NamedCommand(expect, api.Starts().front().commandLine);
  }
  return real;
}

// The dry run's answer agrees with the real run's, and with what the
// arrangement says for sure.
void CheckDryRunAnswer(const Run& run) {
  // Only a dry run that found its entry has an answer to compare. That its exit code follows from
  // the real run was already tested in CheckFirstClick through FinalExitCode; what is left here
  // are the cases in which the arrangement alone settles the code.
  if (!run.Check() || run.expect.outcome != Outcome::kFound || run.expect.switches.bad || run.expect.switches.help) return;
  Require(run.real->found, "the real run found the entry and started its command");
  const unsigned code = run.form.exitCodes.empty() ? 0 : run.form.exitCodes.back();
  Require(!run.expect.mustStart || code == kExitStarted, "/check answers 0 for a command naming an existing program");
  Require(!run.expect.mustNotStart || code == kExitStartFailure, "/check answers 3 for a blank command");
}

std::string CommandLine(const std::vector<std::string>& arguments) {
  // The same program name ends kLogFirstLine, and the two have to stay alike for the log's first
  // line to match. The arguments are joined by single spaces without added quotes.
  std::string line = "tamsel.exe";
  for (const auto& argument : arguments) line += " " + argument;
  return line;
}

}  // namespace
}  // namespace tamsel::fuzz

// Handles one fuzz input: decode the arrangement, work out what must happen, run the program on a
// machine set up that way, and judge the recordings. Machine, form and program are built anew for
// each input, so one run's state cannot reach the next. A broken rule aborts the process inside
// Require; reaching the end means that the run kept them all.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tamsel;
  using namespace tamsel::fuzz;

  const Arrangement arrangement = Decode(data, size);
  // Set before anything can fail, so that even the checks of the argument parser can describe the
  // machine.
  SetSituation(&arrangement);
  const Expectation expect = Expect(arrangement);

  // The views point into the strings of arrangement, which lives until the function returns.
  const std::vector<std::string_view> arguments(arrangement.arguments.begin(), arrangement.arguments.end());
  ParsedOptions parsed = ParseOptions(arguments);
  Require(parsed.ok == !expect.switches.bad, expect.switches.bad ? "the arguments are refused" : "the arguments are accepted");
  // Compared for refused arguments as well, because these two switches also decide whether the
  // refusal may show a message box.
  Require(parsed.options.silent == expect.switches.silent, "/silent is seen as given");
  Require(parsed.options.check == expect.switches.check, "/check is seen as given");
  // Has to happen before the options are moved into mod below.
  parsed.options.commandLine = CommandLine(arrangement.arguments);

  SimulatedMachine machine;
  Apply(arrangement, machine);
  ObservingApi api(machine, arrangement.startAnswer);
  RecordingForm form;
  ModTamsel mod(api, form, std::move(parsed));
  FrmTamsel frm(mod, api, form);
  // Must be in place before Main, which loads the window; the load event is what brings Form_Load
  // into play.
  form.onLoad = [&frm] { frm.Form_Load(); };
  std::size_t callsAtEnd = 0;
  // Keeps the number of calls at the moment of the end. It stays 0 while the program is still
  // running, and CheckFirstClick uses it only for a silent run or one that has ended.
  form.onEnd = [&] { callsAtEnd = api.Calls().size(); };
  RealRun real;
  if (expect.switches.check && !expect.switches.bad && !expect.switches.help) real = RunForReal(arrangement, expect);
  // The bystanders are added here, before Main, so that the program can come across them when it
  // lists the running processes. For a run without /check, real points to an account whose fields
  // are all false.
  const Run run{expect, machine, api, form, mod, frm, &real, AddBystanders(machine)};
  const std::string registryBefore = machine.DumpRegistry();

  mod.Main();
  if (expect.switches.bad || expect.switches.help) {
    CheckNothingDone(run);
  } else {
    // Without a window Main has already done all the work, so the checks of the first click apply
    // directly. With one, Main only shows it, and the click has to follow.
    if (!expect.switches.Windowless()) {
      CheckAfterMain(run);
      frm.cmdOK_Click();
    }
    CheckFirstClick(run, callsAtEnd);
    // "End" means that a message is still on show, after a failure or for exit code 10, and that
    // the program is waiting to be ended.
    if (!expect.switches.Windowless() && mod.ButtonState == kStateEnd) CheckSecondClick(run);
  }
  // From here on the checks apply to every run, including bad arguments and /help. They come after
  // the last click, because only then are the log complete and the exit code known.
  CheckDryRun(run, registryBefore);
  CheckDryRunAnswer(run);
  CheckRunningPrograms(run);
  CheckProgramLookups(run);
  CheckFiles(run);
  CheckKeysClosed(run);
  CheckLog(run);
  // An imposed answer changes only what the program is told, so the start must have reached the
  // machine in that case too.
  Require(machine.ProcessStarts().size() == api.Starts().size(), "every start went to the machine");

  // The arrangement is local to this call, so the pointer is cleared before it would be left
  // pointing at a destroyed object.
  SetSituation(nullptr);
  return 0;
}
