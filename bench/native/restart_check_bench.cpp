// What the check of the work left for the restart costs on a large machine:
// PendingFileRenameOperations with n pairs (10,000 pairs is about 1 MB)
// before the uninstall, and the same pairs in another order with n / 100
// new ones after it, on the simulated machine. One iteration is the whole
// check as the program makes it with /wait: the reading before the start,
// then CheckRestartWork (the reading after, the sorted comparison, the
// temporary folder, the verdict). Complexity() fits the times against n:
// the comparison sorts and merges, so the fit must come out no worse than
// n log n.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "flow/mod_tamsel.h"
#include "removal/restart_check.h"
#include "testsupport/recording_form.h"
#include "testsupport/simulated_machine.h"

namespace {

using tamsel::ModTamsel;
using tamsel::RecordingForm;
using tamsel::SimulatedMachine;

const std::string kSessionManager(tamsel::kSessionManagerKeyPath);
const std::string kValue = "PendingFileRenameOperations";

// About 100 bytes a pair: a delete, a replace or a rename, as updaters and
// uninstallers leave them.
std::string Pair(std::size_t i) {
  const std::string n = std::to_string(i);
  const std::string source = "\\??\\C:\\Program Files\\Vendor " + n + "\\Product\\bin\\module" + n + ".dll";
  switch (i % 3) {
    case 0:
      return source + '\0' + '\0';
    case 1:
      return source + '\0' + "!\\??\\C:\\Program Files\\Vendor " + n + "\\Product\\bin\\old" + n + ".dll" + '\0';
    default:
      return source + '\0' + "\\??\\C:\\Windows\\Temp\\moved" + n + ".tmp" + '\0';
  }
}

std::string List(const std::vector<std::string>& pairs) {
  std::string bytes;
  for (const auto& pair : pairs) bytes += pair;
  return bytes + '\0';
}

void RestartCheck(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  std::vector<std::string> pairs;
  for (std::size_t i = 0; i < n; ++i) pairs.push_back(Pair(i));
  SimulatedMachine before;
  before.SetValue(kSessionManager, kValue, tamsel::kRegMultiSz, List(pairs));
  // After: the same pairs in another order, and new ones among them.
  std::mt19937 random(42);
  std::shuffle(pairs.begin(), pairs.end(), random);
  for (std::size_t i = 0; i < n / 100; ++i) pairs.insert(pairs.begin() + static_cast<long>(i * 100), Pair(n + i));
  const std::string afterBytes = List(pairs);
  SimulatedMachine after;
  after.SetValue(kSessionManager, kValue, tamsel::kRegMultiSz, afterBytes);

  RecordingForm form;
  ModTamsel mod(after, form);
  unsigned exitCode = 0;
  tamsel::RestartCheck check;
  for (auto _ : state) {
    check.ReadBefore(before);
    exitCode = tamsel::Number(check.CheckAfter(after, mod.Log));
    benchmark::DoNotOptimize(exitCode);
  }
  if (exitCode != tamsel::Number(tamsel::ExitCode::kRestartPending)) state.SkipWithError("the new pairs were not found");
  state.SetComplexityN(static_cast<benchmark::IterationCount>(n));
  state.counters["bytes_after"] = static_cast<double>(afterBytes.size());
}

BENCHMARK(RestartCheck)->RangeMultiplier(2)->Range(625, 10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
