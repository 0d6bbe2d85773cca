// Zeroed memory for large tables and pictures.
//
// A block of 2 MB or more lies in a mapping of its own, aligned to the huge page size, and asks
// for huge pages. Fresh pages are zero without a write, and where page faults are dear (a
// virtual machine) a full-screen picture or an engine's tables otherwise cost a fault for each
// 4 KB: thousands of faults, tens of milliseconds at a program's start. Smaller blocks come
// from the heap, zeroed.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>

namespace wv {

// Throws std::bad_alloc when no memory is left.
void* AllocateZeroed(std::size_t bytes);
// `bytes` as given to AllocateZeroed.
void FreeZeroed(void* block, std::size_t bytes) noexcept;

template <class T>
struct ZeroedArrayDeleter {
  std::size_t count = 0;
  void operator()(T* values) const noexcept { FreeZeroed(values, count * sizeof(T)); }
};

template <class T>
using ZeroedArray = std::unique_ptr<T[], ZeroedArrayDeleter<T>>;

// `count` values, all bits zero.
template <class T>
ZeroedArray<T> MakeZeroedArray(std::size_t count) {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
  return ZeroedArray<T>(static_cast<T*>(AllocateZeroed(count * sizeof(T))), ZeroedArrayDeleter<T>{count});
}

}  // namespace wv
