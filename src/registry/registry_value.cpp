/*
 * Renders whichever alternative the variant holds as text, which Head then cuts.
 */
#include "registry/registry_value.h"

#include "flow/run_log.h"

namespace tamsel {

std::string RegistryValue::AsText() const {
  // get_if gives null for another alternative instead of throwing.
  if (const auto* text = std::get_if<std::string>(&storage_)) return *text;
  if (const auto* number = std::get_if<std::int32_t>(&storage_)) return Decimal(*number);
  return {};
}

}  // namespace tamsel
