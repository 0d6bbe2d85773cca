// A note of the text runs drawn while a journal is open, for tests that check what a picture's
// texts cover: whether any two stand on one another, or run past what their context lets show.
// Runs of TextOut, ExtTextOut and DrawText on every device context are noted, in the context's
// device coordinates (a window context's are its client coordinates, a memory context's its
// bitmap's). Programs never open one.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/wingdi.h"

namespace wv::gdi {

struct DrawnText {
  HDC dc = nullptr;
  std::string text;      // CP932
  RECT cell{};           // the run's extent by the font's height, where the alignment put it
  RECT ink{};            // the bounds of the glyphs' pixels (empty for blanks only)
  bool clipped = false;  // some of its pixels fell outside the context's clip
};

// Open from construction to destruction; one at a time, on any thread.
class TextJournal {
 public:
  TextJournal();
  ~TextJournal();
  TextJournal(const TextJournal&) = delete;
  TextJournal& operator=(const TextJournal&) = delete;

  // The runs drawn so far, in the order they were drawn.
  std::vector<DrawnText> Texts() const;
  void Clear();
};

namespace detail {
bool TextJournalOpen();
void NoteDrawnText(DrawnText text);
}  // namespace detail

}  // namespace wv::gdi
