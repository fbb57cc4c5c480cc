// What the platform contract tests need besides the WindowsApi itself: a way
// to arrange registry keys, values and files, and to look at the result,
// without going through the calls under test.
//
// Two machines implement it: one over the simulated machine (built
// everywhere) and one over the real Win32 calls (built for Windows, run
// under Wine here). The same tests run against both, so the simulation
// cannot quietly drift away from what Windows answers.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/windows_api.h"

namespace tamsel::contract {

// How a program put in place with AddWatchedProgram runs once started.
enum class ProgramRun {
  kEndsAtOnce,
  // Runs until ReleasePrograms, then ends.
  kRunsUntilReleased,
  // Starts a copy of itself that runs until ReleasePrograms, and ends at
  // once: what an uninstaller that relaunches itself does.
  kStartsCopyRunningUntilReleased,
};

class ContractMachine {
 public:
  ContractMachine() = default;
  ContractMachine(const ContractMachine&) = delete;
  ContractMachine& operator=(const ContractMachine&) = delete;
  virtual ~ContractMachine() = default;

  // The calls under test.
  virtual WindowsApi& Api() = 0;

  // --- Registry, below HKEY_LOCAL_MACHINE --------------------------------
  // A key path (no leading backslash) that belongs to this machine alone.
  // It does not exist until something is arranged below or at it.
  virtual std::string KeyRoot() const = 0;
  // Creates the key and every key above it.
  virtual void AddKey(const std::string& path) = 0;
  // Stores a value (creating the key) with exactly these bytes (UTF-16
  // for text, as Windows keeps it): no NUL is added to or dropped from
  // text.
  virtual void SetValue(const std::string& path, const std::string& name, std::uint32_t type,
                        const std::string& bytes) = 0;
  // Creates the key and leaves everyone only the rights to read it.
  virtual void DenyWriteRights(const std::string& path) = 0;

  // --- Files ---------------------------------------------------------------
  // An existing, empty folder (absolute, no trailing backslash) that belongs
  // to this machine alone.
  virtual std::string Root() const = 0;
  // Paths are UTF-8. Creates a file, or a folder when attributes hold the directory bit,
  // with these attributes. Folders above it are created as needed.
  virtual void AddFile(const std::string& path, std::uint32_t attributes) = 0;
  // Puts a program at path that ends as soon as it starts; path may lie
  // outside Root() (it is removed again with the machine).
  virtual void AddProgram(const std::string& path) = 0;
  // Whether anything, file or folder, exists at path.
  virtual bool Exists(const std::string& path) = 0;
  // Creates a plain file holding exactly content.
  virtual void AddFileWithContent(const std::string& path, const std::string& content) = 0;
  // The whole content of the file at path (empty when there is none).
  virtual std::string FileContent(const std::string& path) = 0;

  // --- Programs for the watched start -----------------------------------
  // Puts a program at path (below Root()) that runs as run says and ends
  // with exitCode (its copy, if any, with 0).
  virtual void AddWatchedProgram(const std::string& path, ProgramRun run,
                                 std::uint32_t exitCode) = 0;
  // Lets every program and copy of this machine that runs until released
  // end.
  virtual void ReleasePrograms() = 0;

  // --- System ----------------------------------------------------------------
  // The Windows directory as the system names it elsewhere (no trailing
  // backslash).
  virtual std::string WindowsDirectory() const = 0;
  // How far the local time is ahead of UTC now, in minutes, as the system
  // tells it elsewhere.
  virtual std::int32_t UtcOffsetMinutes() const = 0;

  // --- Work left for the restart ---
  // The temporary folder as the system names it elsewhere (the first of
  // the TMP and TEMP variables that is set), with a trailing backslash.
  virtual std::string TemporaryFolder() const = 0;
  // --- The uninstall command's program -------------------------------------
  // The folder of the program that runs the tests.
  virtual std::string ProgramFolder() const = 0;
  // Root() becomes the current folder, until the machine goes.
  virtual void MakeRootCurrent() = 0;
  // The PATH variable becomes path, until the machine goes.
  virtual void SetPath(const std::string& path) = 0;

  // --- The previous version's running programs -------------------------
  // The full path of the program of the process that runs the tests.
  virtual std::string OwnProgramPath() const = 0;
  // A hidden top-level window of the process that runs the tests, whose
  // procedure is the default one (it agrees to WM_QUERYENDSESSION and
  // does nothing at WM_ENDSESSION); it goes with the machine.
  virtual WindowHandle AddOwnWindow() = 0;
  // Destroys a window made by AddOwnWindow.
  virtual void DestroyOwnWindow(WindowHandle window) = 0;
  // Shows a window made by AddOwnWindow, without activating it.
  virtual void ShowOwnWindow(WindowHandle window) = 0;

  // --- The per-machine Startup folder -------------------------------------
  // Where today's Windows keeps it, as its environment names it:
  // %ProgramData%\Microsoft\Windows\Start Menu\Programs\StartUp.
  virtual std::string CommonStartupFolder() const = 0;
};

// The machine the contract tests of this build run against; a fresh one
// per call.
std::unique_ptr<ContractMachine> MakeContractMachine();

}  // namespace tamsel::contract
