// The program the platform contract tests start. A window program, so
// starting it opens no console.
//
// Alone it ends as soon as it starts, with exit code 0: what WinExec starts.
// A file "<its own path>.run" beside it, written by the contract machine,
// asks for more, one "name value" per line:
//   exit N          end with exit code N
//   mode once       end at once (the default)
//   mode released   run until the file named by "release" exists
//   mode copy       start a copy of this program that runs until released,
//                   and end at once (as uninstallers that relaunch
//                   themselves do)
//   release PATH    the file whose creation lets the program end
// A program waiting for its release gives up after a while, so that a
// failed test leaves no process behind for long.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

constexpr char kCopyArgument[] = "--contract-copy";
constexpr DWORD kReleasePollMs = 10;
constexpr DWORD kGiveUpAfterMs = 120000;
constexpr UINT kExitCopyNotStarted = 90;

struct Run {
  UINT exitCode = 0;
  std::string mode = "once";
  std::string release;
};

std::string SelfPath() {
  char self[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::string(self, length) : std::string();
}

std::string ReadWhole(const std::string& path) {
  const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string content;
  char chunk[512];
  DWORD got = 0;
  while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) content.append(chunk, got);
  ::CloseHandle(file);
  return content;
}

Run ReadRun(const std::string& self) {
  Run run;
  const std::string text = ReadWhole(self + ".run");
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const std::size_t space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::string name = line.substr(0, space);
    const std::string value = line.substr(space + 1);
    if (name == "exit") run.exitCode = static_cast<UINT>(std::strtoul(value.c_str(), nullptr, 10));
    if (name == "mode") run.mode = value;
    if (name == "release") run.release = value;
  }
  return run;
}

void WaitForRelease(const std::string& release) {
  for (DWORD waited = 0; waited < kGiveUpAfterMs; waited += kReleasePollMs) {
    if (::GetFileAttributesA(release.c_str()) != INVALID_FILE_ATTRIBUTES) return;
    ::Sleep(kReleasePollMs);
  }
}

bool StartCopy(const std::string& self) {
  std::string commandLine = "\"" + self + "\" " + kCopyArgument;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (!::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
    return false;
  }
  ::CloseHandle(started.hThread);
  ::CloseHandle(started.hProcess);
  return true;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  const std::string self = SelfPath();
  const Run run = ReadRun(self);
  if (std::string(commandLine).find(kCopyArgument) != std::string::npos) {
    WaitForRelease(run.release);
    return 0;
  }
  if (run.mode == "released") WaitForRelease(run.release);
  if (run.mode == "copy" && !StartCopy(self)) return kExitCopyNotStarted;
  return static_cast<int>(run.exitCode);
}
