#pragma once

#include <cstddef>
#include <cstdint>

// FNV-1a over the bytes added, for telling a changed value from its old self cheaply (never for
// anything an attacker chooses). Add members one by one, so that no padding byte is read.
class TByteHash {
 public:
  void Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) value_ = (value_ ^ bytes[i]) * 1099511628211ull;
  }
  std::uint64_t Value() const { return value_; }

 private:
  std::uint64_t value_ = 1469598103934665603ull;
};
