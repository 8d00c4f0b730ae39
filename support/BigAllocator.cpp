/*
 * Hands out big blocks from anonymous mappings cut to 2 MiB alignment on Linux, and smaller ones,
 * or all blocks elsewhere, from operator new. FreeBig repeats the same size test and rounding, so
 * it must get the size that was asked for.
 */
#include "support/BigAllocator.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#define RIGMORA_HAVE_HUGE_PAGES 1
#endif

namespace {

constexpr std::size_t kBigBlock = std::size_t(1) << 20;
constexpr std::size_t kHugePage = std::size_t(2) << 20;

std::size_t RoundedToHugePages(std::size_t bytes) {
  // The size is rounded up to a multiple of 2 MiB: a 3 MiB request maps 4 MiB, and a 1 MiB request
  // maps 2 MiB.
  return (bytes + kHugePage - 1) & ~(kHugePage - 1);
}

}  // namespace

void* AllocateBig(std::size_t bytes) {
#ifdef RIGMORA_HAVE_HUGE_PAGES
  if (bytes >= kBigBlock) {
    const std::size_t size = RoundedToHugePages(bytes);
    // Map one huge page more than needed, then cut the mapping down to an aligned block.
    void* mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    // Both cuts together remove exactly one huge page: if start lies 1 MiB past a boundary, 1 MiB
    // goes at each end.
    const std::size_t tail = (start + size + kHugePage) - (aligned + size);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
  }
#endif
  return ::operator new(bytes);
}

void FreeBig(void* block, std::size_t bytes) noexcept {
  if (!block) return;
#ifdef RIGMORA_HAVE_HUGE_PAGES
  if (bytes >= kBigBlock) {
    munmap(block, RoundedToHugePages(bytes));
    return;
  }
#endif
  ::operator delete(block);
}
