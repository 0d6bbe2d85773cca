// A small program on the class framework: a maximised frame with a menu and accelerators,
// a view that paints a waveform picture, a timer, a child control and a modeless popup.
// The tests drive it; the demo program runs it on the screen.
#pragma once

#include "platform/afx/afxwin.h"

constexpr UINT ID_DEMO_POPUP = 32800;
constexpr UINT ID_DEMO_TIMER_START = 32801;
constexpr UINT ID_DEMO_TIMER_STOP = 32802;
constexpr UINT ID_DEMO_DOC_COMMAND = 32803;
constexpr UINT ID_DEMO_UNHANDLED = 32804;
constexpr UINT WM_DEMO_TICK = WM_USER + 201;
constexpr int kDemoChildId = 1001;

// What the demo's classes saw, for the tests.
struct DemoStats {
  int initialUpdates = 0;
  int paints = 0;
  int timerMessages = 0;
  int ticks = 0;
  int docCommands = 0;
  int viewPreTranslatedKeys = 0;
  int framePreTranslatedKeys = 0;
  int lastPreTranslatedKey = 0;
  int doubleClicks = 0;
  int clicks = 0;
  bool documentDeleted = false;
  bool viewDeleted = false;
  bool frameDeleted = false;
  UINT lastSizeType = 0;
  std::vector<UINT> order;  // messages in the order the view handled them
};
DemoStats& Stats();
void RegisterDemoResources();

class CDemoDoc : public CDocument {
  DECLARE_DYNCREATE(CDemoDoc)
 public:
  CDemoDoc() = default;
  ~CDemoDoc() override;

 protected:
  afx_msg void OnDocCommand();
  DECLARE_MESSAGE_MAP()
};

class CDemoFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CDemoFrame)
 public:
  CDemoFrame() = default;
  ~CDemoFrame() override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};

class CDemoView : public CView {
  DECLARE_DYNCREATE(CDemoView)
 public:
  CDemoView() = default;
  ~CDemoView() override;
  void OnDraw(CDC* dc) override;
  void OnInitialUpdate() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  bool TimerRunning() const { return timerRunning_; }
  // Draws the exclusive-or cursor line at x straight onto the window.
  void ToggleCursor(int x);
  int CursorX() const { return cursorX_; }

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg LRESULT OnTick(WPARAM wParam, LPARAM lParam);
  afx_msg void OnTimerStart();
  afx_msg void OnTimerStop();
  afx_msg void OnUpdateTimerStart(CCmdUI* ui);
  afx_msg void OnUpdateTimerStop(CCmdUI* ui);
  afx_msg void OnPopup();
  DECLARE_MESSAGE_MAP()

 private:
  bool timerRunning_ = false;
  int cursorX_ = -1;
  CWnd child_;
};

class CDemoPopup : public CWnd {
 public:
  BOOL CreatePopup(CWnd* owner);
  void PostNcDestroy() override { delete this; }

 protected:
  afx_msg void OnPaint();
  DECLARE_MESSAGE_MAP()
};

class CDemoApp : public CWinApp {
 public:
  BOOL InitInstance() override;

 protected:
  afx_msg void OnAppAbout();
  DECLARE_MESSAGE_MAP()
};
