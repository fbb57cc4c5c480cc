// The wait benchmark of scripts/bench, (d): how much CPU time tamsel.exe
// uses while /wait waits for an uninstaller that takes a while.
//
//   wait_cpu RUNS SECONDS TAMSEL SLEEPER
//
// Per run it makes "ST5UNST #1" of the machine's Uninstall key the previous
// version ("Quarbelt 2.4") with the UninstallString "SLEEPER MS", starts
// "TAMSEL /silent /wait" and waits for it to end. Two kinds of run, in
// turns (A B, then B A, ...): the stand-in sleeps SECONDS ("long"), or ends
// at once ("short": what the program costs without the wait). For each
// run, GetProcessTimes of the ended tamsel.exe gives its user and kernel
// time; QueryPerformanceCounter the run's length. The stand-in leaves the
// entry, so each run ends with exit code 6. The difference of the
// two kinds is the wait's own cost. A third kind ("lingering"): the
// stand-in removes the entry and ends at once, leaving a copy of itself
// without a window, in a folder of its own, that sleeps SECONDS: the one
// case in which the wait also looks again each second (for a window that
// would make the copy a program opened for the user); it ends with 0. Besides, in each long run the CPU time
// is read twice while tamsel waits (one second after its start, and one
// second before the stand-in ends): the CPU time of the wait alone,
// start-up and end left out.
// Output, '|'-separated for scripts/bench:
//   sample|KIND|RUN|WALL MS|USER MS|KERNEL MS|EXIT CODE
//   during|RUN|WALL MS|CPU MS          (the inner reading of a long run)
//   lingering-during|RUN|WALL MS|CPU MS   (the same of a lingering run)
//   result|KIND|N|MEDIAN WALL MS|MEDIAN CPU MS|MAX CPU MS
//   result|during|N|MEDIAN WALL MS|MEDIAN CPU MS|MAX CPU MS
//   result|lingering-during|N|MEDIAN WALL MS|MEDIAN CPU MS|MAX CPU MS
//   error|...
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tamsel_runs.h"

namespace {

using bench::ArrangeEntry;
using bench::FiletimeMs;
using bench::Median;
using bench::NowMs;

// The inner reading of a long run starts this long after tamsel's start and
// ends this long before the stand-in's end.
constexpr DWORD kInnerMarginMs = 1000;
constexpr DWORD kRunTimeoutMs = 120000;
constexpr DWORD kPauseBetweenRunsMs = 200;
// The stand-in leaves the entry in place: everything ended, the previous
// version is still registered. The lingering one removes it.
constexpr unsigned kExpectedExit = 6;
constexpr unsigned kExpectedLingeringExit = 0;
// Where the lingering stand-in puts its copy: outside its own folder.
constexpr const char* kLingeringCopy = "C:\\bench-linger\\helper.exe";

bool CpuTimes(HANDLE process, double& userMs, double& kernelMs) {
  FILETIME created, ended, kernel, user;
  if (!::GetProcessTimes(process, &created, &ended, &kernel, &user)) return false;
  userMs = FiletimeMs(user);
  kernelMs = FiletimeMs(kernel);
  return true;
}

struct Sample {
  double wallMs = -1;
  double cpuMs = -1;
};

void Summarize(const char* kind, const std::vector<Sample>& samples) {
  std::vector<double> wall, cpu;
  for (const Sample& sample : samples) {
    if (sample.wallMs < 0) continue;
    wall.push_back(sample.wallMs);
    cpu.push_back(sample.cpuMs);
  }
  const double maxCpu = cpu.empty() ? -1 : *std::max_element(cpu.begin(), cpu.end());
  std::printf("result|%s|%zu|%.1f|%.2f|%.2f\n", kind, wall.size(), Median(wall), Median(cpu), maxCpu);
}

// One run; in a long run also the inner reading.
Sample Run(const char* kind, int run, const std::string& tamsel, const std::string& sleeper,
           DWORD sleepMs, Sample* during, bool lingering = false) {
  const std::string arguments =
      std::to_string(sleepMs) + (lingering ? std::string(" /remove-entry /linger=") + kLingeringCopy : "");
  const unsigned expectedExit = lingering ? kExpectedLingeringExit : kExpectedExit;
  if (!ArrangeEntry(sleeper, arguments)) {
    std::printf("error|%s run %d: the Uninstall entry could not be written\n", kind, run);
    return {};
  }
  const bench::Started started = bench::Start("\"" + tamsel + "\" /silent /wait");
  if (started.process == nullptr) {
    std::printf("error|%s run %d: CreateProcess failed (%lu)\n", kind, run, started.error);
    return {};
  }
  if (during != nullptr) {
    double userA = 0, kernelA = 0, userB = 0, kernelB = 0;
    ::Sleep(kInnerMarginMs);
    const double a = NowMs();
    const bool first = CpuTimes(started.process, userA, kernelA);
    ::Sleep(sleepMs - 2 * kInnerMarginMs);
    const double b = NowMs();
    const bool second = CpuTimes(started.process, userB, kernelB);
    if (first && second && ::WaitForSingleObject(started.process, 0) == WAIT_TIMEOUT) {
      during->wallMs = b - a;
      during->cpuMs = (userB + kernelB) - (userA + kernelA);
      std::printf("%s|%d|%.1f|%.2f\n", lingering ? "lingering-during" : "during", run, during->wallMs,
                  during->cpuMs);
    } else {
      std::printf("error|%s run %d: no inner reading (tamsel had ended, or no times)\n", kind, run);
    }
  }
  const bench::Ended ended = bench::WaitForEnd(started, kRunTimeoutMs);
  Sample sample;
  if (ended.ended) {
    sample.wallMs = ended.wallMs;
    sample.cpuMs = ended.userMs + ended.kernelMs;
    std::printf("sample|%s|%d|%.1f|%.2f|%.2f|%lu\n", kind, run, sample.wallMs, ended.userMs, ended.kernelMs,
                ended.exitCode);
    if (ended.exitCode != expectedExit) {
      std::printf("error|%s run %d: exit code %lu, not %u\n", kind, run, ended.exitCode, expectedExit);
    }
  } else {
    std::printf("error|%s run %d: tamsel did not end, or gave no times\n", kind, run);
  }
  ::Sleep(kPauseBetweenRunsMs);
  return sample;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: wait_cpu RUNS SECONDS TAMSEL SLEEPER\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const DWORD longMs = static_cast<DWORD>(std::atoi(argv[2])) * 1000;
  const std::string tamsel = argv[3];
  const std::string sleeper = argv[4];
  if (runs < 1 || longMs <= 2 * kInnerMarginMs) {
    std::fprintf(stderr, "wait_cpu: RUNS must be 1 or more and SECONDS 3 or more\n");
    return 2;
  }

  ::CreateDirectoryA("C:\\bench-linger", nullptr);
  std::vector<Sample> longRuns, shortRuns, during, lingeringRuns, lingeringDuring;
  for (int run = 1; run <= runs; ++run) {
    Sample inner;
    // A B, then B A.
    if (run % 2) {
      longRuns.push_back(Run("long", run, tamsel, sleeper, longMs, &inner));
      shortRuns.push_back(Run("short", run, tamsel, sleeper, 0, nullptr));
    } else {
      shortRuns.push_back(Run("short", run, tamsel, sleeper, 0, nullptr));
      longRuns.push_back(Run("long", run, tamsel, sleeper, longMs, &inner));
    }
    during.push_back(inner);
    Sample lingeringInner;
    lingeringRuns.push_back(Run("lingering", run, tamsel, sleeper, longMs, &lingeringInner, true));
    lingeringDuring.push_back(lingeringInner);
    std::fflush(stdout);
  }
  Summarize("long", longRuns);
  Summarize("short", shortRuns);
  Summarize("during", during);
  Summarize("lingering", lingeringRuns);
  Summarize("lingering-during", lingeringDuring);
  return 0;
}
