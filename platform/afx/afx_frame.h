// CFrameWnd: the main window with its menu, accelerators and the view in its client area.
#pragma once

#include <vector>

#include "platform/afx/afx_doc.h"

constexpr DWORD FWS_ADDTOTITLE = 0x00008000;
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
 public:
  CFrameWnd() = default;
  ~CFrameWnd() override;
  static const CRect rectDefault;

  BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
              CWnd* parent = nullptr, LPCSTR menuName = nullptr, DWORD exStyle = 0, CCreateContext* context = nullptr);
  virtual BOOL LoadFrame(UINT idResource, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, CWnd* parent = nullptr,
                         CCreateContext* context = nullptr);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void PostNcDestroy() override { delete this; }

  virtual BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context);
  CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
  virtual void RecalcLayout(BOOL notify = TRUE);
  virtual void ActivateFrame(int cmdShow = -1);
  void InitialUpdateFrame(CDocument* doc, BOOL makeVisible);
  virtual void OnUpdateFrameTitle(BOOL addToTitle);
  CView* GetActiveView() const { return m_pViewActive; }
  void SetActiveView(CView* view, BOOL notify = TRUE);
  virtual CDocument* GetActiveDocument();
  virtual CFrameWnd* GetActiveFrame() { return this; }
  CString GetTitle() const { return m_strTitle; }
  void SetTitle(LPCSTR title) { m_strTitle = title; }
  // The frame's modal state: while a modal window (a message box, a dialog, a property sheet)
  // of the frame or of one of its windows runs, the frame is disabled and so is every window it
  // owns that was enabled (its bars, its modeless dialogs), so that only the modal window and
  // the windows it owns take input. The frame enters the state as it is disabled and leaves it
  // as it is enabled again, enabling exactly the windows it disabled.
  void BeginModalState();
  void EndModalState();

  HACCEL m_hAccelTable = nullptr;
  UINT m_nIDHelp = 0;
  BOOL m_bAutoMenuEnable = TRUE;
  CString m_strTitle;
  CView* m_pViewActive = nullptr;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg void OnInitMenuPopup(CMenu* menu, UINT index, BOOL sysMenu);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnEnable(BOOL enable);
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg LRESULT OnOwnedActivate(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  // Draws the caption active while the frame is enabled and `active` is the frame or a caption-
  // less popup of its own (a bar over its client area, which the user sees as part of it).
  void DrawCaptionFor(HWND active);

  std::vector<HWND> disabledForModal_;  // the owned windows the modal state disabled
  bool inModalState_ = false;
};
