// Reads a fuzz input front to back. Past the end every byte reads as 0, so
// any input, however short, describes a whole machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace tamsel::fuzz {

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() { return offset_ < size_ ? data_[offset_++] : 0; }

  // Two bytes, low byte first.
  std::uint16_t Word() {
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
  }

  // A byte taken modulo count, for picking one of count choices.
  std::size_t Pick(std::size_t count) { return Byte() % count; }

  // Up to count bytes, fewer when the input ends first.
  std::string Bytes(std::size_t count) {
    std::string bytes;
    while (bytes.size() < count && offset_ < size_) bytes.push_back(static_cast<char>(data_[offset_++]));
    return bytes;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

}  // namespace tamsel::fuzz
