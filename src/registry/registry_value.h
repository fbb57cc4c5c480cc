// What the registry reader hands back: nothing, a text, or a signed 32-bit
// number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace tamsel {

class RegistryValue {
 public:
  RegistryValue() = default;  // empty
  static RegistryValue Text(std::string text) { return RegistryValue(Storage(std::move(text))); }
  static RegistryValue Number(std::int32_t number) { return RegistryValue(Storage(number)); }

  bool IsEmpty() const { return std::holds_alternative<std::monostate>(storage_); }
  bool IsText() const { return std::holds_alternative<std::string>(storage_); }
  bool IsNumber() const { return std::holds_alternative<std::int32_t>(storage_); }

  // The value as a caller that needs text sees it: empty gives "", a text
  // itself, a number its decimal digits ("-1" for -1).
  std::string AsText() const;
  // The first count characters of AsText(), or all of it when shorter.
  std::string Head(std::size_t count) const { return AsText().substr(0, count); }

  friend bool operator==(const RegistryValue&, const RegistryValue&) = default;

 private:
  using Storage = std::variant<std::monostate, std::string, std::int32_t>;
  explicit RegistryValue(Storage storage) : storage_(std::move(storage)) {}
  Storage storage_;
};

}  // namespace tamsel
