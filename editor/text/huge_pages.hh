// preferHugePages: asks that memory not touched yet be given in huge pages,
// where the system gives them on request. A file of 50 MB read into fresh
// memory otherwise takes some 12,000 page faults, which cost more than
// copying its bytes; in 2 MB pages it takes a few dozen.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

inline void preferHugePages(const void* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  if (size < 2 * kHuge) return;
  // Only the whole huge pages inside the block: advice is given by page,
  // and the block's neighbours are not this caller's to advise.
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t last = (begin + size) & ~(kHuge - 1);
  // Advice only: where it is refused the memory is ordinary pages.
  if (last > first) (void)::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)size;
#endif
}
