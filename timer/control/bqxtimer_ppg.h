// The timer control's property pages: the general page (interval and enabled state) and the
// detail page (timer type and measure mode).
#pragma once

#include "platform/ole/afxctl.h"

class CBqxTimerPropPage : public COlePropertyPage {
 public:
  static constexpr DWORD kHelpContext = 1000;
  CBqxTimerPropPage();
  static IUnknown* Create();
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnHelp(LPCSTR helpDir) override;

  LONG m_interval = 0;
  int m_enabled = 0;
};

class CDetailPpg : public COlePropertyPage {
 public:
  static constexpr DWORD kHelpContext = 2000;
  CDetailPpg();
  static IUnknown* Create();
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnHelp(LPCSTR helpDir) override;

  short m_timerType = 0;
  short m_measureMode = 0;

 private:
  // Writes the list's choice into its hidden field, unless the focus went to Cancel.
  void TakeChoice(int listId, int fieldId, short* value, bool systemTimerOnly);
  bool FocusOnCancel() const;
  bool boardTimerUsable_ = false;
};

// Opens the control's help file in the system folder at a page's context.
void OpenControlHelp(HWND caller, DWORD context);
