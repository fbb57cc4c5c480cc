// Takes the write rights on a key below HKEY_LOCAL_MACHINE away from everyone.
//
//   deny_key_write.exe "SOFTWARE\Microsoft\Windows\CurrentVersion\Uninstall"
//
// Creates the key if needed, then gives it a DACL that denies Everyone
// KEY_SET_VALUE, KEY_CREATE_SUB_KEY and KEY_CREATE_LINK and allows Everyone
// everything else. The key then still opens for reading but no longer with
// write rights. Under Wine the security descriptor is kept by the wineserver
// only and not saved with the registry, so the denial lasts as long as that
// wineserver runs.
//
// Then it checks its work and prints one line:
//   read=<status of an open for KEY_READ> all=<status of an open for 0x3F>
// Exit code 0: reading is allowed and the open for 0x3F is refused.
// Exit code 1: the key or its DACL could not be set up.
// Exit code 3: the DACL is in place but the open for 0x3F still succeeds,
// that is, this registry does not enforce it.
#include <windows.h>

#include <cstdio>

namespace {

constexpr DWORD kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK;
constexpr REGSAM kAllSpecificRights = 0x3F;

LONG OpenStatus(const char* path, REGSAM access) {
  HKEY key = nullptr;
  const LONG status = RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, access, &key);
  if (status == ERROR_SUCCESS) RegCloseKey(key);
  return status;
}

bool DenyWrite(const char* path) {
  HKEY key = nullptr;
  LONG status = RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_READ | WRITE_DAC, nullptr,
                                &key, nullptr);
  if (status != ERROR_SUCCESS) {
    std::printf("create/open for WRITE_DAC failed: %ld\n", status);
    return false;
  }

  SID_IDENTIFIER_AUTHORITY worldAuthority = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  if (!AllocateAndInitializeSid(&worldAuthority, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone)) {
    RegCloseKey(key);
    return false;
  }
  const DWORD aceSize = sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + GetLengthSid(everyone);
  const DWORD aclSize = sizeof(ACL) + 2 * aceSize;
  auto* acl = static_cast<PACL>(LocalAlloc(LPTR, aclSize));
  SECURITY_DESCRIPTOR descriptor;
  const bool built = acl != nullptr && InitializeAcl(acl, aclSize, ACL_REVISION) &&
                     AddAccessDeniedAce(acl, ACL_REVISION, kWriteRights, everyone) &&
                     AddAccessAllowedAce(acl, ACL_REVISION, KEY_ALL_ACCESS, everyone) &&
                     InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
                     SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
  if (built) {
    status = RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor);
    if (status != ERROR_SUCCESS) std::printf("RegSetKeySecurity failed: %ld\n", status);
  }
  RegCloseKey(key);
  LocalFree(acl);
  FreeSid(everyone);
  return built && status == ERROR_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::printf("usage: deny_key_write.exe <key path below HKEY_LOCAL_MACHINE>\n");
    return 1;
  }
  const char* path = argv[1];
  if (!DenyWrite(path)) return 1;
  const LONG readStatus = OpenStatus(path, KEY_READ);
  const LONG allStatus = OpenStatus(path, kAllSpecificRights);
  std::printf("read=%ld all=%ld\n", readStatus, allStatus);
  if (readStatus != ERROR_SUCCESS) return 1;
  return allStatus == ERROR_SUCCESS ? 3 : 0;
}
