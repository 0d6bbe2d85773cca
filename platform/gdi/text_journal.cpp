/*
 * Holds one process-wide list of drawn text runs behind one mutex: constructing a TextJournal
 * clears and opens it, destroying one closes and clears it, and NoteDrawnText appends only while
 * it is open.
 */
#include "platform/gdi/text_journal.h"

#include <atomic>
#include <mutex>

namespace wv::gdi {
namespace {
std::atomic<bool> open{false};
std::mutex guard;
std::vector<DrawnText>& Runs() {
  static std::vector<DrawnText> runs;
  return runs;
}
}  // namespace

TextJournal::TextJournal() {
  std::lock_guard lock(guard);
  Runs().clear();
  open = true;
}

TextJournal::~TextJournal() {
  std::lock_guard lock(guard);
  open = false;
  Runs().clear();
}

std::vector<DrawnText> TextJournal::Texts() const {
  std::lock_guard lock(guard);
  return Runs();
}

void TextJournal::Clear() {
  std::lock_guard lock(guard);
  Runs().clear();
}

namespace detail {
// A lock-free hint only; NoteDrawnText checks the flag again under the mutex before appending.
bool TextJournalOpen() { return open.load(std::memory_order_relaxed); }

void NoteDrawnText(DrawnText text) {
  std::lock_guard lock(guard);
  if (open) Runs().push_back(std::move(text));
}
}  // namespace detail

}  // namespace wv::gdi
