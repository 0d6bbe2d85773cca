// The recorder's main frame: maximised, without minimise box, toolbar or status bar; it keeps
// its minimum size and hands moves, sizes and the close to the view and the job-bar manager.
#pragma once

#include "platform/afx/afxwin.h"

namespace wv::app {
inline constexpr int kMinTrackWidth = 1176;
inline constexpr int kMinTrackHeight = 720;
// WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MAXIMIZE |
// FWS_ADDTOTITLE.
inline constexpr DWORD kMainFrameStyle = 0x01CD8000;
}  // namespace wv::app

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)
 public:
  CMainFrame() = default;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  // Once the engines run, the caption is the recorder's own (program, job, memory, file).
  void OnUpdateFrameTitle(BOOL addToTitle) override;

 protected:
  afx_msg void OnClose();
  afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()
};
