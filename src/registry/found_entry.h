// The previous version's entry that FindPreviousInstall found: its values,
// read through the module's registry reader, for the features that look at
// it after the search (the launcher, the running programs, the wait).
#pragma once

#include <string>
#include <string_view>

#include "flow/mod_tamsel.h"
#include "registry/registry_value.h"

namespace tamsel {

class FoundEntry {
 public:
  // name: the entry's name, such as "ST5UNST #7".
  FoundEntry(ModTamsel& mod, std::string_view name) : mod_(mod), name_(name) {}

  const std::string& Name() const { return name_; }
  // Reads the entry's value valueName from HKEY_LOCAL_MACHINE.
  RegistryValue Read(std::string_view valueName, ReadStatus& status) const;

 private:
  ModTamsel& mod_;
  std::string name_;
};

}  // namespace tamsel
