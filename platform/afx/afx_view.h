// CView: the window that shows a document; painting through OnDraw and the print hooks.
#pragma once

#include <functional>

#include "platform/afx/afx_frame.h"

struct CPrintInfo {
  CPrintInfo() = default;
  void SetMinPage(UINT n) { m_nMinPage = n; }
  void SetMaxPage(UINT n) { m_nMaxPage = n; }
  UINT GetMinPage() const { return m_nMinPage; }
  UINT GetMaxPage() const { return m_nMaxPage; }
  UINT GetFromPage() const { return m_nMinPage; }
  UINT GetToPage() const { return m_nMaxPage; }
  BOOL m_bPreview = FALSE;
  BOOL m_bDirect = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 1;
  CRect m_rectDraw;
  HDC m_hPrinterDC = nullptr;  // set by the printing hook
  void* m_pPD = nullptr;       // the print dialog of the dialog kit, when it supplies one
};

// Where the framework asks for a printer: the dialog kit installs a hook that runs the print
// dialog and returns a printer DC (nullptr when cancelled). Without a hook nothing prints.
using AfxPrintPreparer = std::function<HDC(CPrintInfo* info)>;
void AfxSetPrintPreparer(AfxPrintPreparer preparer);

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  CView() = default;
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  void PostNcDestroy() override { delete this; }

  virtual void OnDraw(CDC* dc) = 0;
  virtual void OnInitialUpdate();
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
  virtual void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr);
  virtual void OnActivateView(BOOL activate, CView* activated, CView* deactivated);
  // Printing
  virtual BOOL OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }
  virtual void OnBeginPrinting(CDC*, CPrintInfo*) {}
  virtual void OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }
  virtual void OnEndPrinting(CDC*, CPrintInfo*) {}
  BOOL DoPreparePrinting(CPrintInfo* info);

  CDocument* m_pDocument = nullptr;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg int OnMouseActivate(CWnd* desktop, UINT hitTest, UINT message);
  afx_msg LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

 public:
  afx_msg void OnFilePrint();
  afx_msg void OnFilePrintPreview();
  DECLARE_MESSAGE_MAP()
};
