// The restart-check benchmark of scripts/bench, (e): what the check for
// work left for the restart costs a whole "tamsel /silent /wait" on a
// machine whose PendingFileRenameOperations is large.
//
//   restart_check RUNS PAIRS TAMSEL STAND_IN LOG
//
// Per run it makes "ST5UNST #1" of the machine's Uninstall key the previous
// version ("Quarbelt 2.4") with the UninstallString "STAND_IN 0
// /remove-entry" (the stand-in removes the entry and ends at once), starts
// "TAMSEL /silent /wait /log=LOG" and waits for it to end. Two kinds of run,
// in turns (A B, then B A, ...): "empty", with neither
// PendingFileRenameOperations nor PendingFileRenameOperations2 there, and
// "large", with PendingFileRenameOperations holding PAIRS pairs (deletes
// and replacements of files in program folders, about 1 MB for 10,000)
// before and after the uninstall: tamsel reads it twice and compares
// PAIRS pairs with PAIRS pairs, finding nothing new, so both kinds end with
// exit code 0 and the log line "at restart: nothing new" (checked in the
// log of every run). The difference of the two kinds is the check's cost on
// that machine. QueryPerformanceCounter gives each run's length, from
// CreateProcess to the process's end; the samples also carry
// GetProcessTimes of the ended tamsel.exe (10-ms ticks under Wine). After
// the values are written, the run waits a moment before it starts: Wine
// is busy for a while after a large value was written (the run that
// followed at once took some 350 ms longer, as much with the program that
// does not read the value at all), and that is not the program's cost.
// Output, '|'-separated for scripts/bench:
//   value|PAIRS|BYTES                      (the large value's size)
//   sample|KIND|RUN|WALL MS|USER MS|KERNEL MS|EXIT CODE|INSIDE MS
//   result|KIND|N|MEDIAN WALL MS|MIN WALL MS|MAX WALL MS|MEDIAN INSIDE MS|MAX INSIDE MS
//   result|difference|N|MEDIAN PER-TURN WALL DIFFERENCE MS|N|MEDIAN PER-TURN INSIDE DIFFERENCE MS
// (INSIDE: the time around the check's two reads inside tamsel, from its
// log's stamps, see ReadLog; the differences are large - empty.)
//   error|...
// The values are removed again at the end.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tamsel_runs.h"

namespace {

using bench::ArrangeEntry;
using bench::Median;

constexpr wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kPending[] = L"PendingFileRenameOperations";
constexpr wchar_t kPending2[] = L"PendingFileRenameOperations2";
constexpr char kNothingNew[] = "at restart: nothing new";
constexpr DWORD kRunTimeoutMs = 120000;
constexpr DWORD kPauseBetweenRunsMs = 200;
constexpr DWORD kSettleMs = 2000;
constexpr unsigned kExpectedExit = 0;

// A large machine's pending operations: mostly deletes of files in program
// folders, every fourth a replacement of a program's library, none in the
// temporary folder. Strings as REG_MULTI_SZ holds them, the list's closing
// empty string included.
std::wstring LargeValue(int pairs) {
  std::wstring value;
  wchar_t line[200];
  for (int i = 0; i < pairs; ++i) {
    const int vendor = i % 97;
    if (i % 4 == 0) {
      std::swprintf(line, 200, L"\\??\\C:\\ProgramData\\Vendor %02d\\new\\lib%05d.dll", vendor, i);
      value += line;
      value += L'\0';
      std::swprintf(line, 200, L"!\\??\\C:\\Program Files\\Vendor %02d\\lib%05d.dll", vendor, i);
      value += line;
      value += L'\0';
    } else {
      std::swprintf(line, 200, L"\\??\\C:\\Program Files\\Vendor %02d\\cache\\f%05d.tmp", vendor, i);
      value += line;
      value += L'\0';
      value += L'\0';
    }
  }
  value += L'\0';
  return value;
}

// Sets the values for a run of this kind: the large value, or none.
bool ArrangeValues(const std::wstring* large) {
  HKEY key = nullptr;
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, kSessionManager, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  bool ok = true;
  if (large != nullptr) {
    ok = ::RegSetValueExW(key, kPending, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(large->data()),
                          static_cast<DWORD>(large->size() * sizeof(wchar_t))) == ERROR_SUCCESS;
  } else {
    const LONG status = ::RegDeleteValueW(key, kPending);
    ok = status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
  }
  const LONG status2 = ::RegDeleteValueW(key, kPending2);
  ok = ok && (status2 == ERROR_SUCCESS || status2 == ERROR_FILE_NOT_FOUND);
  ::RegCloseKey(key);
  return ok;
}

// The milliseconds of the day at which the log line that begins at
// lineStart was written ("YYYY-MM-DD HH:MM:SS.mmm ..."); -1 when it has no
// such stamp.
double StampMs(const std::string& text, std::size_t lineStart) {
  int hour = 0, minute = 0, second = 0, milliseconds = 0;
  if (lineStart + 23 > text.size() ||
      std::sscanf(text.c_str() + lineStart + 11, "%2d:%2d:%2d.%3d", &hour, &minute, &second, &milliseconds) != 4) {
    return -1;
  }
  return ((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + milliseconds;
}

// The stamp of the first line from `from` on that contains what; -1 when
// there is none. `from` moves past that line.
double StampOf(const std::string& text, std::size_t& from, const char* what) {
  const std::size_t found = text.find(what, from);
  if (found == std::string::npos) return -1;
  const std::size_t lineStart = text.rfind('\n', found);
  const std::size_t start = lineStart == std::string::npos ? 0 : lineStart + 1;
  from = found;
  return StampMs(text, start);
}

// What one run's log tells: whether it says that nothing new waits for the
// restart, and the milliseconds the check took inside tamsel, from the
// stamps of the lines around its two reads: "starting the ..." to
// "CreateProcessW ..." (the first read, and the start of the uninstaller,
// which both kinds of run make alike), and "after the wait, ..." to "at
// restart: ..." (the second read and the comparison). -1 when a line is
// missing.
struct LogReading {
  bool nothingNew = false;
  double insideMs = -1;
};

LogReading ReadLog(const std::string& log) {
  LogReading reading;
  HANDLE file = ::CreateFileA(log.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return reading;
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  ::CloseHandle(file);
  reading.nothingNew = text.find(kNothingNew) != std::string::npos;
  std::size_t from = 0;
  const double starting = StampOf(text, from, "starting the ");
  const double started = StampOf(text, from, "CreateProcessW ");
  const double afterWait = StampOf(text, from, "after the wait, ");
  const double checked = StampOf(text, from, "at restart: ");
  if (starting >= 0 && started >= 0 && afterWait >= 0 && checked >= 0) {
    constexpr double kDayMs = 86400000.0;
    double first = started - starting;
    double second = checked - afterWait;
    // Across midnight.
    if (first < 0) first += kDayMs;
    if (second < 0) second += kDayMs;
    reading.insideMs = first + second;
  }
  return reading;
}

struct Sample {
  double wallMs = -1;
  double insideMs = -1;
};

void Summarize(const char* kind, const std::vector<Sample>& samples) {
  std::vector<double> wall, inside;
  for (const Sample& sample : samples) {
    if (sample.wallMs >= 0) wall.push_back(sample.wallMs);
    if (sample.insideMs >= 0) inside.push_back(sample.insideMs);
  }
  const double minWall = wall.empty() ? -1 : *std::min_element(wall.begin(), wall.end());
  const double maxWall = wall.empty() ? -1 : *std::max_element(wall.begin(), wall.end());
  const double maxInside = inside.empty() ? -1 : *std::max_element(inside.begin(), inside.end());
  std::printf("result|%s|%zu|%.1f|%.1f|%.1f|%.0f|%.0f\n", kind, wall.size(), Median(wall), minWall, maxWall,
              Median(inside), maxInside);
}

Sample Run(const char* kind, int run, const std::string& tamsel, const std::string& standIn,
           const std::string& log, const std::wstring* large) {
  if (!ArrangeEntry(standIn, "0 /remove-entry") || !ArrangeValues(large)) {
    std::printf("error|%s run %d: the entry or the pending operations could not be written\n", kind, run);
    return {};
  }
  ::DeleteFileA(log.c_str());
  ::Sleep(kSettleMs);
  const bench::Started started = bench::Start("\"" + tamsel + "\" /silent /wait \"/log=" + log + "\"");
  if (started.process == nullptr) {
    std::printf("error|%s run %d: CreateProcess failed (%lu)\n", kind, run, started.error);
    return {};
  }
  const bench::Ended ended = bench::WaitForEnd(started, kRunTimeoutMs);
  Sample sample;
  if (ended.ended) {
    sample.wallMs = ended.wallMs;
    const LogReading reading = ReadLog(log);
    sample.insideMs = reading.insideMs;
    std::printf("sample|%s|%d|%.1f|%.2f|%.2f|%lu|%.0f\n", kind, run, sample.wallMs, ended.userMs, ended.kernelMs,
                ended.exitCode, sample.insideMs);
    if (ended.exitCode != kExpectedExit) {
      std::printf("error|%s run %d: exit code %lu, not %u\n", kind, run, ended.exitCode, kExpectedExit);
    } else if (!reading.nothingNew) {
      std::printf("error|%s run %d: the log does not say \"%s\": the check was not made in full\n", kind, run,
                  kNothingNew);
    }
  } else {
    std::printf("error|%s run %d: tamsel did not end, or gave no times\n", kind, run);
  }
  ::Sleep(kPauseBetweenRunsMs);
  return sample;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: restart_check RUNS PAIRS TAMSEL STAND_IN LOG\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const int pairs = std::atoi(argv[2]);
  const std::string tamsel = argv[3];
  const std::string standIn = argv[4];
  const std::string log = argv[5];
  if (runs < 1 || pairs < 1 || pairs > 99999) {
    std::fprintf(stderr, "restart_check: RUNS must be 1 or more, PAIRS 1 to 99999\n");
    return 2;
  }

  const std::wstring large = LargeValue(pairs);
  std::printf("value|%d|%zu\n", pairs, large.size() * sizeof(wchar_t));
  std::vector<Sample> emptyRuns, largeRuns;
  std::vector<double> difference, insideDifference;
  for (int run = 1; run <= runs; ++run) {
    Sample emptyRun, largeRun;
    // A B, then B A.
    if (run % 2) {
      emptyRun = Run("empty", run, tamsel, standIn, log, nullptr);
      largeRun = Run("large", run, tamsel, standIn, log, &large);
    } else {
      largeRun = Run("large", run, tamsel, standIn, log, &large);
      emptyRun = Run("empty", run, tamsel, standIn, log, nullptr);
    }
    emptyRuns.push_back(emptyRun);
    largeRuns.push_back(largeRun);
    if (emptyRun.wallMs >= 0 && largeRun.wallMs >= 0) {
      difference.push_back(largeRun.wallMs - emptyRun.wallMs);
    }
    if (emptyRun.insideMs >= 0 && largeRun.insideMs >= 0) {
      insideDifference.push_back(largeRun.insideMs - emptyRun.insideMs);
    }
    std::fflush(stdout);
  }
  ArrangeValues(nullptr);
  Summarize("empty", emptyRuns);
  Summarize("large", largeRuns);
  std::printf("result|difference|%zu|%.1f|%zu|%.1f\n", difference.size(), Median(difference),
              insideDifference.size(), Median(insideDifference));
  return 0;
}
