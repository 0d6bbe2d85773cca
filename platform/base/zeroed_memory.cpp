#include "platform/base/zeroed_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace wv {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

bool InOwnMapping(std::size_t bytes) { return bytes >= kHugePage; }

// Whole huge pages, with one more to align the start.
std::size_t MappedBytes(std::size_t bytes) { return (bytes + kHugePage - 1) / kHugePage * kHugePage + kHugePage; }

}  // namespace

void* AllocateZeroed(std::size_t bytes) {
  if (InOwnMapping(bytes)) {
    const std::size_t mapped = MappedBytes(bytes);
    void* mapping = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    // Only the aligned part stays mapped.
    const auto start = reinterpret_cast<std::uintptr_t>(mapping);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    const std::size_t head = aligned - start, used = mapped - kHugePage;
    if (head > 0) munmap(mapping, head);
    if (kHugePage - head > 0) munmap(reinterpret_cast<void*>(aligned + used), kHugePage - head);
    // A kernel without huge pages refuses the advice; the block works all the same.
    madvise(reinterpret_cast<void*>(aligned), used, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
  }
  void* block = std::calloc(bytes > 0 ? bytes : 1, 1);
  if (!block) throw std::bad_alloc();
  return block;
}

void FreeZeroed(void* block, std::size_t bytes) noexcept {
  if (!block) return;
  if (InOwnMapping(bytes))
    munmap(block, MappedBytes(bytes) - kHugePage);
  else
    std::free(block);
}

}  // namespace wv
