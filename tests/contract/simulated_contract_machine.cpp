// The contract machine over the simulated machine: arranging goes straight
// to SimulatedMachine's own arranging methods.
#include <memory>
#include <string>

#include "contract_machine.h"
#include "testsupport/simulated_machine.h"

namespace tamsel::contract {
namespace {

constexpr const char* kKeyRoot = "SOFTWARE\\TamselContract\\Case";
constexpr const char* kRoot = "C:\\TamselContract";
constexpr const char* kWindowsDirectory = "C:\\WINDOWS";
constexpr const char* kTemporaryFolder = "C:\\Users\\contract\\AppData\\Local\\Temp\\";
constexpr const char* kProgramFolder = "C:\\ContractTests";
// How long a program that runs until released runs: an hour of simulated
// time, far beyond any wait of the tests before the release.
constexpr std::uint32_t kUntilReleasedMs = 3600000;
constexpr LocalTime kLocalTime{2024, 5, 6, 7, 8, 9, 10};

class SimulatedContractMachine final : public ContractMachine {
 public:
  SimulatedContractMachine() {
    machine_.SetWindowsDirectory(kWindowsDirectory);
    machine_.SetTempPath(kTemporaryFolder);
    machine_.AddFile(kRoot, kFileAttributeDirectory);
    // A real machine's clock always shows a date; the simulated one shows
    // all zeros until a test sets it.
    machine_.SetLocalTime(kLocalTime);
    machine_.SetProgramFolder(kProgramFolder);
    // The tests' own process, as the list of processes shows it.
    ownProcess_ = machine_.AddRunningProgram({.imagePath = OwnProgramPath(), .windows = 0});
    machine_.SetCurrentProcessId(ownProcess_);
  }

  WindowsApi& Api() override { return machine_; }

  std::string KeyRoot() const override { return kKeyRoot; }
  void AddKey(const std::string& path) override { machine_.AddKey(path); }
  void SetValue(const std::string& path, const std::string& name, std::uint32_t type,
                const std::string& bytes) override {
    machine_.SetRawValue(path, name, type, bytes);
  }
  void DenyWriteRights(const std::string& path) override { machine_.DenyWriteRights(path); }

  std::string Root() const override { return kRoot; }
  void AddFile(const std::string& path, std::uint32_t attributes) override {
    machine_.AddFile(path, attributes);
  }
  void AddProgram(const std::string& path) override {
    machine_.AddFile(path, kFileAttributeArchive);
  }
  bool Exists(const std::string& path) override { return machine_.FileExists(path); }
  void AddFileWithContent(const std::string& path, const std::string& content) override {
    machine_.AddFile(path, kFileAttributeArchive, content);
  }
  std::string FileContent(const std::string& path) override { return machine_.FileContent(path); }

  // A program that runs until released runs for a long simulated time; the
  // release moves the simulated clock past it.
  void AddWatchedProgram(const std::string& path, ProgramRun run,
                         std::uint32_t exitCode) override {
    machine_.AddFile(path, kFileAttributeArchive);
    SimulatedMachine::ProgramBehaviour behaviour{.exitCode = exitCode};
    switch (run) {
      case ProgramRun::kEndsAtOnce: break;
      case ProgramRun::kRunsUntilReleased: behaviour.runsMs = kUntilReleasedMs; break;
      case ProgramRun::kStartsCopyRunningUntilReleased:
        behaviour.copies.push_back({.runsMs = kUntilReleasedMs});
        break;
    }
    machine_.SetProgramBehaviour(path, behaviour);
  }
  void ReleasePrograms() override { machine_.AdvanceClock(kUntilReleasedMs); }

  std::string WindowsDirectory() const override { return kWindowsDirectory; }

  // --- Work left for the restart ---
  std::string TemporaryFolder() const override { return kTemporaryFolder; }
  std::string ProgramFolder() const override { return kProgramFolder; }
  void MakeRootCurrent() override { machine_.SetCurrentFolder(kRoot); }
  void SetPath(const std::string& path) override { machine_.SetPath(path); }

  std::string OwnProgramPath() const override { return std::string(kProgramFolder) + "\\platform_contract_tests.exe"; }
  WindowHandle AddOwnWindow() override { return machine_.AddWindow(ownProcess_); }
  void DestroyOwnWindow(WindowHandle window) override { machine_.RemoveWindow(window); }

 private:
  SimulatedMachine machine_;
  std::uint32_t ownProcess_ = 0;
};

}  // namespace

std::unique_ptr<ContractMachine> MakeContractMachine() {
  return std::make_unique<SimulatedContractMachine>();
}

}  // namespace tamsel::contract
