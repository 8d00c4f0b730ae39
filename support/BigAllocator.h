#pragma once

#include <cstddef>

// Memory for big lists (vertices, indices, hash tables, the text of a save). Blocks of 1 MiB or
// more come straight from the system, aligned to 2 MiB and marked for transparent huge pages, so
// filling them costs one page fault per 2 MiB instead of one per 4 KiB: on virtual machines those
// faults cost more than reading or formatting what goes into the memory. Smaller blocks come from
// operator new. Throws std::bad_alloc when the system has no memory left.
void* AllocateBig(std::size_t bytes);
// Gives back a block from AllocateBig; bytes must be the size it was asked for.
void FreeBig(void* block, std::size_t bytes) noexcept;

// A standard allocator on AllocateBig, for std::vector and friends.
template <class T>
struct TBigAllocator {
  using value_type = T;

  TBigAllocator() = default;
  template <class U>
  TBigAllocator(const TBigAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) { return static_cast<T*>(AllocateBig(count * sizeof(T))); }
  void deallocate(T* block, std::size_t count) noexcept { FreeBig(block, count * sizeof(T)); }

  template <class U>
  friend bool operator==(const TBigAllocator&, const TBigAllocator<U>&) noexcept {
    return true;
  }
};
