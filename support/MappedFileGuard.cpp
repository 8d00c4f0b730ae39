#include "support/MappedFileGuard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace {

// Read by the signal handler, so lock-free atomics only. A slot is free while Begin is 0.
struct Slot {
  std::atomic<std::uintptr_t> Begin{0};
  std::atomic<std::uintptr_t> End{0};
  std::atomic<bool> Cut{false};
};

constexpr int kSlots = 64;
Slot slots[kSlots];
std::uintptr_t pageSize = 4096;
struct sigaction previous {};

void OnBusError(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Slot& slot : slots) {
    const std::uintptr_t begin = slot.Begin.load();
    const std::uintptr_t end = slot.End.load();
    if (begin == 0 || address < begin || address >= end) continue;
    // Zero pages over the rest of the mapping: the access that faulted runs again and reads 0.
    const std::uintptr_t page = address & ~(pageSize - 1);
    if (mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
      break;
    slot.Cut.store(true);
    return;
  }
  // Not a guarded page (or it could not be replaced): as if the guard were not there.
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(signal, info, context);
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN &&
             previous.sa_handler != nullptr) {
    previous.sa_handler(signal);
  } else {
    // The faulting access runs again and ends the process with the default action.
    sigaction(SIGBUS, &previous, nullptr);
  }
}

void InstallHandler() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    pageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &previous);
  });
}

}  // namespace

int GuardMapping(const void* begin, std::size_t length) {
  InstallHandler();
  const auto start = reinterpret_cast<std::uintptr_t>(begin);
  const std::uintptr_t end = start + ((length + pageSize - 1) & ~(pageSize - 1));
  for (int k = 0; k < kSlots; ++k) {
    std::uintptr_t free = 0;
    if (!slots[k].Begin.compare_exchange_strong(free, start)) continue;
    slots[k].Cut.store(false);
    slots[k].End.store(end);
    return k;
  }
  return -1;
}

bool MappingWasCut(int slot) { return slot >= 0 && slots[slot].Cut.load(); }

void ReleaseMappingGuard(int slot) {
  if (slot < 0) return;
  slots[slot].End.store(0);
  slots[slot].Begin.store(0);
}
