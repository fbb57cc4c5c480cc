// The contract machine over the simulated machine: arranging goes straight
// to SimulatedMachine's own arranging methods.
#include <memory>
#include <string>

#include "contract_machine.h"
#include "platform/simulated_machine.h"

namespace tamsel::contract {
namespace {

constexpr const char* kKeyRoot = "SOFTWARE\\TamselContract\\Case";
constexpr const char* kRoot = "C:\\TamselContract";
constexpr const char* kWindowsDirectory = "C:\\WINDOWS";

class SimulatedContractMachine final : public ContractMachine {
 public:
  SimulatedContractMachine() {
    machine_.SetWindowsDirectory(kWindowsDirectory);
    machine_.AddFile(kRoot, kFileAttributeDirectory);
  }

  WindowsApi& Api() override { return machine_; }

  std::string KeyRoot() const override { return kKeyRoot; }
  void AddKey(const std::string& path) override { machine_.AddKey(path); }
  void SetValue(const std::string& path, const std::string& name, std::uint32_t type,
                const std::string& bytes) override {
    machine_.SetValue(path, name, type, bytes);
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
  // Filled in with the simulated machine's file contents and process trees.
  void AddFileWithContent(const std::string& path, const std::string&) override {
    machine_.AddFile(path, kFileAttributeArchive);
  }
  std::string FileContent(const std::string&) override { return {}; }
  void AddWatchedProgram(const std::string& path, ProgramRun, std::uint32_t) override {
    machine_.AddFile(path, kFileAttributeArchive);
  }
  void ReleasePrograms() override {}

  std::string WindowsDirectory() const override { return kWindowsDirectory; }

 private:
  SimulatedMachine machine_;
};

}  // namespace

std::unique_ptr<ContractMachine> MakeContractMachine() {
  return std::make_unique<SimulatedContractMachine>();
}

}  // namespace tamsel::contract
