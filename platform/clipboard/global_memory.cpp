// Global memory blocks: handles to heap blocks that stay where they are (locking hands out
// the same pointer each time), counted so a double free is refused.
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/clipboard/clipboard.h"

namespace {

struct Block {
  std::vector<unsigned char> bytes;
  int locks = 0;
};

std::mutex blocksMutex;
std::map<HGLOBAL, std::unique_ptr<Block>>& Blocks() {
  static auto* m = new std::map<HGLOBAL, std::unique_ptr<Block>>;
  return *m;
}

Block* Find(HGLOBAL h) {
  auto it = Blocks().find(h);
  return it == Blocks().end() ? nullptr : it->second.get();
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
  auto block = std::make_unique<Block>();
  block->bytes.assign(bytes ? bytes : 1, 0);  // zeroed whatever the flags
  // The handle is the block itself: unique while it lives.
  HGLOBAL h = block.get();
  std::lock_guard lock(blocksMutex);
  Blocks()[h] = std::move(block);
  return h;
}

LPVOID GlobalLock(HGLOBAL memory) {
  std::lock_guard lock(blocksMutex);
  Block* b = Find(memory);
  if (!b) return nullptr;
  ++b->locks;
  return b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) {
  std::lock_guard lock(blocksMutex);
  Block* b = Find(memory);
  if (!b || b->locks == 0) return FALSE;
  return --b->locks > 0;
}

SIZE_T GlobalSize(HGLOBAL memory) {
  std::lock_guard lock(blocksMutex);
  Block* b = Find(memory);
  return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  std::lock_guard lock(blocksMutex);
  return Blocks().erase(memory) ? nullptr : memory;
}
