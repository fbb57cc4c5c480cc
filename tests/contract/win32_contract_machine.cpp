// The contract machine over the real Win32 calls. It arranges with Win32
// calls of its own (never through the WindowsApi under test):
//   - registry keys and values under HKLM\SOFTWARE\TamselContract\<pid>-<n>,
//     removed again with RegDeleteTreeA;
//   - files and folders in a fresh folder under the temporary folder,
//     removed again file by file;
//   - the program that ends at once is contract_quick_exit.exe, built next
//     to the test executable and copied where a test wants it; a
//     "<program>.run" file beside a copy tells it to run longer (see
//     quick_exit.cpp), until a file "released" in the machine's folder
//     exists.
#include <cwchar>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>

#include <gtest/gtest.h>

#include "contract_machine.h"
#include "platform/wide_text.h"
#include "platform/win32_api.h"

namespace tamsel::contract {
namespace {

constexpr const char* kKeyParent = "SOFTWARE\\TamselContract";
constexpr const char* kQuickExitName = "contract_quick_exit.exe";
constexpr const char* kReleaseName = "released";
// A started copy of the quick program may still be ending when the machine
// is torn down; its file is then tried again a bounded number of times.
constexpr int kRemoveAttempts = 200;
constexpr DWORD kRemovePauseMs = 10;

// Each machine of this process gets its own key and folder.
int NextMachineNumber() {
  static int number = 0;
  return ++number;
}

std::string ParentOf(const std::string& path) {
  const auto cut = path.find_last_of('\\');
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string FolderOfThisProgram() {
  std::vector<char> name(MAX_PATH);
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameA(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length < name.size()) return ParentOf(std::string(name.data(), length));
    name.resize(name.size() * 2);
  }
}

// Opens (creating if needed) a key below HKLM with full access, or reports
// a failure of the arranging itself.
HKEY CreateMachineKey(const std::string& path) {
  HKEY key = nullptr;
  const LONG status = ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                                        KEY_ALL_ACCESS, nullptr, &key, nullptr);
  EXPECT_EQ(status, ERROR_SUCCESS) << "arranging: RegCreateKeyExA " << path;
  return status == ERROR_SUCCESS ? key : nullptr;
}

// Gives the key a DACL; with grantOnlyRead, Everyone may only read it,
// otherwise (a NULL DACL) everyone may do everything.
bool SetKeyDacl(HKEY key, bool grantOnlyRead) {
  SECURITY_DESCRIPTOR descriptor;
  if (!::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION)) return false;
  if (!grantOnlyRead) {
    return ::SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE) &&
           ::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS;
  }
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  if (!::AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) {
    return false;
  }
  const DWORD aclSize = sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + ::GetLengthSid(everyone);
  std::vector<unsigned char> aclBytes(aclSize);
  auto* acl = reinterpret_cast<PACL>(aclBytes.data());
  const bool ok = ::InitializeAcl(acl, aclSize, ACL_REVISION) &&
                  ::AddAccessAllowedAce(acl, ACL_REVISION, KEY_READ, everyone) &&
                  ::SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) &&
                  ::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor) == ERROR_SUCCESS;
  ::FreeSid(everyone);
  return ok;
}

// Deletes a file or an empty folder, clearing its attributes first and
// trying again for a while when it is still in use.
void RemoveOne(const std::string& path, bool folder) {
  for (int attempt = 0; attempt < kRemoveAttempts; ++attempt) {
    ::SetFileAttributesW(WideText(path).Get(), FILE_ATTRIBUTE_NORMAL);
    const BOOL removed =
        folder ? ::RemoveDirectoryW(WideText(path).Get()) : ::DeleteFileW(WideText(path).Get());
    if (removed || ::GetFileAttributesW(WideText(path).Get()) == INVALID_FILE_ATTRIBUTES) return;
    ::Sleep(kRemovePauseMs);
  }
}

void RemoveFolderTree(const std::string& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW(WideText(folder + "\\*").Get(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = FromWide(found.cFileName, std::wcslen(found.cFileName));
      if (name == "." || name == "..") continue;
      const std::string path = folder + "\\" + name;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RemoveFolderTree(path);
      } else {
        RemoveOne(path, false);
      }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  RemoveOne(folder, true);
}

class Win32ContractMachine final : public ContractMachine {
 public:
  Win32ContractMachine() {
    const std::string unique =
        std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(NextMachineNumber());
    keyRoot_ = std::string(kKeyParent) + "\\" + unique;

    std::vector<char> temp(MAX_PATH + 1);
    const DWORD length = ::GetTempPathA(static_cast<DWORD>(temp.size()), temp.data());
    std::string folder(temp.data(), length);
    if (!folder.empty() && folder.back() == '\\') folder.pop_back();
    root_ = folder + "\\tamsel-contract-" + unique;
    EXPECT_TRUE(::CreateDirectoryW(WideText(root_).Get(), nullptr))
        << "arranging: CreateDirectoryW " << root_ << " error " << ::GetLastError();
  }

  ~Win32ContractMachine() override {
    for (const HWND window : windows_) {
      if (::IsWindow(window)) ::DestroyWindow(window);
    }
    // The process's current folder and PATH as they were.
    if (current_) ::SetCurrentDirectoryA(current_->c_str());
    if (path_) ::SetEnvironmentVariableA("PATH", path_->c_str());
    // Programs still waiting for their release end now; their files are
    // removed below once they have.
    ReleasePrograms();
    // Keys whose DACL was narrowed get everyone's rights back through the
    // handle kept from before, so the tree can be deleted.
    for (const HKEY key : deniedKeys_) {
      SetKeyDacl(key, false);
      ::RegCloseKey(key);
    }
    ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, keyRoot_.c_str());
    // Only removed when no other machine still has a key below it.
    ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKeyParent);
    RemoveFolderTree(root_);
    for (const auto& path : programsOutsideRoot_) RemoveOne(path, false);
  }

  WindowsApi& Api() override { return api_; }

  std::string KeyRoot() const override { return keyRoot_; }

  void AddKey(const std::string& path) override {
    if (const HKEY key = CreateMachineKey(path)) ::RegCloseKey(key);
  }

  void SetValue(const std::string& path, const std::string& name, std::uint32_t type,
                const std::string& bytes) override {
    const HKEY key = CreateMachineKey(path);
    if (key == nullptr) return;
    // Stored with exactly these bytes; a non-NUL unit after the data keeps
    // a writer from counting a NUL that is not part of it.
    std::string data = bytes;
    data.append("\x7F\x7F");
    const LONG status = ::RegSetValueExW(key, WideText(name).Get(), 0, type,
                                         reinterpret_cast<const BYTE*>(data.data()),
                                         static_cast<DWORD>(bytes.size()));
    EXPECT_EQ(status, ERROR_SUCCESS) << "arranging: RegSetValueExW " << path << " " << name;
    ::RegCloseKey(key);
  }

  void DenyWriteRights(const std::string& path) override {
    const HKEY key = CreateMachineKey(path);
    if (key == nullptr) return;
    EXPECT_TRUE(SetKeyDacl(key, true)) << "arranging: RegSetKeySecurity " << path;
    deniedKeys_.push_back(key);
  }

  std::string Root() const override { return root_; }

  void AddFile(const std::string& path, std::uint32_t attributes) override {
    CreateFolders(ParentOf(path));
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      EXPECT_TRUE(::CreateDirectoryW(WideText(path).Get(), nullptr))
          << "arranging: CreateDirectoryW " << path << " error " << ::GetLastError();
    } else {
      const HANDLE file = ::CreateFileW(WideText(path).Get(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
      EXPECT_NE(file, INVALID_HANDLE_VALUE)
          << "arranging: CreateFileW " << path << " error " << ::GetLastError();
      if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
    }
    const DWORD settable = attributes & ~static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY);
    if (settable != 0) {
      EXPECT_TRUE(::SetFileAttributesW(WideText(path).Get(), settable))
          << "arranging: SetFileAttributesA " << path << " error " << ::GetLastError();
    }
    const DWORD got = ::GetFileAttributesW(WideText(path).Get());
    constexpr DWORD kChecked = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                               FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
    EXPECT_EQ(got & kChecked, attributes & kChecked)
        << "arranging: the file system did not keep the attributes of " << path;
  }

  void AddProgram(const std::string& path) override {
    CreateFolders(ParentOf(path));
    const std::string program = FolderOfThisProgram() + "\\" + kQuickExitName;
    EXPECT_TRUE(::CopyFileW(WideText(program).Get(), WideText(path).Get(), TRUE))
        << "arranging: CopyFileW " << program << " to " << path << " error " << ::GetLastError();
    if (path.compare(0, root_.size() + 1, root_ + "\\") != 0) programsOutsideRoot_.push_back(path);
  }

  bool Exists(const std::string& path) override {
    return ::GetFileAttributesW(WideText(path).Get()) != INVALID_FILE_ATTRIBUTES;
  }

  void AddFileWithContent(const std::string& path, const std::string& content) override {
    CreateFolders(ParentOf(path));
    const HANDLE file = ::CreateFileW(WideText(path).Get(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE)
        << "arranging: CreateFileW " << path << " error " << ::GetLastError();
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    EXPECT_TRUE(::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written,
                            nullptr) &&
                written == content.size())
        << "arranging: WriteFile " << path;
    ::CloseHandle(file);
  }

  std::string FileContent(const std::string& path) override {
    const HANDLE file = ::CreateFileW(WideText(path).Get(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string content;
    char chunk[4096];
    DWORD got = 0;
    while (::ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) {
      content.append(chunk, got);
    }
    ::CloseHandle(file);
    return content;
  }

  void AddWatchedProgram(const std::string& path, ProgramRun run,
                         std::uint32_t exitCode) override {
    AddProgram(path);
    const char* mode = run == ProgramRun::kEndsAtOnce           ? "once"
                       : run == ProgramRun::kRunsUntilReleased ? "released"
                                                               : "copy";
    AddFileWithContent(path + ".run", "exit " + std::to_string(exitCode) + "\nmode " + mode +
                                          "\nrelease " + root_ + "\\" + kReleaseName + "\n");
  }

  void ReleasePrograms() override {
    const std::string release = root_ + "\\" + kReleaseName;
    if (Exists(release)) return;
    const HANDLE file = ::CreateFileW(WideText(release).Get(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  }

  std::string WindowsDirectory() const override {
    char buffer[MAX_PATH + 1] = {};
    const DWORD length = ::GetEnvironmentVariableA("SystemRoot", buffer, sizeof buffer);
    return std::string(buffer, length < sizeof buffer ? length : 0);
  }
  // The zone's bias (minutes behind UTC) and the part of the year it is in.
  std::int32_t UtcOffsetMinutes() const override {
    TIME_ZONE_INFORMATION zone{};
    const DWORD part = ::GetTimeZoneInformation(&zone);
    LONG bias = zone.Bias;
    if (part == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
    if (part == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
    return -bias;
  }

  // --- Work left for the restart ---
  std::string TemporaryFolder() const override {
    for (const char* name : {"TMP", "TEMP"}) {
      char buffer[MAX_PATH + 1] = {};
      const DWORD length = ::GetEnvironmentVariableA(name, buffer, sizeof buffer);
      if (length == 0 || length >= sizeof buffer) continue;
      std::string folder(buffer, length);
      if (folder.back() != '\\') folder.push_back('\\');
      return folder;
    }
    return {};
  }

  std::string ProgramFolder() const override { return FolderOfThisProgram(); }

  std::string OwnProgramPath() const override {
    char buffer[MAX_PATH + 1] = {};
    return std::string(buffer, ::GetModuleFileNameA(nullptr, buffer, MAX_PATH));
  }

  WindowHandle AddOwnWindow() override {
    static const ATOM windowClass = [] {
      WNDCLASSW description{};
      description.lpfnWndProc = ::DefWindowProcW;
      description.hInstance = ::GetModuleHandleW(nullptr);
      description.lpszClassName = L"TamselContractWindow";
      return ::RegisterClassW(&description);
    }();
    EXPECT_NE(windowClass, 0) << "arranging: RegisterClassW error " << ::GetLastError();
    const HWND window = ::CreateWindowExW(0, L"TamselContractWindow", L"tamsel contract", WS_OVERLAPPEDWINDOW, 0, 0,
                                          100, 100, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (window != nullptr) windows_.push_back(window);
    return reinterpret_cast<WindowHandle>(window);
  }

  void DestroyOwnWindow(WindowHandle window) override { ::DestroyWindow(reinterpret_cast<HWND>(window)); }
  void ShowOwnWindow(WindowHandle window) override { ::ShowWindow(reinterpret_cast<HWND>(window), SW_SHOWNOACTIVATE); }

  std::string CommonStartupFolder() const override {
    char buffer[MAX_PATH + 1] = {};
    const DWORD length = ::GetEnvironmentVariableA("ProgramData", buffer, sizeof buffer);
    if (length == 0 || length >= sizeof buffer) return {};
    return std::string(buffer, length) + "\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp";
  }

  void MakeRootCurrent() override {
    if (!current_) {
      char buffer[MAX_PATH + 1] = {};
      current_ = std::string(buffer, ::GetCurrentDirectoryA(sizeof buffer, buffer));
    }
    EXPECT_TRUE(::SetCurrentDirectoryA(root_.c_str())) << "arranging: SetCurrentDirectoryA " << root_;
  }

  void SetPath(const std::string& path) override {
    if (!path_) {
      std::vector<char> buffer(32768);
      const DWORD length = ::GetEnvironmentVariableA("PATH", buffer.data(), static_cast<DWORD>(buffer.size()));
      path_ = std::string(buffer.data(), length < buffer.size() ? length : 0);
    }
    EXPECT_TRUE(::SetEnvironmentVariableA("PATH", path.c_str())) << "arranging: SetEnvironmentVariableA PATH";
  }

 private:
  // Creates the folders of path below Root() that do not exist yet.
  void CreateFolders(const std::string& folder) {
    if (folder.size() <= root_.size() || Exists(folder)) return;
    CreateFolders(ParentOf(folder));
    ::CreateDirectoryW(WideText(folder).Get(), nullptr);
  }

  Win32Api api_;
  std::string keyRoot_;
  std::string root_;
  std::vector<HKEY> deniedKeys_;
  std::vector<std::string> programsOutsideRoot_;
  std::vector<HWND> windows_;
  // What MakeRootCurrent and SetPath changed, to be put back.
  std::optional<std::string> current_;
  std::optional<std::string> path_;
};

}  // namespace

std::unique_ptr<ContractMachine> MakeContractMachine() {
  return std::make_unique<Win32ContractMachine>();
}

}  // namespace tamsel::contract
