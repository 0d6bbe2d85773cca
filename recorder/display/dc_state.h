// Keeps what a drawing changes in a device context (pen, font, text colour, background mode,
// raster operation, mapping mode) and puts it back when the drawing ends.
#pragma once

#include "platform/gdi/wingdi.h"

class WvDcState {
 public:
  explicit WvDcState(HDC dc)
      : dc_(dc),
        pen_(::GetCurrentObject(dc, OBJ_PEN)),
        font_(::GetCurrentObject(dc, OBJ_FONT)),
        textColour_(::GetTextColor(dc)),
        bkMode_(::GetBkMode(dc)),
        rop_(::GetROP2(dc)),
        mapMode_(::GetMapMode(dc)) {
    ::SetMapMode(dc, MM_TEXT);
  }
  ~WvDcState() {
    if (pen_) ::SelectObject(dc_, pen_);
    if (font_) ::SelectObject(dc_, font_);
    ::SetTextColor(dc_, textColour_);
    ::SetBkMode(dc_, bkMode_);
    ::SetROP2(dc_, rop_);
    ::SetMapMode(dc_, mapMode_);
  }
  WvDcState(const WvDcState&) = delete;
  WvDcState& operator=(const WvDcState&) = delete;

 private:
  HDC dc_;
  HGDIOBJ pen_;
  HGDIOBJ font_;
  COLORREF textColour_;
  int bkMode_;
  int rop_;
  int mapMode_;
};
