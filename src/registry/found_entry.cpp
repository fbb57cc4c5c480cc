#include "registry/found_entry.h"

#include "registry/uninstall_entries.h"

namespace tamsel {

RegistryValue FoundEntry::Read(std::string_view valueName, ReadStatus& status) const {
  return mod_.ReadMachineValue(std::string(kUninstallEntryPathPrefix) + name_, std::string(valueName), status);
}

}  // namespace tamsel
