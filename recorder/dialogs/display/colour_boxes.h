// Colour boxes of a dialog: static controls shown as rectangles filled with a colour. The
// dialog answers its controls' colour request with the box's brush.
#pragma once

#include <map>

#include "platform/afx/afxwin.h"

class CWvColourBoxes {
 public:
  CWvColourBoxes() = default;
  ~CWvColourBoxes();
  CWvColourBoxes(const CWvColourBoxes&) = delete;
  CWvColourBoxes& operator=(const CWvColourBoxes&) = delete;

  // Sets the colour of box `id` of `dialog` and repaints it when it exists.
  void Set(CWnd* dialog, int id, COLORREF colour);
  // The brush of a box, or null for any other control (the caller's default then).
  HBRUSH BrushFor(CWnd* control) const;

 private:
  struct Box {
    COLORREF colour = 0;
    HBRUSH brush = nullptr;
  };
  std::map<int, Box> boxes_;
};
