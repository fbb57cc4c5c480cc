// How a registry read is written into the run's log.
#include <string>
#include <string_view>

#include "flow/mod_tamsel.h"
#include "flow/run_log.h"

namespace tamsel {
namespace {

// FetchKeyValue's status for a value of another type.
constexpr Status kRefusedType = -1;

}  // namespace

std::string DescribeRead(std::string_view valueName, const RegistryValue& value, const ReadStatus& status) {
  if (status.opened != kErrorSuccess) return "key did not open (status " + Decimal(status.opened) + ")";
  std::string text(valueName);
  if (status.fetched == kRefusedType) return text + " is neither text nor a number";
  if (status.fetched != kErrorSuccess) return text + " not read (status " + Decimal(status.fetched) + ")";
  if (value.IsNumber()) return text + " " + value.AsText() + " (a number)";
  return text + " " + Quoted(value.AsText());
}

}  // namespace tamsel
