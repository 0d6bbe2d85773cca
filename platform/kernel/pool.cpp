// Tagged pool allocation with per-tag accounting and injectable failures.
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/kernel/kernel_host.h"
#include "platform/kernel/ks_internal.h"

namespace {

// alignas(16) makes the header size a multiple of 16, so the block returned just past it keeps
// that alignment relative to the allocation.
struct alignas(16) PoolHeader {
  ULONG tag;
  ULONG magic;
  SIZE_T bytes;
};
constexpr ULONG kLiveMagic = 0x4C4F4F50;  // "POOL"
constexpr ULONG kFreedMagic = 0x45455246;

// The mutex guards the usage and failure maps only; block contents and headers are not locked.
std::mutex g_poolMutex;
std::map<ULONG, ks::PoolUsage> g_usage;
// This counts how many upcoming allocations to refuse, per tag.
std::map<ULONG, int> g_failNext;  // tag 0: any tag

// Must be called with g_poolMutex held. A count for the exact tag is used before the any-tag
// count, and each refusal uses up one. An entry is erased when it reaches zero.
bool ShouldFail(ULONG tag) {
  for (ULONG key : {tag, 0u}) {
    auto it = g_failNext.find(key);
    if (it != g_failNext.end() && it->second > 0) {
      if (--it->second == 0) g_failNext.erase(it);
      return true;
    }
  }
  return false;
}

}  // namespace

namespace {

PVOID AllocatePool(POOL_TYPE type, SIZE_T bytes, ULONG tag, bool zeroed) {
  if (type == PagedPool && KeGetCurrentIrql() > APC_LEVEL)
    KeBugCheckEx(BAD_POOL_CALLER, 0x08, KeGetCurrentIrql(), type, bytes);
  {
    std::lock_guard<std::mutex> lock(g_poolMutex);
    // A refused allocation is neither counted nor allocated.
    if (ShouldFail(tag)) return nullptr;
    auto& usage = g_usage[tag];
    usage.blocks += 1;
    usage.bytes += static_cast<std::int64_t>(bytes);
  }
  // A zero-byte request still allocates one byte, while the header records 0 so the accounting
  // stays exact.
  const SIZE_T total = sizeof(PoolHeader) + (bytes ? bytes : 1);
  auto* header = static_cast<PoolHeader*>(zeroed ? std::calloc(1, total) : std::malloc(total));
  // A real allocation failure aborts; null is returned only for injected refusals.
  if (!header) std::abort();
  header->tag = tag;
  header->magic = kLiveMagic;
  header->bytes = bytes;
  return header + 1;
}

}  // namespace

PVOID ExAllocatePoolWithTag(POOL_TYPE type, SIZE_T bytes, ULONG tag) { return AllocatePool(type, bytes, tag, false); }
PVOID ExAllocatePoolZero(POOL_TYPE type, SIZE_T bytes, ULONG tag) { return AllocatePool(type, bytes, tag, true); }

void ExFreePoolWithTag(PVOID memory, ULONG tag) {
  if (!memory) KeBugCheckEx(BAD_POOL_CALLER, 0x46, 0, 0, 0);
  auto* header = static_cast<PoolHeader*>(memory) - 1;
  // This catches pointers whose header lacks the live mark, such as a block freed twice.
  if (header->magic != kLiveMagic)
    KeBugCheckEx(BAD_POOL_CALLER, 0x7, header->magic, 0, reinterpret_cast<ULONG_PTR>(memory));
  // Tag 0, as ExFreePool passes, skips the tag check.
  if (tag != 0 && header->tag != tag)
    KeBugCheckEx(BAD_POOL_CALLER, 0x9B, header->tag, tag, reinterpret_cast<ULONG_PTR>(memory));
  {
    std::lock_guard<std::mutex> lock(g_poolMutex);
    auto& usage = g_usage[header->tag];
    usage.blocks -= 1;
    usage.bytes -= static_cast<std::int64_t>(header->bytes);
    // A tag is dropped once it is back to zero, so the by-tag listing shows only tags with blocks
    // still outstanding.
    if (usage.blocks == 0 && usage.bytes == 0) g_usage.erase(header->tag);
  }
  header->magic = kFreedMagic;
  std::free(header);
}

void ExFreePool(PVOID memory) { ExFreePoolWithTag(memory, 0); }

namespace ks {

PoolUsage PoolOutstanding(ULONG tag) {
  std::lock_guard<std::mutex> lock(g_poolMutex);
  auto it = g_usage.find(tag);
  return it == g_usage.end() ? PoolUsage{} : it->second;
}

std::map<ULONG, PoolUsage> PoolOutstandingByTag() {
  std::lock_guard<std::mutex> lock(g_poolMutex);
  return g_usage;
}

// Counts add up: asking twice for one refusal refuses the next two allocations.
void PoolFailNext(ULONG tag, int count) {
  std::lock_guard<std::mutex> lock(g_poolMutex);
  g_failNext[tag] += count;
}

// Bytes are shown from the most significant byte down, with unprintable bytes as '.': 0x41424344
// becomes "0x41424344 'ABCD'".
std::string TagText(ULONG tag) {
  char text[40];
  auto printable = [](unsigned c) { return c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '.'; };
  std::snprintf(text, sizeof text, "0x%08X '%c%c%c%c'", tag, printable(tag >> 24), printable((tag >> 16) & 0xFF),
                printable((tag >> 8) & 0xFF), printable(tag & 0xFF));
  return text;
}

}  // namespace ks
