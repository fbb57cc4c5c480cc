// Finds the previous installation: the lowest-numbered entry "ST5UNST #n"
// (n from 1 to 100) whose display name begins with the product's name.
#include <string>
#include <string_view>

#include "flow/frm_tamsel.h"
#include "registry/machine_key.h"
#include "registry/uninstall_entries.h"

namespace tamsel {
FindOutcome FrmTamsel::FindPreviousInstall() {
  FindOutcome answer;
  // Opened only to prove that the Uninstall key opens with the rights asked
  // for; the handle is left open for RunUninstallCommand to close.
  const Status opened = api_.RegOpenKeyExW(kHkeyLocalMachine, std::string(kUninstallKeyPath).c_str(),
                                           0, kMachineKeyAccess, &UninstallRootKey);
  if (opened != kErrorSuccess) {
    mod_.Log.Write({"Uninstall key did not open (status ", Decimal(opened), ")"});
    answer = kOutcomeHkeyError;
    RemoveAutostartLink();
    return answer;
  }

  for (int number = kFirstEntryNumber; number <= kLastEntryNumber; ++number) {
    const std::string name = std::string(UninstallEntryPrefix) + Decimal(number);
    ReadStatus status;
    const RegistryValue displayName = mod_.ReadMachineValue(std::string(kUninstallEntryPathPrefix) + name,
                                                            std::string(kDisplayNameValue), status);
    mod_.Log.Write({name, ": ", DescribeRead(kDisplayNameValue, displayName, status)});
    if (displayName.Head(kProductName.size()) == kProductName) {
      FoundEntryName = name;
      answer = kOutcomeFound;
      break;
    }
    answer = kOutcomeNotFound;
  }
  if (answer == kOutcomeFound) {
    mod_.Log.Write({"found: ", FoundEntryName});
  } else {
    mod_.Log.Write({"not found: no DisplayName begins with \"", kProductName, "\""});
  }
  return answer;
}

}  // namespace tamsel
