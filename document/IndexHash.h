#pragma once

#include <cstdint>
#include <vector>

#include "support/BigAllocator.h"

// A hash of up to seven 32-bit words for TIndexHash. Independent multiplies per word, so the
// products overlap instead of forming one long chain.
inline uint32_t HashWords(const uint32_t* words, int count) {
  static constexpr uint64_t kOdd[] = {
      0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull, 0xD6E8FEB86659FD93ull,
      0xFF51AFD7ED558CCDull, 0xC4CEB9FE1A85EC53ull, 0x27D4EB2F165667C5ull};
  uint64_t h = 0;
  for (int i = 0; i < count; ++i) h += (words[i] + uint64_t(i + 1)) * kOdd[i];
  h ^= h >> 29;
  h *= 0xBF58476D1CE4E5B9ull;
  return static_cast<uint32_t>(h ^ (h >> 32));
}

// An open-addressing set of indices into outside arrays: the caller supplies each key's hash and
// the equality test, so keys are never copied. Used to merge equal items in linear time.
class TIndexHash {
 public:
  // Returns the index of an equal item already held, or inserts index and returns -1.
  template <class Equal>
  int FindOrInsert(uint32_t hash, int index, Equal&& equal) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    for (size_t slot = hash & mask_;; slot = (slot + 1) & mask_) {
      const uint64_t entry = slots_[slot];
      if (entry == 0) {
        slots_[slot] = (uint64_t(hash) << 32) | uint32_t(index + 1);
        ++count_;
        return -1;
      }
      if (uint32_t(entry >> 32) == hash) {
        const int held = int(uint32_t(entry)) - 1;
        if (equal(held)) return held;
      }
    }
  }

  // Makes room for count items without growing on the way.
  void Reserve(size_t count) {
    size_t size = slots_.empty() ? 1024 : slots_.size();
    while (size < count * 2) size *= 2;
    if (size > slots_.size()) Grow(size);
  }

 private:
  void Grow(size_t size = 0) {
    std::vector<uint64_t, TBigAllocator<uint64_t>> old = std::move(slots_);
    slots_.assign(size ? size : (old.empty() ? 1024 : old.size() * 2), 0);
    mask_ = slots_.size() - 1;
    for (uint64_t entry : old) {
      if (entry == 0) continue;
      size_t slot = (entry >> 32) & mask_;
      while (slots_[slot] != 0) slot = (slot + 1) & mask_;
      slots_[slot] = entry;
    }
  }

  std::vector<uint64_t, TBigAllocator<uint64_t>>
      slots_;  // (hash << 32) | (index + 1); 0 marks an empty slot
  size_t mask_ = 0;
  size_t count_ = 0;
};
