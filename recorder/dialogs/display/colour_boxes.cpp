/*
 * Keeps one solid brush per box id for a dialog's colour handler: Set makes or replaces it and
 * repaints the control, and BrushFor finds it by the painted control's id.
 */
#include "recorder/dialogs/display/colour_boxes.h"

CWvColourBoxes::~CWvColourBoxes() {
  for (auto& [id, box] : boxes_)
    if (box.brush) ::DeleteObject(box.brush);
}

void CWvColourBoxes::Set(CWnd* dialog, int id, COLORREF colour) {
  Box& box = boxes_[id];
  // A new brush is made only for a new box or a changed colour.
  if (!box.brush || box.colour != colour) {
    if (box.brush) ::DeleteObject(box.brush);
    box.brush = ::CreateSolidBrush(colour);
    box.colour = colour;
  }
  if (dialog && ::IsWindow(dialog->m_hWnd))
    if (HWND control = ::GetDlgItem(dialog->m_hWnd, id)) ::InvalidateRect(control, nullptr, TRUE);
}

HBRUSH CWvColourBoxes::BrushFor(CWnd* control) const {
  if (!control) return nullptr;
  const auto it = boxes_.find(::GetDlgCtrlID(control->m_hWnd));
  return it == boxes_.end() ? nullptr : it->second.brush;
}
