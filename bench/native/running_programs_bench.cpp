// What looking for the previous version's running programs adds to the
// click: the whole click in /silent, from the search of the entries to the
// start of the command, on a simulated machine with n running processes
// (none of them the previous version's, as on most machines), with the
// look (the default) and without it (/no-close). Each process costs one
// comparison of its path with each of the previous version's folders.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "flow/frm_tamsel.h"
#include "flow/mod_tamsel.h"
#include "testsupport/recording_form.h"
#include "testsupport/simulated_machine.h"

namespace {

using tamsel::SimulatedMachine;

const std::string kEntry = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ST5UNST #1";

void Arrange(SimulatedMachine& machine, std::size_t processes) {
  machine.SetText(kEntry, "DisplayName", "Quarbelt 2.4");
  machine.SetText(kEntry, "UninstallString", "\"C:\\Program Files\\Quarbelt\\unins.exe\" /u");
  machine.SetText(kEntry, "InstallLocation", "C:\\Program Files\\Quarbelt\\");
  machine.AddFile("C:\\Program Files\\Quarbelt\\unins.exe");
  for (std::size_t i = 0; i < processes; ++i) {
    machine.AddRunningProgram({.imagePath = "C:\\Program Files\\Vendor " + std::to_string(i % 40) + "\\bin\\app" +
                                            std::to_string(i) + ".exe",
                               .windows = static_cast<std::uint32_t>(i % 2)});
  }
}

void Click(benchmark::State& state, std::vector<std::string_view> arguments) {
  const auto n = static_cast<std::size_t>(state.range(0));
  SimulatedMachine machine;
  Arrange(machine, n);
  unsigned exitCode = 1;
  for (auto _ : state) {
    tamsel::RecordingForm form;
    tamsel::ModTamsel mod(machine, form, tamsel::ParseOptions(arguments));
    tamsel::FrmTamsel frm(mod, machine, form);
    mod.Main();
    exitCode = form.exitCodes.empty() ? 1 : form.exitCodes.back();
    benchmark::DoNotOptimize(exitCode);
  }
  if (exitCode != tamsel::Number(tamsel::ExitCode::kUninstallStarted)) state.SkipWithError("the command did not start");
  state.SetComplexityN(static_cast<benchmark::IterationCount>(n));
}

void ClickWithTheLook(benchmark::State& state) { Click(state, {"/silent"}); }
void ClickWithoutTheLook(benchmark::State& state) { Click(state, {"/silent", "/no-close"}); }

}  // namespace

// The fit of Complexity() needs n above 0 in every run: the fewest
// processes measured is 10, about a machine just started.
BENCHMARK(ClickWithTheLook)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)->Complexity();
BENCHMARK(ClickWithoutTheLook)->Arg(10)->Arg(100)->Arg(300)->Arg(1000)->Complexity();
